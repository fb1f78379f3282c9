#!/bin/sh
# The build refuses a house with a gap: a missing floor, a floor without its replay, a replay made
# for another version of its map; --allow-gaps lets the same house through with warnings.
# Usage: floormaps_refuses_test.sh <floormaps program> <floors folder>
set -u
floormaps=$1
floors=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
expect() {   # expect <want exit: ok|refused> <what it must say> <what>
  if "$floormaps" "$work/floors" "$work/out.cpp" $extra > "$work/log" 2>&1; then got=ok; else got=refused; fi
  [ "$got" = "$1" ] || { echo "FAIL: $3: $got, expected $1"; cat "$work/log"; exit 1; }
  grep -q "$2" "$work/log" || { echo "FAIL: $3: the build does not say \"$2\""; cat "$work/log"; exit 1; }
}
fresh() { rm -rf "$work/floors"; cp -r "$floors" "$work/floors"; }
extra=""
fresh
"$floormaps" "$work/floors" "$work/out.cpp" || { echo "FAIL: the house as it stands is refused"; exit 1; }
fresh; rm "$work/floors/050.txt";    expect refused "floor 050.txt is missing" "a missing floor"
fresh; rm "$work/floors/050.replay"; expect refused "050.txt has no replay" "a floor without its replay"
fresh; sed -i '5s/^X\./X#/' "$work/floors/050.txt"
expect refused "050.replay was made for another version of its map" "a changed map"
extra="--allow-gaps"
expect ok "warning: 050.replay was made for another version" "a changed map while designing"
echo "5 passed, 0 failed"
