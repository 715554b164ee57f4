#!/usr/bin/env bash
# Installs what the project needs, builds it with the sanitizers and runs
# every test, after checking that includes point down the layers. Run from
# anywhere; builds under build/test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/check_layers.sh"
cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON >/dev/null
cmake --build "$root/build/test"
cd "$root/build/test"
ctest --output-on-failure -j "$(nproc)"
