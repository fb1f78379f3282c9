#!/usr/bin/env bash
# Builds the Windows game (64-bit) on Debian 12 and packs it into a zip:
#   scripts/build-windows.sh [--test] [--build DIR]
# - installs Debian's mingw-w64 compilers, Wine and the tools it needs (as root; otherwise it
#   prints the apt-get line); while a library is still to be built it also adds deb-src entries
#   for `apt-get source` (/etc/apt/sources.list.d/horotamu-deb-src.sources) and removes that
#   file again when it ends (apt forgets the source lists at the next `apt-get update`);
# - builds zlib, libpng, libogg, libvorbis, SDL2 and SDL2_image from Debian's source packages
#   (with Debian's patches) into a cache outside the work tree, HOROTAMU_WIN_CACHE (default
#   ~/.cache/horotamu-win): done once per source version, a second run reuses them;
# - cross-builds the game and the headless runner in DIR (default build-win); the build's own
#   generators (game files, floors, icons) run under Wine;
# - writes DIR/packages/horotamu-<version>-windows-x64.zip: horotamu.exe, its DLLs, game_files
#   and HOW-TO-PLAY.txt.
# --test then runs tests/packaging/windows_test.sh on the result (the runner clears floor 1 by
# its replay under Wine; the game reaches its title under Xvfb + Wine and quits on Escape).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
test=0; build="$top/build-win"
while [ $# -gt 0 ]; do
  case $1 in
    --test) test=1;;
    --build) build=$(realpath -m "$2"); shift;;
    *) echo "usage: $0 [--test] [--build DIR]"; exit 2;;
  esac
  shift
done
cache=${HOROTAMU_WIN_CACHE:-$HOME/.cache/horotamu-win}
prefix="$cache/prefix"
jobs=${JOBS:-$(nproc)}
triple=x86_64-w64-mingw32
started=$(date +%s)
say() { printf '[%4ds] %s\n' $(( $(date +%s) - started )) "$*"; }

# 1. Tools
tools=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 cmake
       pkg-config dpkg-dev zip xvfb xdotool x11-apps imagemagick)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
srclist=/etc/apt/sources.list.d/horotamu-deb-src.sources
libraries=(zlib libpng1.6 libogg libvorbis libsdl2 libsdl2-image)
unbuilt=0
for pkg in "${libraries[@]}"; do compgen -G "$prefix/.built-$pkg-*" >/dev/null || unbuilt=1; done
need_src=0
if [ $unbuilt -eq 1 ]; then
  grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ || grep -qs '^deb-src' /etc/apt/sources.list || need_src=1
fi
if [ ${#missing[@]} -gt 0 ] || [ $need_src -eq 1 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Needs, as root: apt-get install ${missing[*]}; and deb-src entries (the deb lines of"
    echo "/etc/apt/sources.list.d/debian.sources with 'Types: deb-src', in $srclist)."
    exit 1
  fi
  if [ $need_src -eq 1 ]; then
    # The same archives as the binary packages, for their sources; the file goes when this
    # script ends, however it ends.
    [ -f /etc/apt/sources.list.d/debian.sources ] || srclist=/etc/apt/sources.list.d/horotamu-deb-src.list
    trap 'rm -f "$srclist"' EXIT
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$srclist"
    else
      grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > "$srclist"
    fi
  fi
  say "installing ${missing[*]:-nothing}; updating the package lists"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  [ ${#missing[@]} -eq 0 ] || apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEPREFIX=${WINEPREFIX:-$cache/wine}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="   # no Mono or Gecko installer prompts
export HOROTAMU_WIN_PREFIX="$prefix"
toolchain="$top/packaging/windows/mingw-w64.cmake"

# 2. Libraries from Debian's sources, each built once per source version.
mkdir -p "$cache/src" "$cache/build" "$prefix"
build_library() {   # <source package> <cmake options...>
  local pkg=$1; shift
  # The newest version whose source can be fetched (a mirror may lack the security archive's).
  local versions version="" stamp
  versions=$( (apt-cache showsrc "$pkg" 2>/dev/null || true) | sed -n 's/^Version: //p' | sort -Vr | uniq)
  if [ -z "$versions" ]; then
    # No source lists (they went with the deb-src file): the build already in the cache serves.
    compgen -G "$prefix/.built-$pkg-*" >/dev/null && return 0
    echo "no source package $pkg (deb-src entries missing?)"; exit 1
  fi
  for v in $versions; do
    [ -f "$prefix/.built-$pkg-$v" ] && return 0
  done
  for v in $versions; do
    if [ -f "$cache/src/.fetched-$pkg-$v" ]; then version=$v; break; fi
  done
  if [ -z "$version" ]; then
    for v in $versions; do
      rm -rf "$cache/src/$pkg"-[0-9]*
      if (cd "$cache/src" && apt-get source -qq "$pkg=$v" >"$cache/src/$pkg.log" 2>&1); then
        version=$v; touch "$cache/src/.fetched-$pkg-$v"; break
      fi
    done
    [ -n "$version" ] || { cat "$cache/src/$pkg.log"; echo "apt-get source $pkg failed"; exit 1; }
  fi
  stamp="$prefix/.built-$pkg-$version"
  say "building $pkg $version"
  local dir; dir=$(find "$cache/src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | sort | tail -1)
  if [ "$pkg" = zlib ] && [ ! -f "$dir/win32/zlib1.rc" ]; then
    # Debian's zlib source has no win32/ folder: zlib1.dll gets a plain version resource.
    local zv=${version#*:}; zv=${zv%%.dfsg*}
    mkdir -p "$dir/win32"
    printf '%s\n' '#include <winver.h>' "1 VERSIONINFO FILEVERSION ${zv//./,},0 FILETYPE VFT_DLL" \
      'BEGIN BLOCK "StringFileInfo" BEGIN BLOCK "040904B0" BEGIN' \
      "VALUE \"FileDescription\", \"zlib data compression library\" VALUE \"FileVersion\", \"$zv\"" \
      'VALUE "OriginalFilename", "zlib1.dll" END END' \
      'BLOCK "VarFileInfo" BEGIN VALUE "Translation", 0x0409, 1200 END END' > "$dir/win32/zlib1.rc"
  fi
  if [ "$pkg" = libogg ] || [ "$pkg" = libvorbis ]; then
    # Upstream's .def files are for MSVC: a bare LIBRARY line is a syntax error to GNU ld, and
    # "LIBRARY ogg" names a DLL (ogg.dll) other than the one built (libogg.dll).
    sed -i '/^LIBRARY/d' "$dir"/win32/*.def
  fi
  rm -rf "$cache/build/$pkg"
  nice -n 10 cmake -S "$dir" -B "$cache/build/$pkg" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=ON "$@" >"$cache/build/$pkg.log" 2>&1 \
    && nice -n 10 cmake --build "$cache/build/$pkg" -j"$jobs" >>"$cache/build/$pkg.log" 2>&1 \
    && cmake --install "$cache/build/$pkg" >>"$cache/build/$pkg.log" 2>&1 \
    || { tail -30 "$cache/build/$pkg.log"; echo "building $pkg failed: $cache/build/$pkg.log"; exit 1; }
  touch "$stamp"
}
lib_started=$(date +%s)
build_library zlib -DZLIB_BUILD_EXAMPLES=OFF
build_library libpng1.6 -DPNG_SHARED=ON -DPNG_STATIC=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_ROOT="$prefix" -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libzlib.dll.a"
build_library libogg -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
build_library libvorbis -DBUILD_TESTING=OFF
build_library libsdl2 -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL_TESTS=OFF
build_library libsdl2-image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_BACKEND_WIC=OFF -DSDL2IMAGE_BACKEND_STB=OFF \
  -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
  -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
  -DSDL2IMAGE_XV=OFF
say "libraries ready in $prefix ($(( $(date +%s) - lib_started ))s)"
# Every program here has its own main(), without SDL's wrapper (SDL2main), and the console tools
# stay console programs: the window subsystem is asked for by the game alone.
sed -i 's/ -mwindows//; s/ -lSDL2main//g; s/ -Dmain=SDL_main//' "$prefix/lib/pkgconfig/sdl2.pc"

# 3. The game, its runner and the zip. The build's own programs run under Wine and need the DLLs.
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig:$prefix/share/pkgconfig"
export PKG_CONFIG_PATH=""
export WINEPATH="Z:${prefix//\//\\}\\bin;Z:\\usr\\$triple\\lib"
game_started=$(date +%s); mkdir -p "$build"
"$wine" wineboot -i >/dev/null 2>&1 || true   # the Wine prefix, made once before the build uses it
nice -n 10 cmake -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DHOROTAMU_TESTS=OFF -DHOROTAMU_WIN_DLL_DIRS="$prefix/bin;/usr/$triple/lib" >"$build/configure.log" 2>&1 \
  || { tail -30 "$build/configure.log"; exit 1; }
say "building the game in $build"
nice -n 10 cmake --build "$build" -j"$jobs" --target horotamu run desktop_icons >"$build/build.log" 2>&1 \
  || { grep -E "error|Error" "$build/build.log" | head -30; echo "see $build/build.log"; exit 1; }
(cd "$build" && cpack -G ZIP >"$build/cpack.log" 2>&1) || { tail -20 "$build/cpack.log"; exit 1; }
zip=$(ls -t "$build"/packages/horotamu-*-windows-x64.zip | head -1)
say "game built ($(( $(date +%s) - game_started ))s): $zip, $(du -k "$zip" | cut -f1) KiB"
unzip -l "$zip" | awk 'NR > 3 && $4 !~ /game_files\/./ {print "  " $4}' | grep -v '^  $' || true

if [ $test -eq 1 ]; then
  "$top/tests/packaging/windows_test.sh" "$zip" "$build/run.exe"
fi
say "done"
