#!/usr/bin/env bash
# Measures the real game in a real window under Xvfb, with SDL's default renderer:
#   bench/window/measure_window.sh <horotamu binary> <game_files folder> [seconds]
# The game starts windowed at 640 x 480, is driven from the title into floor 1 with xdotool,
# and window_probe.so (LD_PRELOAD) measures it over `seconds` (10) after a 5 s warm-up: frames
# presented per second, CPU per frame, start to first present, heap allocations per frame by
# who made them (with PROBE_ATTRIBUTE=1, which slows every allocation by a backtrace; 2 also
# lists the libraries and the game's addresses), peak memory. The machine's load is printed before and after: on a busy machine
# the frame rate and the CPU figures suffer.
set -euo pipefail
binary=$(realpath "$1"); files=$(realpath "$2"); seconds=${3:-10}
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cc -O2 -shared -fPIC -o "$work/window_probe.so" "$here/window_probe.c" -ldl
cp "$binary" "$work/horotamu"
ln -s "$files" "$work/game_files"
mkdir "$work/save_files"
# windowed (mode 0), scale 1: a 640 x 480 window, and no start-up question to answer
printf 'c\0\0\0\0\0\0\0\1\0\0\0' > "$work/save_files/screen.dat"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -eu
  cd "$1"
  PROBE_OUT="$1/figures.txt" PROBE_WARMUP_SECONDS=5 PROBE_SECONDS="$2" PROBE_ATTRIBUTE="$3" SDL_AUDIODRIVER=dummy \
    LD_PRELOAD="$1/window_probe.so" ./horotamu & pid=$!
  for i in $(seq 100); do w=$(xdotool search --class horotamu 2>/dev/null | head -1 || true); [ -n "$w" ] && break; sleep 0.1; done
  [ -n "$w" ] || { echo "no window"; kill $pid; exit 1; }
  sleep 1.5
  xdotool windowfocus "$w" 2>/dev/null || true
  xdotool key --window "$w" z; sleep 0.5; xdotool key --window "$w" z   # the floor list, then floor 1
  for i in $(seq $(( ($2 + 10) * 10 ))); do [ -s figures.txt ] && break; sleep 0.1; done
  xdotool key --window "$w" Escape
  for i in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill $pid 2>/dev/null || true
  wait $pid || true
  grep -h "renderer:" save_files/Log.txt || true
' _ "$work" "$seconds" "${PROBE_ATTRIBUTE:-0}"
cat "$work/figures.txt"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
