#!/bin/bash
# The default puzzle's video file taken away under the playing game. Deleted, it plays on from
# the open file; cut short, the picture stops at the cut while the game stays usable. Either
# way the game closes with code 0 and leaves none of its extracted files behind.
#   vanishing_video_test.sh <game executable> <e2e_probe executable>
GAME_EXE=$1
PROBE=$2
source "$(dirname "$0")/e2e_lib.sh"
e2e_require_tools
e2e_start_display
shots=$E2E_TMP/shots
mkdir -p "$shots"
video_name='~~tmp~pzk.avi'

# Starts the game and sets win and board (a rectangle well inside the play area).
start() {
  rm -rf "$E2E_TMP/game"
  e2e_start_game "$GAME_EXE"
  win=$(e2e_wait_window '^VOrel! Viduvu  time:')
  e2e_geometry "$win"
  board="$((E2E_X + 20)) $((E2E_Y + 60)) $((E2E_W - 40)) $((E2E_H - 100))"
  [ -f "$E2E_GAME_DIR/$video_name" ] || e2e_fail "no extracted video in the game's folder"
  xdotool mousemove 0 0
}

moving() {
  e2e_screenshot "$shots/$1a.png"
  sleep 1
  e2e_screenshot "$shots/$1b.png"
  "$PROBE" diff "$shots/$1a.png" "$shots/$1b.png" $board 2000
}

still() {
  e2e_screenshot "$shots/still_a.png"
  sleep 1.5
  e2e_screenshot "$shots/still_b.png"
  "$PROBE" same "$shots/still_a.png" "$shots/still_b.png" $board 0
}

close_and_check() {
  e2e_close_game "$win"
  [ "$E2E_EXIT_CODE" -eq 0 ] || e2e_fail "$1: the game exited with $E2E_EXIT_CODE: $(cat "$E2E_TMP/game.log")"
  local left
  left=$(cd "$E2E_GAME_DIR" && ls -A | grep -v -x -e "$(basename "$GAME_EXE")" -e "Vorel! Viduvu.rcrd" -e jigsaw.entry || true)
  [ -z "$left" ] || e2e_fail "$1: files left behind: $left"
}

# Deleted: the open file stays readable, so the pieces keep showing the video.
start
moving deleted_before || e2e_fail "the video does not play"
rm "$E2E_GAME_DIR/$video_name"
sleep 2
moving deleted_after || e2e_fail "the video stopped when its file was deleted"
close_and_check "deleted video"

# Cut to a tenth: the frames beyond the cut cannot be read, and the picture stands still.
start
moving cut_before || e2e_fail "the video does not play"
size=$(stat -c %s "$E2E_GAME_DIR/$video_name")
truncate -s $((size / 10)) "$E2E_GAME_DIR/$video_name"
e2e_wait_for 40 "the picture to stop at the cut" still
# The game goes on: animation and sound toggled, a piece turned, the picture shown and hidden.
for k in p p s s v v; do
  xdotool key --window "$win" "$k"
  sleep 0.3
done
xdotool mousemove --window "$win" 400 300 click 3
sleep 1
kill -0 "$E2E_GAME" || e2e_fail "the game ended after its video was cut: $(cat "$E2E_TMP/game.log")"
close_and_check "cut video"
echo "PASS"
