#!/bin/bash
# Saved puzzles as a player meets them, on a virtual desktop: the first opening of the Restore
# Puzzles dialog lists the example puzzles of the program's folder with the first one chosen;
# each example restores and plays (the scene's picture moves, a piece follows the mouse, the
# still picture assembles to the end); a file cut short is refused with the board kept; a
# puzzle saved through the toolbar comes back through the dialog with the same board and clock
# after another puzzle was restored in between.
#   saves_e2e.sh <game executable> <e2e_probe executable> <folder of the example puzzles>
GAME_EXE=$1
PROBE=$2
EXAMPLES=$3
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/e2e_toolbar_lib.sh"
e2e_require_tools
ls "$EXAMPLES"/example-*.pzk >/dev/null 2>&1 || e2e_fail "no example puzzles in $EXAMPLES"
e2e_start_display
# The examples lie beside the game, with the pictures they name.
E2E_EXTRA_FILES=$(ls "$EXAMPLES"/example-* | tr '\n' ' ')
e2e_start_game "$GAME_EXE"
shots=$E2E_TMP/shots
mkdir -p "$shots"

win=$(e2e_wait_window '^VOrel! Viduvu  time:')
tb_client "$win"

# The clock of the title in seconds.
title_seconds() {
  local title minutes seconds
  title=$(e2e_title "$win")
  minutes=$(sed -n 's/.*time: *\([0-9]*\) min.*/\1/p' <<<"$title")
  seconds=$(sed -n 's/.* \([0-9]*\) sek.*/\1/p; s/.*time:\([0-9]*\) sek.*/\1/p' <<<"$title" | head -n 1)
  echo $((${minutes:-0} * 60 + ${seconds:-0}))
}

# Opens the Restore dialog, moves down the list from the first file by the given number of
# lines (none: the line the dialog chose), and restores with "to Puzzle" (Return).
restore_line() {
  local down=$1 name=$2 dialog i
  tb_click 0
  dialog=$(e2e_wait_window '^Restore Puzzles$')
  e2e_activate "$dialog"
  sleep 0.3
  tb_shot "dialog_$name"
  if [ "$down" != none ]; then
    tb_client "$dialog"
    # The first file is the second line, below "[..]".
    xdotool mousemove $((CX + 270)) $((CY + 73))
    sleep 0.2
    xdotool click 1
    sleep 0.2
    for i in $(seq 1 "$down"); do xdotool key Down; done
    sleep 0.3
    tb_shot "chosen_$name"
    tb_client "$win"
  fi
  xdotool key Return
  e2e_wait_for 20 "the Restore dialog to close" tb_window_gone '^Restore Puzzles$'
  e2e_activate "$win"
  tb_park
  tb_settle
}

sleep 0.5
tb_shot start

# The first opening shows the program folder with its first file, the harbour metafile
# puzzle, chosen and previewed: "to Puzzle" restores it at once.
restore_line none harbour
tb_wait_still harbour 15
probe diff "$shots/start.png" "$shots/harbour.png" $(tb_board) 50000 || e2e_fail "the harbour puzzle did not replace the board"
probe background "$shots/harbour.png" $(tb_board) 90 || e2e_fail "the harbour puzzle shows no pieces"
# A piece of the still picture follows the mouse.
read -r px py < <(probe piece "$shots/harbour.png" $((CX + 100)) $((CY + 132)) 600 400) || e2e_fail "no piece to drag"
tb_drag "$px" "$py" 60 45
tb_settle
tb_shot dragged
probe patch "$shots/harbour.png" "$px" "$py" "$shots/dragged.png" $((px + 60)) $((py + 45)) 6 ||
  e2e_fail "the dragged piece did not follow the mouse"

# A puzzle file cut short previews from its head but does not restore: "Restore broking" once,
# and the board stays as it was.
head -c $(($(stat -c %s "$E2E_GAME_DIR/example-meadow.pzk") - 100)) "$E2E_GAME_DIR/example-meadow.pzk" \
  >"$E2E_GAME_DIR/truncated.pzk"
tb_click 0
dialog=$(e2e_wait_window '^Restore Puzzles$')
e2e_activate "$dialog"
tb_client "$dialog"
xdotool mousemove $((CX + 270)) $((CY + 73))
sleep 0.2
xdotool click 1
sleep 0.2
xdotool key End
sleep 0.3
tb_shot chosen_truncated
tb_client "$win"
xdotool key Return
box=$(e2e_wait_window '^Vorel! Viduvu$')
tb_shot broking
e2e_activate "$box"
xdotool key Return
e2e_wait_for 10 "the Restore dialog to close" tb_window_gone '^Restore Puzzles$'
sleep 0.5
tb_window_gone '^Vorel! Viduvu$' || e2e_fail "\"Restore broking\" came more than once"
e2e_activate "$win"
tb_park
tb_settle
tb_shot broken
probe same "$shots/dragged.png" "$shots/broken.png" $(tb_board) 0 || e2e_fail "a file cut short changed the board"
rm "$E2E_GAME_DIR/truncated.pzk"

# The scene puzzle: its picture moves inside the pieces.
restore_line 2 pond
tb_shot pond1
sleep 0.6
tb_shot pond2
probe diff "$shots/dragged.png" "$shots/pond1.png" $(tb_board) 50000 || e2e_fail "the pond puzzle did not replace the board"
probe diff "$shots/pond1.png" "$shots/pond2.png" $(tb_board) 500 || e2e_fail "the pond puzzle's picture does not move"

# The JPEG puzzle, a piece moved and saved through the toolbar.
restore_line 1 meadow
tb_wait_still meadow 15
probe diff "$shots/pond2.png" "$shots/meadow.png" $(tb_board) 50000 || e2e_fail "the meadow puzzle did not replace the board"
read -r px py < <(probe piece "$shots/meadow.png" $((CX + 100)) $((CY + 132)) 600 400) || e2e_fail "no piece to drag"
tb_drag "$px" "$py" -70 30
tb_wait_still saved 15
tb_click 1
dialog=$(e2e_wait_window '^Save As$')
e2e_activate "$dialog"
saved_seconds=$(title_seconds)
xdotool key ctrl+a
# The chooser starts in the working folder; the name is typed with its folder.
xdotool type --delay 20 "$E2E_GAME_DIR/round"
xdotool key Return
e2e_wait_for 20 "the saved puzzle" test -s "$E2E_GAME_DIR/round.pzk"
e2e_wait_for 10 "the save chooser to close" tb_window_gone '^Save As$'
e2e_activate "$win"

# The still picture's puzzle, assembled to the end: the name dialog, then the Top 10.
restore_line 3 still
tb_wait_still still 15
probe diff "$shots/saved.png" "$shots/still.png" $(tb_board) 50000 || e2e_fail "the still puzzle did not replace the board"
xdotool key --window "$win" a
e2e_wait_for 60 "the name dialog" xdotool search --onlyvisible --name '^Enter you name$'
name=$(xdotool search --onlyvisible --name '^Enter you name$' | head -n 1)
e2e_activate "$name"
xdotool key Return
top=$(e2e_wait_window '^Vorel! Viduvu Top 10$')
e2e_activate "$top"
xdotool key Escape
e2e_wait_for 10 "the Top 10 to close" tb_window_gone '^Vorel! Viduvu Top 10$'
e2e_activate "$win"

# The saved puzzle, the last line, comes back as it was saved, its clock going on from there.
restore_line 4 round
tb_wait_still round 15
restored_seconds=$(title_seconds)
[ "$restored_seconds" -ge "$saved_seconds" ] && [ "$restored_seconds" -le $((saved_seconds + 3)) ] ||
  e2e_fail "the clock was saved at $saved_seconds s and restored at $restored_seconds s"
probe same "$shots/saved.png" "$shots/round.png" $(tb_board) 2000 || e2e_fail "the restored board is not the one saved"

e2e_close_game "$win"
[ "$E2E_EXIT_CODE" -eq 0 ] || e2e_fail "the game exited with $E2E_EXIT_CODE: $(cat "$E2E_TMP/game.log")"
echo "PASS"
