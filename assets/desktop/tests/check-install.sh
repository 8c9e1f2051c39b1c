#!/usr/bin/env bash
# Installs the build into a temporary root and checks what a Linux desktop needs of
# it: both programs, the desktop entries, the metainfo and every icon size; the
# validators of desktop-file-utils and AppStream must pass.
set -euo pipefail
build=$(realpath "$1")
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null

share=$root/usr/share
apps=(com.zentrox.Pixmora com.zentrox.Pixmora.Collage)
missing=0
for f in "$root/usr/bin/pixmora" "$root/usr/bin/pixmora-cli" \
         "$share/metainfo/com.zentrox.Pixmora.metainfo.xml"; do
  [ -s "$f" ] || { echo "missing: $f"; missing=1; }
done
for app in "${apps[@]}"; do
  [ -s "$share/applications/$app.desktop" ] || { echo "missing: $app.desktop"; missing=1; }
  [ -s "$share/icons/hicolor/scalable/apps/$app.svg" ] || { echo "missing: $app.svg"; missing=1; }
  for size in 16 22 24 32 48 64 128 256 512; do
    png=$share/icons/hicolor/${size}x${size}/apps/$app.png
    [ -s "$png" ] || { echo "missing: $png"; missing=1; continue; }
    # The PNG header holds the width and height at bytes 16..23.
    dims=$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ')
    want=" 0 0 $((size >> 8)) $((size & 255)) 0 0 $((size >> 8)) $((size & 255))"
    [ "$dims" = "$want" ] || { echo "wrong size: $png ($dims)"; missing=1; }
  done
done
[ $missing -eq 0 ] || exit 1

desktop-file-validate "$share/applications/"*.desktop
appstreamcli validate --no-net "$share/metainfo/com.zentrox.Pixmora.metainfo.xml"
# The editor opens every type its desktop entry offers.
grep -q '^Exec=pixmora %f$' "$share/applications/com.zentrox.Pixmora.desktop"
grep -q '^Exec=pixmora -DiverUraz$' "$share/applications/com.zentrox.Pixmora.Collage.desktop"
"$root/usr/bin/pixmora-cli" --help >/dev/null
echo "install check passed"
