#!/bin/bash
# Two copies of the game started from the same folder both play, and closing either leaves the
# other's files and picture alone; the last one out deletes them. The game starts among FIFOs
# and links placed at the names it reads and writes. Then on a 640 x 480 screen,
# smaller than the window, the title bar and the toolbar stay on the screen.
#   two_copies_small_screen_e2e.sh <game executable> <e2e_probe executable>
GAME_EXE=$1
PROBE=$2
source "$(dirname "$0")/e2e_lib.sh"
e2e_require_tools
shots_keep=${E2E_SHOTS:-}
title='^VOrel! Viduvu  time:'
extracted=('~~tmp~pzk.avi' '~~~tmp_bmp.bmp' 'Vorel! Viduvu.html' 'kx73.but')

# The shots go to E2E_SHOTS when it is set, to be looked at after the run.
shot() {
  e2e_screenshot "$shots/$1.png"
  if [ -n "$shots_keep" ]; then cp "$shots/$1.png" "$shots_keep/"; fi
}

# The pieces of the window's board change from one second to the next: the video plays.
moving() {
  local id=$1 name=$2
  e2e_geometry "$id"
  local board="$((E2E_X + 20)) $((E2E_Y + 60)) $((E2E_W - 40)) $((E2E_H - 100))"
  shot "${name}_a"
  sleep 1
  shot "${name}_b"
  "$PROBE" diff "$shots/${name}_a.png" "$shots/${name}_b.png" $board 2000
}

extracted_present() {
  local name
  for name in "${extracted[@]}"; do
    [ -f "$E2E_GAME_DIR/$name" ] || return 1
  done
}

left_behind() {
  (cd "$E2E_GAME_DIR" && ls -A | grep -v -x -e "$(basename "$GAME_EXE")" -e "Vorel! Viduvu.rcrd" -e jigsaw.entry || true)
}

e2e_start_display
shots=$E2E_TMP/shots
mkdir -p "$shots"

# The first copy, then a second from the same folder, placed beside it.
e2e_start_game "$GAME_EXE"
first_pid=$E2E_GAME
first=$(e2e_wait_window "$title")
wmctrl -i -r "$first" -e 0,0,0,-1,-1 || true
e2e_desktop_sanitizers
ASAN_OPTIONS=$E2E_ASAN LSAN_OPTIONS=$E2E_LSAN QT_QPA_PLATFORM=xcb VV_SEED=777 SDL_AUDIODRIVER=dummy \
  "$E2E_EXE" >"$E2E_TMP/second.log" 2>&1 &
second_pid=$!
second_window() {
  local id
  for id in $(xdotool search --onlyvisible --name "$title" 2>/dev/null); do
    [ "$id" != "$first" ] && echo "$id" && return 0
  done
  return 1
}
e2e_wait_for 20 "the second copy's window" second_window
second=$(second_window)
wmctrl -i -r "$second" -e 0,460,380,-1,-1 || true
sleep 1
moving "$first" both_first || e2e_fail "the first copy does not play beside the second"
moving "$second" both_second || e2e_fail "the second copy does not play"

# The second copy closed first: the first keeps its files and its moving picture.
wmctrl -i -c "$second" || true
for i in $(seq 1 200); do
  kill -0 "$second_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$second_pid" 2>/dev/null && e2e_fail "the second copy did not end"
code=0
wait "$second_pid" || code=$?
[ "$code" -eq 0 ] || e2e_fail "the second copy exited with $code: $(cat "$E2E_TMP/second.log")"
extracted_present || e2e_fail "closing the second copy deleted the first's files: $(ls -A "$E2E_GAME_DIR")"
sleep 1
moving "$first" first_alone || e2e_fail "the first copy stopped when the second closed"
E2E_GAME=$first_pid
e2e_close_game "$first"
[ "$E2E_EXIT_CODE" -eq 0 ] || e2e_fail "the first copy exited with $E2E_EXIT_CODE"
left=$(left_behind)
[ -z "$left" ] || e2e_fail "files left behind by the last copy: $left"

# Hostile files in the folder before the start: the records file and the background named in the
# settings are FIFOs, and links at the names the game extracts to point at a file of the
# player's. The game starts and plays, and the player's file is as it was.
rm -rf "$E2E_GAME_DIR"
mkdir -p "$E2E_GAME_DIR"
mkfifo "$E2E_GAME_DIR/Vorel! Viduvu.rcrd" "$E2E_GAME_DIR/fifo.bmp"
echo keep >"$E2E_TMP/precious"
for name in "${extracted[@]}"; do ln -s "$E2E_TMP/precious" "$E2E_GAME_DIR/$name"; done
bmp="$E2E_GAME_DIR/fifo.bmp"
# The settings record: colour, solid and tile flags, the path's length with its zero, the path,
# the buttons' colour; all little-endian.
le32() {
  local i
  for i in 0 1 2 3; do printf "\\$(printf '%03o' $((($1 >> (8 * i)) & 255)))"; done
}
{
  le32 42260
  le32 0
  le32 0
  le32 $((${#bmp} + 1))
  printf '%s\0' "$bmp"
  le32 144
} >"$E2E_GAME_DIR/jigsaw.entry"
e2e_start_game "$GAME_EXE"
win=$(e2e_wait_window "$title")
sleep 1
moving "$win" hostile_folder || e2e_fail "the game does not play among hostile files"
[ "$(cat "$E2E_TMP/precious")" = keep ] || e2e_fail "a link's target was written through"
[ -p "$E2E_GAME_DIR/fifo.bmp" ] || e2e_fail "the FIFO named as the background was replaced"
e2e_close_game "$win"
[ "$E2E_EXIT_CODE" -eq 0 ] || e2e_fail "the game among hostile files exited with $E2E_EXIT_CODE"
[ "$(cat "$E2E_TMP/precious")" = keep ] || e2e_fail "a link's target was written through at exit"

e2e_cleanup
trap - EXIT

# A screen smaller than the 800 x 632 window: the title bar and the toolbar are on it.
E2E_SCREEN=640x480x24 e2e_start_display
shots=$E2E_TMP/shots
mkdir -p "$shots"
e2e_start_game "$GAME_EXE"
win=$(e2e_wait_window "$title")
sleep 1
shot small_screen
e2e_geometry "$win"
# The client area's top-left is below the title bar; the frame's top must be on the screen.
frame_top=$(xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *[0-9]*, *[0-9]*, *\([0-9]*\),.*/\1/p')
frame_top=${frame_top:-0}
[ "$E2E_X" -ge 0 ] || e2e_fail "the window's left edge is off the screen: x $E2E_X"
[ $((E2E_Y - frame_top)) -ge 0 ] || e2e_fail "the title bar is above the screen: client y $E2E_Y, title $frame_top"
[ "$E2E_Y" -lt 440 ] || e2e_fail "the toolbar is not on the screen: client y $E2E_Y"
kill -0 "$E2E_GAME" 2>/dev/null || e2e_fail "the game ended on the small screen"
e2e_close_game "$win"
[ "$E2E_EXIT_CODE" -eq 0 ] || e2e_fail "the game on the small screen exited with $E2E_EXIT_CODE"
echo "PASS"
