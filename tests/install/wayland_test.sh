#!/bin/bash
# The installed game as a native Wayland client (Qt's wayland platform, no X display at all),
# started from its menu entry under weston. On the headless backend: the window maps with the
# game's application id at its fixed size and its frames are presented (weston's screenshooter
# sees the picture move). The headless backend has no input devices of its own, so a second
# weston loads the test's input module, a seat whose pointer and keys come from a FIFO, and
# passes them to the game over Wayland: a click on the toolbar opens the Restore Puzzles
# dialog, Escape closes it, P stops and starts the picture, and the maximise box leaves the
# window at its size.
#   wayland_test.sh <build folder> [input module]
BUILD=$(cd "$1" && pwd)
MODULE=${2:+$(realpath "$2")}
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/install_lib.sh"
source "$HERE/../e2e/e2e_lib.sh"
install_require weston weston-debug weston-screenshooter convert compare identify
plugins=$(qtpaths6 --plugin-dir 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
if [ ! -e "$plugins/platforms/libqwayland-generic.so" ]; then
  echo "SKIP: Qt's wayland platform is not installed (qt6-wayland; scripts/setup-deps installs it)"
  exit 77
fi
E2E_TMP=$(mktemp -d /tmp/vv-wayland.XXXXXX)
TMP=$E2E_TMP
WESTON=
cleanup() {
  [ -n "${E2E_GAME:-}" ] && kill "$E2E_GAME" 2>/dev/null || true
  [ -n "$WESTON" ] && kill "$WESTON" 2>/dev/null || true
  if [ -n "${E2E_KEEP:-}" ]; then echo "kept $TMP"; else rm -rf "$TMP"; fi
}
trap cleanup EXIT
shots=$BUILD/dist/screenshots
mkdir -p "$shots"

DESTDIR=$TMP/root cmake --install "$BUILD" --prefix /usr >"$TMP/install.log" 2>&1 ||
  e2e_fail "cmake --install: $(cat "$TMP/install.log")"
ROOT=$TMP/root
export PATH=$ROOT/usr/games:$PATH
export XDG_RUNTIME_DIR=$TMP/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY
# Under the sanitizers, the Wayland client library and Qt's Wayland plugin (unloaded by exit, so
# its frames have no name to suppress) leave allocations of their own: leaks are looked for in
# the game by the X desktop's tests instead.
e2e_desktop_sanitizers
E2E_ASAN="${E2E_ASAN:+$E2E_ASAN:}detect_leaks=0"

# Starts weston with the given backend options on a socket of its own; --debug lets the
# screenshooter and the scene-graph stream in.
start_weston() {
  WAYLAND_DISPLAY=vv-wayland-$$-$1
  shift
  weston --socket="$WAYLAND_DISPLAY" --use-pixman --idle-time=0 --debug "$@" >"$TMP/weston-$WAYLAND_DISPLAY.log" 2>&1 &
  WESTON=$!
  export WAYLAND_DISPLAY
  e2e_wait_for 10 "weston's socket" test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY"
  sleep 0.5
}
stop_weston() {
  kill "$WESTON" 2>/dev/null || true
  wait "$WESTON" 2>/dev/null || true
  WESTON=
}
scene() { timeout 5 weston-debug scene-graph 2>/dev/null || true; }
# The graph is read whole before it is searched: under pipefail, a grep -q that stops early
# would fail the pipeline through weston-debug's broken pipe.
has_toplevel() { grep -q "role xdg_toplevel, .*top-level window '$1" <<<"$(scene)"; }
no_toplevel() { ! has_toplevel "$1"; }

# The game from its menu entry, on Wayland only.
start_game() {
  # shellcheck disable=SC2046
  env -u DISPLAY ASAN_OPTIONS="$E2E_ASAN" LSAN_OPTIONS="$E2E_LSAN" QT_QPA_PLATFORM=wayland SDL_AUDIODRIVER=dummy VV_SEED=12345 \
    $(desktop_exec "$ROOT/usr/share/applications/vorel-viduvu.desktop") >"$TMP/game.log" 2>&1 &
  E2E_GAME=$!
  e2e_wait_for 20 "the game's window on Wayland" has_toplevel 'VOrel! Viduvu  time:'
  measure_game_view
}
measure_game_view() {
  # Where the compositor put the game's client area: the opaque rectangle of its view.
  local view
  view=$(scene | grep -A3 "top-level window 'VOrel! Viduvu  time:" | sed -n 's/.*opaque: (\([0-9]*\), \([0-9]*\)) -> (\([0-9]*\), \([0-9]*\)).*/\1 \2 \3 \4/p')
  read -r GX GY right bottom <<<"$view"
  GW=$((right - GX))
  GH=$((bottom - GY))
  scene | grep "top-level window 'VOrel! Viduvu" | grep -q ' of vorel-viduvu,' ||
    e2e_fail "the game's window does not carry the application id vorel-viduvu"
}
stop_game() {
  kill -TERM "$E2E_GAME"
  e2e_wait_game_end "after SIGTERM"
  [ "$E2E_EXIT_CODE" -eq 0 ] || e2e_fail "the game ended with $E2E_EXIT_CODE: $(cat "$TMP/game.log")"
}

# Headless: the window maps at its fixed size and its frames reach the compositor.
start_weston headless --backend=headless-backend.so --width=1280 --height=1024
start_game
[ "$GW" -eq 800 ] && [ "$GH" -eq 632 ] || e2e_fail "the game's client area is ${GW}x$GH, not 800x632"
board() {
  (cd "$TMP" && rm -f wayland-screenshot-*.png && timeout 10 weston-screenshooter >/dev/null 2>&1) ||
    e2e_fail "weston's screenshooter failed"
  convert "$TMP"/wayland-screenshot-*.png -crop "${GW}x$((GH - 32))+$GX+$((GY + 32))" +repage "$1"
}
sleep 1
board "$TMP/headless-1.png"
sleep 1
board "$TMP/headless-2.png"
colours=$(identify -format '%k' "$TMP/headless-1.png")
[ "$colours" -gt 500 ] || e2e_fail "the frame on Wayland shows only $colours colours"
moved=$(compare -metric AE "$TMP/headless-1.png" "$TMP/headless-2.png" null: 2>&1 | sed 's/ .*//' || true)
[ "$moved" -gt 1000 ] || e2e_fail "the picture did not move on Wayland ($moved pixels changed)"
cp "$TMP"/wayland-screenshot-*.png "$shots/wayland.png"
stop_game
stop_weston

# Input: a seat of the test's own, loaded into headless weston as a module and fed through a
# FIFO; weston hands its pointer and keys to the game over Wayland as it would a real device's.
[ -n "$MODULE" ] || {
  echo "SKIP (input): the test's weston input module was not built (libweston-10-dev; scripts/setup-deps installs it)"
  exit 77
}
FEED=$TMP/input-feed
mkfifo "$FEED"
VV_WESTON_INPUT=$FEED start_weston input --backend=headless-backend.so --width=1280 --height=1024 --modules="$MODULE"
grep -q 'vv-input: ready' "$TMP/weston-$WAYLAND_DISPLAY.log" ||
  e2e_fail "weston did not take the input module: $(cat "$TMP/weston-$WAYLAND_DISPLAY.log")"
start_game
exec 7<>"$FEED"
event() { echo "$*" >&7; }
click_at() {
  event motion "$1" "$2"
  sleep 0.2
  event button 272 1
  sleep 0.1
  event button 272 0
}
key() {
  event key "$1" 1
  sleep 0.05
  event key "$1" 0
}
shoot() { board "$1"; }
sleep 1
# The toolbar's first button, Restore Puzzles.
click_at $((GX + 16)) $((GY + 16))
e2e_wait_for 10 "the Restore dialog to open on a click" has_toplevel 'Restore Puzzles'
kill -0 "$E2E_GAME" || e2e_fail "the game ended after a click: $(cat "$TMP/game.log")"
key 1  # Escape
e2e_wait_for 10 "the Restore dialog to close on Escape" no_toplevel 'Restore Puzzles'
# The clock stands while the game's window lacks the keyboard focus: once it runs again, the
# compositor has given the focus back and keys reach the game.
title_time() { scene | sed -n "s/.*top-level window 'VOrel! Viduvu  time: *\([0-9]*\) sek.*/\1/p"; }
stood=$(title_time)
clock_runs() { [ "$(title_time)" != "$stood" ]; }
e2e_wait_for 10 "the clock to run again after the dialog" clock_runs
# How many pixels of the board change over a second, after P.
changes_after_p() {
  key 25  # P
  sleep 1
  shoot "$TMP/$1-1.png"
  sleep 1
  shoot "$TMP/$1-2.png"
  compare -metric AE "$TMP/$1-1.png" "$TMP/$1-2.png" null: 2>&1 | sed 's/ .*//' || true
}
changed=$(changes_after_p still)
[ "$changed" -le 10 ] || e2e_fail "P did not stop the picture ($changed pixels changed)"
changed=$(changes_after_p moving)
[ "$changed" -gt 1000 ] || e2e_fail "P did not start the picture again ($changed pixels changed)"
# Popups: a button's tooltip and the magnifier's zoom menu are the compositor's popups, placed
# where the game asks, as on X: the tooltip over the button, above the toolbar; the menu at the
# click taken as a point of the window's client area, the toolbar's height above it.
popup() { scene | grep -A1 'role xdg_popup' | sed -n 's/.*position: (\([0-9]*\), \([0-9]*\)) -> (\([0-9]*\), \([0-9]*\)).*/\1 \2 \3 \4/p'; }
# A popup counts once it has its size.
has_popup() {
  local left top right bottom
  read -r left top right bottom <<<"$(popup)"
  [ -n "$bottom" ] && [ "$right" -gt "$left" ] && [ "$bottom" -gt "$top" ]
}
no_popup() { [ -z "$(popup)" ]; }
tip_x=$((GX + 6 * 32 + 16))
event motion "$tip_x" $((GY + 16))
sleep 0.2
event motion $((tip_x + 1)) $((GY + 17))
e2e_wait_for 5 "the button's tooltip" has_popup
read -r left top right bottom <<<"$(popup)"
[ "$left" -le "$tip_x" ] && [ "$right" -ge "$tip_x" ] && [ "$bottom" -le $((GY + 16)) ] ||
  e2e_fail "the tooltip is at ($left, $top) -> ($right, $bottom), not over the button at ($tip_x, $GY)"
click_at $((GX + 5 * 32 + 16)) $((GY + 16))  # the magnifier
e2e_wait_for 5 "the tooltip to go" no_popup
sleep 0.5
event motion $((GX + 250)) $((GY + 282))
sleep 0.2
event button 273 1
sleep 0.1
event button 273 0
e2e_wait_for 5 "the zoom menu" has_popup
read -r left top right bottom <<<"$(popup)"
[ $((left - GX - 250)) -ge -2 ] && [ $((left - GX - 250)) -le 2 ] && [ $((top - GY - 250)) -ge -2 ] &&
  [ $((top - GY - 250)) -le 2 ] || e2e_fail "the zoom menu is at ($left, $top), not at the click"
key 5  # "4" picks x4 and closes the menu
e2e_wait_for 5 "the zoom menu to close" no_popup
click_at $((GX + 5 * 32 + 16)) $((GY + 16))
# The maximise box that Qt's own title bar shows even on the fixed window: weston grants it,
# and the game takes the maximised size for a moment and comes back to its own.
view=$(scene | grep -A1 "top-level window 'VOrel! Viduvu  time:" | sed -n 's/.*position: (\([0-9]*\), \([0-9]*\)) -> (\([0-9]*\), .*/\1 \2 \3/p')
read -r left top right <<<"$view"
click_at $((right - 40)) $((top + 17))
sleep 2
kill -0 "$E2E_GAME" 2>/dev/null || e2e_fail "the game ended after its maximise box: $(cat "$TMP/game.log")"
measure_game_view
[ "$GW" -eq 800 ] && [ "$GH" -eq 632 ] || e2e_fail "after its maximise box the game's client area is ${GW}x$GH"
stop_game
echo "PASS"
