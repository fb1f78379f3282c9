#!/usr/bin/env bash
# The Debian package as a player gets it (as root, on the machine itself):
#   deb_test.sh <horotamu_*.deb>
# - its fields: the shared libraries the program links are among its dependencies;
# - `apt-get install ./horotamu_*.deb` installs it, with the menu entry, the metadata and the icons;
# - the menu entry's command, started by the user nobody (who cannot write the install), shows
#   the game window, ends on Escape and leaves the settings and the log in nobody's data folder,
#   the log naming that folder;
# - removing the package leaves nothing of it behind.
# It refuses to run where horotamu is installed already, rather than replace that install.
set -euo pipefail
deb=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*"; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "deb_test.sh installs a package: run it as root"; exit 1; }
if dpkg-query -W -f='${Status}' horotamu 2>/dev/null | grep -q 'install ok installed'; then
  echo "horotamu is installed already; remove it first (apt-get remove horotamu)"; exit 1
fi
work=$(mktemp -d); chmod 755 "$work"
cleanup() {
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq horotamu >/dev/null 2>&1 || true
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
started=$(date +%s)

# Fields: every library the program needs is a dependency.
depends=$(dpkg-deb --field "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libvorbisfile3 libstdc++6 libc6; do
  echo "$depends" | grep -q "\b$lib\b" || fail "Depends lacks $lib: $depends"
done
[ "$(dpkg-deb --field "$deb" Section)" = games ] || fail "not in the games section"

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install"; }
dpkg -L horotamu >"$work/files"
for f in /usr/games/horotamu /usr/lib/games/horotamu/horotamu /usr/share/applications/horotamu.desktop \
         /usr/share/metainfo/horotamu.metainfo.xml /usr/share/icons/hicolor/256x256/apps/horotamu.png \
         /usr/share/games/horotamu/game_files/graph/icon.png; do
  grep -qx "$f" "$work/files" || fail "the package has no $f"
  [ -e "$f" ] || fail "$f is not there after the install"
done
[ -f /usr/lib/games/horotamu/game_files/graph/icon.png ] || fail "game_files not reached beside the program"

# Started as the menu entry says, by a player.
command=$(sed -n 's/^Exec=//p' /usr/share/applications/horotamu.desktop)
home="$work/home"; mkdir -p "$home"; chown nobody:nogroup "$home"
"$here/start_window.sh" "$work/out" env -u XDG_DATA_HOME HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin:/usr/games \
  setpriv --reuid=nobody --regid=nogroup --clear-groups sh -c "$command" || fail "the installed game"
data="$home/.local/share/horotamu/horotamu"
for f in screen.dat config.dat save.dat Log.txt; do
  [ -s "$data/save_files/$f" ] || fail "no $f in $data/save_files"
done
grep -qF "kept in $data" "$data/save_files/Log.txt" || { cat "$data/save_files/Log.txt"; fail "the log does not name the data folder"; }
[ ! -e /usr/lib/games/horotamu/save_files ] || fail "the game wrote into its install folder"

DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq horotamu >/dev/null 2>&1 || fail "apt-get purge"
while read -r f; do
  if [ -L "$f" ] || { [ -e "$f" ] && [ ! -d "$f" ]; }; then fail "$f is left after the package was removed"; fi
done <"$work/files"
for d in /usr/lib/games/horotamu /usr/share/games/horotamu; do
  [ ! -e "$d" ] || fail "$d is left after the package was removed"
done
echo "deb test passed in $(( $(date +%s) - started ))s: $(basename "$deb")"
