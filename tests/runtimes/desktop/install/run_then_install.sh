#!/usr/bin/env bash
# A new user's road: a copy of the source tree, `tools/run` (here without
# a display, so the window does not stay open), then `cmake --install`.
# Everything the app calls must be there and the install must succeed.
# Slow (a whole release build), so not part of ctest.
#
#   run_then_install.sh [SOURCE_DIR]
set -euo pipefail
src="$(readlink -f "${1:-$(dirname "${BASH_SOURCE[0]}")/../../../..}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree"
(cd "$src" && git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf -) |
  tar -xf - -C "$work/tree"
cd "$work/tree"
env -u DISPLAY -u WAYLAND_DISPLAY CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-6}" \
  tools/run > "$work/run.log" 2>&1 || true
grep -q "no display" "$work/run.log" || { echo "FAIL: tools/run did not get to the window"; tail -20 "$work/run.log"; exit 1; }
[ -x build/release/corevia-remind ] || { echo "FAIL: tools/run left corevia-remind unbuilt"; exit 1; }
cmake --install build/release --prefix "$work/prefix" > "$work/install.log" 2>&1 ||
  { echo "FAIL: cmake --install after tools/run"; tail -5 "$work/install.log"; exit 1; }
[ -x "$work/prefix/bin/corevia-remind" ] || { echo "FAIL: corevia-remind not installed"; exit 1; }
echo "run then install: passed"
