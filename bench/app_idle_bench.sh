#!/bin/bash
# The game's CPU on a still board: the default puzzle with its animation switched off ("P") and
# no input, over 60 seconds, against a bare Qt window of the same program kind left alone as
# long (the floor: an event loop and a window). Three turns each, interleaved; medians and
# ranges. Target: the game under 0.3 % of a core.
#   bench/app_idle_bench.sh [build folder, default build]
build=$(cd "${1:-build}" && pwd)
source "$(dirname "$0")/../tests/e2e/e2e_lib.sh"
e2e_require_tools
command -v dbus-daemon >/dev/null || { echo "SKIP: dbus-daemon is not installed"; exit 77; }
for f in vorel-viduvu bench/app_bare_window; do
  [ -e "$build/$f" ] || e2e_fail "$build/$f is missing: build the targets vorel-viduvu and app_bare_window"
done
e2e_start_display
e2e_start_session_bus
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} QT_QPA_PLATFORM=xcb VV_SEED=12345 XDG_RUNTIME_DIR=$E2E_TMP
seconds=${IDLE_SECONDS:-60}

# CPU time of a running process in nanoseconds, every thread's user and system time together.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d", s }'; }
# Percent of one core a process spends over the next $seconds seconds.
idle_percent() {
  local before after
  before=$(cpu_ns "$1")
  sleep "$seconds"
  after=$(cpu_ns "$1")
  awk -v t=$((after - before)) -v s="$seconds" 'BEGIN { printf "%.3f", 100 * t / 1e9 / s }'
}
stats() { sort -n | awk '{ v[NR] = $1 } END { printf "median %.3f %% (range %.3f .. %.3f)", v[int((NR + 1) / 2)], v[1], v[NR] }'; }

: >"$E2E_TMP/game_idle"
: >"$E2E_TMP/bare_idle"
for i in 1 2 3; do
  e2e_start_game "$build/vorel-viduvu"
  win=$(e2e_wait_window '^VOrel! Viduvu')
  e2e_activate "$win"
  sleep 2
  xdotool key --window "$win" p
  # The pointer rests outside the window: no input reaches the game from here on.
  xdotool mousemove 0 0
  sleep 2
  idle_percent "$E2E_GAME" >>"$E2E_TMP/game_idle"
  echo >>"$E2E_TMP/game_idle"
  e2e_close_game "$win"
  "$build/bench/app_bare_window" &
  bare=$!
  sleep 2
  idle_percent "$bare" >>"$E2E_TMP/bare_idle"
  echo >>"$E2E_TMP/bare_idle"
  kill "$bare"
  wait "$bare" 2>/dev/null || true
done
echo "CPU over ${seconds} s on a still board, % of a core: game $(stats <"$E2E_TMP/game_idle")," \
  "bare Qt window $(stats <"$E2E_TMP/bare_idle")"
awk '{ print }' "$E2E_TMP/game_idle" | sort -n | awk '{ v[NR] = $1 } END { printf "idle_cpu_percent %.3f (target < 0.3)\n", v[int((NR + 1) / 2)] }'
