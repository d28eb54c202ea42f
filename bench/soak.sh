#!/bin/bash
# A long play of the real game on a virtual desktop, watching its memory. Round after round
# the loaded puzzle is assembled automatically ("A"), with the magnifier, the four size buttons,
# sound and animation toggled on the way; the name dialog and the Top 10 are answered; then the
# next example puzzle is restored through the Restore Puzzles dialog. Resident memory is sampled
# every few seconds. At the end the game is closed through the window manager and the script
# prints the resident memory after the first minute and at the end, its growth, the files left
# behind in the game's folder and the exit code; it fails unless the growth is under 5 %, no
# file is left and the exit code is 0.
#   bench/soak.sh GAME_EXECUTABLE [MINUTES]     (20 minutes by default)
# The example puzzles (example-*.pzk and their pictures) are taken from beside the executable,
# where the build puts them. Not part of the test run: it takes as long as it is told to.
# SOAK_SAMPLES_OUT=FILE keeps the samples (seconds, kB); SOAK_DEBUG=1 saves the game's stacks
# (gdb) when a dialog stops answering. A failed run keeps its folder, with a screenshot.
set -euo pipefail
GAME_EXE=$(readlink -f "$1")
MINUTES=${2:-20}
SAMPLE_SECONDS=${SOAK_SAMPLE_SECONDS:-3}
source "$(dirname "$0")/../tests/e2e/e2e_lib.sh"
e2e_require_tools

exe_dir=$(dirname "$GAME_EXE")
mapfile -t examples < <(cd "$exe_dir" && ls example-*.pzk 2>/dev/null | sort)
extras=$(cd "$exe_dir" && ls example-* 2>/dev/null | sed "s|^|$exe_dir/|" | tr '\n' ' ')
E2E_EXTRA_FILES=$extras
e2e_start_display
# A failed run keeps its folder (screenshots, log, samples) for a look.
trap 'status=$?; if [ $status -ne 0 ]; then E2E_KEEP=1; e2e_screenshot "$E2E_TMP/failed.png" || true; fi; e2e_cleanup' EXIT
e2e_start_game "$GAME_EXE"
game_pid=$E2E_GAME
started=$SECONDS
log=$E2E_TMP/soak.log

win=$(e2e_wait_window '^VOrel! Viduvu  time:')

# The sampler: seconds since start and VmRSS in kB, one line each.
samples=$E2E_TMP/rss.txt
(
  while kill -0 "$game_pid" 2>/dev/null; do
    rss=$(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$game_pid/status" 2>/dev/null || true)
    [ -n "$rss" ] && echo "$((SECONDS - started)) $rss" >>"$samples"
    sleep "$SAMPLE_SECONDS"
  done
) &
sampler=$!


# Answers the dialogs of a finished puzzle: the name (when the result enters the table) and the
# Top 10.
finish_round() {
  e2e_wait_for 180 "the end of the assembly" name_or_top_ten
  local attempt i
  for attempt in 1 2 3; do
    visible '^Enter you name$' || break
    e2e_activate "$(window_of '^Enter you name$')"
    sleep 0.3
    xdotool key ctrl+a
    xdotool type --delay 10 "Soak $1"
    xdotool key Return
    for ((i = 0; i < 50; i++)); do
      not_visible '^Enter you name$' && break
      sleep 0.1
    done
  done
  e2e_wait_for 20 "the Top 10" visible '^Vorel! Viduvu Top 10$'
  for attempt in 1 2 3; do
    sleep 0.3
    e2e_activate "$(window_of '^Vorel! Viduvu Top 10$')"
    sleep 0.2
    xdotool key Escape
    for ((i = 0; i < 50; i++)); do
      not_visible '^Vorel! Viduvu Top 10$' && break
      sleep 0.1
    done
    not_visible '^Vorel! Viduvu Top 10$' && break
  done
  not_visible '^Vorel! Viduvu Top 10$' || e2e_fail "round $1: the Top 10 stays open"
  e2e_activate "$win"
}

# Waits until a window has stopped moving (the window manager places a new dialog after it
# shows) and sets W_W and W_H to its size.
settled_geometry() {
  local before="" now i
  for ((i = 0; i < 30; i++)); do
    now=$(xdotool getwindowgeometry --shell "$1" 2>/dev/null | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' ')
    [ -n "$now" ] && [ "$now" = "$before" ] && break
    before=$now
    sleep 0.2
  done
  W_W=$(echo "$now" | sed -n 's/.*WIDTH=\([0-9]*\).*/\1/p')
  W_H=$(echo "$now" | sed -n 's/.*HEIGHT=\([0-9]*\).*/\1/p')
}

# Restores example puzzle number $1 (0-based, in the order the dialog lists them) with the mouse
# alone, so that no key can reach the drive list: a click on its line, then on "to Puzzle". The
# dialog is laid out in dialog units (294 x 183): the list's top at 32, the button at 69, 157.
restore_example() {
  local attempt i dialog x y
  for attempt in 1 2 3; do
    visible '^Restore Puzzles$' || click_button 0
    e2e_wait_for 20 "the Restore Puzzles dialog" visible '^Restore Puzzles$'
    dialog=$(window_of '^Restore Puzzles$')
    settled_geometry "$dialog"
    # The file lines follow "[..]", 14 pixels each.
    x=$((W_W * 190 / 294))
    y=$((W_H * 32 / 183 + 2 + 14 * ($1 + 1) + 7))
    xdotool mousemove --window "$dialog" "$x" "$y" click 1
    sleep 0.5
    xdotool mousemove --window "$dialog" $((W_W * 69 / 294)) $((W_H * 157 / 183)) click 1
    for ((i = 0; i < 100; i++)); do
      not_visible '^Restore Puzzles$' && break
      sleep 0.1
    done
    not_visible '^Restore Puzzles$' && break
    # A busy machine can swallow a click: look, and try again.
    e2e_screenshot "$E2E_TMP/restore_stuck_${round}_$attempt.png"
    echo "round $round: the Restore Puzzles dialog stayed open (attempt $attempt)" \
      "pointer $(xdotool getmouselocation 2>&1), dialog $dialog ${W_W}x$W_H" >>"$log"
    if [ -n "${SOAK_DEBUG:-}" ]; then
      gdb -p "$game_pid" -batch -ex "print MessageWidget::s_capture" -ex "print *MessageWidget::s_capture" -ex "thread apply all bt" >"$E2E_TMP/stuck_${round}_$attempt.bt" 2>&1 || true
    fi
  done
  visible '^Vorel! Viduvu$' && e2e_fail "round $round: restoring example $1 failed"
  not_visible '^Restore Puzzles$' || e2e_fail "round $round: the Restore Puzzles dialog stays open"
  e2e_activate "$win"
  e2e_wait_for 20 "the restored puzzle's clock" bash -c "xdotool getwindowname $win | grep -q '^VOrel! Viduvu  time:'"
  xdotool mousemove --window "$win" 5 100
}

# The playing part of a round: magnifier, sizes, sound and animation, then the assembly.
play_round() {
  click_button 5 # magnifier on
  sleep 0.5
  click_button 10 # picture larger
  sleep 0.5
  click_button 12 # window larger
  sleep 0.5
  click_button 11 # picture smaller
  sleep 0.5
  click_button 13 # window smaller
  sleep 0.5
  key s
  sleep 0.5
  key p
  sleep 0.5
  key s
  sleep 0.3
  key p
  sleep 0.3
  click_button 5 # magnifier off
  sleep 0.3
  [ $(($1 % 2)) -eq 0 ] && key v && sleep 0.3 && key v
  key a
}

round=0
deadline=$((started + MINUTES * 60))
while [ "$SECONDS" -lt "$deadline" ]; do
  play_round "$round"
  finish_round "$round"
  round=$((round + 1))
  echo "round $round done at $((SECONDS - started)) s" >>"$log"
  [ "$SECONDS" -lt "$deadline" ] || break
  if [ "${#examples[@]}" -gt 0 ]; then
    restore_example $(((round - 1) % ${#examples[@]}))
  else
    e2e_fail "no example puzzles beside $GAME_EXE"
  fi
done

# The last figure before the close.
sleep "$SAMPLE_SECONDS"
e2e_close_game "$win"
kill "$sampler" 2>/dev/null || true
wait "$sampler" 2>/dev/null || true

first=$(awk '$1 >= 60 { print $2; exit }' "$samples")
last=$(tail -n 1 "$samples" | awk '{ print $2 }')
peak=$(awk '$1 >= 60 && $2 > m { m = $2 } END { print m + 0 }' "$samples")
growth=$(awk -v a="$first" -v b="$last" 'BEGIN { printf "%.2f", (b - a) * 100 / a }')
keep=("$(basename "$GAME_EXE")" "Vorel! Viduvu.rcrd" jigsaw.entry)
left=$(cd "$E2E_GAME_DIR" && ls -A | grep -v -x -F -e "${keep[0]}" -e "${keep[1]}" -e "${keep[2]}" |
  grep -v '^example-' || true)

echo "rounds played:        $round in $(((SECONDS - started) / 60)) min"
echo "RSS after minute 1:   $first kB"
echo "RSS at the end:       $last kB"
echo "RSS peak after min 1: $peak kB"
echo "growth:               $growth %"
echo "files left behind:    ${left:-none}"
echo "exit code:            $E2E_EXIT_CODE"
[ -n "${SOAK_SAMPLES_OUT:-}" ] && cp "$samples" "$SOAK_SAMPLES_OUT"

ok=1
awk -v g="$growth" 'BEGIN { exit !(g < 5) }' || { echo "FAIL: memory grew by $growth %"; ok=0; }
[ -z "$left" ] || { echo "FAIL: files left behind"; ok=0; }
[ "$E2E_EXIT_CODE" -eq 0 ] || { echo "FAIL: exit code $E2E_EXIT_CODE: $(tail -n 20 "$E2E_TMP/game.log")"; ok=0; }
[ "$ok" -eq 1 ] && echo "PASS"
[ "$ok" -eq 1 ]
