# A desktop session of a test's own: an X server, a session bus, a
# notification daemon. Sourced (bash, set -euo pipefail) by the desktop
# tests; sourcing runs nothing. The test defines fail MESSAGE (print, exit 1)
# before calling these.
#
#   session_needs TOOL...   exit 77 (skipped) unless every TOOL is installed
#   session_copy DIR        a copy of the test and this file in DIR, for
#                           another user to run; prints the copy's path
#   session_begin           $work, removed at exit; pids, killed at exit
#   start_x SIZE            an Xvfb of the test's own, as DISPLAY
#   start_bus               a session bus, as DBUS_SESSION_BUS_ADDRESS
#   start_daemon            dunst, printing what it receives to
#                           $work/dunst.log; stop_daemon stops it
#   daemon_owns_name        whether a notification daemon is on the bus
#
# A test that defines on_session_end has it run at exit once the processes
# are gone, before $work is removed.

session_file="$(readlink -f "${BASH_SOURCE[0]}")"

session_needs() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed"; exit 77; }
  done
}

# The test's folder (with the files it sources) beside this file's, as in
# the tree, so the copy finds them.
session_copy() {
  local from to
  from="$(dirname "$(readlink -f "$0")")"
  to="$1/$(basename "$from")"
  mkdir -p "$to"
  cp "$session_file" "$1/"
  cp "$from"/*.sh "$to/"
  echo "$to/$(basename "$0")"
}

session_begin() {
  work="$(mktemp -d)"
  pids=()
  trap session_end EXIT
}

# At exit, whatever happened: no step may fail or change the exit status.
# Under set -e a failing command here (a daemon the test already stopped
# cannot be killed again) would end the trap there, with its own status and
# the other servers left running.
session_end() {
  set +e
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  declare -F on_session_end >/dev/null && on_session_end
  rm -rf "$work"
}

# Servers started at the same moment (other tests) can race for a number,
# and this Xvfb keeps no lock files: a number drawn at random, and the
# server ours only if it still runs once it answers; ten tries.
start_x() {
  local try x
  for try in $(seq 10); do
    export DISPLAY=":$((RANDOM % 30000 + 1000))"
    Xvfb "$DISPLAY" -nolisten tcp -noreset -screen 0 "$1" >> "$work/xvfb.log" 2>&1 &
    x=$!
    for _ in $(seq 200); do
      if xdpyinfo > /dev/null 2>&1; then
        sleep 0.3
        if kill -0 "$x" 2>/dev/null; then
          pids+=("$x")
          return 0
        fi
        break
      fi
      kill -0 "$x" 2>/dev/null || break
      sleep 0.05
    done
    echo "the X server did not answer (try $try)"
    kill "$x" 2>/dev/null || true
    wait "$x" 2>/dev/null || true
  done
  fail "no X server"
}

# No activatable services: a stopped daemon stays stopped.
start_bus() {
  cat > "$work/bus.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:path=$work/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  dbus-daemon --nofork --config-file="$work/bus.conf" > "$work/bus.log" 2>&1 &
  pids+=($!)
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"
  for _ in $(seq 100); do [ -S "$work/bus" ] && return 0; sleep 0.05; done
  fail "no session bus"
}

daemon_owns_name() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null | grep "boolean true" >/dev/null
}

# With daemon_timeout=SECONDS set, a notification shows that long (else
# dunst's own default).
dunst_pid=""
start_daemon() {
  printf '[global]\n    follow = none\n' > "$work/dunstrc"
  [ -z "${daemon_timeout:-}" ] || printf '[urgency_normal]\n    timeout = %s\n' "$daemon_timeout" >> "$work/dunstrc"
  dunst -conf "$work/dunstrc" -print >> "$work/dunst.log" 2>> "$work/dunst.err" &
  dunst_pid=$!
  pids+=("$dunst_pid")
  for _ in $(seq 200); do daemon_owns_name && return 0; sleep 0.05; done
  fail "dunst did not take the bus name"
}

stop_daemon() {
  kill "$dunst_pid" 2>/dev/null || fail "dunst had ended by itself: $(cat "$work/dunst.err")"
  wait "$dunst_pid" 2>/dev/null || true
  for _ in $(seq 200); do daemon_owns_name || return 0; sleep 0.05; done
  fail "dunst did not stop"
}
