#!/usr/bin/env bash
# Whatever request SDL's display connection makes last, on a window that
# is gone, the process ends with status 0.
#
#   last_request_test.sh PATH/TO/x11_last_request
set -euo pipefail
probe="$(readlink -f "$1")"
source "$(dirname "$0")/../session.sh"
session_needs Xvfb xdpyinfo
session_begin
fail() { echo "FAIL: $*"; exit 1; }
start_x 640x480x24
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
