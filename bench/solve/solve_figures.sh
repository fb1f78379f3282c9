#!/usr/bin/env bash
# The solver's figures: CPU seconds, peak memory, states and play frames on floor 1 (number 0)
# and on each of the solver's test floors (tests/solve/floors), one solver at a time.
#   bench/solve/solve_figures.sh [BUILD_DIR]      (default: build)
# Prints one line per floor; the solver's own summary gives CPU s, states and play frames, and
# /usr/bin/time the peak resident memory.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run() {
  local name=$1; shift
  /usr/bin/time -f "%M" -o "$out/mem" "$build/solve" "$@" --threads 1 --time-limit 120 --out "$out/$name.replay" \
    > "$out/summary" 2>/dev/null || true
  printf '%-18s %s  peak %d MB\n' "$name" "$(tail -1 "$out/summary" | sed 's/^[^:]*: //')" $(( $(tail -1 "$out/mem") / 1024 ))
}
run floor-1 --floor 0
for map in "$top"/tests/solve/floors/*.txt; do
  run "$(basename "$map" .txt)" --user-map "$map"
done
