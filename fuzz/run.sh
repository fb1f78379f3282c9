#!/usr/bin/env bash
# The fuzz targets: one for each reader of bytes from outside the program, built with clang's
# libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer, in build-fuzz/.
#
#   fuzz/run.sh build                 builds them (needs clang and libclang-rt-14-dev)
#   fuzz/run.sh smoke [SECONDS]       every finding kept in fuzz/findings/ once, then each target
#                                     on its seeds for SECONDS (default 5); fails on any finding
#   fuzz/run.sh campaign SECONDS [TARGET...]
#                                     each target for SECONDS, on a copy of its seeds in
#                                     build-fuzz/campaign/; prints executions, coverage and
#                                     findings per target and in all. Findings are left in
#                                     build-fuzz/campaign/<target>/findings/ to be kept under
#                                     fuzz/findings/<target>/ once mended.
# Without clang the script says so and ends with status 77 (skipped).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-fuzz"
targets=(archive replay settings sound picture user_floor text_map)
# Longest input per target: a little over the largest real file worth mutating.
declare -A max_len=([archive]=4096 [replay]=4096 [settings]=256 [sound]=16384 [picture]=8192 [user_floor]=400
                    [text_map]=2048)

need_clang() {
  local probe='extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }'
  if ! command -v clang++ >/dev/null || ! echo "$probe" | clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
    echo "fuzz: clang with libFuzzer is not installed (apt-get install clang libclang-rt-14-dev); skipped"
    exit 77
  fi
}

build_targets() {
  need_clang
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOROTAMU_FUZZ=ON \
    -DHOROTAMU_TESTS=OFF "${launcher[@]}" >/dev/null
  cmake --build "$build" -j"${JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}" >"$build/build.log" 2>&1 ||
    { tail -50 "$build/build.log"; echo "fuzz: the build failed"; exit 1; }
}

# Options every run shares: leaks are findings too; a second on one input is a hang.
common=(-timeout=10 -rss_limit_mb=2048 -print_final_stats=1)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

smoke() {
  local seconds=${1:-5} failed=0
  build_targets
  for t in "${targets[@]}"; do
    local bin="$build/fuzz_$t" inputs=()
    # Every finding kept is run once: each must now pass.
    if [ -d "$top/fuzz/findings/$t" ] && [ -n "$(ls -A "$top/fuzz/findings/$t")" ]; then
      "$bin" "${common[@]}" "$top/fuzz/findings/$t"/* >"$build/smoke_$t.findings.log" 2>&1 ||
        { echo "fuzz_$t: a kept finding fails again"; tail -30 "$build/smoke_$t.findings.log"; failed=1; continue; }
    fi
    local work="$build/smoke/$t"
    rm -rf "$work" && mkdir -p "$work/corpus" "$work/findings"
    "$bin" "${common[@]}" -max_len="${max_len[$t]}" -max_total_time="$seconds" \
      -artifact_prefix="$work/findings/" "$work/corpus" "$top/fuzz/seeds/$t" >"$work/log" 2>&1 ||
      { echo "fuzz_$t: a finding"; tail -40 "$work/log"; failed=1; continue; }
    echo "fuzz_$t: $(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$work/log" | grep -o '[0-9]*$') executions, no finding"
  done
  return $failed
}

campaign() {
  local seconds=$1; shift
  local chosen=("$@")
  [ ${#chosen[@]} -gt 0 ] || chosen=("${targets[@]}")
  build_targets
  local total=0 found=0
  printf '%-12s %14s %8s %8s %9s\n' target executions cov ft findings
  for t in "${chosen[@]}"; do
    local work="$build/campaign/$t"
    mkdir -p "$work/corpus" "$work/findings"
    "$build/fuzz_$t" "${common[@]}" -max_len="${max_len[$t]}" -max_total_time="$seconds" \
      -artifact_prefix="$work/findings/" "$work/corpus" "$top/fuzz/seeds/$t" >"$work/log" 2>&1 || true
    local runs cov ft n
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$work/log" | tail -1 | grep -o '[0-9]*$' || echo 0)
    cov=$(grep -oE 'cov: [0-9]+' "$work/log" | tail -1 | grep -oE '[0-9]+' || echo 0)
    ft=$(grep -oE 'ft: [0-9]+' "$work/log" | tail -1 | grep -oE '[0-9]+' || echo 0)
    n=$(find "$work/findings" -type f | wc -l)
    printf '%-12s %14s %8s %8s %9s\n' "$t" "${runs:-0}" "$cov" "$ft" "$n"
    total=$((total + ${runs:-0}))
    found=$((found + n))
  done
  printf '%-12s %14s %8s %8s %9s\n' all "$total" "" "" "$found"
  [ "$found" -eq 0 ]
}

case "${1:-}" in
  build) build_targets ;;
  smoke) smoke "${2:-5}" ;;
  campaign) [ $# -ge 2 ] || { echo "usage: fuzz/run.sh campaign SECONDS [TARGET...]"; exit 2; }; shift; campaign "$@" ;;
  *) sed -n '2,15p' "$0"; exit 2 ;;
esac
