#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DKORVANE_TESTS=OFF -DKORVANE_BENCH=ON >/dev/null
cmake --build "$root/build/release"
for b in "$root"/build/release/bench_*; do "$b"; done
