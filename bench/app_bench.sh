#!/bin/bash
# The whole program on a virtual desktop (Xvfb, openbox and a session bus):
#  1. start-up to the first frame the game presents, against a bare Qt window of the same size
#     started the same way (median of several runs each, interleaved; target within 3 x);
#  2. the game's CPU time over 20 seconds of play of the default video, against FFmpeg decoding
#     the same 20 seconds of that video at the video's own rate (target within 2 x), and flat out;
#  3. the same for a clip of the player's own, 1280 x 720 H.264 at 30 fps with AAC sound (target
#     within 1.5 x), and the peak resident memory of its player (target under 120 MB). A game
#     that takes a file on its command line plays it itself; before that, bench/app_clip_play
#     plays it through the game's picture source and sound system on the game's tick, without
#     the pieces and the window (said so in its output).
#  4. the game's CPU over 60 seconds on a still board (app_idle_bench.sh; target under 0.3 %).
#   bench/app_bench.sh [build folder, default build]
build=$(cd "${1:-build}" && pwd)
source "$(dirname "$0")/../tests/e2e/e2e_lib.sh"
e2e_require_tools
command -v ffmpeg >/dev/null || { echo "SKIP: ffmpeg is not installed"; exit 77; }
command -v dbus-daemon >/dev/null || { echo "SKIP: dbus-daemon is not installed"; exit 77; }
for f in vorel-viduvu bench/app_bare_window bench/app_first_frame_probe bench/app_paced_decode bench/app_clip_play content/work/harbour.avi; do
  [ -e "$build/$f" ] || e2e_fail "$build/$f is missing: build the targets vorel-viduvu, app_bare_window, app_first_frame_probe, app_paced_decode and app_clip_play"
done
e2e_start_display
e2e_start_session_bus
export SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb VV_SEED=12345 XDG_RUNTIME_DIR=$E2E_TMP
game_dir=$E2E_TMP/game
mkdir -p "$game_dir"
cp "$build/vorel-viduvu" "$game_dir/"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

runs=9
: >"$E2E_TMP/game_ms"
: >"$E2E_TMP/bare_ms"
for i in $(seq 1 $runs); do
  "$build/bench/app_first_frame_probe" "$game_dir/vorel-viduvu" >>"$E2E_TMP/game_ms" || e2e_fail "no frame from the game"
  sleep 0.5
  "$build/bench/app_first_frame_probe" "$build/bench/app_bare_window" >>"$E2E_TMP/bare_ms" || e2e_fail "no frame from the bare window"
  sleep 0.5
done
game_ms=$(median <"$E2E_TMP/game_ms")
bare_ms=$(median <"$E2E_TMP/bare_ms")
echo "start-up to first frame: game ${game_ms} ms, bare Qt window ${bare_ms} ms (medians of $runs)"
awk -v g="$game_ms" -v b="$bare_ms" 'BEGIN { printf "startup_ratio %.2f (target <= 3)\n", g / b }'

# CPU time of a running process in nanoseconds, every thread's user and system time together.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d", s }'; }
# The CPU a running process spends over the 20 s that follow its first second: its start-up,
# the loading of its libraries above all, falls outside the window.
window_cpu() {
  local pid=$1 before after
  sleep 1
  before=$(cpu_ns "$pid")
  sleep 20
  after=$(cpu_ns "$pid")
  awk -v t=$((after - before)) 'BEGIN { printf "%.3f", t / 1e9 }'
}

# FFmpeg decodes the same video in the same window of 20 s at the video's own rate (-re), one
# frame every 66 ms as the game must, measured as the game is. Work done in bursts with idle
# gaps between them costs more CPU than the same work back to back (caches, branch predictors
# and the clock start cold after every gap: app_paced_decode below shows it for the game's own
# reader), so this is the like-for-like floor. A shared machine moves either figure by a tenth
# from one run to the next, so the two run in turn three times and the median of the three
# ratios is the result.
video=$build/content/work/harbour.avi
: >"$E2E_TMP/play_pairs"
for i in 1 2 3; do
  e2e_start_game "$build/vorel-viduvu"
  win=$(e2e_wait_window '^VOrel! Viduvu')
  game_cpu=$(window_cpu "$E2E_GAME")
  e2e_close_game "$win"
  ffmpeg -nostdin -v error -threads 1 -re -stream_loop -1 -t 22 -i "$video" -f null - >/dev/null 2>&1 &
  ffmpeg_pid=$!
  paced_cpu=$(window_cpu "$ffmpeg_pid")
  wait "$ffmpeg_pid" || true
  echo "$game_cpu $paced_cpu" >>"$E2E_TMP/play_pairs"
done
# The pair with the median ratio.
read -r game_cpu paced_cpu < <(awk '{ print $1 / $2, $1, $2 }' "$E2E_TMP/play_pairs" | sort -n | sed -n 2p | cut -d' ' -f2-)
pairs=$(awk '{ printf "%s%.3f / %.3f", (NR > 1 ? ", " : ""), $1, $2 }' "$E2E_TMP/play_pairs")
# Flat out, the decoding of 20 s is what a run of 20 s costs less what a run of one frame costs
# (FFmpeg's own start-up); that ratio is printed beside it.
TIMEFORMAT='%U %S'
ffmpeg_run_cpu() {
  local best=""
  for i in 1 2 3; do
    local t
    t=$({ time ffmpeg -nostdin -v error -threads 1 -stream_loop -1 -t "$1" -i "$video" -f null - >/dev/null 2>&1; } 2>&1 |
      awk '{ printf "%.3f", $1 + $2 }')
    best=$(awk -v a="$best" -v b="$t" 'BEGIN { print (a == "" || b < a) ? b : a }')
  done
  echo "$best"
}
whole_cpu=$(ffmpeg_run_cpu 20)
start_cpu=$(ffmpeg_run_cpu 0.066)
flat_cpu=$(awk -v w="$whole_cpu" -v s="$start_cpu" 'BEGIN { printf "%.3f", w - s }')
echo "CPU over 20 s of play, game / ffmpeg decoding the same 20 s at the video's rate, three pairs: $pairs"
echo "median pair: game ${game_cpu} s, ffmpeg ${paced_cpu} s; ffmpeg flat out ${flat_cpu} s" \
  "(${whole_cpu} s for a run less ${start_cpu} s for its start-up)"
awk -v g="$game_cpu" -v f="$paced_cpu" 'BEGIN { printf "play_cpu_ratio %.2f (target <= 2)\n", g / f }'
awk -v g="$game_cpu" -v f="$flat_cpu" 'BEGIN { printf "play_cpu_ratio_flat_out %.2f\n", g / f }'
"$build/bench/app_paced_decode" "$build/content/work/harbour.avi"

# 3. The player's own clip, made here: 20 s of 1280 x 720 at 30 fps, H.264 with AAC sound.
clip=$E2E_TMP/clip720.mp4
ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=1280x720:rate=30 -f lavfi -i sine=frequency=440:sample_rate=48000 \
  -t 20 -c:v libx264 -pix_fmt yuv420p -c:a aac "$clip" || e2e_fail "cannot make the 720p clip"
# FFmpeg's decoding threads end when a decoder is closed, and /proc/PID/task keeps no time of
# threads that ended: the process's own counters (in clock ticks) hold every thread's.
cpu_ns_all() { awk -v hz="$(getconf CLK_TCK)" '{ printf "%d", ($14 + $15) * 1e9 / hz }' /proc/"$1"/stat 2>/dev/null; }
window_cpu_all() {
  local pid=$1 before after
  sleep 1
  before=$(cpu_ns_all "$pid")
  sleep 20
  after=$(cpu_ns_all "$pid")
  awk -v t=$((after - before)) 'BEGIN { printf "%.3f", t / 1e9 }'
}
peak_of() { awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' /proc/"$1"/status 2>/dev/null; }
if timeout 5 "$game_dir/vorel-viduvu" --version >/dev/null 2>&1; then
  clip_player="the game"
else
  clip_player="app_clip_play (the game's picture source and sound on its tick; the game takes no file yet)"
fi
: >"$E2E_TMP/clip_pairs"
for i in 1 2 3; do
  if [ "$clip_player" = "the game" ]; then
    "$game_dir/vorel-viduvu" "$clip" >"$E2E_TMP/game.log" 2>&1 &
    E2E_GAME=$!
    win=$(e2e_wait_window '^VOrel! Viduvu')
    # A clip on the command line opens the New Puzzle dialog; its Start cuts the default grid.
    dialog=$(e2e_wait_window '^New Puzzle$')
    e2e_activate "$dialog"
    sleep 0.3
    xdotool key Return
    e2e_wait_for 10 "the New Puzzle dialog to close" not_visible '^New Puzzle$'
    play_cpu=$(window_cpu_all "$E2E_GAME")
    peak=$(peak_of "$E2E_GAME")
    e2e_close_game "$win"
  else
    "$build/bench/app_clip_play" "$clip" 22 >"$E2E_TMP/clip_peak" &
    probe_pid=$!
    play_cpu=$(window_cpu_all "$probe_pid")
    wait "$probe_pid" || e2e_fail "app_clip_play cannot play the clip"
    peak=$(cat "$E2E_TMP/clip_peak")
  fi
  ffmpeg -nostdin -v error -re -stream_loop -1 -t 22 -i "$clip" -f null - >/dev/null 2>&1 &
  ffmpeg_pid=$!
  paced_cpu=$(window_cpu_all "$ffmpeg_pid")
  wait "$ffmpeg_pid" || true
  echo "$play_cpu $paced_cpu $peak" >>"$E2E_TMP/clip_pairs"
done
read -r clip_cpu clip_paced clip_peak < <(awk '{ print $1 / $2, $1, $2, $3 }' "$E2E_TMP/clip_pairs" | sort -n | sed -n 2p | cut -d' ' -f2-)
clip_peak_max=$(awk '$3 > m { m = $3 } END { print m }' "$E2E_TMP/clip_pairs")
echo "1280x720 H.264 clip played by $clip_player"
echo "CPU over 20 s of the clip, player / ffmpeg -re, three pairs: $(awk '{ printf "%s%.3f / %.3f", (NR > 1 ? ", " : ""), $1, $2 }' "$E2E_TMP/clip_pairs")"
awk -v g="$clip_cpu" -v f="$clip_paced" 'BEGIN { printf "clip_play_cpu_ratio %.2f (target <= 1.5)\n", g / f }'
echo "clip_peak_resident_mb $clip_peak_max (target < 120)"

# The still board's CPU: the game with its animation off and no input, against a bare window.
"$(dirname "$0")/app_idle_bench.sh" "$build"
