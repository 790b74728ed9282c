#!/usr/bin/env bash
# The real window under Xvfb: its minimum size holds against a resize from
# outside, and however it is closed (a window destroyed by another client,
# a killed connection, SIGTERM) Corevia exits with status 0. With no
# display at all it says so and exits 1.
#
#   window_test.sh PATH/TO/corevia
set -euo pipefail
corevia="$(readlink -f "$1")"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed"; exit 77; }
done
work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; cat "$work/corevia.log" 2>/dev/null || true; exit 1; }

exec 3> "$work/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1080x1920x24 > "$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
# The number is out before the server answers; a busy machine shows the gap.
for _ in $(seq 200); do xdotool getdisplaygeometry > /dev/null 2>&1 && break; sleep 0.05; done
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

echo "== SIGTERM"
kill -TERM "$app"
ends_well SIGTERM

echo "== destroyed by another client"
start
xdotool windowclose "$window"
ends_well windowclose

echo "== its connection killed"
start
xdotool windowkill "$window"
ends_well windowkill

echo "== no display: a clear message and status 1, not a window nobody sees"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$corevia" > "$work/nodisplay.log" 2>&1 || status=$?
[ "$status" = 1 ] || fail "no display: exit status $status"
grep -q "no display" "$work/nodisplay.log" || fail "no display: $(cat "$work/nodisplay.log")"

echo "window test: 5 passed, 0 failed"
