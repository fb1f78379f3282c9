#!/usr/bin/env bash
# The include graph check on small source trees: what it must refuse and what it must let pass.
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# tree NAME FILE=INCLUDES... : a tree whose FILE includes each header in the comma-separated list.
tree() {
  local dir="$work/$1"; shift
  mkdir -p "$dir"
  for entry in "$@"; do
    local file=${entry%%=*} includes=${entry#*=}
    mkdir -p "$dir/$(dirname "$file")"
    : > "$dir/$file"
    IFS=, read -ra list <<< "$includes"
    for inc in "${list[@]}"; do [ -n "$inc" ] && printf '#include "%s"\n' "$inc" >> "$dir/$file"; done
  done
  printf '%s' "$dir"
}

# expect NAME STATUS TEXT TREE [KNOWN]: the check, with KNOWN as its list of known upward
# includes (none by default), exits with STATUS and its output holds TEXT.
expect() {
  local name=$1 status=$2 text=$3 dir=$4 known=${5:-} out got
  out=$(KNOWN_UP="$known" bash "$script" "$dir" 2>&1); got=$?
  if [ "$got" -ne "$status" ] || ! grep -qF -- "$text" <<< "$out"; then
    echo "FAIL $name: exit $got (wanted $status), output:"; echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

expect "downward includes pass" 0 "No other include goes up" \
  "$(tree clean kit/kit.h= frame/game.h=floors/cells.h floors/cells.h=kit/kit.h,frame/pool_list.h \
          play/player.cpp=floors/cells.h,frame/game.h,effects/effects.h frame/pool_list.h= effects/effects.h=)"
expect "an include up a layer fails and names the file" 1 "floors/cells.cpp includes play/player.h" \
  "$(tree up floors/cells.cpp=play/player.h play/player.h=floors/cells.h floors/cells.h=)"
expect "the kit including game code fails" 1 "kit/draw.cpp includes frame/game.h" \
  "$(tree kitup kit/draw.cpp=frame/game.h frame/game.h=)"
expect "the state header may include every folder" 0 "state header frame/game.h -> floors play menus" \
  "$(tree state frame/game.h=floors/cells.h,play/player.h,menus/menus.h floors/cells.h= play/player.h= menus/menus.h=)"
expect "another frame header may not" 1 "frame/random.h includes play/player.h" \
  "$(tree frameup frame/random.h=play/player.h play/player.h=)"
expect "the loop's files sit at the top" 0 "6: app" \
  "$(tree loop app/main_loop.cpp=menus/menus.h,ending/ending.h menus/menus.h= ending/ending.h=)"
expect "nothing may include the loop" 1 "menus/title.cpp includes app/main_loop.h" \
  "$(tree toloop menus/title.cpp=app/main_loop.h app/main_loop.h=)"
expect "a folder without a layer fails" 1 "folder gadgets (gadgets/box.h) has no layer" \
  "$(tree unplaced gadgets/box.h=kit/kit.h kit/kit.h=)"
expect "a known upward include is shown and passes" 0 "play/flow.cpp includes menus/menus.h (menus above play)" \
  "$(tree known play/flow.cpp=menus/menus.h menus/menus.h=)" "play/flow.cpp>menus/menus.h"
expect "but only that one" 1 "play/draw.cpp includes menus/menus.h" \
  "$(tree known2 play/flow.cpp=menus/menus.h play/draw.cpp=menus/menus.h menus/menus.h=)" "play/flow.cpp>menus/menus.h"
expect "a known upward include that is gone must leave the list" 1 "play/flow.cpp>menus/menus.h is listed" \
  "$(tree gone play/flow.cpp=frame/game.h frame/game.h=)" "play/flow.cpp>menus/menus.h"
expect "system headers and same-layer includes are no fault" 0 "4: enemies  -> effects(1) =" \
  "$(tree same enemies/a.cpp=effects/b.h,SDL2/SDL.h,vorbis/vorbisfile.h effects/b.h=)"

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
