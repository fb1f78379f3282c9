#!/usr/bin/env bash
# The Debian package as a player gets it (as root, on the machine itself):
#   deb_test.sh <horotamu_*.deb>
# - its fields: the shared libraries the program links are among its dependencies;
# - `apt-get install ./horotamu_*.deb` installs it, with the menu entry, the metadata and the icons;
# - lintian finds no error in it; its desktop entry and AppStream metadata pass their checkers;
# - the menu entry's command, started by the user nobody (who cannot write the install) in the
#   POSIX locale (no LANG or LC_ variable), asks the start-up question in a box wide enough for
#   its words, shows the game window, ends on Escape and leaves the settings and the log in
#   nobody's data folder, the log naming that folder;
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

# lintian: no error (warnings and notes are printed for the reader).
if command -v lintian >/dev/null; then
  lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
  cat "$work/lintian.log"
  ! grep -q '^E: ' "$work/lintian.log" || fail "lintian reports errors"
else
  echo "lintian is not installed (apt-get install lintian): not run"
fi

app=io.github.horotamu.Horotamu
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install"; }
dpkg -L horotamu >"$work/files"
for f in /usr/games/horotamu /usr/lib/games/horotamu/horotamu /usr/share/applications/$app.desktop \
         /usr/share/metainfo/$app.metainfo.xml /usr/share/icons/hicolor/256x256/apps/horotamu.png \
         /usr/share/man/man6/horotamu.6.gz /usr/share/doc/horotamu/copyright /usr/share/doc/horotamu/changelog.gz \
         /usr/share/games/horotamu/game_files/graph/icon.png; do
  grep -qx "$f" "$work/files" || fail "the package has no $f"
  [ -e "$f" ] || fail "$f is not there after the install"
done
[ -f /usr/lib/games/horotamu/game_files/graph/icon.png ] || fail "game_files not reached beside the program"
desktop-file-validate /usr/share/applications/$app.desktop || fail "desktop entry"
appstreamcli validate --no-net --no-color /usr/share/metainfo/$app.metainfo.xml || fail "AppStream metadata"
man -l /usr/share/man/man6/horotamu.6.gz >/dev/null 2>&1 || fail "man cannot show horotamu(6)"

# Started as the menu entry says, by a player, in the POSIX locale.
command=$(sed -n 's/^Exec=//p' /usr/share/applications/$app.desktop)
home="$work/home"; mkdir -p "$home"; chown nobody:nogroup "$home"
unset_locale=($(env | sed -n 's/^\(LANG\|LANGUAGE\|LC_[A-Z_]*\)=.*/-u \1/p'))
out=${OUT_DIR:-$work/out}
"$here/start_window.sh" "$out" env -u XDG_DATA_HOME "${unset_locale[@]}" HOME="$home" \
  PATH=/usr/local/bin:/usr/bin:/bin:/usr/games \
  setpriv --reuid=nobody --regid=nogroup --clear-groups sh -c "$command" | tee "$work/window.log" || fail "the installed game"
grep -q "asked the full-screen question: yes" "$work/window.log" || fail "no start-up question"
# Both Japanese lines and the buttons make the box taller than 150 pixels; one whose Japanese
# cannot be drawn is 105 (tests/packaging/question_test.sh compares it with the UTF-8 box).
height=$(cut -dx -f2 "$out/question.size")
[ "$height" -ge 150 ] || fail "the start-up question is $(cat "$out/question.size"), too small to hold its words"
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
