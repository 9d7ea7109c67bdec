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
xvfb-run -a -s "-screen 0 1920x1200x24" "$build_dir/bin/lumbo-screenshots" "$out" "$example"
