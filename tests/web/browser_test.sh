#!/usr/bin/env bash
# The web build played in headless chromium:
#   tests/web/browser_test.sh <site folder> <native build folder>
# (scripts/build-web.sh --test runs it). The native build's runner plays the same replays on the
# desktop's headless host first, for the pictures, frames and files the page must give too; the
# site and those files are then served on 127.0.0.1 and opened in the system's chromium
# (npm's playwright-core drives it; no browser is downloaded). The pictures the browser showed
# and the figures are kept in the work folder it prints.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
[ $# -eq 2 ] || { echo "usage: $0 <site folder> <native build folder>"; exit 2; }
site=$(realpath "$1"); native=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/horotamu-web-test.XXXXXX")
server=""
cleanup() { [ -z "$server" ] || kill "$server" 2>/dev/null || true; }
trap cleanup EXIT

if [ ! -d "$here/node_modules/playwright-core" ]; then
  (cd "$here" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
fi

# The served folder: the site, and test/ with the replays and the desktop's answers.
mkdir -p "$work/site/test" "$work/desktop"
cp -r "$site"/. "$work/site/"
cp "$top/floors/000.replay" "$here"/*.replay "$top/tests/menus/golden/title.png" "$work/site/test/"
run="$native/run" d="$work/desktop"
# Floor 1 from its start: the frame its player is first out, cleared (state 999), counted from 1.
mkdir -p "$d/player"
floor_frames=$(awk '!/^#/ && NF { n += $1 } END { print n }' "$top/floors/000.replay")
"$run" --floor 0 --replay "$top/floors/000.replay" --frames "$floor_frames" --trace 1 --user "$d/player" \
  > "$d/floor.txt"
cleared=$(awk '$6 == "state" && $7 == 999 { print $1 + 1; exit }' "$d/floor.txt")
# The floor list, from the program's start, with the progress that run saved.
list_frames=$(awk '!/^#/ && NF { n += $1 } END { print n }' "$here/floor_list.replay")
"$run" --replay "$here/floor_list.replay" --frames "$list_frames" --png $((list_frames - 1)) --out "$d/list" \
  --user "$d/player" > /dev/null
cp "$d/list/frame_$(printf %05d $((list_frames - 1))).png" "$work/site/test/floor_list.png"
# A user floor made in the editor by a player who has met every kind: that progress with each
# kind's byte (102..124) and the all-kinds word (128, little-endian) set.
mkdir -p "$d/editor/save_files"
python3 - "$d/player/save_files/save.dat" "$d/editor/save_files/save.dat" <<'PY'
import sys
b = bytearray(open(sys.argv[1], 'rb').read())
b[102:125] = b'\x01' * 23
b[128:132] = (1).to_bytes(4, 'little')
open(sys.argv[2], 'wb').write(b)
PY
editor_frames=$(awk '!/^#/ && NF { n += $1 } END { print n }' "$here/editor_save.replay")
"$run" --replay "$here/editor_save.replay" --frames "$editor_frames" --user "$d/editor" > /dev/null
cp "$d/editor/edit_files/map_01.dat" "$work/site/test/map_01.dat"
printf '{"floorClearedAt": %s, "floorFrames": %s, "floorListFrames": %s, "editorFrames": %s}\n' \
  "${cleared:--1}" "$floor_frames" "$list_frames" "$editor_frames" > "$work/site/test/desktop.json"

# Served as any static server would.
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work/site" > "$work/server.log" 2>&1 &
server=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/.*port \([0-9]*\).*/\1/p' "$work/server.log" | head -1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { cat "$work/server.log"; echo "the web server did not start"; exit 1; }
echo "browser test: serving $work/site on 127.0.0.1:$port"
node "$here/browser_test.mjs" "http://127.0.0.1:$port" "$work"
echo "browser test: pictures and figures in $work"
