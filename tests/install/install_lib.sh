# Shared helpers of the install tests: the tools they need, the game's install tree, and the
# installed game started as a player who cannot write beside it.
set -euo pipefail

# Skips the test (CTest's code 77) when one of the named tools is missing.
install_require() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed (scripts/setup-deps installs it)"
      exit 77
    fi
  done
}

# The Exec line of a desktop entry's group, without its field codes.
desktop_exec() {
  sed -n 's/^Exec=//p' "$1" | head -n 1 | sed 's/ *%[fFuUick]//g'
}

# Runs a command as a player: as root, as the user nobody, since root may write anywhere and the
# installed game must find its folder read-only; otherwise as the caller. The private folders
# under $PLAYER_HOME belong to that player.
PLAYER=()
install_player() {
  PLAYER_HOME=$1
  mkdir -p "$PLAYER_HOME/data" "$PLAYER_HOME/config" "$PLAYER_HOME/runtime" "$PLAYER_HOME/cache"
  chmod 700 "$PLAYER_HOME/runtime"
  if [ "$(id -u)" -eq 0 ]; then
    chown -R 65534:65534 "$PLAYER_HOME"
    PLAYER=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
}

as_player() {
  "${PLAYER[@]}" env HOME="$PLAYER_HOME" XDG_DATA_HOME="$PLAYER_HOME/data" XDG_CONFIG_HOME="$PLAYER_HOME/config" \
    XDG_CACHE_HOME="$PLAYER_HOME/cache" XDG_RUNTIME_DIR="$PLAYER_HOME/runtime" "$@"
}
