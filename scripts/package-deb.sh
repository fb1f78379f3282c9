#!/usr/bin/env bash
# Makes the Debian package of the game:
#   scripts/package-deb.sh [--test] [--build DIR]
# Installs what is missing (scripts/packages.txt), builds the game in DIR (default build-deb,
# Release, no tests) and writes DIR/packages/horotamu_<version>_<arch>.deb with CPack; its
# dependencies come from the shared libraries the program links (dpkg-shlibdeps).
# --test then installs it with apt-get, plays it once under Xvfb as a player and removes it
# again (tests/packaging/deb_test.sh; needs root).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
test=0; build="$top/build-deb"
while [ $# -gt 0 ]; do
  case $1 in
    --test) test=1;;
    --build) build=$(realpath -m "$2"); shift;;
    *) echo "usage: $0 [--test] [--build DIR]"; exit 2;;
  esac
  shift
done
started=$(date +%s)
"$top/scripts/setup.sh"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DHOROTAMU_TESTS=OFF >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target horotamu desktop_icons >/dev/null
rm -f "$build"/packages/horotamu_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/packages/horotamu_*.deb)
echo "$deb: $(du -k "$deb" | cut -f1) KiB, made in $(( $(date +%s) - started ))s"
dpkg-deb --field "$deb" Version Depends
if [ $test -eq 1 ]; then
  "$top/tests/packaging/deb_test.sh" "$deb"
fi
