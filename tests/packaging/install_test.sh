#!/usr/bin/env bash
# `cmake --install` of a built tree, checked as a desktop would use it, then played once:
#   install_test.sh <build dir>
# - the layout: the command on the PATH, the program with game_files reached beside it, the
#   desktop entry and AppStream metadata valid and naming each other, the command and the icon,
#   the icon in every usual size;
# - the installed game, started by the desktop entry's command from a folder the player cannot
#   write, ends on Escape and keeps its settings and log in the player's data folder, and the
#   log says where; nothing is written into the install.
# As root the game is played as the user nobody, as a player would be.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d); trap 'chmod -R u+w "$work"; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT; echo "work: $work"
chmod 755 "$work"
fail() { echo "FAIL: $*"; exit 1; }

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" || { cat "$work/install.log"; fail "install"; }
usr="$work/root/usr"

# Layout
[ -x "$usr/games/horotamu" ] || fail "no usr/games/horotamu"
[ "$(readlink -f "$usr/games/horotamu")" = "$(readlink -f "$usr/lib/games/horotamu/horotamu")" ] || fail "usr/games/horotamu does not lead to the program"
[ -f "$usr/lib/games/horotamu/game_files/graph/icon.png" ] || fail "game_files not reached beside the program"
[ -d "$usr/share/games/horotamu/game_files/bgm" ] || fail "no game_files under usr/share/games/horotamu"
for link in "$usr/games/horotamu" "$usr/lib/games/horotamu/game_files"; do
  case "$(readlink "$link")" in /*) fail "$link is an absolute link: $(readlink "$link")";; esac
done

# Desktop entry and AppStream metadata
desktop="$usr/share/applications/horotamu.desktop"
metainfo="$usr/share/metainfo/horotamu.metainfo.xml"
desktop-file-validate "$desktop" || fail "desktop entry"
# The one warning allowed: the id is the package's name, not a reverse domain name.
appstreamcli validate --no-net --no-color "$metainfo" >"$work/appstream.log" 2>&1 || true
if grep -E '^[EW]:' "$work/appstream.log" | grep -v 'cid-desktopapp-is-not-rdns' | grep -q .; then
  cat "$work/appstream.log"; fail "AppStream metadata"
fi
grep -q '<launchable type="desktop-id">horotamu.desktop</launchable>' "$metainfo" || fail "metadata does not launch the desktop entry"
grep -q '<binary>horotamu</binary>' "$metainfo" || fail "metadata does not provide the command"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ "$exec_line" = "horotamu" ] || fail "desktop entry starts '$exec_line'"
icon=$(sed -n 's/^Icon=//p' "$desktop")
# Width and height from a PNG header, bytes 16..23.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $3*256+$4 "x" $7*256+$8}'; }
for n in 16 32 48 64 128 256; do
  f="$usr/share/icons/hicolor/${n}x${n}/apps/$icon.png"
  [ -f "$f" ] || fail "no icon $f"
  [ "$(head -c 8 "$f" | od -An -tx1 | tr -d ' ')" = "89504e470d0a1a0a" ] || fail "$f is not a PNG"
  [ "$(png_size "$f")" = "${n}x${n}" ] || fail "$f is $(png_size "$f")"
done

# Played once, from a folder the player cannot write.
chmod -R a-w "$work/root"
home="$work/home"; mkdir -p "$home"
as_player=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody:nogroup "$home"
  as_player=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
touch "$work/before"
"$here/start_window.sh" "$work/out" env -u XDG_DATA_HOME HOME="$home" PATH="$usr/games:$PATH" \
  "${as_player[@]}" "$exec_line" || { cat "$work/out/stderr.log" 2>/dev/null; fail "the installed game"; }

data="$home/.local/share/horotamu/horotamu"
for f in screen.dat:12 save.dat:136 config.dat:32; do
  name=${f%:*}; size=${f#*:}
  [ -f "$data/save_files/$name" ] || fail "no $name in the data folder $data"
  [ "$(stat -c %s "$data/save_files/$name")" = "$size" ] || fail "$name is not $size bytes"
done
grep -qF "kept in $data" "$data/save_files/Log.txt" || { cat "$data/save_files/Log.txt"; fail "the log does not say where the files are kept"; }
written=$(find "$work/root" -newer "$work/before" | head -5)
[ -z "$written" ] || fail "the game wrote into the install: $written"
echo "install test passed; the log says: $(grep -F "kept in" "$data/save_files/Log.txt")"
