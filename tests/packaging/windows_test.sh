#!/usr/bin/env bash
# The Windows zip under Wine (Debian's wine64), unpacked as a player would:
#   windows_test.sh <horotamu-*-windows-x64.zip> <run.exe of the same build>
# - the zip holds horotamu.exe, game_files/ and HOW-TO-PLAY.txt in one folder, and every DLL
#   the program loads that Windows does not have (a missing one stops Wine from starting it);
# - HOW-TO-PLAY.txt has a UTF-8 byte-order mark and CRLF lines; horotamu.exe carries its
#   application manifest (per-monitor DPI aware, UTF-8 code page);
# - the headless runner, put beside the game, clears floor 1 by its replay;
# - the game, under Xvfb + Wine, shows its window with its title (the full-screen question of a
#   first start answered No), draws the title screen (a PNG is kept: OUT_DIR, default a temporary
#   folder), ends on Escape, and writes its settings in save_files/ beside it (the folder can be
#   written) with a log; a second start replaces those files.
set -euo pipefail
zip=$(realpath "$1"); runner=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd); top=$(cd "$here/../.." && pwd)
fail() { echo "FAIL: $*"; exit 1; }
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
work=$(mktemp -d); trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
export WINEPREFIX=${WINEPREFIX:-$HOME/.cache/horotamu-win/wine}
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
out=${OUT_DIR:-$work/out}; mkdir -p "$out"
started=$(date +%s)
say() { printf '[%4ds] %s\n' $(( $(date +%s) - started )) "$*"; }

(cd "$work" && unzip -q "$zip")
game=$(find "$work" -maxdepth 2 -name horotamu.exe -printf '%h\n' | head -1)
[ -n "$game" ] || fail "no horotamu.exe in the zip"
for f in game_files/graph/icon.png HOW-TO-PLAY.txt SDL2.dll SDL2_image.dll; do
  [ -e "$game/$f" ] || fail "the zip has no $f"
done
say "unpacked: $(ls "$game" | tr '\n' ' ')"
# HOW-TO-PLAY.txt in UTF-8 with a byte-order mark and CRLF lines, so every Notepad reads its
# Japanese; the program carries its manifest: aware of each monitor's DPI, UTF-8 code page.
[ "$(head -c 3 "$game/HOW-TO-PLAY.txt" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "HOW-TO-PLAY.txt has no UTF-8 byte-order mark"
head -2 "$game/HOW-TO-PLAY.txt" | grep -q $'\r$' || fail "HOW-TO-PLAY.txt has no CRLF lines"
manifest=$(strings -n 8 "$game/horotamu.exe" | tr -d '\r' | sed -n '/<assembly/,/<\/assembly>/p')
[ -n "$manifest" ] || fail "horotamu.exe carries no application manifest"
echo "$manifest" | grep -q '<dpiAwareness[^>]*>PerMonitorV2' || fail "the manifest does not make the program per-monitor DPI aware"
echo "$manifest" | grep -q '<activeCodePage[^>]*>UTF-8<' || fail "the manifest does not set the UTF-8 code page"
"$wine" wineboot -i >/dev/null 2>&1 || true   # a first start makes the Wine prefix (slow once)
say "wine prefix ready"

# The runner beside the game, with the game's DLLs and files: floor 1 by its replay.
cp "$runner" "$game/run.exe"
cp "$top/floors/001.replay" "$work/001.replay"
result=$(cd "$game" && "$wine" run.exe --floor 1 --replay "$(winepath -w "$work/001.replay" 2>/dev/null || echo "$work/001.replay")" --frames 1200 2>"$work/run.err" | tr -d '\r') \
  || { cat "$work/run.err"; fail "run.exe"; }
echo "run.exe: $result"
echo "$result" | grep -q "floor cleared" || fail "floor 1 not cleared under Wine"
rm "$game/run.exe"
say "runner cleared floor 1"

# The game itself, in a window.
rm -rf "$game/save_files"
(cd "$game" && TITLE_SECONDS=${TITLE_SECONDS:-6} WAIT_SECONDS=${WAIT_SECONDS:-120} \
  "$here/start_window.sh" "$out" "$wine" horotamu.exe) || { cat "$game/save_files/Log.txt" 2>/dev/null; fail "the game under Wine"; }
for f in screen.dat:12 save.dat:136 config.dat:32; do
  name=${f%:*}; size=${f#*:}
  [ -f "$game/save_files/$name" ] || fail "no save_files/$name beside the game"
  [ "$(stat -c %s "$game/save_files/$name")" = "$size" ] || fail "save_files/$name is not $size bytes"
done
[ -f "$game/save_files/Log.txt" ] || fail "no save_files/Log.txt"
say "game ended on Escape with its settings written; picture: $(ls "$out"/window.*)"

# A second start replaces the files it wrote (a rename on Windows does not replace by itself).
touch -d '2000-01-01' "$game"/save_files/*.dat
(cd "$game" && TITLE_SECONDS=3 WAIT_SECONDS=${WAIT_SECONDS:-120} \
  "$here/start_window.sh" "$out/again" "$wine" horotamu.exe) >/dev/null || { cat "$game/save_files/Log.txt"; fail "the second start under Wine"; }
for f in screen.dat save.dat config.dat; do
  [ "$(stat -c %Y "$game/save_files/$f")" -gt 946684800 ] || { cat "$game/save_files/Log.txt"; fail "save_files/$f was not replaced"; }
done
! ls "$game"/save_files/*.tmp >/dev/null 2>&1 || fail "a temporary file was left in save_files"
grep -q "cannot replace" "$game/save_files/Log.txt" && { cat "$game/save_files/Log.txt"; fail "a replace failed"; }
say "a second start replaced the settings files"
echo "windows test passed"
