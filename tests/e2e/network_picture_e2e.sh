#!/bin/bash
# A saved puzzle whose picture path is a network address (http://127.0.0.1:PORT/x.avi), restored
# through the Restore Puzzles dialog: the game reaches nothing over the network (its board comes
# back over the picture it had) and goes on; a listener on that port counts no connection.
#   network_picture_e2e.sh <game executable> <loopback_listener> <saves_example_maker>
GAME_EXE=$1
LISTENER=$2
MAKER=$3
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/e2e_toolbar_lib.sh"
e2e_require_tools
command -v ffmpeg >/dev/null || { echo "SKIP: ffmpeg is not installed"; exit 77; }
e2e_start_display
shots=$E2E_TMP/shots
mkdir -p "$shots"

"$LISTENER" "$E2E_TMP/port" "$E2E_TMP/connections" 60 &
listener=$!
e2e_wait_for 10 "the listener's port" test -s "$E2E_TMP/port"
url="http://127.0.0.1:$(cat "$E2E_TMP/port")/x.avi"
ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=64x48:rate=15 -t 1 -c:v msvideo1 "$E2E_TMP/x.avi" ||
  e2e_fail "cannot make the video"
ASAN_OPTIONS=detect_leaks=0 "$MAKER" "$E2E_TMP/x.avi" "$url" 4 3 77 "$E2E_TMP/remote.pzk" ||
  e2e_fail "cannot save the puzzle"

E2E_EXTRA_FILES=$E2E_TMP/remote.pzk
e2e_start_game "$GAME_EXE"
win=$(e2e_wait_window '^VOrel! Viduvu  time:')
tb_client "$win"
tb_park
tb_settle
# The only puzzle in the program's folder is chosen at the dialog's first opening.
tb_click 0
dialog=$(e2e_wait_window '^Restore Puzzles$')
e2e_activate "$dialog"
sleep 0.3
xdotool key Return
e2e_wait_for 10 "the Restore dialog to close" tb_window_gone '^Restore Puzzles$'
e2e_activate "$win"
sleep 2
kill -0 "$E2E_GAME" || e2e_fail "the game ended: $(cat "$E2E_TMP/game.log")"
e2e_close_game "$win"
[ "$E2E_EXIT_CODE" -eq 0 ] || e2e_fail "the game exited with $E2E_EXIT_CODE"
kill -TERM "$listener"
wait "$listener"
[ "$(cat "$E2E_TMP/connections")" = 0 ] || e2e_fail "the game connected to $url $(cat "$E2E_TMP/connections") times"
echo "PASS"
