#!/bin/bash
# The game's options as a shell runs them, with no desktop at all: --help and --version print
# and end with 0, a refused command line prints the usage to the error stream and ends with 2,
# and none of them writes a file beside the game.
#   command_line_test.sh <game executable>
set -euo pipefail
work=$(mktemp -d /tmp/vv-cli.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$1" "$work/"
game="$work/$(basename "$1")"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
run() {
  code=0
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$game" "$@" >"$work/out" 2>"$work/err" || code=$?
}

run --help
[ "$code" -eq 0 ] || fail "--help ended with $code"
grep -q '^Usage: vorel-viduvu \[FILE\]' "$work/out" || fail "--help printed: $(cat "$work/out")"
[ ! -s "$work/err" ] || fail "--help wrote to the error stream: $(cat "$work/err")"

run --version
[ "$code" -eq 0 ] || fail "--version ended with $code"
grep -Eq '^vorel-viduvu [0-9]+\.[0-9]+' "$work/out" || fail "--version printed: $(cat "$work/out")"

for refused in --bogus "-x" "a.avi b.avi"; do
  # shellcheck disable=SC2086
  run $refused
  [ "$code" -eq 2 ] || fail "'$refused' ended with $code"
  grep -q '^Usage: vorel-viduvu \[FILE\]' "$work/err" || fail "'$refused' printed no usage: $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "'$refused' wrote to the output stream"
done

left=$(ls -A "$work" | grep -v -x -e "$(basename "$game")" -e out -e err || true)
[ -z "$left" ] || fail "the options left files beside the game: $left"
echo "PASS"
