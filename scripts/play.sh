#!/usr/bin/env bash
# Installs what the project needs, builds the game in release mode, writes
# the demo project into out/demo and starts it at its title in a window.
# An argument, if any, names a stage to test-play instead (a stage file of
# the demo project, relative to out/demo). Run from anywhere.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
demo="$root/out/demo"
bash "$root/scripts/make_demo.sh" "$demo"
cmake --build "$root/build/release" --target korvane4
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  echo "No display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "Run this from a desktop session, or over ssh -X." >&2
  exit 1
fi
cd "$demo"
exec "$root/build/release/korvane4" "$@"
