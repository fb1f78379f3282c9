#!/usr/bin/env bash
# Measures the real game in a real window under Xvfb:
#   bench/window/measure_window.sh [--screen WxH] [--full] <horotamu binary> <game_files folder> [seconds]
# Xvfb's screen is WxH (1024x768 unless given) at 24 bits; the game starts in a 640 x 480 window,
# or with --full in full screen on that screen (its screen.dat asks for it: no start-up question).
# It is driven from the title into floor 1 with xdotool, and window_probe.so (LD_PRELOAD)
# measures it over `seconds` (10) after a 5 s warm-up: frames presented per second, CPU per frame,
# start to first present, heap allocations per frame by who made them (with PROBE_ATTRIBUTE=1,
# which slows every allocation by a backtrace; 2 also lists the libraries and the game's
# addresses), peak memory. The log's lines on the renderer and the screen's layout follow. The
# machine's load is printed before and after: on a busy machine the frame rate and the CPU
# figures suffer. bench/window/measure_screens.sh compares screens interleaved.
set -euo pipefail
screen=1024x768; mode=0
while [ $# -gt 0 ]; do
  case $1 in
    --screen) screen=$2; shift 2 ;;
    --full) mode=1; shift ;;
    *) break ;;
  esac
done
[[ $screen =~ ^[0-9]+x[0-9]+$ ]] || { echo "--screen takes WxH, e.g. 1920x1080" >&2; exit 2; }
binary=$(realpath "$1"); files=$(realpath "$2"); seconds=${3:-10}
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cc -O2 -shared -fPIC -o "$work/window_probe.so" "$here/window_probe.c" -ldl
cp "$binary" "$work/horotamu"
ln -s "$files" "$work/game_files"
mkdir "$work/save_files"
# window mode 0 (a window) or 1 (full screen), scale 1 (a 640 x 480 window): no start-up question
printf "c\0\0\0\\$(printf %o $mode)\0\0\0\1\0\0\0" > "$work/save_files/screen.dat"
echo "screen ${screen}, $([ $mode = 1 ] && echo "full screen" || echo "a 640 x 480 window")"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
xvfb-run -a -s "-screen 0 ${screen}x24" bash -c '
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
  grep -h "renderer:\|screen:" save_files/Log.txt || true
' _ "$work" "$seconds" "${PROBE_ATTRIBUTE:-0}"
cat "$work/figures.txt"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
