#!/usr/bin/env bash
# The real window on three screens, interleaved so that the machine's drift falls on all alike:
#   bench/window/measure_screens.sh <horotamu binary> <game_files folder> [rounds] [seconds]
# Each round measures, one after the other, a 640 x 480 window, full screen on a 1920 x 1080
# screen and full screen on a 3840 x 2160 screen (measure_window.sh, `seconds` each, 10 unless
# given), and prints CPU per frame and frames presented per second of each, with the ratios of
# the full screens to the window in that round.
set -euo pipefail
binary=$1; files=$2; rounds=${3:-3}; seconds=${4:-10}
here=$(dirname "$(realpath "$0")")
figure() {
  case $1 in
    frames) sed -n 's/^frames presented: .* = \([0-9.]*\) per second/\1/p' "$2" ;;
    cpu) sed -n 's/^CPU per frame: \([0-9.]*\) ms.*/\1/p' "$2" ;;
  esac | head -1
}
printf '%-6s %-22s %14s %12s %8s\n' round case "CPU/frame ms" "frames/s" ratio
for r in $(seq "$rounds"); do
  window=""
  for c in "1024x768 window" "1920x1080 full" "3840x2160 full"; do
    set -- $c
    out=$(mktemp)
    "$here/measure_window.sh" --screen "$1" $([ "$2" = full ] && echo --full) "$binary" "$files" "$seconds" > "$out" 2>&1 || true
    cpu=$(figure cpu "$out"); fps=$(figure frames "$out")
    [ "$2" = window ] && window=$cpu
    ratio=$([ -n "$cpu" ] && [ -n "$window" ] && awk -v a="$cpu" -v b="$window" 'BEGIN { printf "%.2f", a / b }' || echo -)
    printf '%-6s %-22s %14s %12s %8s\n' "$r" "$1 $2" "${cpu:--}" "${fps:--}" "$ratio"
    grep -h "renderer:" "$out" | head -1 | sed 's/^/         /' || true
    rm -f "$out"
  done
done
