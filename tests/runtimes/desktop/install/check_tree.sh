#!/usr/bin/env bash
# Installs the build into a fresh folder (cmake --install with DESTDIR) and
# checks the tree: every file a desktop needs, the icon sizes, the desktop
# entry and the AppStream metainfo through their validators.
#
#   check_tree.sh BUILD_DIR OUT_DIR
set -euo pipefail
build="$1"
out="$2"
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed"; exit 77; }
done
rm -rf "$out"
DESTDIR="$out" cmake --install "$build" --prefix /usr >/dev/null
tree="$out/usr"
fail() { echo "FAIL: $*"; exit 1; }

id=com.example.Corevia
for f in bin/corevia bin/corevia-remind; do [ -x "$tree/$f" ] || fail "no $f"; done
for f in share/corevia/assets/deployment.ini share/corevia/assets/images/icon-0.svg \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg \
         share/man/man1/corevia.1.gz share/man/man1/corevia-remind.1.gz \
         share/doc/corevia/copyright share/doc/corevia/changelog.gz; do
  [ -f "$tree/$f" ] || fail "no $f"
done
# Every picture the app draws comes along.
[ "$(ls "$tree/share/corevia/assets/images" | wc -l)" -ge 60 ] || fail "assets missing"
for size in 16 24 32 48 64 128 256 512; do
  png="$tree/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  # The PNG header's width and height, big-endian at bytes 16 and 20.
  dims="$(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')"
  [ "$dims" = "${size}x${size}" ] || fail "${size}x${size} icon is $dims"
done

desktop-file-validate "$tree/share/applications/$id.desktop"
grep -qx "Exec=corevia" "$tree/share/applications/$id.desktop" || fail "Exec"
grep -qx "Icon=$id" "$tree/share/applications/$id.desktop" || fail "Icon"
appstreamcli validate --no-net --explain "$tree/share/metainfo/$id.metainfo.xml"
# The banner and the full-screen sponsor message, declared and said.
grep -q '<content_attribute id="money-advertising">moderate</content_attribute>' \
  "$tree/share/metainfo/$id.metainfo.xml" || fail "no money-advertising rating"
grep -q "shows sponsor messages" "$tree/share/metainfo/$id.metainfo.xml" || fail "the description hides the sponsor messages"
# The programs keep no path of the building machine: the source tree's
# assets are for the build tree alone.
source_dir="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")"
for f in bin/corevia bin/corevia-remind; do
  if grep -qaF "$source_dir" "$tree/$f"; then fail "$f holds the source path $source_dir"; fi
done
appstreamcli validate-tree --no-net --explain "$out"
echo "install tree: 1 passed, 0 failed"
