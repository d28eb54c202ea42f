# Helpers of the toolbar and saved-puzzle scenarios, on top of e2e_lib.sh: the client rectangle
# of a window as the X server has it (xwininfo: xdotool's window geometry counts the frame's
# offset twice under a reparenting window manager), clicks on the toolbar buttons, screenshots
# of the board and of single buttons, and the looks of the tooltip, the lens and the colours.
# A scenario sets $shots to its screenshot folder and $PROBE to the e2e_probe executable.

probe() { "$PROBE" "$@"; }

# Sets CX, CY, CW, CH: the window's client area on the screen.
tb_client() {
  eval "$(xwininfo -id "$1" | sed -n \
    -e 's/^ *Absolute upper-left X: *\(-*[0-9]*\)$/CX=\1/p' \
    -e 's/^ *Absolute upper-left Y: *\(-*[0-9]*\)$/CY=\1/p' \
    -e 's/^ *Width: *\([0-9]*\)$/CW=\1/p' \
    -e 's/^ *Height: *\([0-9]*\)$/CH=\1/p')"
}

tb_client_is() {
  tb_client "$1"
  [ "$CW" -eq "$2" ] && [ "$CH" -eq "$3" ]
}

# The play area below the 32-pixel strip, as "x y width height".
tb_board() { echo "$CX $((CY + 32)) $CW $((CH - 32))"; }

# The centre of a button: its place in the strip (0 .. 15), or "home" at the right end.
tb_button_x() {
  if [ "$1" = home ]; then echo $((CX + CW - 32)); else echo $((CX + 32 * $1 + 16)); fi
}

# Moves the pointer off the game, onto the bare desktop.
tb_park() { xdotool mousemove 2 2; }

tb_click() {
  xdotool mousemove "$(tb_button_x "$1")" $((CY + 16))
  sleep 0.2
  xdotool click 1
  sleep 0.1
  tb_park
}

# Waits for the buttons' leave animations and a few frames.
tb_settle() { sleep 0.6; }

tb_shot() { import -window root "$shots/$1.png"; }

# A screenshot of one button once it has stood still for three shots; echoes the file. Its top
# rows are left out: a tooltip hangs over them.
tb_button_shot() {
  local x y previous="" file i still=0
  x=$(($(tb_button_x "$1") - 16))
  [ "$1" = home ] && x=$((CX + CW - 64))
  y=$((CY + 6))
  for i in $(seq 1 40); do
    file=$(mktemp --suffix=.png "$shots/button.XXXXXX")
    import -window root -crop "$([ "$1" = home ] && echo 64 || echo 32)x26+$x+$y" +repage "$file"
    if [ -n "$previous" ] && tb_images_same "$previous" "$file"; then
      still=$((still + 1))
      [ "$still" -ge 2 ] && break
    else
      still=0
    fi
    previous=$file
    sleep 0.15
  done
  echo "$file"
}

tb_differing() { compare -metric AE "$1" "$2" null: 2>&1 | sed 's/ .*//' || true; }
tb_images_same() { [ "$(tb_differing "$1" "$2")" -le 10 ]; }
tb_images_differ() { [ "$(tb_differing "$1" "$2")" -gt 20 ]; }

# Shoots the board every 0.3 s until two shots in a row agree; the last is left as NAME.png.
tb_wait_still() {
  local name=$1 seconds=$2 deadline
  deadline=$((SECONDS + seconds))
  tb_shot "$name"
  while :; do
    sleep 0.3
    mv "$shots/$name.png" "$shots/$name.previous.png"
    tb_shot "$name"
    probe same "$shots/$name.previous.png" "$shots/$name.png" $(tb_board) 0 >/dev/null && return 0
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the board did not come to rest ($name)"
  done
}

tb_window_gone() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

# The colour of one screen pixel as #RRGGBB.
tb_pixel() {
  import -window root -crop "1x1+$1+$2" +repage -depth 8 txt:- | sed -n '2s/.*\(#[0-9A-F]\{6\}\).*/\1/p'
}
tb_pixel_is() { [ "$(tb_pixel "$1" "$2")" = "$3" ]; }

# The share in percent of the board's pixels that have exactly this colour.
tb_colour_share() {
  local board
  read -r -a board <<<"$(tb_board)"
  convert "$1" -crop "${board[2]}x${board[3]}+${board[0]}+${board[1]}" +repage \
    -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:int(100*mean+0.5)]' info:
}

# The light yellow box above the strip: its size and place in the shot.
tb_tooltip_box() {
  import -window root -crop "$((CW + 40))x40+$((CX - 20))+$((CY - 40))" +repage "$shots/tip.png"
  convert "$shots/tip.png" -fill black +opaque '#FFFFC0' -format '%@' info: 2>/dev/null || true
}
tb_no_tooltip() { [[ ! "$(tb_tooltip_box)" =~ ^([3-9][0-9]|[0-9]{3,})x([89]|[0-9]{2,})\+ ]]; }

# Hovers over a button until its tooltip shows above the strip: light yellow with dark blue
# text, at the button's centre or clamped to the strip's left or right end.
tb_tooltip_check() {
  local button=$1 text=$2 where=$3 deadline box w h x y centre
  tb_park
  # The tooltip of an earlier button goes first.
  e2e_wait_for 5 "the earlier tooltip to go" tb_no_tooltip
  xdotool mousemove "$(tb_button_x "$button")" $((CY + 16))
  deadline=$((SECONDS + 5))
  while :; do
    box=$(tb_tooltip_box)
    if [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]; then
      w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
      [ "$w" -ge 30 ] && [ "$h" -ge 8 ] && break
    fi
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "no tooltip for \"$text\""
    sleep 0.05
  done
  cp "$shots/tip.png" "$shots/tip_$button.png"
  # Back to screen coordinates.
  x=$((x + CX - 20))
  y=$((y + CY - 40))
  [ "$(convert "$shots/tip.png" -fill black +opaque '#000080' -fill white -opaque '#000080' -format '%[fx:int(mean*w*h)]' info:)" -ge 20 ] ||
    e2e_fail "the tooltip for \"$text\" has no dark blue text"
  [ $((y + h)) -le "$CY" ] && [ $((y + h)) -ge $((CY - 3)) ] || e2e_fail "the tooltip for \"$text\" is not just above the strip"
  case $where in
    left) [ "$x" -ge "$CX" ] && [ "$x" -le $((CX + 3)) ] || e2e_fail "the tooltip for \"$text\" is not at the strip's left end" ;;
    right) [ $((x + w)) -le $((CX + CW)) ] && [ $((x + w)) -ge $((CX + CW - 3)) ] || e2e_fail "the tooltip for \"$text\" is not at the strip's right end" ;;
    centre)
      centre=$((x + w / 2 - $(tb_button_x "$button")))
      [ "$centre" -ge -3 ] && [ "$centre" -le 3 ] || e2e_fail "the tooltip for \"$text\" is not centred on its button"
      ;;
  esac
  tb_park
}

# Drags with the left button from a point by (dx, dy) in small steps.
tb_drag() {
  local x=$1 y=$2 dx=$3 dy=$4 step
  xdotool mousemove "$x" "$y"
  sleep 0.2
  xdotool mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((x + dx * step / 8)) $((y + dy * step / 8))
    sleep 0.05
  done
  sleep 0.2
  xdotool mouseup 1
  sleep 0.1
  tb_park
}

# The glass of the 300-pixel lens whose top-left corner is at (x, y) on the screen shows the
# square of side 300 / zoom centred on it, each pixel zoom times: a piece of that square in the
# shot without the lens, scaled up, is what the shot with the lens shows there.
tb_enlarged() {
  local before=$1 after=$2 x=$3 y=$4 zoom=$5 side offset n first
  side=$((300 / zoom))
  offset=$(((300 - side) / 2))
  n=$((120 / zoom))
  first=$(((170 - n * zoom / 2) / zoom * zoom))
  convert "$before" -crop "${n}x${n}+$((x + offset + first / zoom))+$((y + offset + first / zoom))" +repage \
    -sample "$((zoom * 100))%" "$shots/source.png"
  convert "$after" -crop "$((n * zoom))x$((n * zoom))+$((x + first))+$((y + first))" +repage "$shots/glass.png"
  local differ
  differ=$(tb_differing "$shots/source.png" "$shots/glass.png")
  echo "the glass differs from the enlarged board in $differ of $((n * zoom * n * zoom)) pixels"
  [ "$differ" -le $((n * zoom * n * zoom / 50)) ]
}

# The stand-in for the desktop's default action: it notes each address in $E2E_OPENED.
e2e_record_default_action() {
  E2E_OPENED=$E2E_TMP/opened.txt
  : >"$E2E_OPENED"
  mkdir -p "$E2E_TMP/bin"
  printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$E2E_OPENED" >"$E2E_TMP/bin/xdg-open"
  chmod +x "$E2E_TMP/bin/xdg-open"
  export PATH="$E2E_TMP/bin:$PATH"
}
