#!/usr/bin/env bash
# The start-up question as a first start shows it, in the locales a player may have:
#   question_test.sh <build dir>
# For each case the program (a copy, with game_files beside it and no settings yet) is started
# under Xvfb; the question must come up as it does in the UTF-8 locale, where SDL can draw every
# word (a box whose Japanese cannot be drawn in the locale's codeset comes up smaller: without its
# Japanese lines, its buttons squashed), and answered No (Escape) the game must open its
# 640 x 480 window. (That Yes gives full screen is tested on the headless host: Xvfb has no
# window manager to make a window full screen.)
# The screenshots stay in OUT_DIR (default a temporary folder): <case>/question.png, window.png.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d); trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
out=${OUT_DIR:-$work/out}
fail() { echo "FAIL: $*"; exit 1; }
# The UTF-8 box holds five lines and the buttons: taller than this in the X core fonts SDL draws
# with (the box with only its two English lines is 105 pixels tall).
min_height=150

#  case name     locale variables (none: the POSIX locale)
cases=(
  "utf8         LANG=C.UTF-8"
  "posix        -"
  "c-over-utf8  LANG=C.UTF-8,LC_ALL=C"
)
reference=""
for c in "${cases[@]}"; do
  read -r name locale <<<"$c"
  dir="$work/$name"; mkdir -p "$dir"
  cp "$build/horotamu" "$dir/"
  ln -s "$build/game_files" "$dir/game_files"
  # Nothing of the caller's locale comes through: only what the case names.
  unset_locale=($(env | sed -n 's/^\(LANG\|LANGUAGE\|LC_[A-Z_]*\)=.*/-u \1/p'))
  vars=(); [ "$locale" = - ] || IFS=, read -r -a vars <<<"$locale"
  ANSWER=Escape "$here/start_window.sh" "$out/$name" \
    env "${unset_locale[@]}" HOME="$work" "${vars[@]}" "$dir/horotamu" >"$work/$name.log" 2>&1 \
    || { cat "$work/$name.log"; fail "$name: the game"; }
  grep -q "asked the full-screen question: yes" "$work/$name.log" || { cat "$work/$name.log"; fail "$name: no question"; }
  size=$(cat "$out/$name/question.size")
  if [ -z "$reference" ]; then
    reference=$size
    [ "${size#*x}" -ge $min_height ] || fail "$name: the question is $size, too small to hold its words"
  fi
  [ "$size" = "$reference" ] || fail "$name: the question is $size, not $reference as in the UTF-8 locale"
  window=$(sed -n 's/^window Geometry://p' "$work/$name.log" | head -1)
  [ "$window" = 640x480 ] || { cat "$work/$name.log"; fail "$name: answered No, the window is $window, not 640x480"; }
  echo "$name: question $size; window $window"
done
echo "question test passed; screenshots in $out"
