#!/usr/bin/env bash
# corevia-remind with Corevia not running, against a real D-Bus session bus
# and a real notification daemon (dunst under Xvfb, printing each
# notification it receives). Run as root, it runs once more as an
# unprivileged user (setpriv), as on a user's machine.
#
#   remind_daemon_test.sh PATH/TO/corevia-remind [INSTALLED_PREFIX]
#
# With an installed tree's prefix, its corevia-remind must find the icon in
# PREFIX/share/corevia/assets, from its own path.
set -euo pipefail
remind="$(readlink -f "$1")"
installed="${2:+$(readlink -f "$2")}"
source "$(dirname "$0")/../session.sh"
source "$(dirname "$0")/reminders.sh"
session_needs dbus-daemon dbus-send dunst dunstctl Xvfb xdpyinfo

if [ "$(id -u)" -eq 0 ] && [ -z "${COREVIA_AS_USER:-}" ]; then
  COREVIA_AS_USER=root bash "$0" "$@"
  echo "== again as an unprivileged user"
  # The program is copied where that user may run it.
  shared="$(mktemp -d)"
  trap 'rm -rf "$shared"' EXIT
  cp "$remind" "$shared/corevia-remind"
  copy="$(session_copy "$shared")"
  chmod -R a+rX "$shared"
  COREVIA_AS_USER=1 setpriv --reuid=65534 --regid=65534 --clear-groups \
    env -i PATH="$PATH" HOME=/nonexistent COREVIA_AS_USER=1 bash "$copy" "$shared/corevia-remind"
  exit 0
fi

session_begin
fail() { echo "FAIL: $*"; echo "--- daemon log"; cat "$work/dunst.log" 2>/dev/null || true; exit 1; }

reminders_begin "$remind"
start_x 640x480x24
start_bus

# No user manager in this session: the autostart entry is the wake-up.
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" HOME="$work/home"

daemon_timeout=2
start_daemon

echo "== a due reminder reaches the daemon; the later one waits in the file"
mark
printf '%s\n' "-3600 Every sit-up counts." "172800 Two days on." | write_book
"$remind" --once || fail "delivery failed"
[ "$(since)" = 1 ] || fail "expected one notification, got $(since)"
grep -q "^	body: 'Every sit-up counts.'" "$work/dunst.log" || fail "wrong text"
grep -q "^	appname: 'Corevia'" "$work/dunst.log" || fail "wrong app name"
grep -q "^	desktop_entry: 'com.example.Corevia'" "$work/dunst.log" || fail "no desktop entry hint"
grep -q "Every sit-up counts" "$book" && fail "delivered reminder still in the file"
grep -q "Two days on" "$book" || fail "pending reminder lost"
[ -f "$entry" ] || fail "no autostart entry while a reminder is pending"
grep -qx "Exec=\"$remind\" --wait" "$entry" || fail "autostart entry: $(cat "$entry")"

if [ -n "$installed" ]; then
  echo "== the installed corevia-remind finds its assets beside itself"
  mark
  printf '%s\n' "-60 Installed." | write_book
  "$installed/bin/corevia-remind" --once || fail "installed delivery failed"
  grep -q "^	icon: '$installed/share/corevia/assets/images/icon-0.svg'" "$work/dunst.log" ||
    fail "the installed program's icon is not its own: $(grep "^	icon:" "$work/dunst.log" | tail -1)"
  [ "$(since)" = 1 ] || fail "installed: $(since) notifications"
fi

echo "== with the daemon stopped the reminder stays, and arrives once it is back"
stop_daemon
printf '%s\n' "-60 Back at it <b>&</b> on." | write_book
cp "$book" "$work/before.txt"
if "$remind" --once 2> "$work/remind.err"; then fail "delivery to a stopped daemon succeeded"; fi
cmp -s "$book" "$work/before.txt" || fail "the file changed although nothing was shown"
[ -f "$entry" ] || fail "no wake-up arranged for the retry"
start_daemon
mark
"$remind" --once || fail "retry failed"
[ "$(since)" = 1 ] || fail "the retried reminder did not arrive"
# Plain text: markup in a saying reaches the daemon escaped.
grep -q "^	body: 'Back at it &lt;b&gt;&amp;&lt;/b&gt; on.'" "$work/dunst.log" || fail "wrong retried text"
grep -q "Back at it" "$book" && fail "retried reminder still in the file"
[ -f "$entry" ] && fail "autostart entry left with nothing pending"

echo "== three due reminders arrive as one; so do five thousand"
mark
printf '%s\n' "-7200 First." "-3600 Second." "-60 Third." | write_book
"$remind" --once || fail "delivery failed"
[ "$(since)" = 1 ] || fail "three due made $(since) notifications"
grep -q "^	body: 'Third.'" "$work/dunst.log" || fail "not the latest text"
for i in $(seq 5000); do echo "-$((i + 60)) Saying $i."; done | write_book
mark
start=$(date +%s%N)
"$remind" --once || fail "delivery failed"
took=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$(since)" = 1 ] || fail "five thousand due made $(since) notifications"
[ "$(grep -c . "$book")" = 1 ] || fail "the file still holds reminders"
echo "five thousand due: one notification in ${took} ms"

echo "== while Corevia runs, only its own helper delivers"
mark
printf '%s\n' "-60 Corevia is open." | write_book
cp "$book" "$work/before.txt"
exec 4<> "$work/data/corevia/corevia.lock"
flock -n 4 || fail "cannot stand in for Corevia's lock"
"$remind" --once || fail "a run beside Corevia failed"
cmp -s "$book" "$work/before.txt" || fail "the file changed while Corevia held it"
[ "$(since)" = 0 ] || fail "delivered behind Corevia's back"
# The helper listens for a click while its notification lives (in the
# history too): it ends once the notification is dismissed.
"$remind" --for-app 3>&4 &
helper=$!
pids+=("$helper")
for _ in $(seq 200); do [ "$(since)" = 1 ] && break; sleep 0.05; done
[ "$(since)" = 1 ] || fail "the app's helper did not deliver"
flock -n 4 || fail "the helper took Corevia's lock from it"
dunstctl close-all
for _ in $(seq 200); do kill -0 "$helper" 2>/dev/null || break; sleep 0.05; done
status=0
wait "$helper" || status=$?
[ "$status" = 0 ] || fail "the app's helper failed: status $status"
grep -q "Corevia is open" "$book" && fail "the app's helper left the reminder"
if "$remind" --for-app 3< /dev/null 2>/dev/null; then fail "--for-app without the lock ran"; fi
exec 4>&-

echo "== a FIFO in place of the file hangs nothing and is left alone"
rm -f "$book"
mkfifo "$book"
timeout 10 "$remind" --once || { [ $? = 124 ] && fail "hung on a FIFO"; }
[ -p "$book" ] || fail "the FIFO was replaced"
rm -f "$book"

echo "== the waiter shows a reminder when it falls due, and a click opens Corevia"
dunstctl close-all  # so the click lands on this one
mark
printf '%s\n' "2 Right on time." | write_book
"$remind" --wait &
waiter=$!
pids+=("$waiter")
for _ in $(seq 200); do [ "$(since)" = 1 ] && break; sleep 0.05; done
[ "$(since)" = 1 ] || fail "the waiter did not deliver"
grep -q "^	body: 'Right on time.'" "$work/dunst.log" || fail "wrong waited text"
click_opens || fail "the click did not open Corevia"
for _ in $(seq 200); do kill -0 "$waiter" 2>/dev/null || break; sleep 0.05; done
kill -0 "$waiter" 2>/dev/null && fail "the waiter did not end with nothing pending"
[ -f "$entry" ] && fail "autostart entry left with nothing pending"

echo "== a passing notice: shown, kept out of the history, the book untouched"
mark
printf '%s\n' "3600 Later." | write_book
cp "$book" "$work/before.txt"
"$remind" --notice "Rest is over" || fail "notice not shown"
for _ in $(seq 100); do [ "$(since)" = 1 ] && break; sleep 0.05; done
[ "$(since)" = 1 ] || fail "the notice did not arrive"
grep -q "^	summary: 'Rest is over'" "$work/dunst.log" || fail "wrong notice"
tail -n 30 "$work/dunst.log" | grep "^	transient: 1" >/dev/null || fail "the notice is not transient"
cmp -s "$book" "$work/before.txt" || fail "the notice changed the book"
stop_daemon
if "$remind" --notice "Rest is over" 2>/dev/null; then fail "a notice to a stopped daemon succeeded"; fi

echo "remind daemon test: 8 passed, 0 failed"
