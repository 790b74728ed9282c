#!/usr/bin/env bash
# session.sh's exit handler: a test's own status is its exit status however
# its processes ended, and nothing it started or made outlives it.
#
#   session_test.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
failed=0

# NAME, the status the test must end with, and its body (after
# session_begin, with a process still running in pids and one gone).
while IFS='|' read -r name want body; do
  [ -n "$name" ] || continue
  status=0
  bash -c '
    set -euo pipefail
    source "$1/session.sh"
    fail() { echo "FAIL: $*"; exit 1; }
    session_begin
    echo "$work" > "$2/work"
    sleep 0 & gone=$!; pids+=("$gone"); wait "$gone"
    sleep 300 & pids+=($!); echo $! > "$2/running"
    # Signalled between its fork and its exec, a child can miss the signal
    # and sleep on: the cases start once it is sleep, as servers that answer are.
    until [ "$(cat /proc/$!/comm 2>/dev/null)" = sleep ]; do sleep 0.01; done
    dunst_pid=$gone
    eval "$3"' _ "$here" "$out" "$body" > "$out/log" 2>&1 || status=$?
  problem=""
  [ "$status" = "$want" ] || problem="exit status $status, not $want"
  [ ! -e "$(cat "$out/work")" ] || problem="$problem; \$work left behind"
  ! kill -0 "$(cat "$out/running")" 2>/dev/null || problem="$problem; a process left running"
  if [ -n "$problem" ]; then
    echo "FAIL: $name: ${problem#; }"; sed 's/^/  | /' "$out/log"; failed=$((failed + 1))
  fi
done <<'CASES'
passes|0|echo "8 passed, 0 failed"
passes, its end hook failing last|0|on_session_end() { false; }; echo passed
passes, having stopped its processes itself|0|for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done; echo passed
fails|1|fail "as it should"
fails at a command, under set -e|1|false; echo "not reached"
ends with its own status|3|exit 3
CASES

[ "$failed" = 0 ] || exit 1
echo "session test: 6 passed, 0 failed"
