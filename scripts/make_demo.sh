#!/usr/bin/env bash
# Installs what the project needs, builds the demo-project generator and
# writes the demo project into the folder given (default: out/demo).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:-"$root/out/demo"}
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_TESTS=OFF >/dev/null
cmake --build "$root/build/release" --target make_demo_project
"$root/build/release/make_demo_project" "$target"
echo "Demo project written to $target"
