#!/usr/bin/env bash
# The solver with two threads under ThreadSanitizer: a build of the solver alone in build-tsan/
# (it reads the game files of the normal build), then a small floor solved with --threads 2.
# Each clear starts the fanfare from a worker thread, so the kit's sound calls are reached from
# both threads at once; any data race is a failure.
#   tests/robustness/tsan_solve.sh GAME_FILES_ROOT      (the folder holding game_files/)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
root=${1:?usage: tsan_solve.sh GAME_FILES_ROOT}
build="$top/build-tsan"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOROTAMU_TESTS=OFF -DHOROTAMU_SOLVER_ONLY=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" "${launcher[@]}" >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target solve
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}"
for floor in spring_up clock_pit; do
  "$build/solve" --user-map "$top/tests/solve/floors/$floor.txt" --out "$out/$floor.replay" --threads 2 \
    --time-limit 60 --root "$root" --user "$out" >"$out/$floor.log" 2>&1 ||
    { cat "$out/$floor.log"; echo "tsan_solve: $floor failed (status $?)"; exit 1; }
  [ -s "$out/$floor.replay" ] || { cat "$out/$floor.log"; echo "tsan_solve: no replay for $floor"; exit 1; }
  echo "tsan_solve: $floor solved with two threads, no data race"
done
