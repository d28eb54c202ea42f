#!/bin/bash
# Ending the game from outside, as a session logging out (SIGTERM), a closed terminal (SIGHUP)
# or an interrupt (SIGINT) does, while it plays and while a dialog is open: it ends as when its
# window is closed, with code 0 and none of the extracted files left behind (the records and
# settings files stay, as they do then). And with no desktop to reach, the game ends inside
# Qt's start-up without leaving the files it began to write beside it.
#   ending_signals_test.sh <game executable>
GAME_EXE=$1
source "$(dirname "$0")/e2e_lib.sh"
e2e_require_tools
e2e_start_display

# Sends the signal, waits up to 20 s for the game to end and checks what it left.
end_with() {
  local signal=$1 left
  kill -s "$signal" "$E2E_GAME"
  e2e_wait_game_end "on SIG$signal"
  [ "$E2E_EXIT_CODE" -eq 0 ] || e2e_fail "the game exited with $E2E_EXIT_CODE on SIG$signal: $(cat "$E2E_TMP/game.log")"
  left=$(cd "$E2E_GAME_DIR" && ls -A | grep -v -x -e "$(basename "$GAME_EXE")" -e "Vorel! Viduvu.rcrd" -e jigsaw.entry || true)
  [ -z "$left" ] || e2e_fail "files left behind after SIG$signal: $left"
  echo "SIG$signal: ended with 0, nothing left behind"
}

for signal in TERM INT; do
  e2e_start_game "$GAME_EXE"
  win=$(e2e_wait_window '^VOrel! Viduvu  time:')
  sleep 0.5
  end_with "$signal"
done

# With the Top 10 open, the dialog is cancelled first and the game ends after it.
e2e_start_game "$GAME_EXE"
win=$(e2e_wait_window '^VOrel! Viduvu  time:')
sleep 0.5
click_button 15
e2e_wait_window '^Vorel! Viduvu Top 10$' >/dev/null
end_with HUP

# Asked for a name at the end of a game: the record is kept, as when the player cancels.
e2e_start_game "$GAME_EXE"
win=$(e2e_wait_window '^VOrel! Viduvu  time:')
sleep 0.5
e2e_activate "$win"
key a
e2e_wait_for 90 "the name dialog" visible '^Enter you name$'
end_with TERM
records="$E2E_GAME_DIR/Vorel! Viduvu.rcrd"
[ "$(stat -c %s "$records")" -eq 3124 ] || e2e_fail "the records file is not 3124 bytes"
[ "$(od -An -tu4 -N4 "$records" | tr -d ' ')" = 1 ] || e2e_fail "the finished game's record was lost"

nowhere=$E2E_TMP/no_desktop
mkdir -p "$nowhere"
cp "$GAME_EXE" "$nowhere/"
code=0
(cd "$nowhere" && DISPLAY=:987 QT_QPA_PLATFORM=xcb timeout 20 "./$(basename "$GAME_EXE")" >"$E2E_TMP/no_desktop.log" 2>&1) || code=$?
[ "$code" -ne 0 ] && [ "$code" -ne 124 ] || e2e_fail "with no desktop the game gave $code: $(cat "$E2E_TMP/no_desktop.log")"
left=$(cd "$nowhere" && ls -A | grep -v -x -e "$(basename "$GAME_EXE")" || true)
[ -z "$left" ] || e2e_fail "files left behind with no desktop: $left"
echo "no desktop: ended with $code, nothing left behind"
echo "PASS"
