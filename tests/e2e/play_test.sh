#!/bin/bash
# A player's whole game under a virtual desktop: the scattered puzzle over the playing video,
# the clock in the title running and pausing while another window has the focus, a piece
# dragged with the mouse, automatic assembly, the name dialog, the Top 10, the end banner, the
# records file, and a clean exit that leaves none of the extracted files behind.
#   play_test.sh <game executable> <e2e_probe executable>
GAME_EXE=$1
PROBE=$2
source "$(dirname "$0")/e2e_lib.sh"
e2e_require_tools
e2e_start_display
e2e_start_game "$GAME_EXE"
shots=$E2E_TMP/shots
mkdir -p "$shots"

probe() { "$PROBE" "$@"; }
seconds_in_title() { e2e_title "$win" | sed -n 's/.*time: \([0-9]*\) sek.*/\1/p'; }
title_seconds_above() { local s; s=$(seconds_in_title); [ -n "$s" ] && [ "$s" -gt "$1" ]; }

win=$(e2e_wait_window '^VOrel! Viduvu  time:')
e2e_geometry "$win"
# The play area lies below the 32-pixel toolbar.
board_x=$E2E_X
board_y=$((E2E_Y + 32))
board_w=$E2E_W
board_h=$((E2E_H - 32))
[ "$board_w" -eq 800 ] && [ "$board_h" -eq 600 ] || e2e_fail "board is ${board_w}x${board_h}, not 800x600"
board="$board_x $board_y $board_w $board_h"
# The window belongs to the game's class and keeps its size: the window manager offers no
# maximising or resizing.
hints=$(xprop -id "$win" WM_CLASS WM_NORMAL_HINTS _NET_WM_ALLOWED_ACTIONS)
grep -q '"Vorel!Viduvu"' <<<"$hints" || e2e_fail "window class is not Vorel!Viduvu: $hints"
grep -q 'minimum size: 800 by 632' <<<"$hints" && grep -q 'maximum size: 800 by 632' <<<"$hints" ||
  e2e_fail "the window is not fixed at 800 x 632: $hints"
grep -q '_NET_WM_ACTION_MAXIMIZE' <<<"$hints" && e2e_fail "the window can be maximised"
echo "board at $board"

# The scattered pieces cover much of the board, and the video plays inside them.
sleep 0.5
e2e_screenshot "$shots/scattered1.png"
sleep 1
e2e_screenshot "$shots/scattered2.png"
probe background "$shots/scattered1.png" $board 70 || e2e_fail "the board shows almost no pieces"
probe diff "$shots/scattered1.png" "$shots/scattered2.png" $board 2000 || e2e_fail "the pieces' picture does not move"

# The clock runs, stops while another window has the focus, and goes on from where it stopped.
e2e_wait_for 5 "the clock to pass 2 seconds" title_seconds_above 1
xmessage -title vv-other -geometry +0+0 "another window" &
other=$!
e2e_wait_window '^vv-other$' >/dev/null
other_win=$(xdotool search --name '^vv-other$' | head -n 1)
e2e_activate "$other_win"
sleep 0.5
frozen=$(seconds_in_title)
sleep 2.5
[ "$(seconds_in_title)" = "$frozen" ] || e2e_fail "the clock ran on without the focus ($frozen -> $(seconds_in_title))"
kill "$other"
wait "$other" 2>/dev/null || true
e2e_activate "$win"
e2e_wait_for 5 "the clock to run again" title_seconds_above "$frozen"
[ "$(seconds_in_title)" -le $((frozen + 2)) ] || e2e_fail "the time away was counted ($frozen -> $(seconds_in_title))"

# The toolbar's "Top 10" button (the sixteenth, 32 pixels each) opens the table, empty so far.
xdotool mousemove $((board_x + 15 * 32 + 16)) $((E2E_Y + 16))
sleep 0.2
xdotool click 1
top_win=$(e2e_wait_window '^Vorel! Viduvu Top 10$')
e2e_activate "$top_win"
xdotool key Escape
e2e_wait_for 10 "the Top 10 to close" bash -c "! xdotool search --onlyvisible --name '^Vorel! Viduvu Top 10$' >/dev/null"
e2e_activate "$win"

# With the picture held still ("P"), a dragged piece shows the same pixels where it was dropped.
xdotool key --window "$win" p
sleep 0.3
e2e_screenshot "$shots/before_drag.png"
read -r px py < <(probe piece "$shots/before_drag.png" $((board_x + 100)) $((board_y + 100)) 600 400) ||
  e2e_fail "no piece found to drag"
dx=60
dy=45
xdotool mousemove "$px" "$py"
sleep 0.2
xdotool mousedown 1
for step in 1 2 3 4 5 6; do
  xdotool mousemove $((px + dx * step / 6)) $((py + dy * step / 6))
  sleep 0.05
done
sleep 0.2
xdotool mouseup 1
# Away from the dropped piece, so that the pointer does not cover it.
xdotool mousemove $((board_x + 5)) $((board_y + board_h - 5))
sleep 0.4
e2e_screenshot "$shots/after_drag.png"
probe patch "$shots/before_drag.png" "$px" "$py" "$shots/after_drag.png" $((px + dx)) $((py + dy)) 6 ||
  e2e_fail "the dragged piece did not follow the mouse"
xdotool key --window "$win" p

# "A" assembles the whole puzzle; completion asks for the player's name.
xdotool key --window "$win" a
e2e_wait_for 60 "the name dialog" xdotool search --onlyvisible --name '^Enter you name$' >/dev/null
e2e_screenshot "$shots/assembled.png"
name_win=$(xdotool search --onlyvisible --name '^Enter you name$' | head -n 1)
e2e_activate "$name_win"
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 20 "Tester Ann"
xdotool key Return

top_win=$(e2e_wait_window '^Vorel! Viduvu Top 10$')
sleep 0.5
e2e_screenshot "$shots/top10.png"
grep -aq "Tester Ann" "$E2E_GAME_DIR/Vorel! Viduvu.rcrd" || e2e_fail "the records file lacks the name"
[ "$(stat -c %s "$E2E_GAME_DIR/Vorel! Viduvu.rcrd")" -eq 3124 ] || e2e_fail "the records file is not 3124 bytes"
e2e_activate "$top_win"
xdotool key Escape
e2e_wait_for 10 "the Top 10 to close" bash -c "! xdotool search --onlyvisible --name '^Vorel! Viduvu Top 10$' >/dev/null"

# The end banner darkens the top of the board over the assembled picture.
e2e_activate "$win"
sleep 0.8
e2e_screenshot "$shots/end.png"
probe darker "$shots/assembled.png" "$shots/end.png" $((board_x + 300)) $((board_y + 2)) 200 30 ||
  e2e_fail "no darkened end panel at the top of the board"

e2e_close_game "$win"
[ "$E2E_EXIT_CODE" -eq 0 ] || e2e_fail "the game exited with $E2E_EXIT_CODE: $(cat "$E2E_TMP/game.log")"
# What stays is the game, its records and its settings.
left=$(cd "$E2E_GAME_DIR" && ls -A | grep -v -x -e "$(basename "$GAME_EXE")" -e "Vorel! Viduvu.rcrd" -e jigsaw.entry || true)
[ -z "$left" ] || e2e_fail "files left behind: $left"
echo "PASS"
