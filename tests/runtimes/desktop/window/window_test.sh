#!/usr/bin/env bash
# The real window under Xvfb: its minimum size holds against a resize from
# outside, it comes back where it was (onto the screen when that shrank),
# F1 shows About, the data folder's lock holds when its file or
# the whole folder is removed, and however it is closed (a window destroyed by another client,
# a killed connection, SIGTERM) Corevia exits with status 0. With no
# display at all it says so and exits 1.
#
#   window_test.sh PATH/TO/corevia
set -euo pipefail
corevia="$(readlink -f "$1")"
source "$(dirname "$0")/../session.sh"
session_needs Xvfb xdpyinfo xdotool
session_begin
fail() {
  echo "FAIL: $*"
  cat "$work/corevia.log" 2>/dev/null || true
  [ -s "$work/xvfb.log" ] && { echo "--- xvfb.log (DISPLAY=$DISPLAY)"; tail -20 "$work/xvfb.log"; }
  exit 1
}

start_x 1080x1920x24
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" HOME="$work" SDL_AUDIODRIVER=dummy

app=""
window=""
start() {
  "$corevia" > "$work/corevia.log" 2>&1 &
  app=$!
  for _ in $(seq 200); do
    window="$(xdotool search --name '^Corevia$' 2>/dev/null | head -n1 || true)"
    if [ -n "$window" ]; then
      sleep 0.3  # past its first frames, as a user would be
      return 0
    fi
    sleep 0.05
  done
  fail "no window"
}
# Waits for Corevia to end and checks its exit status is 0.
ends_well() {
  for _ in $(seq 200); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$app" 2>/dev/null && fail "$1: still running"
  local status=0
  wait "$app" || status=$?
  [ "$status" = 0 ] || fail "$1: exit status $status"
}

echo "== the minimum size holds"
start
xdotool windowsize "$window" 100 100
sleep 0.5
read -r w h < <(xdotool getwindowgeometry "$window" | awk '/Geometry/ { split($2, a, "x"); print a[1], a[2] }')
[ "$w" -ge 320 ] && [ "$h" -ge 480 ] || fail "window is ${w}x${h}"

about_box() { xwininfo -root -tree 2>/dev/null | awk '/"About Corevia"/ { print $1; exit }'; }
echo "== F1 shows About over the window; Return closes it"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key F1
about=""
for _ in $(seq 200); do
  # The desktop's own box: xdotool's search does not list it.
  about="$(about_box)"
  [ -n "$about" ] && break
  sleep 0.05
done
[ -n "$about" ] || fail "F1 showed no About box"
if [ -n "${COREVIA_SHOTS:-}" ]; then xwd -root -silent > "$COREVIA_SHOTS/about.xwd"; fi
xdotool windowfocus --sync "$about" 2>/dev/null || true
xdotool key Return
for _ in $(seq 200); do [ -n "$(about_box)" ] || break; sleep 0.05; done
[ -n "$(about_box)" ] && fail "Return left the About box open"
kill -0 "$app" 2>/dev/null || fail "Corevia ended with the About box"

lock="$work/data/corevia/corevia.lock"
held() { ! flock -n "$lock" true 2>/dev/null; }
one_window() {
  status=0
  timeout 10 "$corevia" > "$work/second.log" 2>&1 || status=$?
  [ "$status" = 0 ] || fail "$1: the second start ended with status $status"
  [ "$(xdotool search --name '^Corevia$' 2>/dev/null | wc -l)" = 1 ] || fail "$1: a second window"
  kill -0 "$app" 2>/dev/null || fail "$1: the first Corevia ended"
}
echo "== the lock file removed: taken again, still one window"
held || fail "the lock is not held"
rm -f "$lock"
for _ in $(seq 100); do [ -e "$lock" ] && held && break; sleep 0.05; done
held || fail "the removed lock was not taken again"
grep -q "corevia.lock was removed" "$work/corevia.log" || fail "nothing said of the removed lock"
one_window "lock removed"

echo "== the data folder removed: said, made again, locked, still one window"
rm -rf "$work/data/corevia"
for _ in $(seq 100); do [ -e "$lock" ] && held && break; sleep 0.05; done
held || fail "the removed folder's lock was not taken again"
grep -q "the data folder .* was removed" "$work/corevia.log" || fail "nothing said of the removed folder"
[ "$(stat -c %a "$work/data/corevia")" = 700 ] || fail "the folder was made again as $(stat -c %a "$work/data/corevia")"
one_window "folder removed"

echo "== SIGTERM"
kill -TERM "$app"
ends_well SIGTERM

geometry_of() { # x y w h of the window
  xdotool getwindowgeometry "$1" | awk '/Position/ { split($2, p, ","); x = p[1]; y = p[2] }
    /Geometry/ { split($2, g, "x"); print x, y, g[1], g[2] }'
}
echo "== the window comes back where it was, at its size"
start
xdotool windowmove --sync "$window" 300 200 2>/dev/null || xdotool windowmove "$window" 300 200
xdotool windowsize --sync "$window" 400 640 2>/dev/null || xdotool windowsize "$window" 400 640
sleep 0.5
read -r x0 y0 w0 h0 < <(geometry_of "$window")
kill -TERM "$app"
ends_well "closed to be remembered"
[ -f "$work/.local/state/corevia/window" ] || fail "no place kept in the state folder"
start
read -r x y w h < <(geometry_of "$window")
[ "$x $y $w $h" = "$x0 $y0 $w0 $h0" ] || fail "came back at $x,$y ${w}x$h, not $x0,$y0 ${w0}x$h0"
xdotool windowmove "$window" 900 1500
sleep 0.5
kill -TERM "$app"
ends_well "closed far down the large screen"

echo "== on a smaller screen, a place it no longer shows is brought back onto it"
large="$DISPLAY"
start_x 800x600x24
start
read -r x y w h < <(geometry_of "$window")
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 800 ] && [ $((y + h)) -le 600 ] ||
  fail "on an 800x600 screen the window is at $x,$y ${w}x$h"
kill -TERM "$app"
ends_well "the smaller screen"
export DISPLAY="$large"

echo "== destroyed by another client"
start
xdotool windowclose "$window"
ends_well windowclose

echo "== its connection killed"
start
xdotool windowkill "$window"
ends_well windowkill

echo "== --version and --help answer, status 0, no window"
for option in --version --help; do
  status=0
  timeout 10 "$corevia" "$option" > "$work/answer.txt" 2>&1 || status=$?
  [ "$status" = 0 ] || fail "$option: exit status $status"
  [ -z "$(xdotool search --name '^Corevia$' 2>/dev/null || true)" ] || fail "$option opened a window"
done
grep -Eqx "Corevia [0-9]+\.[0-9]+\.[0-9]+" <(timeout 10 "$corevia" --version) || fail "--version: $(timeout 10 "$corevia" --version)"
timeout 10 "$corevia" --help | grep "^usage: corevia" >/dev/null || fail "--help: $(cat "$work/answer.txt")"

echo "== no display: a clear message and status 1, not a window nobody sees"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$corevia" > "$work/nodisplay.log" 2>&1 || status=$?
[ "$status" = 1 ] || fail "no display: exit status $status"
grep -q "no display" "$work/nodisplay.log" || fail "no display: $(cat "$work/nodisplay.log")"

echo "window test: 11 passed, 0 failed"
