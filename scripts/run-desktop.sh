#!/usr/bin/env bash
# Starts the desktop program. Without a display it aligns an example set in
# the real windows under a virtual display instead and writes the result and
# PNG pictures of both windows and of every chart.
set -euo pipefail
build_dir=${1:-build}
example=${2:-0}
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$build_dir/bin/lumbo"
fi
out="$build_dir/screenshots"
echo "No display: aligning example set Ex$example under a virtual display"
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1920x1080x24" "$build_dir/bin/lumbo-screenshots" "$out" "$example"
# The same on a small laptop's screen: both windows must still fit it whole
# (screen.png shows the whole screen).
echo "And on a 1366x768 screen, into $out/1366x768"
xvfb-run -a -s "-screen 0 1366x768x24" "$build_dir/bin/lumbo-screenshots" "$out/1366x768" "$example" >/dev/null
