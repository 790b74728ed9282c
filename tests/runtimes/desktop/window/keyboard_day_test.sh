#!/usr/bin/env bash
# A first training day in the real window by the keyboard alone: Tab and
# Shift+Tab move the focus ring, Return and space press the focused button,
# digits and Return answer the fitness test. The day must be on disk at the
# end. With COREVIA_SHOTS=DIR, screenshots of the ring are kept there.
#
#   keyboard_day_test.sh PATH/TO/corevia
set -euo pipefail
corevia="$(readlink -f "$1")"
source "$(dirname "$0")/../session.sh"
session_needs Xvfb xdotool xdpyinfo xwd xwdtopnm pnmtopng
session_begin
fail() { echo "FAIL: $*"; cat "$work/corevia.log" 2>/dev/null || true; exit 1; }

start_x 720x1080x24

mkdir -p "$work/data" "$work/config" "$work/run"
chmod 700 "$work/run"
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
export SDL_AUDIODRIVER=dummy
save="$work/data/corevia/savedata.ini"

"$corevia" > "$work/corevia.log" 2>&1 &
pids+=($!)
window=""
for _ in $(seq 200); do
  window="$(xdotool search --name '^Corevia$' 2>/dev/null | head -n1 || true)"
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || fail "no window"
sleep 1.5
xdotool windowfocus --sync "$window" 2>/dev/null || true

# Each key waits past the next screen's input lock (half a second).
key() { xdotool key --window "$window" "$@"; sleep 0.8; }
shot() {
  [ -n "${COREVIA_SHOTS:-}" ] || return 0
  mkdir -p "$COREVIA_SHOTS"
  xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng > "$COREVIA_SHOTS/$1.png"
}

key Tab; shot main_menu_focus             # Start Training
key Return; sleep 0.5                     # the fitness test
key 2; key 1; key Return                  # 21: Hard
shot overview_focus                       # the ring on Start Today
key Return                                # set 1
key Tab; shot set_focus_done; key Return  # Done
shot rest_focus; key space                # Continue
key Tab; key Return                       # set 2: Done
key Return                                # Continue
key shift+Tab; key Return                 # set 3: Done
shot feedback_focus
key Tab; shot feedback_focus_just_right; key Return  # Just Right
key Return; sleep 0.5                     # Continue: the records
shot records_focus

grep -qx 'Total=48' "$save" || fail "Total is not 48: $(cat "$save" 2>/dev/null)"
grep -qx 'Day=1' "$save" || fail "no day logged: $(cat "$save")"
grep -qx '0=48' "$save" || fail "no day total: $(cat "$save")"
echo "PASS: a first day by the keyboard alone"
