#!/usr/bin/env bash
# The real game in a real window under Xvfb: it opens its window at the size its settings ask
# for, a screenshot can be taken, Escape ends it, and the three settings files are written.
#   window_test.sh <horotamu binary> <game_files folder>
set -euo pipefail
binary=$1; files=$2
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cp "$binary" "$work/horotamu"
ln -s "$files" "$work/game_files"
mkdir "$work/save_files"
# windowed (mode 0), scale 1: a 640 x 480 window, and no start-up question to answer
printf 'c\0\0\0\0\0\0\0\1\0\0\0' > "$work/save_files/screen.dat"

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -eu
  cd "$1"
  SDL_AUDIODRIVER=dummy ./horotamu & pid=$!
  for i in $(seq 50); do w=$(xdotool search --class horotamu 2>/dev/null | head -1 || true); [ -n "$w" ] && break; sleep 0.2; done
  [ -n "$w" ] || { echo "no window"; kill $pid; exit 1; }
  sleep 1
  xdotool getwindowname "$w" | grep -q "ホロタムの館" || { echo "wrong title: $(xdotool getwindowname "$w")"; exit 1; }
  geometry=$(xdotool getwindowgeometry "$w" | grep Geometry | tr -d " ")
  [ "$geometry" = "Geometry:640x480" ] || { echo "window is $geometry"; exit 1; }
  xwd -root -silent > screenshot.xwd
  [ -s screenshot.xwd ] || { echo "no screenshot"; exit 1; }
  xdotool windowfocus "$w"
  xdotool key Escape
  for i in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then echo "Escape did not end the game"; kill $pid; exit 1; fi
  wait $pid
' _ "$work"

for f in screen.dat save.dat config.dat; do
  [ -s "$work/save_files/$f" ] || { echo "missing save_files/$f"; exit 1; }
done
echo "window test passed"
