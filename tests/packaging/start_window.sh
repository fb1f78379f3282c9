#!/usr/bin/env bash
# Starts the game as a player would, on an X display of its own (Xvfb), and ends it with Escape:
#   start_window.sh <out dir> <command...>
# On a first start the game asks whether to go full screen: the question is photographed
# (<out dir>/question.png, its window's size in question.size) and answered with ANSWER, a key
# (default Escape: No). Then the game window must appear with its title, a screenshot is taken
# once the title screen has been drawn (<out dir>/window.png, or .xwd without ImageMagick's
# convert), Escape is pressed and the program must end by itself with status 0. WAIT_SECONDS
# (default 60) bounds each wait: Wine's first start is slow.
set -euo pipefail
out=$1; shift
mkdir -p "$out"
wait_for=${WAIT_SECONDS:-60}

pid=""; xvfb=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  pid=""; xvfb=""
}
trap cleanup EXIT

# A display of its own, and the game on it.
start() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$out/display" 2>"$out/xvfb.log" & xvfb=$!
  display=""
  for _ in $(seq 100); do display=$(cat "$out/display"); [ -n "$display" ] && break; sleep 0.2; done
  [ -n "$display" ] || { echo "Xvfb did not start"; cat "$out/xvfb.log"; exit 1; }
  export DISPLAY=":$display"
  # The number is written when the server listens; wait until it also answers a client, so a
  # loaded machine cannot start the game on a display that is not serving yet.
  for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  SDL_AUDIODRIVER=dummy "$@" >"$out/stdout.log" 2>"$out/stderr.log" & pid=$!
}
start "$@"
# Now and then a fresh Xvfb that has answered xdotool still refuses the game's first connection
# (seen a few times in a hundred starts on a virtual machine): the game then rightly says it found
# no display and ends at once. That is the server's start, not the game: start both again, twice
# at most, and say so.
for attempt in 1 2; do
  sleep 1
  kill -0 "$pid" 2>/dev/null || ! grep -q "no display" "$out/stderr.log" || {
    echo "the new X server refused the game's first connection: starting both again"
    cleanup; start "$@"; continue; }
  break
done

# The window whose name is exactly $1 (or, with a second argument "prefix", begins with $1), or
# nothing.
find_window() {
  local w name
  # (this xdotool matches no name outside ASCII: every window is listed and compared)
  for w in $( (xdotool search --onlyvisible --classname ''; xdotool search --onlyvisible --name '') 2>/dev/null | sort -u); do
    name=$(xdotool getwindowname "$w" 2>/dev/null) || continue
    if [ "$name" = "$1" ] || { [ "${2:-}" = prefix ] && [ "${name#"$1"}" != "$name" ]; }; then
      echo "$w"; return 0
    fi
  done
  return 0
}

# The whole screen as <out dir>/$1.png (or .xwd without ImageMagick's convert; the first convert
# on the PATH may be another program of that name).
screenshot() {
  local c
  xwd -root -silent > "$out/$1.xwd"
  for c in convert /usr/bin/convert; do
    command -v "$c" >/dev/null || continue
    if "$c" "xwd:$out/$1.xwd" "$out/$1.png" 2>/dev/null; then rm "$out/$1.xwd"; return 0; fi
    rm -f "$out/$1.png"
  done
  return 0
}

game=""; asked=0
for _ in $(seq $((wait_for * 5))); do
  kill -0 "$pid" 2>/dev/null || {
    echo "the game ended before its window appeared"; cat "$out/stderr.log"; cat "$out/xvfb.log"; pid=""; exit 1; }
  question=$(find_window "スクリーン設定" prefix)
  if [ -n "$question" ] && [ $asked -eq 0 ]; then
    asked=1
    sleep 1
    xdotool getwindowgeometry "$question" 2>/dev/null | sed -n 's/ *Geometry: *//p' > "$out/question.size"
    screenshot question
    xdotool windowactivate --sync "$question" 2>/dev/null || xdotool windowfocus "$question" 2>/dev/null || true
    xdotool key "${ANSWER:-Escape}"
  fi
  game=$(find_window "ホロタムの館")
  [ -n "$game" ] && break
  sleep 0.2
done
[ -n "$game" ] || { echo "no game window"; for w in $(xdotool search --classname '' 2>/dev/null); do xdotool getwindowname "$w"; done; exit 1; }
echo "asked the full-screen question: $([ $asked -eq 1 ] && echo yes || echo no)"

# The loading pass takes a few frames; the title is up well within three seconds. The window is
# looked up again then: the first one found may have been replaced since.
sleep "${TITLE_SECONDS:-3}"
game=$(find_window "ホロタムの館")
[ -n "$game" ] || { echo "the game window went away"; exit 1; }
echo "window $(xdotool getwindowgeometry "$game" 2>/dev/null | grep Geometry | tr -d ' ')"
screenshot window

xdotool windowactivate --sync "$game" 2>/dev/null || xdotool windowfocus "$game" 2>/dev/null || true
xdotool key Escape
for _ in $(seq $((wait_for * 10))); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then echo "Escape did not end the game"; exit 1; fi
status=0; wait "$pid" || status=$?
pid=""
[ $status -eq 0 ] || { echo "the game ended with status $status"; cat "$out/stderr.log"; exit 1; }
echo "ended on Escape"
