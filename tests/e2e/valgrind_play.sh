#!/bin/bash
# The whole game once under valgrind's memcheck on a virtual desktop: start, a piece dragged and
# turned, "J", the magnifier on and off, the four size buttons, each example puzzle restored,
# "A" to the end, the name dialog, the Top 10 and a close through the window manager. Passes
# when memcheck reports no error and no definite leak (outside the desktop libraries listed in
# valgrind.supp). A manual tool, not part of the test run: it takes several minutes.
#   tests/e2e/valgrind_play.sh GAME_EXECUTABLE [memcheck log to keep]
# Children that libraries fork (libdbus trying to start a session bus) are not followed.
# VALGRIND_OPTIONS adds options (for instance --track-origins=yes).
# With VALGRIND_GEN_SUPP=1 memcheck also prints a suppression for every report, to review.
set -euo pipefail
GAME_EXE=$(readlink -f "$1")
KEEP_LOG=${2:-}
source "$(dirname "$0")/e2e_lib.sh"
e2e_require_tools
command -v valgrind >/dev/null || {
  echo "SKIP: valgrind is not installed"
  exit 77
}
e2e_start_display

E2E_GAME_DIR="$E2E_TMP/game"
mkdir -p "$E2E_GAME_DIR"
cp "$GAME_EXE" "$E2E_GAME_DIR/"
# The example puzzles beside the executable (where the build puts them) are restored in turn.
exe_dir=$(dirname "$GAME_EXE")
example_count=$(cd "$exe_dir" && ls example-*.pzk 2>/dev/null | wc -l)
[ "$example_count" -gt 0 ] && cp "$exe_dir"/example-* "$E2E_GAME_DIR/"
E2E_EXE="$E2E_GAME_DIR/$(basename "$GAME_EXE")"
memlog=$E2E_TMP/memcheck.log
gen=no
[ -n "${VALGRIND_GEN_SUPP:-}" ] && gen=all
# Qt's regular expressions (the file list's "*.pzk" filter) run PCRE2's generated code, which
# memcheck cannot follow; Qt interprets them instead when asked.
QT_ENABLE_REGEXP_JIT=0 QT_QPA_PLATFORM=xcb VV_SEED=${VV_SEED:-12345} SDL_AUDIODRIVER=dummy \
  valgrind --tool=memcheck --leak-check=full --errors-for-leak-kinds=definite \
  --show-leak-kinds=definite --num-callers=30 \
  --child-silent-after-fork=yes --gen-suppressions=$gen \
  --suppressions="$E2E_DIR/valgrind.supp" --log-file="$memlog" ${VALGRIND_OPTIONS:-} \
  "$E2E_EXE" >"$E2E_TMP/game.log" 2>&1 &
E2E_GAME=$!

step() { echo "$(date +%T) $*"; }

e2e_wait_for 300 "the game's window" visible '^VOrel! Viduvu  time:'
win=$(window_of '^VOrel! Viduvu  time:')
step "window up"
sleep 5

# A drag across the board from its middle, then a right click there to turn what lies under it.
xdotool mousemove --window "$win" 400 300
sleep 1
xdotool mousedown 1
for s in 1 2 3 4 5 6; do
  xdotool mousemove --window "$win" $((400 + s * 10)) $((300 + s * 8))
  sleep 0.5
done
xdotool mouseup 1
sleep 2
xdotool click 3
sleep 3
step "dragged and turned"
key j
sleep 8
step "joined"
click_button 5 # magnifier on
sleep 4
click_button 10 # picture larger
sleep 8
click_button 12 # window larger
sleep 8
click_button 11 # picture smaller
sleep 8
click_button 13 # window smaller
sleep 8
key s
sleep 2
key p
sleep 2
key p
sleep 2
key s
sleep 2
step "magnifier, sizes, sound and animation"

# Each example through the Restore Puzzles dialog, with the mouse alone: its line (the dialog is
# laid out in dialog units, 294 x 183, the list's top at 32, lines of 14 pixels after "[..]"),
# then "to Puzzle" at 69, 157.
for ((n = 0; n < example_count; n++)); do
  click_button 0
  e2e_wait_for 120 "the Restore Puzzles dialog" visible '^Restore Puzzles$'
  sleep 4
  dialog=$(window_of '^Restore Puzzles$')
  eval "$(xdotool getwindowgeometry --shell "$dialog" | sed -n 's/^WIDTH=/dw=/p; s/^HEIGHT=/dh=/p')"
  xdotool mousemove --window "$dialog" $((dw * 190 / 294)) $((dh * 32 / 183 + 9 + 14 * (n + 1))) click 1
  sleep 4
  xdotool mousemove --window "$dialog" $((dw * 69 / 294)) $((dh * 157 / 183)) click 1
  e2e_wait_for 120 "example $n to be restored" not_visible '^Restore Puzzles$'
  visible '^Vorel! Viduvu$' && e2e_fail "example $n did not restore"
  sleep 6
  step "example $((n + 1)) of $example_count restored"
done
key a
e2e_wait_for 900 "the end of the assembly" name_or_top_ten
step "assembled"
if visible '^Enter you name$'; then
  e2e_activate "$(window_of '^Enter you name$')"
  sleep 2
  xdotool key ctrl+a
  xdotool type --delay 100 "Memcheck"
  xdotool key Return
fi
e2e_wait_for 120 "the Top 10" visible '^Vorel! Viduvu Top 10$'
sleep 3
e2e_activate "$(window_of '^Vorel! Viduvu Top 10$')"
sleep 1
xdotool key Escape
e2e_wait_for 120 "the Top 10 to close" not_visible '^Vorel! Viduvu Top 10$'
step "Top 10 closed"
e2e_activate "$win"
sleep 8 # the end sequence with the magnifier still shown
click_button 5
sleep 3

wmctrl -i -c "$win" || true
e2e_wait_for 300 "the game to end" bash -c "! kill -0 $E2E_GAME 2>/dev/null"
code=0
wait "$E2E_GAME" || code=$?
E2E_GAME=
step "closed with exit code $code"
[ -n "$KEEP_LOG" ] && cp "$memlog" "$KEEP_LOG"

grep -E "ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|suppressed:" "$memlog" || true
errors=$(sed -n 's/.*ERROR SUMMARY: \([0-9]*\) errors.*/\1/p' "$memlog" | tail -n 1)
[ "$code" -eq 0 ] || e2e_fail "the game exited with $code"
[ "${errors:-1}" -eq 0 ] || e2e_fail "memcheck reported $errors errors: see ${KEEP_LOG:-the log}"
echo "PASS"
