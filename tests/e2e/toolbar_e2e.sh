#!/bin/bash
# Every toolbar button as a player uses it, on a virtual desktop: tooltips on hover, the sound,
# animation and picture toggles, the magnifier with its enlargement, dragging and zoom menu,
# the true-orientation step, joining, automatic assembly started and stopped, the colour
# dialog with its sliders, a chosen bitmap and "Set", the size buttons on the picture and the
# window, the help page, the Top 10, the home link and the Restore and Save dialogs.
#   toolbar_e2e.sh <game executable> <e2e_probe executable>
GAME_EXE=$1
PROBE=$2
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/e2e_toolbar_lib.sh"
e2e_require_tools
e2e_start_display
# The desktop's default action is a stand-in that notes what it was asked to open.
e2e_record_default_action
e2e_start_game "$GAME_EXE"
shots=$E2E_TMP/shots
mkdir -p "$shots"

win=$(e2e_wait_window '^VOrel! Viduvu  time:')
tb_client "$win"
[ "$CW" -eq 800 ] && [ "$CH" -eq 632 ] || e2e_fail "the window is ${CW}x${CH}, not 800x632"
sleep 0.5

# --- Tooltips: light yellow above the button, clamped into the strip at both ends.
tb_tooltip_check 0 "Restore puzzle" left
tb_tooltip_check 4 "Picture show/hide" centre
tb_tooltip_check home "home link" right

# --- Animation stop/pusk: the picture in the pieces stands still, and so does the sound.
tb_shot moving1
sleep 0.6
tb_shot moving2
probe diff "$shots/moving1.png" "$shots/moving2.png" $(tb_board) 2000 || e2e_fail "the picture does not move at first"
sound_playing=$(tb_button_shot 2)
tb_click 3
tb_settle
tb_shot still1
sleep 0.6
tb_shot still2
probe same "$shots/still1.png" "$shots/still2.png" $(tb_board) 0 || e2e_fail "the picture moves with the animation stopped"
sound_off=$(tb_button_shot 2)
tb_images_differ "$sound_playing" "$sound_off" || e2e_fail "stopping the animation did not show the sound off"

# --- Sound on/off: the button goes down and comes up again.
tb_click 2
tb_settle
sound_on=$(tb_button_shot 2)
tb_images_differ "$sound_off" "$sound_on" || e2e_fail "the sound button did not change"
tb_click 2
tb_settle
tb_images_same "$sound_off" "$(tb_button_shot 2)" || e2e_fail "the sound button did not come back up"

# --- Picture show/hide: the whole picture covers the board, and goes away again.
tb_click 4
tb_settle
tb_shot picture
probe diff "$shots/still2.png" "$shots/picture.png" $(tb_board) 100000 || e2e_fail "no picture shown over the board"
tb_click 4
tb_settle
tb_shot unpicture
probe same "$shots/still2.png" "$shots/unpicture.png" $(tb_board) 50 || e2e_fail "the picture stays after hiding it"

# --- Magnifying glass: the lens shows the board under its glass twice as large, follows a
# drag, zooms from its menu and goes away again. Its top-left corner starts at (100, 100).
tb_click 5
tb_settle
tb_shot lens
lens_x=$((CX + 100))
lens_y=$((CY + 32 + 100))
probe diff "$shots/unpicture.png" "$shots/lens.png" $lens_x $lens_y 300 364 20000 || e2e_fail "no magnifier on the board"
tb_enlarged "$shots/unpicture.png" "$shots/lens.png" $lens_x $lens_y 2 ||
  e2e_fail "the glass does not show the board enlarged twice"
tb_drag $((lens_x + 150)) $((lens_y + 150)) 350 60
tb_settle
tb_shot lens_moved
probe same "$shots/unpicture.png" "$shots/lens_moved.png" $lens_x $lens_y 300 364 50 || e2e_fail "the magnifier left a trace where it was"
tb_enlarged "$shots/unpicture.png" "$shots/lens_moved.png" $((lens_x + 350)) $((lens_y + 60)) 2 ||
  e2e_fail "the dragged glass does not show the board under it"
# The menu opens at the click taken as a point of the window's client area; "4" picks x4.
xdotool mousemove $((lens_x + 500)) $((lens_y + 210))
sleep 0.2
xdotool click 3
menu_shown() {
  tb_shot menu
  probe diff "$shots/lens_moved.png" "$shots/menu.png" $((lens_x + 500)) $((lens_y + 178)) 40 60 300 >/dev/null
}
e2e_wait_for 10 "the zoom menu" menu_shown
xdotool key 4
tb_settle
tb_shot lens_x4
tb_enlarged "$shots/unpicture.png" "$shots/lens_x4.png" $((lens_x + 350)) $((lens_y + 60)) 4 ||
  e2e_fail "the glass does not enlarge four times after choosing x4"
tb_click 5
tb_settle
tb_shot unlens
probe same "$shots/unpicture.png" "$shots/unlens.png" $(tb_board) 50 || e2e_fail "the magnifier stays after hiding it"

# --- To set true orientation: a piece turned with the right button is set upright, and a
# second step changes nothing.
read -r px py < <(probe piece "$shots/unlens.png" $((CX + 100)) $((CY + 132)) 600 400) || e2e_fail "no piece to turn"
xdotool mousemove "$px" "$py"
sleep 0.2
xdotool click 3
tb_settle
tb_shot turned
probe diff "$shots/unlens.png" "$shots/turned.png" $(tb_board) 500 || e2e_fail "the right button did not turn the piece"
tb_click 7
tb_settle
tb_shot upright
probe diff "$shots/turned.png" "$shots/upright.png" $(tb_board) 500 || e2e_fail "the compass did not set the piece upright"
tb_click 7
tb_settle
tb_shot upright2
probe same "$shots/upright.png" "$shots/upright2.png" $(tb_board) 50 || e2e_fail "a second compass step moved the upright piece"

# --- To join neighbour pie: a group travels to its neighbour and stops.
tb_click 8
tb_wait_still joined 15
probe diff "$shots/upright2.png" "$shots/joined.png" $(tb_board) 500 || e2e_fail "joining moved nothing"

# --- Automatic assembly: pieces travel while it is on and stand still once it is off.
tb_click 9
sleep 1.5
tb_click 9
tb_wait_still assembled 15
probe diff "$shots/joined.png" "$shots/assembled.png" $(tb_board) 2000 || e2e_fail "automatic assembly moved nothing"

# --- Picture size: larger and smaller cuts of the same groups: 640 x 480, 768 x 576, 614 x 460
# and 586 x 368, the smallest width, which disables "Decrease picture size".
shrink_enabled=$(tb_button_shot 11)
tb_click 10
tb_wait_still grown_picture 15
probe diff "$shots/assembled.png" "$shots/grown_picture.png" $(tb_board) 2000 || e2e_fail "the picture did not grow"
tb_click 11
tb_wait_still back_picture 15
tb_click 11
tb_wait_still small_picture 15
probe diff "$shots/back_picture.png" "$shots/small_picture.png" $(tb_board) 2000 || e2e_fail "the picture did not shrink"
tb_images_differ "$shrink_enabled" "$(tb_button_shot 11)" || e2e_fail "the smallest picture left its button enabled"

# --- Window size: 960 x 720 and back down in steps of a fifth to the picture plus 10, kept
# centred, the home button at the right end.
centre_x=$((CX + CW / 2))
centre_y=$((CY + CH / 2))
home_before=$(tb_button_shot home)
tb_click 12
e2e_wait_for 10 "the window to grow" tb_client_is "$win" 960 752
tb_settle
[ $((CX + CW / 2 - centre_x)) -ge -2 ] && [ $((CX + CW / 2 - centre_x)) -le 2 ] &&
  [ $((CY + CH / 2 - centre_y)) -ge -2 ] && [ $((CY + CH / 2 - centre_y)) -le 2 ] ||
  e2e_fail "the grown window is not centred where it was"
tb_images_same "$home_before" "$(tb_button_shot home)" || e2e_fail "the home button is not at the right end"
tb_shot big_window
probe background "$shots/big_window.png" $(tb_board) 90 || e2e_fail "the grown board shows no pieces"
tb_click 13
e2e_wait_for 10 "the window to shrink" tb_client_is "$win" 768 608
tb_click 13
e2e_wait_for 10 "the window to shrink again" tb_client_is "$win" 614 492
# The picture is 586 x 368 now: the board stops at the picture plus 10 in height, and at the
# 608 pixels its toolbar of eighteen buttons needs in width, and then stays.
tb_click 13
e2e_wait_for 10 "the window to shrink to the picture" tb_client_is "$win" 608 410
tb_settle
tb_images_same "$home_before" "$(tb_button_shot home)" || e2e_fail "the home button did not follow the window"
tb_shot small_window
tb_click 13
tb_settle
tb_client_is "$win" 608 410 || e2e_fail "the window shrank below the picture to ${CW}x${CH}"

# --- Help, home link: the desktop's default action is asked for the help page and the web
# address; the game goes on.
tb_click 14
e2e_wait_for 10 "the help page to be opened" grep -q 'Viduvu.html$' "$E2E_OPENED"
grep -q '^file://.*/game/Vorel!%20Viduvu.html$' "$E2E_OPENED" || e2e_fail "help opened $(cat "$E2E_OPENED")"
tb_click home
e2e_wait_for 10 "the home link to be opened" grep -q '^http://' "$E2E_OPENED"
grep -qx "http://${E2E_WEB_ADDRESS:-www.vorel-viduvu.example.org}" "$E2E_OPENED" || e2e_fail "home opened $(cat "$E2E_OPENED")"
# An opener that fails, after a while: the help page fails without a word; the home link says
# "Incorrect URL" once the opener has given up, and the game plays on meanwhile.
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\nsleep 4\nexit 4\n' "$E2E_OPENED" >"$E2E_TMP/bin/xdg-open"
: >"$E2E_OPENED"
tb_click 14
sleep 5
kill -0 "$E2E_GAME" || e2e_fail "the game ended after a failed help page"
tb_window_gone '^Vorel! Viduvu$' || e2e_fail "a failed help page was reported"
grep -q 'Viduvu.html$' "$E2E_OPENED" || e2e_fail "the failing opener was not asked for the help page"
tb_click home
title_before=$(e2e_title "$win")
sleep 1.2
tb_shot opener_working
tb_window_gone '^Vorel! Viduvu$' || e2e_fail "\"Incorrect URL\" came before the opener had finished"
# The clock in the title goes on.
[ "$(e2e_title "$win")" != "$title_before" ] || e2e_fail "the game stood still while the opener ran"
box=$(e2e_wait_window '^Vorel! Viduvu$')
tb_shot incorrect_url
e2e_activate "$box"
xdotool key Return
e2e_wait_for 10 "the message to close" tb_window_gone '^Vorel! Viduvu$'
e2e_activate "$win"

# --- Top 10: the table opens and closes with Escape.
tb_click 15
top=$(e2e_wait_window '^Vorel! Viduvu Top 10$')
e2e_activate "$top"
xdotool key Escape
e2e_wait_for 10 "the Top 10 to close" tb_window_gone '^Vorel! Viduvu Top 10$'

# --- Restore puzzle: the dialog opens; Cancel leaves the button up again.
restore_up=$(tb_button_shot 0)
tb_click 0
dialog=$(e2e_wait_window '^Restore Puzzles$')
e2e_activate "$dialog"
xdotool key Escape
e2e_wait_for 10 "the Restore dialog to close" tb_window_gone '^Restore Puzzles$'
tb_settle
tb_images_same "$restore_up" "$(tb_button_shot 0)" || e2e_fail "the restore button stayed down"

# --- Save puzzle: the chooser proposes "jigsaw.pzk"; a typed name gets the extension.
tb_click 1
dialog=$(e2e_wait_window '^Save As$')
e2e_activate "$dialog"
xdotool key ctrl+a
# The chooser starts in the working folder; the name is typed with its folder.
xdotool type --delay 20 "$E2E_GAME_DIR/toolbar"
xdotool key Return
e2e_wait_for 20 "the saved puzzle" test -s "$E2E_GAME_DIR/toolbar.pzk"
e2e_wait_for 10 "the save chooser to close" tb_window_gone '^Save As$'

# --- Colour dialog: the red slider at the top turns the buttons red at once; a tiled bitmap
# chosen through "Choose" and "Bitmap" becomes the board after "Set", which writes the
# settings file byte for byte; "Default" then Cancel changes neither.
convert -size 40x40 pattern:checkerboard -fill red -colorize 30 "BMP3:$E2E_GAME_DIR/checks.bmp"
tb_shot before_colour
board_grey=$(tb_colour_share "$shots/before_colour.png" '#A5A2A5')
[ "$board_grey" -ge 20 ] || e2e_fail "the board shows only $board_grey% of its grey at first"
tb_click 6
dialog=$(e2e_wait_window '^Set Background and Button Color$')
tb_client "$dialog"
dx=$CX
dy=$CY
tb_client "$win"
# A bare spot at the left of the home button, where the buttons' colour shows.
strip_x=$((CX + CW - 56))
strip_y=$((CY + 16))
[ "$(tb_pixel "$strip_x" "$strip_y")" = "#000090" ] || e2e_fail "the strip is $(tb_pixel "$strip_x" "$strip_y") at first"
tb_drag $((dx + 316)) $((dy + 279)) 0 -240
e2e_wait_for 10 "the buttons to turn red" tb_pixel_is "$strip_x" "$strip_y" "#FF0090"
xdotool mousemove $((dx + 235)) $((dy + 56))
sleep 0.2
xdotool click 1
open=$(e2e_wait_window '^Open$')
e2e_activate "$open"
xdotool type --delay 20 "$E2E_GAME_DIR/checks.bmp"
xdotool key Return
e2e_wait_for 10 "the bitmap chooser to close" tb_window_gone '^Open$'
xdotool mousemove $((dx + 23)) $((dy + 56))
sleep 0.2
xdotool click 1
sleep 0.3
xdotool mousemove $((dx + 390)) $((dy + 341))
sleep 0.2
xdotool click 1
e2e_wait_for 10 "the colour dialog to close" tb_window_gone '^Set Background and Button Color$'
tb_settle
tb_shot after_colour
board_grey=$(tb_colour_share "$shots/after_colour.png" '#A5A2A5')
[ "$board_grey" -le 1 ] || e2e_fail "the board keeps $board_grey% of its grey after choosing a bitmap"
path="$E2E_GAME_DIR/checks.bmp"
{
  printf '\x14\xa5\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00'
  printf "\\x$(printf %02x $((${#path} + 1)))\\x00\\x00\\x00"
  printf '%s\0' "$path"
  printf '\x90\x00\xff\x00'
} >"$E2E_TMP/expected.entry"
cmp "$E2E_TMP/expected.entry" "$E2E_GAME_DIR/jigsaw.entry" ||
  e2e_fail "jigsaw.entry is not what was set: $(od -An -tx1 "$E2E_GAME_DIR/jigsaw.entry")"

# Cancel is a cancel: "Default" and then Escape leave the bitmap on the board and the file as set.
tb_client "$win"
tb_click 6
dialog=$(e2e_wait_window '^Set Background and Button Color$')
tb_client "$dialog"
xdotool mousemove $((CX + 320)) $((CY + 341))
sleep 0.2
xdotool click 1
sleep 0.3
xdotool key Escape
e2e_wait_for 10 "the colour dialog to close" tb_window_gone '^Set Background and Button Color$'
tb_client "$win"
tb_settle
tb_shot after_cancel
board_grey=$(tb_colour_share "$shots/after_cancel.png" '#A5A2A5')
[ "$board_grey" -le 1 ] || e2e_fail "\"Default\" and Escape turned $board_grey% of the board grey"
cmp "$E2E_TMP/expected.entry" "$E2E_GAME_DIR/jigsaw.entry" || e2e_fail "Cancel rewrote jigsaw.entry"

e2e_close_game "$win"
[ "$E2E_EXIT_CODE" -eq 0 ] || e2e_fail "the game exited with $E2E_EXIT_CODE: $(cat "$E2E_TMP/game.log")"
echo "PASS"
