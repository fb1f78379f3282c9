#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOROTAMU_TESTS=OFF >/dev/null
cmake --build "$top/build" --target horotamu -j"$(nproc)"
exec "$top/build/horotamu"
