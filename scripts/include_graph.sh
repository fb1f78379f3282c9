#!/usr/bin/env bash
# The folder include graph of the game's sources, drawn from their #include lines, and the check
# that no folder includes a higher one. Folders stand in layers, lowest first:
#
#   0 kit                          the platform: window, input devices, sound, files
#   1 frame                        the state everything shares (game.h, the pools, random)
#   2 input sound storage fonts    services over the kit
#   3 floors                       the grid, directions, motion through cells, floor files
#   4 effects enemies play         what moves on a floor
#   5 menus editor ending          the screens around play
#   6 app                          main() and the scene loop, at the top
#
# A file may include its own layer and the layers below. The one exception is the state header,
# frame/game.h: the single value of the game holds every folder's records, so it includes them
# all.
#
# KNOWN_UP (the environment may set another) lists the includes that still go up, each as file>header: they are shown in the graph
# and do not fail the check, but any other upward include does, and so does a known one that is
# gone (take it off the list). Play still calls up into the menus in three places: the retry
# menu moves the menus' cursor, going back to the title reopens the floor list on the floor's
# page, and the status line shows the reset key with the configuration screen's key label.
#
#   scripts/include_graph.sh [SRC_DIR]     (default: src beside this script)
# Prints the graph; exits 1 when an include goes up a layer or a folder has no layer.
set -euo pipefail
src=${1:-$(cd "$(dirname "$0")/.." && pwd)/src}
[ -d "$src" ] || { echo "include_graph: no folder $src" >&2; exit 2; }

LAYERS="kit:0 frame:1 input:2 sound:2 storage:2 fonts:2 floors:3 effects:4 enemies:4 play:4 menus:5 editor:5 ending:5 app:6"
STATE_HEADER="frame/game.h"
KNOWN_UP=${KNOWN_UP-"play/flow.cpp>menus/menu_cursor.h play/flow.cpp>menus/menus.h play/play_draw.cpp>menus/menus.h"}

cd "$src"
find . -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) -printf '%P\n' | LC_ALL=C sort |
while IFS= read -r file; do
  # Every quoted include that names a folder of src, as "file<TAB>included".
  sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\/[^"]*\)".*/\1/p' "$file" |
    while IFS= read -r inc; do printf '%s\t%s\n' "$file" "$inc"; done
  printf '%s\t\n' "$file"   # every file stands in the graph, with includes or not
done |
LC_ALL=C awk -F'\t' -v layers="$LAYERS" -v state="$STATE_HEADER" -v src="$src" -v knownUp="$KNOWN_UP" '
function node(path,   top) {
  top = path; sub(/\/.*/, "", top)
  return top
}
BEGIN {
  n = split(layers, pairs, " ")
  for (i = 1; i <= n; ++i) { split(pairs[i], kv, ":"); layer[kv[1]] = kv[2]; order[i] = kv[1] }
  k = split(knownUp, ku, " ")
  for (i = 1; i <= k; ++i) known[ku[i]] = 1
  bad = 0; nknown = 0
}
{
  from = node($1)
  if (!(from in layer) && !(from in unplaced)) { unplaced[from] = $1 }
  seen[from] = 1
  if ($2 == "") next
  to = node($2)
  if (!(to in layer)) {
    # An include of a file outside src (a system or generated header with a slash) is no edge;
    # one into a folder of src that has no layer is caught when that folder is read.
    if (system("test -d \"" src "/" to "\"") != 0) next
    if (!(to in unplaced)) unplaced[to] = $2
  }
  if (from == to) next
  key = from SUBSEP to
  if ($1 == state) { viaState[key]++; next }
  count[key]++
  if ((from in layer) && (to in layer) && layer[from] < layer[to]) {
    if (($1 ">" $2) in known) {
      used[$1 ">" $2] = 1
      knownLines[++nknown] = sprintf("  %s includes %s (%s above %s)", $1, $2, to, from)
      next
    }
    ++bad
    upward[bad] = sprintf("  %s includes %s: %s (layer %d) is above %s (layer %d)", $1, $2, to, layer[to], from, layer[from])
  }
}
END {
  print "Folder include graph (layer: folder -> folders it includes, with the number of includes)"
  for (i = 1; i <= n; ++i) {
    f = order[i]
    if (!(f in seen)) continue
    line = sprintf("%d: %-8s ->", layer[f], f)
    any = 0
    for (j = 1; j <= n; ++j) {
      t = order[j]
      if ((f SUBSEP t) in count) {
        mark = layer[f] < layer[t] ? " UP" : layer[f] == layer[t] ? " =" : ""
        line = line sprintf(" %s(%d)%s", t, count[f SUBSEP t], mark); any = 1
      }
    }
    if (!any) line = line " (nothing)"
    print line
  }
  line = "state header " state " ->"
  for (j = 1; j <= n; ++j) if (("frame" SUBSEP order[j]) in viaState) line = line " " order[j]
  print line
  status = 0
  for (f in unplaced) {
    printf "folder %s (%s) has no layer: give it one in LAYERS of scripts/include_graph.sh\n", f, unplaced[f]
    status = 1
  }
  if (nknown) {
    print "Known includes that still go up a layer:"
    for (i = 1; i <= nknown; ++i) print knownLines[i]
  }
  for (i = 1; i <= k; ++i)
    if (!(ku[i] in used)) {
      printf "%s is listed in KNOWN_UP but no longer goes up: take it off the list\n", ku[i]
      status = 1
    }
  if (bad) {
    print "Includes that go up a layer:"
    for (i = 1; i <= bad; ++i) print upward[i]
    status = 1
  } else {
    print "No other include goes up a layer (outside the state header)."
  }
  exit status
}'
