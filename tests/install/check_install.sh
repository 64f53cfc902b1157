#!/usr/bin/env bash
# Stages `cmake --install` into a temporary folder and checks what a packager would: every file in
# its place, icons of the size their folder says, and the desktop entry and metainfo valid.
set -euo pipefail
build="$1"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
root="$stage/usr"
fail=0
need() { [ -s "$1" ] || { echo "missing or empty: ${1#$stage}"; fail=1; }; }
need "$root/bin/korvalin"
need "$root/share/applications/net.korvalin.Korvalin.desktop"
need "$root/share/metainfo/net.korvalin.Korvalin.metainfo.xml"
need "$root/share/man/man6/korvalin.6"
for n in 16 24 32 48 64 128 256 512; do
  icon="$root/share/icons/hicolor/${n}x${n}/apps/net.korvalin.Korvalin.png"
  need "$icon"
  [ -s "$icon" ] || continue
  # The PNG header holds the width and height as big-endian numbers at bytes 16 and 20.
  w=$(od -An -tu1 -j16 -N4 "$icon" | awk '{print $1*16777216+$2*65536+$3*256+$4}')
  h=$(od -An -tu1 -j20 -N4 "$icon" | awk '{print $1*16777216+$2*65536+$3*256+$4}')
  [ "$w" = "$n" ] && [ "$h" = "$n" ] || { echo "icon ${n}x${n} is ${w}x${h}"; fail=1; }
done
"$root/bin/korvalin" --version | grep -qx "korvalin [0-9.]*" || { echo "--version says something else"; fail=1; }
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/share/applications/net.korvalin.Korvalin.desktop" || fail=1
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$root/share/metainfo/net.korvalin.Korvalin.metainfo.xml" || fail=1
fi
[ $fail -eq 0 ] && echo "install: every file in place and valid"
exit $fail
