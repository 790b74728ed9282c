#!/usr/bin/env bash
# corevia-remind as it runs on a desktop with no systemd user manager,
# against a real D-Bus session bus and a real notification daemon (dunst
# under Xvfb): the waiter that --arm leaves, a full disk, install paths
# with every special character. Run as root, the disk is a small tmpfs;
# as anyone else that part is skipped.
#
#   remind_waiter_test.sh PATH/TO/corevia-remind
#
# COREVIA_LEAD_SECONDS: how far ahead the waited reminder lies (default 3).
# COREVIA_QUICK_LOOK_REMIND: a build of the same program whose waiter looks
# at the book every COREVIA_QUICK_LOOK_SECONDS instead of every minute; the
# full-disk waiter is then watched past three of its looks, not one minute's.
set -euo pipefail
remind_built="$(readlink -f "$1")"
lead="${COREVIA_LEAD_SECONDS:-3}"
source "$(dirname "$0")/../session.sh"
source "$(dirname "$0")/reminders.sh"
session_needs dbus-daemon dbus-send dunst dunstctl Xvfb xdpyinfo

session_begin
mounted=""
on_session_end() { [ -z "$mounted" ] || umount "$mounted" 2>/dev/null; }
fail() { echo "FAIL: $*"; echo "--- daemon log"; grep -E "^	(summary|body):" "$work/dunst.log" 2>/dev/null || true; exit 1; }

reminders_begin "$remind_built"

start_x 640x480x24
start_bus

# No user manager in this session.
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" \
  XDG_STATE_HOME="$work/state" HOME="$work/home"

daemon_timeout=2
start_daemon

ends_within() { # PID SECONDS
  for _ in $(seq $(($2 * 20))); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.05; done
  return 1
}

echo "== --arm with no user manager leaves a waiter, which delivers on time"
mark
printf '%s\n' "$lead Right on time." "7200 Later on." | write_book
due_at=$(( $(date +%s) + lead ))
"$remind" --arm &
armed=$!
pids+=("$armed")
sleep 1
kill -0 "$armed" 2>/dev/null || fail "--arm left no process waiting"
[ -f "$entry" ] || fail "no autostart entry for the next login"
for _ in $(seq $(( (lead + 10) * 10 ))); do [ "$(since)" -ge 1 ] && break; sleep 0.1; done
[ "$(since)" = 1 ] || fail "the waiter did not deliver ($(since) notifications)"
late=$(( $(date +%s) - due_at ))
grep -q "^	body: 'Right on time.'" "$work/dunst.log" || fail "wrong text"
grep -q "Right on time" "$book" && fail "the delivered reminder is still in the file"
kill -0 "$armed" 2>/dev/null || fail "the waiter ended with a reminder pending"
echo "delivered ${late} s after its time, by the waiter --arm left"
kill "$armed" 2>/dev/null || true; wait "$armed" 2>/dev/null || true

echo "== a second --arm beside a waiter ends at once"
printf '%s\n' "7200 Later on." | write_book
"$remind" --wait &
waiter=$!
pids+=("$waiter")
sleep 0.5
timeout 10 "$remind" --arm || fail "the second --arm failed or hung"
kill -0 "$waiter" 2>/dev/null || fail "the first waiter ended"
kill "$waiter" 2>/dev/null || true; wait "$waiter" 2>/dev/null || true

if [ -n "${COREVIA_SILENT_SERVICE:-}" ]; then
  echo "== a service that takes the name and never answers does not keep Corevia out"
  stop_daemon
  "$COREVIA_SILENT_SERVICE" > "$work/silent.out" &
  silent=$!
  pids+=("$silent")
  for _ in $(seq 100); do grep -q owned "$work/silent.out" && break; sleep 0.05; done
  grep -q owned "$work/silent.out" || fail "the silent service did not take the name"
  printf '%s\n' "-60 Nobody answers." | write_book
  "$remind" --once 2> /dev/null &
  once=$!
  pids+=("$once")
  sleep 1
  kill -0 "$once" 2>/dev/null || fail "the delivery did not wait for the service"
  start=$(date +%s%N)
  flock -w 20 "$work/data/corevia/corevia.lock" true || fail "the folder lock was held for 20 s"
  took=$(( ($(date +%s%N) - start) / 1000000 ))
  [ "$took" -le 3000 ] || fail "Corevia was kept out for ${took} ms"
  echo "the folder lock was free ${took} ms after asking, while the delivery waits"
  kill "$silent" 2>/dev/null || true; wait "$silent" 2>/dev/null || true
  kill "$once" 2>/dev/null || true; wait "$once" 2>/dev/null || true
  # The bus lets go of the silent service's name after it has gone.
  for _ in $(seq 200); do daemon_owns_name || break; sleep 0.05; done
  start_daemon
fi

if [ "$(id -u)" -eq 0 ]; then
  echo "== a full disk: shown once, not again, though it cannot leave the file"
  full="$work/full"
  mkdir -p "$full"
  mount -t tmpfs -o size=64k tmpfs "$full"
  mounted="$full"
  mkdir -p "$full/data/corevia" "$full/state"
  printf '%s\n' "-60 Stuck on a full disk." | write_book "$full/data/corevia/reminders.txt"
  cp "$full/data/corevia/reminders.txt" "$work/before.txt"
  dd if=/dev/zero of="$full/filler" bs=1k count=128 2>/dev/null || true
  mark
  # The state file on a disk that has room: each run knows what was shown.
  XDG_DATA_HOME="$full/data" "$remind" --once 2> "$work/once.err" || fail "first delivery failed"
  XDG_DATA_HOME="$full/data" "$remind" --once 2>> "$work/once.err" || fail "second run failed"
  [ "$(since)" = 1 ] || fail "two runs on a full disk showed $(since) notifications"
  cmp -s "$full/data/corevia/reminders.txt" "$work/before.txt" || fail "the book changed on a full disk"
  grep -q "not shown again" "$work/once.err" || fail "nothing said: $(cat "$work/once.err")"
  # The state file on the full disk too: the waiter remembers in memory.
  rm -rf "$work/state"
  mark
  looker="$remind" look_wait=70  # past the waiter's next look at the book
  if [ -n "${COREVIA_QUICK_LOOK_REMIND:-}" ]; then
    mkdir -p "$work/quick"
    cp "$COREVIA_QUICK_LOOK_REMIND" "$work/quick/corevia-remind"
    looker="$work/quick/corevia-remind" look_wait=$(( 3 * ${COREVIA_QUICK_LOOK_SECONDS:-60} + 1 ))
  fi
  look_wait="${COREVIA_FULL_DISK_WAIT:-$look_wait}"
  XDG_DATA_HOME="$full/data" XDG_STATE_HOME="$full/state" "$looker" --wait 2> /dev/null &
  waiter=$!
  pids+=("$waiter")
  sleep "$look_wait"
  [ "$(since)" = 1 ] || fail "the waiter on a full disk showed $(since) notifications in $look_wait s"
  kill "$waiter" 2>/dev/null || true; wait "$waiter" 2>/dev/null || true
  umount "$full"; mounted=""
fi

echo "== a reminder that timed out into the history is still listened to, until the service goes"
dunstctl close-all
mark
printf '%s\n' "-60 From the history." | write_book
"$remind" 2> /dev/null &
listener=$!
pids+=("$listener")
for _ in $(seq 100); do [ "$(since)" = 1 ] && break; sleep 0.05; done
[ "$(since)" = 1 ] || fail "the reminder was not shown"
sleep 4  # it times out into the history
kill -0 "$listener" 2>/dev/null || fail "the listener ended when the reminder timed out"
stop_daemon
ends_within "$listener" 10 || fail "the listener outlived the notification service"
wait "$listener" 2>/dev/null || true
start_daemon

echo "== the rest-end notice: a click brings Corevia forward"
dunstctl close-all
rm -f "$work/opened"
mark
"$remind" --notice "Rest is over" &
notice=$!
pids+=("$notice")
for _ in $(seq 100); do [ "$(since)" = 1 ] && break; sleep 0.05; done
[ "$(since)" = 1 ] || fail "the notice was not shown"
click_opens || fail "a click on the notice opened nothing"
ends_within "$notice" 10 || fail "the notice's process outlived the notice"
status=0; wait "$notice" || status=$?
[ "$status" = 0 ] || fail "the notice ended with status $status"

echo "== with a user manager, each delivery arms the timer for the next reminder, in UTC"
mgr="$work/mgr"
mkdir -p "$mgr/run/systemd" "$mgr/bin" "$mgr/config"
# The manager's private socket says one runs; systemctl notes what it is told.
python3 -c 'import socket, sys; s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1])' "$mgr/run/systemd/private"
printf '#!/bin/sh\necho "$*" >> "%s/systemctl.log"\n' "$mgr" > "$mgr/bin/systemctl"
chmod +x "$mgr/bin/systemctl"
mark
printf '%s\n' "-60 Due now." "86400 Tomorrow." | write_book
next_utc="$(date -u -d "@$(( $(date +%s) + 86400 ))" '+%Y-%m-%d %H:%M')"
PATH="$mgr/bin:$PATH" XDG_RUNTIME_DIR="$mgr/run" XDG_CONFIG_HOME="$mgr/config" "$remind" --once ||
  fail "delivery with a user manager failed"
[ "$(since)" = 1 ] || fail "the due reminder was not shown"
timer="$mgr/config/systemd/user/corevia-remind.timer"
grep -q "^OnCalendar=$next_utc:[0-9][0-9] UTC\$" "$timer" || fail "the timer is not armed for the next one: $(grep OnCalendar "$timer")"
grep -qx "\-\-user restart corevia-remind.timer" "$mgr/systemctl.log" || fail "the timer was not restarted: $(cat "$mgr/systemctl.log")"
if command -v systemd-analyze > /dev/null; then
  systemd-analyze calendar "$(sed -n 's/^OnCalendar=//p' "$timer")" | grep "Next elapse: never" >/dev/null && fail "the timer never elapses"
fi

echo "== install paths with special characters: the entry is valid and runs this program"
dunstctl close-all
printf '%s\n' "7200 Later on." | write_book
checked=0
for c in ' ' '%' '\' '"' "'" '$' '`' ';' '&' '#' '=' '%%' '%u' '\\' '\$'; do
  dir="$work/inst/a${c}b/bin"
  mkdir -p "$dir"
  cp "$remind_built" "$dir/corevia-remind"
  rm -f "$entry"
  "$dir/corevia-remind" --arm &
  armed=$!
  for _ in $(seq 100); do [ -f "$entry" ] && break; sleep 0.05; done
  kill "$armed" 2>/dev/null || true; wait "$armed" 2>/dev/null || true
  [ -f "$entry" ] || fail "[$c] no autostart entry"
  if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$entry" > "$work/validate" 2>&1 || fail "[$c] invalid entry: $(cat "$work/validate")"
  fi
  if command -v gio > /dev/null; then
    # What GLib starts from the entry: a stand-in at the program's path.
    printf '#!/bin/sh\nprintf "%%s|%%s\\n" "$0" "$*" > "%s/launched"\n' "$work" > "$dir/corevia-remind"
    rm -f "$work/launched"
    gio launch "$entry" 2> "$work/gio.err" || fail "[$c] GLib refuses the entry: $(cat "$work/gio.err") $(grep Exec= "$entry")"
    for _ in $(seq 100); do [ -s "$work/launched" ] && break; sleep 0.05; done
    [ "$(cat "$work/launched" 2>/dev/null)" = "$dir/corevia-remind|--wait" ] ||
      fail "[$c] GLib started <$(cat "$work/launched" 2>/dev/null)> from $(grep Exec= "$entry")"
  fi
  checked=$((checked + 1))
done
echo "$checked install paths checked"

echo "remind waiter test: passed"
