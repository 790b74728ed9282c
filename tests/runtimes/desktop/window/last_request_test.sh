#!/usr/bin/env bash
# Whatever request SDL's display connection makes last, on a window that
# is gone, the process ends with status 0.
#
#   last_request_test.sh PATH/TO/x11_last_request
set -euo pipefail
probe="$(readlink -f "$1")"
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb not installed"; exit 77; }
work="$(mktemp -d)"
x=""
trap '[ -n "$x" ] && kill "$x" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
exec 3> "$work/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 640x480x24 > "$work/xvfb.log" 2>&1 &
x=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
for _ in $(seq 200); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.05; done
failed=0
for kind in own other; do
  for round in 1 2 3; do
    status=0
    "$probe" "$kind" > "$work/out" 2>&1 || status=$?
    if [ "$status" != 0 ]; then
      echo "FAIL: $kind (round $round): exit status $status"; cat "$work/out"; failed=1; break
    fi
  done
done
[ "$failed" = 0 ] || exit 1
echo "last request test: 2 passed, 0 failed"
