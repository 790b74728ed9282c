#!/usr/bin/env bash
# Packs the build into its Debian package (CPack) and checks it: lintian
# with no errors, the programs under /usr/bin with the assets under
# /usr/share/corevia, and the dependencies dpkg-shlibdeps found.
#
#   check_deb.sh BUILD_DIR OUT_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
out="$2"
command -v lintian >/dev/null || { echo "SKIP: lintian not installed"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >/dev/null
deb="$(ls "$out"/corevia_*.deb)"
dpkg-deb -c "$deb" > "$out/contents"
for f in ./usr/bin/corevia ./usr/bin/corevia-remind ./usr/share/corevia/assets/deployment.ini \
         ./usr/share/applications/com.example.Corevia.desktop; do
  grep -q " $f\$" "$out/contents" || fail "$f not in the package"
done
depends="$(dpkg-deb -f "$deb" Depends)"
for d in fonts-dejavu-core libsdl2-2.0-0 libnotify4; do
  case "$depends" in *"$d"*) ;; *) fail "does not depend on $d: $depends" ;; esac
done
recommends="$(dpkg-deb -f "$deb" Recommends)"
case "$recommends" in *xdg-utils*) ;; *) fail "does not recommend xdg-utils: $recommends" ;; esac
case "$recommends" in *"notification-daemon |"*dunst*) ;; *) fail "does not recommend a notification daemon: $recommends" ;; esac
# grep reads to the end: under pipefail, grep -q leaving early can kill the
# writer with SIGPIPE and fail the pipeline.
dpkg-deb -f "$deb" Description | grep "sponsor messages" >/dev/null || fail "the description hides the sponsor messages"
lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1 | grep -v "root privileges" || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian found errors"
echo "package: 1 passed, 0 failed"
