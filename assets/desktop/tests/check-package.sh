#!/usr/bin/env bash
# Builds the Debian package from the build tree, unpacks it into a temporary root and
# starts both programs from there: the command-line tool, and the editor under Xvfb
# until its window is on the screen.
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >/dev/null)
deb=$(ls "$work"/out/*.deb)
dpkg-deb --info "$deb"
# Dependencies are computed from the binaries' libraries.
dpkg-deb --field "$deb" Depends | grep -q 'libqt6widgets6'
dpkg-deb --field "$deb" Depends | grep -q 'libjpeg62-turbo'
dpkg-deb -x "$deb" "$work/root"
"$work/root/usr/bin/pixmora-cli" --help >/dev/null

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export PIXMORA_NO_NETWORK=1 ASAN_OPTIONS=detect_leaks=0
# A real X window: the test environment may ask Qt for its offscreen platform.
export QT_QPA_PLATFORM=xcb
mkdir -p "$HOME"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$1" & pid=$!
  for i in $(seq 1 120); do
    if xwininfo -root -tree | grep -q "Zentrox Pixmora"; then
      kill $pid; wait $pid 2>/dev/null || true; exit 0
    fi
    kill -0 $pid 2>/dev/null || { echo "the editor ended before showing its window"; exit 1; }
    sleep 0.5
  done
  echo "no editor window after 60 s"; kill $pid; exit 1' _ "$work/root/usr/bin/pixmora"
echo "package check passed"
