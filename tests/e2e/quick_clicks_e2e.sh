#!/bin/bash
# Quick presses as a player makes them, on a virtual desktop: a double click on the latching
# "Picture show/hide" and magnifier buttons shows and hides again, a quick double right click
# on a piece turns it half round (twice, a whole turn), and a puzzle restored with the
# animation off shows its picture on the raised animation button before that is ever hovered.
#   quick_clicks_e2e.sh <game executable> <e2e_probe executable> <folder of the example puzzles>
GAME_EXE=$1
PROBE=$2
EXAMPLES=$3
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/e2e_toolbar_lib.sh"
e2e_require_tools
ls "$EXAMPLES"/example-pond.* >/dev/null 2>&1 || e2e_fail "no example pond puzzle in $EXAMPLES"
e2e_start_display
E2E_EXTRA_FILES=$(ls "$EXAMPLES"/example-pond.* | tr '\n' ' ')
e2e_start_game "$GAME_EXE"
shots=$E2E_TMP/shots
mkdir -p "$shots"

win=$(e2e_wait_window '^VOrel! Viduvu  time:')
tb_client "$win"
sleep 0.5

# The video stands still from here on, so that the board changes only where a click acts. The
# key goes to the board, away from the animation button.
xdotool mousemove $((CX + 400)) $((CY + 332))
sleep 0.2
xdotool key p
tb_park
tb_settle
tb_shot still
sleep 0.4
tb_shot still_again
probe same "$shots/still.png" "$shots/still_again.png" $(tb_board) 50 || e2e_fail "the picture still moves"

# Two clicks 80 ms apart, well within any desktop's double-click interval.
double_click() {
  xdotool mousemove "$1" "$2"
  sleep 0.3
  xdotool click --repeat 2 --delay 80 "$3"
  sleep 0.1
}

# --- A double click on a latching button is two clicks: down and up again.
for button in 4 5; do
  up=$(tb_button_shot "$button")
  double_click "$(tb_button_x "$button")" $((CY + 16)) 1
  tb_park
  tb_settle
  tb_shot "double_$button"
  probe same "$shots/still.png" "$shots/double_$button.png" $(tb_board) 50 ||
    e2e_fail "a double click left button $button down, its overlay on the board"
  tb_images_same "$up" "$(tb_button_shot "$button")" || e2e_fail "a double click left button $button down"
done

# --- A quick double right click on a piece turns it half round; another brings it back.
# A left click first puts the piece on top, where every turn leaves it.
read -r px py < <(probe piece "$shots/still.png" $((CX + 250)) $((CY + 182)) 300 300) || e2e_fail "no piece to turn"
xdotool mousemove "$px" "$py"
sleep 0.2
xdotool click 1
tb_park
tb_settle
tb_shot on_top
double_click "$px" "$py" 3
tb_park
tb_settle
tb_shot half
probe diff "$shots/on_top.png" "$shots/half.png" $(tb_board) 200 || e2e_fail "the double right click turned nothing"
double_click "$px" "$py" 3
tb_park
tb_settle
tb_shot whole
probe same "$shots/on_top.png" "$shots/whole.png" $(tb_board) 50 ||
  e2e_fail "two double right clicks did not turn the piece a whole turn"

# --- The pond restored with the animation still off: the button at once shows the pond, up.
tb_click 0
dialog=$(e2e_wait_window '^Restore Puzzles$')
e2e_activate "$dialog"
sleep 0.3
xdotool key Return
e2e_wait_for 20 "the Restore dialog to close" tb_window_gone '^Restore Puzzles$'
e2e_activate "$win"
tb_park
tb_settle
tb_shot restored
probe diff "$shots/still.png" "$shots/restored.png" $(tb_board) 50000 || e2e_fail "the pond did not replace the board"
bx=$((CX + 3 * 32))
# A black preview would leave the button's middle black; a raised bevel is lit at the top left.
probe background "$shots/restored.png" $((bx + 6)) $((CY + 6)) 20 20 50 || e2e_fail "the animation button shows no picture"
top=$(tb_pixel $((bx + 16)) "$CY")
bottom=$(tb_pixel $((bx + 16)) $((CY + 31)))
[ "$(printf '%d' "0x${top:1:2}")" -gt "$(printf '%d' "0x${bottom:1:2}")" ] ||
  e2e_fail "the animation button is not up after the restore (top $top, bottom $bottom)"
[[ "$(e2e_title "$win")" == "VOrel! Viduvu  time:"* ]] || e2e_fail "title $(e2e_title "$win")"

e2e_close_game "$win"
[ "$E2E_EXIT_CODE" -eq 0 ] || e2e_fail "the game ended with $E2E_EXIT_CODE"
echo "PASS"
