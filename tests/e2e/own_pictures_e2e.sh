#!/bin/bash
# A puzzle of the player's own video, as a player meets it on a virtual desktop: the game
# started with a clip on its command line opens the New Puzzle dialog with the clip playing
# in it; the dialog, driven by keys, starts a four-piece puzzle without turned pieces, which
# the automatic assembly finishes to the Top 10; the puzzle saved halfway comes back when a
# new run is given the saved file. The 18th toolbar button and the key N open the dialog, whose
# Cancel leaves the board alone, and a file that is no picture gets its message and no dialog.
#   own_pictures_e2e.sh <game executable> <e2e_probe executable>
GAME_EXE=$1
PROBE=$2
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/e2e_toolbar_lib.sh"
e2e_require_tools
command -v ffmpeg >/dev/null 2>&1 || {
  echo "SKIP: ffmpeg is not installed (scripts/setup-deps installs it)"
  exit 77
}
e2e_start_display
shots=$E2E_TMP/shots
pictures=$E2E_TMP/pictures
mkdir -p "$shots" "$pictures"
# A moving clip of the player's own, 4:3, with a second of sound.
ffmpeg -loglevel error -f lavfi -i testsrc=size=320x240:rate=15 -f lavfi -i sine=frequency=440:duration=3 \
  -t 3 -c:v mjpeg -q:v 6 -c:a pcm_s16le -f avi "$pictures/own clip.avi" || e2e_fail "ffmpeg made no clip"
ffmpeg -loglevel error -f lavfi -i smptebars=size=320x240 -frames:v 1 "$pictures/still.jpg" || e2e_fail "ffmpeg made no picture"
printf 'not a picture\n' >"$pictures/notes.avi"

dialog_of() { window_of '^New Puzzle$'; }

e2e_start_game "$GAME_EXE" "$pictures/own clip.avi"
win=$(e2e_wait_window '^VOrel! Viduvu  time:')
dialog=$(e2e_wait_window '^New Puzzle$')
e2e_activate "$dialog"
tb_client "$dialog"
sleep 0.3
tb_shot dialog1
sleep 0.7
tb_shot dialog2
# The clip plays in the preview above the dialog's controls.
probe diff "$shots/dialog1.png" "$shots/dialog2.png" $((CX + 20)) $((CY + 20)) $((CW - 40)) 250 500 ||
  e2e_fail "the clip does not play in the dialog"

# Keys only: the piece count to its fewest (2 x 2), then to "Pieces may be turned", which is
# switched off, and Return for "Start".
xdotool key Home
sleep 0.2
xdotool key Tab space
sleep 0.2
tb_shot chosen
xdotool key Return
e2e_wait_for 10 "the dialog to close" tb_window_gone '^New Puzzle$'
e2e_activate "$win"
tb_client "$win"
tb_park
tb_settle
tb_shot started
grep -qx 'pieces=4' "$E2E_GAME_DIR/new-puzzle.txt" || e2e_fail "the piece count was not kept: $(cat "$E2E_GAME_DIR/new-puzzle.txt")"
grep -qx 'turned=0' "$E2E_GAME_DIR/new-puzzle.txt" || e2e_fail "turned pieces were not kept off"
grep -qx "folder=$pictures" "$E2E_GAME_DIR/new-puzzle.txt" || e2e_fail "the clip's folder was not kept"
[[ "$(e2e_title "$win")" =~ time:\ [0-3]\ sek ]] || e2e_fail "the new puzzle's clock did not start at zero: $(e2e_title "$win")"
# Four pieces of the clip lie on the board: little of it is background.
probe background "$shots/started.png" $(tb_board) 85 || e2e_fail "the new puzzle shows no pieces"

# Saved through the toolbar while it is being played.
tb_click 1
save=$(e2e_wait_window '^Save As$')
e2e_activate "$save"
xdotool key ctrl+a
xdotool type --delay 20 "$E2E_GAME_DIR/own"
xdotool key Return
e2e_wait_for 20 "the saved puzzle" test -s "$E2E_GAME_DIR/own.pzk"
e2e_wait_for 10 "the save chooser to close" tb_window_gone '^Save As$'
e2e_activate "$win"

# The 18th button, after Top 10, has its tooltip and opens the dialog; Cancel leaves the
# puzzle as it is. The clip is stopped meanwhile, so that the board stands still.
tb_tooltip_check 16 "New puzzle from your picture" centre
key p
tb_park
tb_settle
tb_shot before_cancel
tb_click 16
dialog=$(e2e_wait_window '^New Puzzle$')
e2e_activate "$dialog"
xdotool key Escape
e2e_wait_for 10 "the dialog to close" tb_window_gone '^New Puzzle$'
e2e_activate "$win"
# So does the key N, with no file chosen: "Choose..." has the focus and opens the chooser,
# where a still picture is picked and shown in the dialog.
key n
dialog=$(e2e_wait_window '^New Puzzle$')
e2e_activate "$dialog"
tb_client "$dialog"
tb_shot empty_dialog
xdotool key space
chooser=$(e2e_wait_window '^Choose a picture or video$')
e2e_activate "$chooser"
xdotool type --delay 20 "$pictures/still.jpg"
xdotool key Return
e2e_wait_for 10 "the chooser to close" tb_window_gone '^Choose a picture or video$'
e2e_activate "$dialog"
sleep 0.5
tb_shot still_dialog
probe diff "$shots/empty_dialog.png" "$shots/still_dialog.png" $((CX + 20)) $((CY + 20)) $((CW - 40)) 250 20000 ||
  e2e_fail "the chosen still picture is not shown in the dialog"
xdotool key Escape
e2e_wait_for 10 "the dialog to close" tb_window_gone '^New Puzzle$'
e2e_activate "$win"
tb_park
tb_settle
tb_shot after_cancel
probe same "$shots/before_cancel.png" "$shots/after_cancel.png" $(tb_board) 200 || e2e_fail "Cancel changed the board"
key p

# The automatic assembly finishes it: the name, then the Top 10.
key a
e2e_wait_for 60 "the name dialog" visible '^Enter you name$'
name=$(window_of '^Enter you name$')
e2e_activate "$name"
xdotool key Return
top=$(e2e_wait_window '^Vorel! Viduvu Top 10$')
e2e_activate "$top"
tb_shot top10
xdotool key Escape
e2e_wait_for 10 "the Top 10 to close" tb_window_gone '^Vorel! Viduvu Top 10$'
[ -s "$E2E_GAME_DIR/Vorel! Viduvu.rcrd" ] || e2e_fail "no records file after the Top 10"
e2e_activate "$win"
e2e_close_game "$win"
[ "$E2E_EXIT_CODE" -eq 0 ] || e2e_fail "the game exited with $E2E_EXIT_CODE: $(cat "$E2E_TMP/game.log")"

# A new run given the saved puzzle plays it again: the clip's pieces, not the built-in video's.
e2e_start_game "$GAME_EXE"
win=$(e2e_wait_window '^VOrel! Viduvu  time:')
e2e_activate "$win"
tb_client "$win"
tb_park
tb_settle
tb_shot builtin
e2e_close_game "$win"
e2e_start_game "$GAME_EXE" "$E2E_GAME_DIR/own.pzk"
win=$(e2e_wait_window '^VOrel! Viduvu  time:')
e2e_activate "$win"
tb_client "$win"
tb_park
sleep 1.5
tb_shot restored
visible '^New Puzzle$' && e2e_fail "a saved puzzle on the command line opened the New Puzzle dialog"
probe diff "$shots/builtin.png" "$shots/restored.png" $(tb_board) 50000 || e2e_fail "the saved puzzle did not replace the built-in one"
probe background "$shots/restored.png" $(tb_board) 85 || e2e_fail "the restored puzzle shows no pieces"

# A file that is no picture, dropped on the window as the command line gives it: a message
# and no dialog, and the board as it was.
e2e_close_game "$win"
e2e_start_game "$GAME_EXE" "$pictures/notes.avi"
win=$(e2e_wait_window '^VOrel! Viduvu  time:')
box=$(e2e_wait_window '^Vorel! Viduvu$')
tb_shot refused
visible '^New Puzzle$' && e2e_fail "a file that is no picture opened the New Puzzle dialog"
e2e_activate "$box"
xdotool key Return
e2e_wait_for 10 "the message to close" tb_window_gone '^Vorel! Viduvu$'
e2e_activate "$win"
tb_client "$win"
tb_park
tb_settle
tb_shot after_refusal
probe background "$shots/after_refusal.png" $(tb_board) 85 || e2e_fail "the built-in puzzle went after a refused file"
e2e_close_game "$win"
[ "$E2E_EXIT_CODE" -eq 0 ] || e2e_fail "the game exited with $E2E_EXIT_CODE: $(cat "$E2E_TMP/game.log")"

# A session ending while the dialog is open ends the game as closing its window does, with its
# choices file whole and no extracted file left behind.
e2e_start_game "$GAME_EXE" "$pictures/own clip.avi"
e2e_wait_window '^New Puzzle$' >/dev/null
kill -TERM "$E2E_GAME"
e2e_wait_game_end "after SIGTERM with the New Puzzle dialog open"
[ "$E2E_EXIT_CODE" -eq 0 ] || e2e_fail "the game exited with $E2E_EXIT_CODE after SIGTERM: $(cat "$E2E_TMP/game.log")"
grep -qx 'pieces=4' "$E2E_GAME_DIR/new-puzzle.txt" || e2e_fail "the choices file changed: $(cat "$E2E_GAME_DIR/new-puzzle.txt")"
[ ! -e "$E2E_GAME_DIR/kx73.but" ] || e2e_fail "the extracted files were left behind"
echo "PASS"
