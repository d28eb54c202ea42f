# Shared helpers of the end-to-end scenarios: a virtual display with a light window manager,
# the real game started from a private copy of its folder, input through xdotool, screenshots
# through ImageMagick, and a graceful close through the window manager.
set -euo pipefail
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

e2e_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts Xvfb on a free display number and openbox on it; exports DISPLAY and E2E_TMP. The
# screen is 1280 x 1024 unless E2E_SCREEN gives another (such as 640x480x24).
e2e_start_display() {
  E2E_TMP=$(mktemp -d /tmp/vv-e2e.XXXXXX)
  export E2E_TMP
  local n
  for n in $(seq 91 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 "${E2E_SCREEN:-1280x1024x24}" -nolisten tcp >"$E2E_TMP/xvfb.log" 2>&1 &
      E2E_XVFB=$!
      local i
      for i in $(seq 1 50); do
        [ -e "/tmp/.X11-unix/X$n" ] && break
        sleep 0.1
      done
      if kill -0 "$E2E_XVFB" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
        export DISPLAY=":$n"
        break
      fi
    fi
  done
  [ -n "${DISPLAY:-}" ] || e2e_fail "no free X display"
  openbox >"$E2E_TMP/openbox.log" 2>&1 &
  E2E_WM=$!
  sleep 0.5
  trap e2e_cleanup EXIT
}

# A session bus as a desktop session has one. Without it, SDL's audio start-up and Qt's
# accessibility bridge each try to autolaunch a bus (a fork and a search of PATH) and give up.
e2e_start_session_bus() {
  dbus-daemon --session --nofork --print-address=3 3>"$E2E_TMP/bus" >"$E2E_TMP/bus.log" 2>&1 &
  E2E_BUS=$!
  e2e_wait_for 5 "the session bus" test -s "$E2E_TMP/bus"
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$E2E_TMP/bus")
  export DBUS_SESSION_BUS_ADDRESS
}

e2e_cleanup() {
  [ -n "${E2E_GAME:-}" ] && kill "$E2E_GAME" 2>/dev/null || true
  [ -n "${E2E_BUS:-}" ] && kill "$E2E_BUS" 2>/dev/null || true
  [ -n "${E2E_WM:-}" ] && kill "$E2E_WM" 2>/dev/null || true
  [ -n "${E2E_XVFB:-}" ] && kill "$E2E_XVFB" 2>/dev/null || true
  if [ -n "${E2E_KEEP:-}" ]; then
    echo "kept $E2E_TMP"
  else
    rm -rf "$E2E_TMP"
  fi
}

# The sanitizers' options for a program on the X desktop, in E2E_ASAN and E2E_LSAN. Under the
# sanitizers, libxkbcommon's strndup of a keymap name that is not zero-terminated would trip
# the strict string checks as the X connection opens; the rest of the options stay. The X
# desktop also brings libraries with leaks of their own, listed beside this file.
e2e_desktop_sanitizers() {
  E2E_ASAN=${ASAN_OPTIONS:-}
  E2E_LSAN=${LSAN_OPTIONS:-}
  [ -n "$E2E_ASAN" ] && E2E_ASAN="$E2E_ASAN:strict_string_checks=0"
  E2E_LSAN="${E2E_LSAN:+$E2E_LSAN:}suppressions=$E2E_DIR/lsan.supp"
}

# Copies the game into its own folder (it writes its files beside itself) and starts it with
# the arguments after the executable.
e2e_start_game() {
  local exe=$1
  shift
  E2E_GAME_DIR="$E2E_TMP/game"
  mkdir -p "$E2E_GAME_DIR"
  cp "$exe" "$E2E_GAME_DIR/"
  if [ -n "${E2E_EXTRA_FILES:-}" ]; then cp $E2E_EXTRA_FILES "$E2E_GAME_DIR/"; fi
  E2E_EXE="$E2E_GAME_DIR/$(basename "$exe")"
  # The desktop is the virtual one, whatever the caller set for headless tests.
  e2e_desktop_sanitizers
  ASAN_OPTIONS=$E2E_ASAN LSAN_OPTIONS=$E2E_LSAN QT_QPA_PLATFORM=xcb VV_SEED=${VV_SEED:-12345} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$E2E_EXE" "$@" >"$E2E_TMP/game.log" 2>&1 &
  E2E_GAME=$!
}

# Waits up to 20 s until a visible window whose title matches the pattern exists; echoes its id.
e2e_wait_window() {
  local title=$1 i id
  for i in $(seq 1 200); do
    id=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    kill -0 "$E2E_GAME" 2>/dev/null || e2e_fail "the game exited early: $(cat "$E2E_TMP/game.log")"
    sleep 0.1
  done
  e2e_fail "no window titled '$title'"
}

e2e_screenshot() {
  import -window root "$1"
}

# Skips the scenario (CTest's code 77) when the tools of a virtual desktop are missing.
e2e_require_tools() {
  local tool
  for tool in Xvfb openbox xdotool wmctrl import xmessage xprop xwininfo; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed (scripts/setup-deps installs it)"
      exit 77
    fi
  done
}

# Closes the window through the window manager, as its close box does, waits up to 20 s for
# the game to end and sets E2E_EXIT_CODE (the game must be a child of this shell, so this is
# not to be called in a command substitution).
e2e_close_game() {
  wmctrl -i -c "$1" || true
  e2e_wait_game_end "after its window was closed"
}

# Waits up to 20 s for the game to end after what was done to it (named in the failure) and
# sets E2E_EXIT_CODE; same condition as e2e_close_game.
e2e_wait_game_end() {
  local i
  for i in $(seq 1 200); do
    kill -0 "$E2E_GAME" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$E2E_GAME" 2>/dev/null && e2e_fail "the game did not end $1"
  E2E_EXIT_CODE=0
  wait "$E2E_GAME" || E2E_EXIT_CODE=$?
  E2E_GAME=
}

# Gives a window the focus through the window manager.
e2e_activate() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || wmctrl -i -a "$1" >/dev/null 2>&1 || true
}

e2e_title() {
  xdotool getwindowname "$1" 2>/dev/null || true
}

# Polls until the command succeeds, for at most the given seconds.
e2e_wait_for() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "timed out waiting for $what"
    if [ -n "${E2E_GAME:-}" ] && ! kill -0 "$E2E_GAME" 2>/dev/null; then
      e2e_fail "the game exited while waiting for $what: $(cat "$E2E_TMP/game.log")"
    fi
    sleep 0.1
  done
}

# The client rectangle of a window on the screen: sets E2E_X, E2E_Y, E2E_W, E2E_H. (xdotool's
# own geometry counts the window manager's frame offset twice for reparented windows.)
e2e_geometry() {
  local info
  info=$(xwininfo -id "$1")
  E2E_X=$(sed -n 's/.*Absolute upper-left X: *\([-0-9]*\).*/\1/p' <<<"$info")
  E2E_Y=$(sed -n 's/.*Absolute upper-left Y: *\([-0-9]*\).*/\1/p' <<<"$info")
  E2E_W=$(sed -n 's/.*Width: *\([0-9]*\).*/\1/p' <<<"$info")
  E2E_H=$(sed -n 's/.*Height: *\([0-9]*\).*/\1/p' <<<"$info")
}

# Playing a whole game by hand-written steps: whether a window with a title matching the
# pattern is shown, its id, a click on toolbar button n of the game window $win (buttons are 32
# pixels wide from the left of its client area), keys to $win, and whether the end of a game
# asks for a name or shows the Top 10.
visible() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
not_visible() { ! visible "$1"; }
window_of() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
click_button() { xdotool mousemove --window "$win" $(($1 * 32 + 16)) 16 click 1; }
key() { xdotool key --window "$win" "$@"; }
name_or_top_ten() { visible '^Enter you name$' || visible '^Vorel! Viduvu Top 10$'; }
