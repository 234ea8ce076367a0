#!/usr/bin/env bash
# Starts the simulator, or, with no display to show it on, renders the
# start-up picture headlessly and says where it went.
set -u
build=${1:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  out="$build/startup.png"
  if echo demo | "$build/render/lcdsim-render" --png "$out" - 2>/dev/null; then
    echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): wrote the start-up picture to $out instead."
  else
    echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set), and the headless renderer could not draw the start-up picture."
    exit 1
  fi
  exit 0
fi
exec "$build/app/lcdsim"
