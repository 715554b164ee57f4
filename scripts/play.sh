#!/usr/bin/env bash
# Installs what the project needs, builds the game in release mode, writes
# the demo project into out/demo and test-plays its first stage in a
# window. Arguments, if any, replace the stage to play (a stage file of the
# demo project, relative to out/demo). Run from anywhere.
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
if [ $# -eq 0 ]; then set -- data/stg4/stage1.stg4; fi
exec "$root/build/release/korvane4" "$@"
