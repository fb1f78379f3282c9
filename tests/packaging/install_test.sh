#!/usr/bin/env bash
# `cmake --install` of a built tree, checked as a desktop would use it, then played once:
#   install_test.sh <build dir>
# - the layout: the command on the PATH, the program (stripped, as `--strip` installs it) with
#   game_files reached beside it, the desktop entry and AppStream metadata valid and naming each
#   other, the command and the icon, the icon in every usual size, the manual page, the
#   copyright file and the changelog;
# - install_manifest.txt lists every file and link installed, and removing what it lists (the
#   README's uninstall line) leaves no file behind;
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

DESTDIR="$work/root" cmake --install "$build" --prefix /usr --strip >"$work/install.log" || { cat "$work/install.log"; fail "install"; }
usr="$work/root/usr"
app=io.github.horotamu.Horotamu

# Layout
[ -x "$usr/games/horotamu" ] || fail "no usr/games/horotamu"
[ "$(readlink -f "$usr/games/horotamu")" = "$(readlink -f "$usr/lib/games/horotamu/horotamu")" ] || fail "usr/games/horotamu does not lead to the program"
[ -f "$usr/lib/games/horotamu/game_files/graph/icon.png" ] || fail "game_files not reached beside the program"
[ -d "$usr/share/games/horotamu/game_files/bgm" ] || fail "no game_files under usr/share/games/horotamu"
for link in "$usr/games/horotamu" "$usr/lib/games/horotamu/game_files"; do
  case "$(readlink "$link")" in /*) fail "$link is an absolute link: $(readlink "$link")";; esac
done

program="$usr/lib/games/horotamu/horotamu"
readelf -S "$program" | grep -q '\.debug_info' && fail "--strip left the debugging information in the program"
readelf -S "$program" | grep -q '\.symtab' && fail "--strip left the symbol table in the program"

# Manual page, copyright, changelog
man=$usr/share/man/man6/horotamu.6.gz
[ -f "$man" ] || fail "no manual page"
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$man" 2>&1 >/dev/null) || fail "man cannot show the manual page"
[ -z "$warnings" ] || { echo "$warnings"; fail "the manual page has mistakes"; }
grep -q '^License: ' "$usr/share/doc/horotamu/copyright" || fail "the copyright file names no licence"
zcat "$usr/share/doc/horotamu/changelog.gz" | head -1 | grep -q "^horotamu (" || fail "the changelog does not begin with a version"

# Desktop entry and AppStream metadata, under one reverse-domain id
desktop="$usr/share/applications/$app.desktop"
metainfo="$usr/share/metainfo/$app.metainfo.xml"
desktop-file-validate "$desktop" || fail "desktop entry"
appstreamcli validate --no-net --no-color "$metainfo" >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log"; fail "AppStream metadata"; }
if grep -E '^[EW]:' "$work/appstream.log" | grep -q .; then
  cat "$work/appstream.log"; fail "AppStream metadata"
fi
grep -q "<id>$app</id>" "$metainfo" || fail "metadata id is not $app"
grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$metainfo" || fail "metadata does not launch the desktop entry"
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

# The manifest (paths under the prefix, without DESTDIR): every file and link installed is
# listed, and nothing else.
manifest="$build/install_manifest.txt"
(cd "$work/root" && find . \( -type f -o -type l \) | sed 's|^\.||' | sort) >"$work/installed"
sort -u "$manifest" >"$work/listed"
missing=$(comm -23 "$work/installed" "$work/listed")
[ -z "$missing" ] || fail "installed but not in install_manifest.txt: $missing"
extra=$(comm -13 "$work/installed" "$work/listed")
[ -z "$extra" ] || fail "in install_manifest.txt but not installed: $extra"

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

# Uninstalled as the README says; the folders may stay, no file or link does.
chmod -R u+w "$work/root"
sed "s|^|$work/root|" "$manifest" | xargs -d '\n' rm -f
left=$(find "$work/root" \( -type f -o -type l \) | head -5)
[ -z "$left" ] || fail "left after removing what install_manifest.txt lists: $left"
echo "install test passed; the log says: $(grep -F "kept in" "$data/save_files/Log.txt")"
