#!/usr/bin/env bash
# What relaxing does to the built-in replays: each floors/NNN.replay is copied to a scratch
# folder (floors/ is never written), relaxed there by `solve --relax --figures`, and compared.
#   bench/solve/relax_figures.sh [BUILD_DIR] [FIRST LAST] [KEEP_DIR]   (default: build, floors 0..100)
# With KEEP_DIR, the relaxed replays are left there as NNN.replay (never give it floors/).
# One line per floor: the relax summary (CPU s, play frames before and after), one-frame slips
# that lose the floor and 2-frame pauses that still clear, before and after; then per page of the
# floor list (10 floors, the last page floor 101 alone) the replays changed, the relax CPU s and
# the median shares.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
first=${2:-0}
last=${3:-100}
keep=${4:-}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for ((n = first; n <= last; ++n)); do
  name=$(printf '%03d' "$n")
  cp "$top/floors/$name.replay" "$out/$name.replay"
  line=$("$build/solve" --relax "$out/$name.replay" --floor "$n" --out "$out/$name.relaxed" --figures 2>&1 | tail -1)
  changed=no
  if ! diff -q <(grep -v '^#' "$out/$name.replay") <(grep -v '^#' "$out/$name.relaxed") > /dev/null 2>&1; then changed=yes; fi
  if [ -n "$keep" ] && [ -f "$out/$name.relaxed" ]; then mkdir -p "$keep" && cp "$out/$name.relaxed" "$keep/$name.replay"; fi
  echo "floor $((n + 1)) ($name): changed $changed: ${line#*: }"
done | tee "$out/lines"
# Per page: replays changed, relax CPU s, play frames, medians of the slip and pause shares.
python3 - "$out/lines" <<'PY'
import re, statistics, sys
pages = {}
for line in open(sys.argv[1]):
    m = re.match(r"floor \d+ \((\d+)\): changed (\w+): .*?; (\d+) play frames, (\d+) before in ([\d.]+) CPU s; "
                 r"before: slips losing the floor \d+/\d+ \((\d+) %\), pauses still clearing \d+/\d+ \((\d+) %\); "
                 r"after: slips losing the floor \d+/\d+ \((\d+) %\), pauses still clearing \d+/\d+ \((\d+) %\)", line)
    if not m:
        continue
    f = m.groups()
    p = pages.setdefault(int(f[0]) // 10 + 1, [])
    p.append((f[1] == "yes", int(f[3]), int(f[2]), float(f[4]), int(f[5]), int(f[7]), int(f[6]), int(f[8])))
print("\npage  changed  CPU s  frames (median) before -> after  slips losing (median)  pauses clearing (median)")
med = lambda rows, i: statistics.median(r[i] for r in rows)
for page in sorted(pages):
    rows = pages[page]
    print(f"{page:<5} {sum(r[0] for r in rows):>3}/{len(rows):<3} {sum(r[3] for r in rows):6.1f}  {med(rows, 1):>8g} -> {med(rows, 2):<8g}"
          f"           {med(rows, 4):>4g} % -> {med(rows, 5):<4g} %        {med(rows, 6):>4g} % -> {med(rows, 7):g} %")
PY
