#!/bin/sh
# The real program on a machine with no display: it must not run on with no window. It ends at
# once with a non-zero status and says why on standard error and in its log.
# Usage: no_display_test.sh <horotamu program>
set -u
program=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$program" "$folder/horotamu"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$folder/horotamu" >"$folder/out" 2>"$folder/err" || status=$?
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then echo "still running after 20 s with no display"; exit 1; fi
if [ "$status" -eq 0 ]; then echo "exit status 0 with no display"; exit 1; fi
grep -q '^horotamu: cannot open the window: no display' "$folder/err" || { echo "standard error does not say why:"; cat "$folder/err"; exit 1; }
grep -q 'cannot open the window: no display' "$folder/save_files/Log.txt" || { echo "the log does not say why"; exit 1; }
for f in screen.dat save.dat config.dat; do
    [ ! -e "$folder/save_files/$f" ] || { echo "$f written by a program that never started"; exit 1; }
done
echo "no display: status $status, $(grep '^horotamu:' "$folder/err" | head -1)"
