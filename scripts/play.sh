#!/usr/bin/env bash
# Installs what the project needs, builds the game in release mode, writes
# the demo project into out/demo and starts it at its title in a window.
# An argument, if any, names a stage to test-play instead (a stage file of
# the demo project, relative to out/demo). Run from anywhere.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
demo="$root/out/demo"

# A window needs a display: say so before anything is installed or built.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  echo "No display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "Run this from a desktop session, or over ssh -X." >&2
  exit 1
fi

step() { echo "==> $*"; }

step "Installing the packages the game needs (skipped when they are there; a few minutes the first time)"
bash "$root/scripts/setup.sh"
step "Configuring the release build in build/release"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_TESTS=OFF >/dev/null
step "Building the game and the demo generator (about 10 minutes on 2 cores the first time, seconds afterwards)"
cmake --build "$root/build/release" --target korvane4 make_demo_project
step "Writing the demo project into $demo"
bash "$root/scripts/make_demo.sh" "$demo" >/dev/null
cd "$demo"
step "Playing (arrow keys walk, Z jumps and decides, X cancels, Space pauses, Esc closes the window)"
exec "$root/build/release/korvane4" "$@"
