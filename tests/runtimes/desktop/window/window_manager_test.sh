#!/usr/bin/env bash
# The real window as a user has it: under a window manager (openbox), with
# a session bus and a notification daemon (dunst), run as an ordinary user.
# A training day is started from the keyboard; the rest ends while another
# window is in front, so the window must ask for attention and the daemon
# must hear "Rest is over". A second launch brings the first window in
# front of another and ends with status 0 (where the first cannot be asked,
# it tells the user in a box), the window manager keeps the minimum size,
# and closing from the title bar ends Corevia with status 0 and the set
# kept on disk.
#
#   window_manager_test.sh PATH/TO/corevia
#
# corevia-remind and the assets are found beside corevia, as in the build
# tree. Run as root, the test runs itself again as nobody (setpriv).
set -euo pipefail
corevia="$(readlink -f "$1")"
source "$(dirname "$0")/../session.sh"
session_needs Xvfb xdpyinfo xdotool openbox wmctrl xprop xmessage dbus-daemon dbus-send dunst

if [ "$(id -u)" -eq 0 ]; then
  # The programs and their assets are copied where that user may read them.
  shared="$(mktemp -d)"
  trap 'rm -rf "$shared"' EXIT
  bin="$(dirname "$corevia")"
  mkdir -p "$shared/bin"
  cp "$corevia" "$bin/corevia-remind" "$shared/bin/"
  assets="$(readlink -f "$bin/assets" 2>/dev/null || true)"
  [ -d "$assets" ] || assets="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../../assets" && pwd)"
  cp -r "$assets" "$shared/bin/assets"
  copy="$(session_copy "$shared")"
  chmod -R a+rX "$shared"
  # A sanitized build keeps its options.
  setpriv --reuid=65534 --regid=65534 --clear-groups \
    env -i PATH="$PATH" HOME=/nonexistent COREVIA_SHOTS="${COREVIA_SHOTS:-}" ASAN_OPTIONS="${ASAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
    bash "$copy" "$shared/bin/corevia"
  exit 0
fi

session_begin
fail() {
  echo "FAIL: $*"
  for f in corevia.log second.log dunst.log openbox.log xvfb.log; do
    [ -s "$work/$f" ] && { echo "--- $f"; cat "$work/$f"; }
  done
  exit 1
}

mkdir -p "$work/run" "$work/data" "$work/config" "$work/home"
chmod 700 "$work/run"
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
export HOME="$work/home" SDL_AUDIODRIVER=dummy
save="$work/data/corevia/savedata.ini"

start_x 1080x1920x24
start_bus

for _ in 1 2 3; do
  openbox >> "$work/openbox.log" 2>&1 &
  wm=$!
  pids+=("$wm")
  for _ in $(seq 200); do
    wmctrl -m > /dev/null 2>&1 && break 2
    kill -0 "$wm" 2>/dev/null || break  # it gave up: start it again
    sleep 0.05
  done
done
wmctrl -m > /dev/null 2>&1 || fail "openbox did not start"

start_daemon

# The windows called Corevia, one id a line.
windows() { xdotool search --name '^Corevia$' 2>/dev/null || true; }
# The first window whose name matches $1, other than $2, once there is one
# (up to 10 s).
wait_window() {
  local found
  for _ in $(seq 200); do
    found="$(xdotool search --name "$1" 2>/dev/null | grep -vx "${2:-none}" | head -n1 || true)"
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.05
  done
  return 1
}
geometry() { xdotool getwindowgeometry "$1" | awk '/Geometry/ { split($2, a, "x"); print a[1], a[2] }'; }
key() { xdotool key --window "$window" "$@"; sleep 1; }

"$corevia" > "$work/corevia.log" 2>&1 &
app=$!
pids+=("$app")
window="$(wait_window '^Corevia$')" || fail "no window"
sleep 1  # past the main menu's first frames, as a user would be

echo "== the window manager keeps the minimum size"
xdotool windowsize "$window" 100 100
sleep 0.5
read -r w h < <(geometry "$window")
[ "$w" -ge 320 ] && [ "$h" -ge 480 ] || fail "window is ${w}x${h}"
xdotool windowsize "$window" 600 900
sleep 0.5

active() { xprop -root _NET_ACTIVE_WINDOW | awk '{ print $NF }'; }
shot() { [ -n "${COREVIA_SHOTS:-}" ] && xwd -root -silent > "$COREVIA_SHOTS/$1.xwd" || true; }

echo "== a second launch brings the first window in front and ends"
xmessage -name front -geometry 500x400+80+500 "a window in front" > /dev/null 2>&1 &
pids+=($!)
front="$(wait_window '^front$')" || fail "no window in front"
timeout 5 xdotool windowactivate --sync "$front" 2>/dev/null || true
sleep 0.5
[ "$(( $(active) ))" = "$front" ] || fail "the other window is not in front"
shot second-before
status=0
timeout 10 "$corevia" > "$work/second.log" 2>&1 || status=$?
[ "$status" = 0 ] || fail "the second launch ended with status $status"
for _ in $(seq 100); do [ "$(( $(active) ))" = "$window" ] && break; sleep 0.05; done
[ "$(( $(active) ))" = "$window" ] || fail "the first window did not come forward (active: $(active))"
sleep 0.5
shot second-after
[ "$(windows | wc -l)" = 1 ] || fail "windows called Corevia: $(windows | wc -l)"
kill -0 "$app" 2>/dev/null || fail "the first Corevia ended"

echo "== where the first cannot be asked, a second launch tells the user and leaves the first alone"
rm -f "$work/data/corevia/corevia.sock"
"$corevia" > "$work/second.log" 2>&1 &
second=$!
pids+=("$second")
box="$(wait_window '^Corevia$' "$window")" || fail "the second launch showed nothing"
sleep 0.5
wmctrl -i -c "$box"  # the box's own close button
for _ in $(seq 100); do kill -0 "$second" 2>/dev/null || break; sleep 0.05; done
kill -0 "$second" 2>/dev/null && fail "the second launch is still running"
status=0
wait "$second" || status=$?
[ "$status" = 0 ] || fail "the second launch ended with status $status"
kill -0 "$app" 2>/dev/null || fail "the first Corevia ended"
[ "$(windows | wc -l)" = 1 ] || fail "windows called Corevia: $(windows | wc -l)"

echo "== a rest that ends behind another window asks for attention"
timeout 5 xdotool windowactivate --sync "$window" 2>/dev/null || true
sleep 0.3
key Return          # Start Training: a new user gets the fitness test
key 1 2 Return      # twelve sit-ups
key Return          # Start Today
key Return          # the first set done: the rest begins
set_line="$(grep -i "^total=[1-9]" "$save" 2>/dev/null || true)"
[ -n "$set_line" ] || fail "no set was saved: $(cat "$save" 2>/dev/null)"
xmessage -name other "another window" > /dev/null 2>&1 &
pids+=($!)
other="$(wait_window '^other$')" || fail "no other window"
timeout 5 xdotool windowactivate --sync "$other" 2>/dev/null || true
sleep 0.3
xprop -id "$window" _NET_WM_STATE | grep DEMANDS_ATTENTION >/dev/null && fail "attention asked before the rest ended"
attention=""
for i in $(seq 150); do  # the first rest is 60 s
  if xprop -id "$window" _NET_WM_STATE | grep _NET_WM_STATE_DEMANDS_ATTENTION >/dev/null; then attention=$i; break; fi
  sleep 1
done
[ -n "$attention" ] || fail "the window never asked for attention"
xprop -id "$window" WM_HINTS | grep "urgency hint" >/dev/null || fail "no urgency hint"
for _ in $(seq 100); do grep -q "^	summary: 'Rest is over'" "$work/dunst.log" && break; sleep 0.1; done
grep -q "^	summary: 'Rest is over'" "$work/dunst.log" || fail "the daemon did not hear the rest end"
echo "attention asked ${attention} s after the other window came in front"

echo "== closed from the title bar"
place() { xdotool getwindowgeometry "$1" | awk '/Position/ { p = $2 } /Geometry/ { print p, $2 }'; }
xdotool windowmove "$window" 150 250
sleep 0.5
closed_at="$(place "$window")"
wmctrl -i -c "$window"
for _ in $(seq 200); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
kill -0 "$app" 2>/dev/null && fail "still running after the close"
status=0
wait "$app" || status=$?
[ "$status" = 0 ] || fail "exit status $status"
grep -qxF "$set_line" "$save" || fail "the set ($set_line) is not on disk: $(cat "$save")"

echo "== started again, the window is where it was closed, framed by the window manager"
"$corevia" > "$work/corevia.log" 2>&1 &
app=$!
pids+=("$app")
window="$(wait_window '^Corevia$')" || fail "no window the second time"
sleep 1.5
[ "$(place "$window")" = "$closed_at" ] || fail "closed at $closed_at, back at $(place "$window")"
wmctrl -i -c "$window"
for _ in $(seq 200); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done

echo "window manager test: 6 passed, 0 failed"
