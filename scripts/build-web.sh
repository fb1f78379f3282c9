#!/usr/bin/env bash
# Builds the game for web browsers (WebAssembly) on Debian 12 and packs it into a zip:
#   scripts/build-web.sh [--test] [--build DIR] [--libs-only]
# - installs Debian's emscripten and the native build's packages (as root; otherwise it prints
#   the apt-get line); with --test also chromium;
# - builds zlib, libpng, libogg, libvorbis, SDL2 and SDL2_image from Debian's source packages
#   (with Debian's patches) into a cache outside the work tree, HOROTAMU_WEB_CACHE (default
#   ~/.cache/horotamu-web): done once per source version, a second run reuses them. The source
#   packages are fetched with a package list of their own kept in that cache: the system's apt
#   settings are not touched;
# - builds the generators natively in DIR/native (the game files and the built-in floors), then
#   the game with emscripten in DIR/wasm;
# - writes DIR/site/ (index.html, horotamu.js, horotamu.wasm, horotamu.data with the game files,
#   the page's script and style), which any static web server can serve, and
#   DIR/packages/horotamu-<version>-web.zip.
# --test then runs tests/web/browser_test.sh on DIR/site in headless chromium.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
test=0; libs_only=0; build="$top/build-web"
while [ $# -gt 0 ]; do
  case $1 in
    --test) test=1;;
    --libs-only) libs_only=1;;
    --build) build=$(realpath -m "$2"); shift;;
    *) echo "usage: $0 [--test] [--build DIR] [--libs-only]"; exit 2;;
  esac
  shift
done
cache=${HOROTAMU_WEB_CACHE:-$HOME/.cache/horotamu-web}
prefix="$cache/prefix"
jobs=${JOBS:-2}
started=$(date +%s)
say() { printf '[%4ds] %s\n' $(( $(date +%s) - started )) "$*"; }

# emcc's optimiser runs on node and needs Debian's node modules (acorn) whichever node is first
# on PATH; its cache of the C and C++ runtime is Debian's prebuilt one.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
# CMake's checks that run a test program run it on node: without the thread option emscripten
# would add, which a newer node refuses, and without node's own fetch, which this emscripten's
# programs would take for a browser's and fail to load their .wasm with.
emulator="-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node || echo /usr/bin/node);--no-experimental-fetch"
export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-$(command -v ccache || true)}
export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-$(command -v ccache || true)}

# 1. Tools
tools=(emscripten cmake pkg-config dpkg-dev zip python3)
mapfile -t native < <(grep -v '^#' "$top/scripts/packages.txt" | grep -v '^$' | \
  grep -Ev '^(libgtest-dev|libbenchmark-dev|xvfb|xdotool|x11-apps|strace|desktop-file-utils|appstream)$')
tools+=("${native[@]}")
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ $test -eq 1 ]; then
  # A node from elsewhere may bring its own npm, which Debian's npm package would conflict with.
  command -v chromium >/dev/null || missing+=(chromium)
  command -v npm >/dev/null || missing+=(npm)
fi
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Needs, as root: apt-get install ${missing[*]}"
    exit 1
  fi
  say "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null 2>&1 || {
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  }
fi

# 2. Libraries from Debian's sources, each built once per source version.
apt_dir="$cache/apt"
mkdir -p "$cache/src" "$cache/build" "$prefix" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" \
  "$apt_dir/parts"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root")
source_lists_ready=0
source_lists() {   # the deb-src entries of the system's own archives, in the cache only
  [ $source_lists_ready -eq 0 ] || return 0
  : > "$apt_dir/sources.list"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$apt_dir/parts/debian.sources"
  fi
  if [ -f /etc/apt/sources.list ]; then
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > "$apt_dir/sources.list" || true
  fi
  say "reading the source package lists"
  apt-get "${apt_opts[@]}" update -qq >"$apt_dir/update.log" 2>&1 || { cat "$apt_dir/update.log"; exit 1; }
  source_lists_ready=1
}
build_library() {   # <source package> <cmake options...>
  local pkg=$1; shift
  local stamp version="" versions
  for stamp in "$prefix"/.built-"$pkg"-[0-9]*; do
    [ -e "$stamp" ] && return 0
  done
  for stamp in "$cache"/src/.fetched-"$pkg"-[0-9]*; do
    [ -e "$stamp" ] && version=${stamp#"$cache/src/.fetched-$pkg-"}
  done
  if [ -z "$version" ]; then
    source_lists
    # The newest version whose source can be fetched (a mirror may lack the security archive's).
    versions=$(apt-cache "${apt_opts[@]}" showsrc "$pkg" | sed -n 's/^Version: //p' | sort -Vr | uniq)
    [ -n "$versions" ] || { echo "no source package $pkg"; exit 1; }
    for v in $versions; do
      rm -rf "$cache/src/$pkg"-[0-9]* "$cache/src/${pkg}"_*
      if (cd "$cache/src" && apt-get "${apt_opts[@]}" source -qq "$pkg=$v" >"$cache/src/$pkg.log" 2>&1); then
        version=$v; touch "$cache/src/.fetched-$pkg-$v"; break
      fi
    done
    [ -n "$version" ] || { cat "$cache/src/$pkg.log"; echo "apt-get source $pkg failed"; exit 1; }
  fi
  say "building $pkg $version"
  local dir; dir=$(find "$cache/src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | sort | tail -1)
  rm -rf "$cache/build/$pkg"
  if [ "$pkg" = zlib ]; then
    # zlib's CMake file builds its shared and static library under one name, which clash where
    # there are no shared libraries; its own configure script builds the static one alone.
    cp -r "$dir" "$cache/build/$pkg"
    (cd "$cache/build/$pkg" && nice -n 10 emconfigure ./configure --static --prefix="$prefix" \
       && nice -n 10 emmake make -j"$jobs" libz.a && emmake make install) >"$cache/build/$pkg.log" 2>&1 \
      || { tail -30 "$cache/build/$pkg.log"; echo "building $pkg failed: $cache/build/$pkg.log"; exit 1; }
  else
    nice -n 10 emcmake cmake -S "$dir" -B "$cache/build/$pkg" -DCMAKE_BUILD_TYPE=Release "$emulator" \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
      -DBUILD_SHARED_LIBS=OFF "$@" >"$cache/build/$pkg.log" 2>&1 \
      && nice -n 10 cmake --build "$cache/build/$pkg" -j"$jobs" >>"$cache/build/$pkg.log" 2>&1 \
      && cmake --install "$cache/build/$pkg" >>"$cache/build/$pkg.log" 2>&1 \
      || { tail -30 "$cache/build/$pkg.log"; echo "building $pkg failed: $cache/build/$pkg.log"; exit 1; }
  fi
  touch "$prefix/.built-$pkg-$version"
}
lib_started=$(date +%s)
build_library zlib
build_library libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"
build_library libogg -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
build_library libvorbis -DBUILD_TESTING=OFF
build_library libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_HAPTIC=OFF \
  -DSDL_POWER=OFF -DSDL_SENSOR=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_HIDAPI=OFF
build_library libsdl2-image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_BACKEND_STB=OFF \
  -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
  -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
  -DSDL2IMAGE_XV=OFF -DPNG_PNG_INCLUDE_DIR="$prefix/include" -DPNG_LIBRARY="$prefix/lib/libpng16.a" \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"
say "libraries ready in $prefix ($(( $(date +%s) - lib_started ))s)"
[ $libs_only -eq 0 ] || exit 0

# 3. The generators, natively: the game files, the built-in floors, and the runner whose run of
#    floor 1 the browser test compares with.
native_build="$build/native"
game_started=$(date +%s); mkdir -p "$build"
say "building the game files and floors in $native_build"
nice -n 10 cmake -S "$top" -B "$native_build" -DCMAKE_BUILD_TYPE=Release -DHOROTAMU_TESTS=OFF \
  >"$build/native-configure.log" 2>&1 || { tail -30 "$build/native-configure.log"; exit 1; }
nice -n 10 cmake --build "$native_build" -j"$jobs" --target game_assets run >"$build/native-build.log" 2>&1 \
  || { grep -E "error|Error" "$build/native-build.log" | head -30; echo "see $build/native-build.log"; exit 1; }

# 4. The game for the browser, and the site.
wasm_build="$build/wasm"; site="$build/site"
say "building the game for the browser in $wasm_build"
nice -n 10 emcmake cmake -S "$top/web" -B "$wasm_build" -DCMAKE_BUILD_TYPE=Release "$emulator" \
  -DHOROTAMU_WEB_PREFIX="$prefix" -DHOROTAMU_NATIVE_BUILD="$native_build" -DHOROTAMU_SITE_DIR="$site" \
  >"$build/wasm-configure.log" 2>&1 || { tail -30 "$build/wasm-configure.log"; exit 1; }
nice -n 10 cmake --build "$wasm_build" -j"$jobs" >"$build/wasm-build.log" 2>&1 \
  || { grep -E "error|Error" "$build/wasm-build.log" | head -30; echo "see $build/wasm-build.log"; exit 1; }
version=$(sed -n 's/^set(HOROTAMU_VERSION "\([^"]*\)").*/\1/p' "$top/packaging/CMakeLists.txt")
zip="$build/packages/horotamu-$version-web.zip"
mkdir -p "$build/packages"; rm -f "$zip"
site_files=(index.html page.js page.css icon.png horotamu.js horotamu.wasm horotamu.data)
(cd "$site" && zip -q -9 "$zip" "${site_files[@]}")
# What a visitor downloads: each file as a server sends it compressed (gzip -9), and as it is.
raw=0; packed=0
for f in "${site_files[@]}"; do
  raw=$(( raw + $(stat -c %s "$site/$f") )); packed=$(( packed + $(gzip -9c "$site/$f" | wc -c) ))
done
say "game built ($(( $(date +%s) - game_started ))s): $site, $((raw / 1024)) KiB to download," \
  "$((packed / 1024)) KiB compressed; $zip $(du -k "$zip" | cut -f1) KiB"

if [ $test -eq 1 ]; then
  bash "$top/tests/web/browser_test.sh" "$site" "$native_build"
fi
say "done"
