#!/bin/sh
# Usage: package_test.sh CASE BUILD_DIR WORK WINDOW
# The game as a player gets it, from what the build tree holds (nothing is built here):
#   install  `cmake --install` into a root of its own: the program plays from there with the
#            content installed beside it (and only that content), keeps the player's data in
#            the XDG data home, and the menu entry and the icon are in place
#   deb      `cpack -G DEB`: the package's metadata, its files, and its program playing (skipped
#            without dpkg-deb); WINDOW is ON when the build has the window (and needs SDL)
set -u
case_name=$1
build=$2
work=$3
window=$4
. "$(dirname "$0")/../common/work_folder.sh"
enter_work "$work"
# The installed program, with nothing of the build tree or the test run steering it.
installed() { env -u COBBLETON_CONTENT_DIR -u COBBLETON_DATA_DIR "$@"; }

# Plays a minute headless from the tree under $1 (with usr/ in it).
plays() {
  installed "$1/usr/bin/cobbleton" sim --minutes 1 --data-dir "$work/data-$2" --json > "sim-$2.json" 2> "sim-$2.err" ||
    { cat "sim-$2.err"; fail "the program in $1 does not play"; }
  grep -q '"frames":1800' "sim-$2.json" || fail "no summary of a minute of play"
}

case "$case_name" in
install)
  cmake --install "$build" --prefix "$work/root/usr" > install.log 2>&1 || { cat install.log; fail "cmake --install"; }
  usr="$work/root/usr"
  plays "$work/root" installed
  # It reads the content installed beside it: take a file away and it names that folder.
  mv "$usr/share/cobbleton/content/blocks.json" "$work/blocks.json"
  if installed "$usr/bin/cobbleton" sim --minutes 1 --data-dir "$work/data-broken" > /dev/null 2> broken.err; then
    fail "it played without its installed content"
  fi
  grep -q "blocks.json: not found in $usr/share/cobbleton/content" broken.err || { cat broken.err; fail "not its content"; }
  mv "$work/blocks.json" "$usr/share/cobbleton/content/blocks.json"
  # The player's game goes to the XDG data home.
  XDG_DATA_HOME="$work/xdg" installed "$usr/bin/cobbleton" play --headless --skip-intro --frames 30 > play.log 2>&1 ||
    { cat play.log; fail "play"; }
  [ -s "$work/xdg/cobbleton/Cobbleton/saveData.txt" ] || fail "no save in the XDG data home"
  desktop="$usr/share/applications/cobbleton.desktop"
  [ -f "$desktop" ] || fail "no menu entry"
  grep -qx 'Type=Application' "$desktop" || fail "the menu entry is not an application"
  grep -qx 'Exec=cobbleton play' "$desktop" || fail "the menu entry does not play the game"
  grep -qx 'Icon=cobbleton' "$desktop" || fail "the menu entry names no icon"
  grep -q '^Categories=\(.*;\)\{0,1\}Game;' "$desktop" || fail "the menu entry is not in the games"
  icon="$usr/share/icons/hicolor/256x256/apps/cobbleton.png"
  [ "$(od -An -tx1 -N8 "$icon" | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "the icon is not a PNG"
  [ "$(od -An -tx1 -j16 -N8 "$icon" | tr -d ' \n')" = "0000010000000100" ] || fail "the icon is not 256x256"
  ;;
deb)
  command -v dpkg-deb > /dev/null 2>&1 || { echo "dpkg-deb is not installed: skipped"; exit 77; }
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" > cpack.log 2>&1 || { cat cpack.log; fail "cpack"; }
  deb=$(ls "$work"/pkg/cobbleton_*.deb) || fail "no package"
  dpkg-deb -I "$deb" > info.txt || fail "dpkg-deb -I"
  sdl='Depends: '
  [ "$window" = ON ] && sdl='Depends: .*libsdl2-2.0-0'
  for field in 'Package: cobbleton' 'Section: games' 'Depends: .*fonts-dejavu-core' 'Depends: .*libgl1' "$sdl" \
               'Maintainer: ' 'Description: '; do
    grep -q "^ $field" info.txt || { cat info.txt; fail "the package's metadata lacks $field"; }
  done
  dpkg-deb -c "$deb" > files.txt || fail "dpkg-deb -c"
  for f in ./usr/bin/cobbleton ./usr/share/applications/cobbleton.desktop \
           ./usr/share/icons/hicolor/256x256/apps/cobbleton.png ./usr/share/cobbleton/content/blocks.json; do
    grep -q " $f\$" files.txt || { cat files.txt; fail "the package lacks $f"; }
  done
  dpkg-deb -x "$deb" "$work/unpacked" || fail "dpkg-deb -x"
  plays "$work/unpacked" unpacked
  ;;
*)
  fail "no case $case_name"
  ;;
esac
echo "ok: $case_name"
