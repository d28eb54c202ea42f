#!/bin/bash
# The Debian package as a desktop meets it: built by CPack with its library dependencies,
# checked by lintian, desktop-file-validate and appstreamcli; its file types known to a private
# MIME database; its thumbnailer run as its entry says; the installed game started from its
# menu entry on a virtual X desktop as a player who cannot write beside it, its first frame and
# its first Restore Puzzles dialog (the installed examples) kept as the AppStream screenshots;
# and a saved puzzle opened with xdg-open.
#   package_test.sh <build folder>
BUILD=$(cd "$1" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/install_lib.sh"
source "$HERE/../e2e/e2e_lib.sh"
source "$HERE/../e2e/e2e_toolbar_lib.sh"
install_require cpack dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli update-mime-database \
  update-desktop-database xdg-mime xdg-open gio identify setpriv
e2e_require_tools
e2e_start_display
TMP=$E2E_TMP
chmod 755 "$TMP"
shots=$BUILD/dist/screenshots
mkdir -p "$shots"

# The package, and the tree it installs.
cpack -G DEB -B "$TMP/package" --config "$BUILD/CPackConfig.cmake" >"$TMP/cpack.log" 2>&1 ||
  e2e_fail "cpack: $(cat "$TMP/cpack.log")"
deb=$(ls "$TMP"/package/vorel-viduvu_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libavcodec59 libsdl2-2.0-0 libjpeg62-turbo zlib1g qt6-qpa-plugins; do
  grep -q "$library" <<<"$depends" || e2e_fail "the package does not depend on $library: $depends"
done
lintian --fail-on error "$deb" >"$TMP/lintian.log" 2>&1 || e2e_fail "lintian: $(cat "$TMP/lintian.log")"
cat "$TMP/lintian.log"
ROOT=$TMP/root
dpkg-deb -x "$deb" "$ROOT"
SHARE=$ROOT/usr/share
GAME=$ROOT/usr/games/vorel-viduvu
EXAMPLES=$SHARE/vorel-viduvu/examples
[ -x "$GAME" ] || e2e_fail "no game in /usr/games"
for size in 16 24 32 48 64 128 256 512; do
  [ "$(identify -format '%wx%h' "$SHARE/icons/hicolor/${size}x$size/apps/vorel-viduvu.png")" = "${size}x$size" ] ||
    e2e_fail "the $size pixel icon is missing or of another size"
done
[ -s "$SHARE/icons/hicolor/scalable/apps/vorel-viduvu.svg" ] || e2e_fail "no scalable icon"
grep -q '^\.TH VOREL-VIDUVU 6' <<<"$(zcat "$SHARE/man/man6/vorel-viduvu.6.gz")" || e2e_fail "no manual page in section 6"

desktop-file-validate "$SHARE/applications/vorel-viduvu.desktop"
appstreamcli validate --no-net "$SHARE/metainfo/org.example.vorel_viduvu.metainfo.xml"

# The file types, by name and by content, in a private XDG data folder.
install_player "$TMP/player"
DATA=$PLAYER_HOME/data
mkdir -p "$DATA/mime/packages" "$DATA/applications"
cp "$SHARE/mime/packages/vorel-viduvu.xml" "$DATA/mime/packages/"
update-mime-database "$DATA/mime" >/dev/null 2>&1
cp "$SHARE/applications/vorel-viduvu.desktop" "$DATA/applications/"
update-desktop-database "$DATA/applications"
[ "$(id -u)" -eq 0 ] && chown -R 65534:65534 "$PLAYER_HOME"
export XDG_CURRENT_DESKTOP=GNOME XDG_DATA_DIRS=/usr/share
unnamed=$TMP/unnamed
mkdir -p "$unnamed"
cp "$EXAMPLES/example-pond.pzk" "$unnamed/puzzle"
cp "$EXAMPLES/example-pond.kvf" "$unnamed/scene"
while read -r file type; do
  found=$(as_player xdg-mime query filetype "$file")
  [ "$found" = "$type" ] || e2e_fail "xdg-mime calls $file $found, not $type"
done <<EOF_TYPES
$EXAMPLES/example-harbour.pzk application/x-vorel-viduvu-puzzle
$EXAMPLES/example-pond.kvf application/x-vorel-viduvu-scene
$unnamed/puzzle application/x-vorel-viduvu-puzzle
$unnamed/scene application/x-vorel-viduvu-scene
EOF_TYPES

# The thumbnailer, run as its entry says: a PNG of the size asked for each of the game's files;
# for a file it cannot show, no PNG and a failure.
entry=$SHARE/thumbnailers/vorel-viduvu.thumbnailer
grep -q '^MimeType=application/x-vorel-viduvu-puzzle;application/x-vorel-viduvu-scene;$' "$entry" ||
  e2e_fail "the thumbnailer entry names other types"
thumbnail() {
  local command
  command=$(sed -n 's/^Exec=//p' "$entry")
  command=${command//%s/$1}
  command=${command//%i/$2}
  command=${command//%o/$3}
  # The entry names the program where the package puts it, here under the unpacked tree.
  $ROOT$command
}
# Cut inside the first block, which holds the thumbnail.
head -c 3000 "$EXAMPLES/example-meadow.pzk" >"$TMP/short.pzk"
printf '0cra\040\0\0\0broken' >"$TMP/broken.kvf"
while read -r size file expected; do
  rm -f "$TMP/thumb.png"
  if [ "$expected" = none ]; then
    if thumbnail "$size" "$file" "$TMP/thumb.png" 2>/dev/null; then e2e_fail "a thumbnail of $file"; fi
    [ ! -e "$TMP/thumb.png" ] || e2e_fail "a file left behind for $file"
  else
    thumbnail "$size" "$file" "$TMP/thumb.png" || e2e_fail "no thumbnail of $file"
    [ "$(identify -format '%m %wx%h' "$TMP/thumb.png")" = "PNG $expected" ] ||
      e2e_fail "the thumbnail of $file is $(identify -format '%m %wx%h' "$TMP/thumb.png"), not PNG $expected"
  fi
done <<EOF_THUMBS
128 $EXAMPLES/example-harbour.pzk 128x96
256 $EXAMPLES/example-pond.pzk 256x192
128 $EXAMPLES/example-pond.kvf 128x96
64 $unnamed/scene 64x48
128 $TMP/short.pzk none
128 $TMP/broken.kvf none
128 $EXAMPLES/example-meadow.jpg none
128 $TMP none
EOF_THUMBS

# The installed game, started from its menu entry, can only write to its per-user folder.
chmod a-w "$ROOT/usr/games"
export PATH=$ROOT/usr/games:$PATH
e2e_desktop_sanitizers
start_from_entry() {
  # shellcheck disable=SC2046
  as_player ASAN_OPTIONS="$E2E_ASAN" LSAN_OPTIONS="$E2E_LSAN" SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb VV_SEED=12345 PATH="$PATH" \
    $(desktop_exec "$DATA/applications/vorel-viduvu.desktop") "$@" >"$TMP/game.log" 2>&1 &
  E2E_GAME=$!
}
start_from_entry
win=$(e2e_wait_window '^VOrel! Viduvu  time:')
tb_client "$win"
[ -d "$DATA/vorel-viduvu" ] || e2e_fail "the installed game did not take its per-user folder"
[ "$(ls "$ROOT/usr/games")" = vorel-viduvu ] || e2e_fail "the installed game wrote beside itself"
sleep 2
import -window "$win" "$shots/board.png"
colours=$(identify -format '%k' "$shots/board.png")
[ "$colours" -gt 500 ] || e2e_fail "the first frame shows only $colours colours"

# The first Restore Puzzles opening is on the installed examples, the first one previewed.
tb_click 0
dialog=$(e2e_wait_window '^Restore Puzzles$')
sleep 0.5
import -window root -crop "${CW}x$CH+$CX+$CY" +repage "$shots/restore.png"
tb_client "$dialog"
import -window root -crop "$((CW / 2))x$CH+$CX+$CY" +repage "$TMP/preview.png"
colours=$(identify -format '%k' "$TMP/preview.png")
[ "$colours" -gt 200 ] || e2e_fail "the Restore dialog previews no example ($colours colours)"
e2e_activate "$dialog"
xdotool key Escape
e2e_wait_for 10 "the Restore dialog to close" tb_window_gone '^Restore Puzzles$'
e2e_close_game "$win"
[ "$E2E_EXIT_CODE" -eq 0 ] || e2e_fail "the game ended with $E2E_EXIT_CODE"

# A saved puzzle opened from the desktop reaches the game through its entry's command line.
# A game without a command line would start a puzzle instead: it gets a few seconds, headless.
if ! as_player QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy timeout -k 2 10 "$GAME" --version >/dev/null 2>&1; then
  echo "SKIP (xdg-open): the game does not answer --version, so it takes no file on its command line"
  exit 0
fi
as_player ASAN_OPTIONS="$E2E_ASAN" LSAN_OPTIONS="$E2E_LSAN" SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb PATH="$PATH" xdg-open "$EXAMPLES/example-pond.pzk" \
  >"$TMP/open.log" 2>&1 || e2e_fail "xdg-open: $(cat "$TMP/open.log")"
for i in $(seq 1 200); do
  win=$(xdotool search --onlyvisible --name '^VOrel! Viduvu  time:' 2>/dev/null | head -n 1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || e2e_fail "xdg-open started no game: $(cat "$TMP/open.log")"
pid=$(xdotool getwindowpid "$win")
tr '\0' '\n' <"/proc/$pid/cmdline" | grep -qx "$EXAMPLES/example-pond.pzk" ||
  e2e_fail "the game was not given the puzzle: $(tr '\0' ' ' <"/proc/$pid/cmdline")"
wmctrl -i -c "$win"
for i in $(seq 1 200); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && e2e_fail "the game opened by xdg-open did not end"
echo "PASS"
