#!/bin/sh
# floortool render plays the floor from a scratch folder of its own: it draws the floor and
# writes nothing into the user's data folder (no notice on the picture, no user floor replaced).
set -eu
floortool=$1; floors=$2
home=$(mktemp -d); out=$(mktemp -d)
trap 'rm -rf "$home" "$out"' EXIT
HOME=$home XDG_DATA_HOME=$home/data "$floortool" render "$floors/000.txt" "$out/floor.png"
[ -s "$out/floor.png" ] || { echo "no picture"; exit 1; }
left=$(find "$home" -mindepth 1 | head -5)
[ -z "$left" ] || { echo "floortool render wrote into the user's folders:"; echo "$left"; exit 1; }
