#!/usr/bin/env bash
# Installs what the project needs, builds it with the sanitizers and runs
# every test (the benchmarks are built too, so that none falls behind the
# code it measures), after checking that includes point down the layers,
# then a short smoke of the play fuzzer (20 runs of the whole program on
# damaged copies of the demo; with seed 5 two of them read a damaged
# Option.dat, one with a field the file does not register) and a short soak
# of the dialogs under Xvfb (the X tests of the dialog windows, the
# keyboard-focus runs bare and under twm, the window's place over five
# starts bare and under openbox, twm ended 20 times and openbox 10 times
# while the game plays, the options' ranking name under fluxbox, twm and
# openbox and the replay save during a stage under fluxbox and twm, then
# nine tries with real key presses, three for each typed-text dialog, and
# one cleared challenge), and last three points of the limits sweep (the
# game under address-space and process limits, with the soundfont; at
# 480 MiB the synthesiser's memory check keeps the soundfont from loading,
# where a check that left no room for another thread's malloc arena let it
# load and crash). The replay checker, the program and the demo generator
# are also built in release mode (under build/release), so that a test can
# compare the world of every replayed frame across the two builds, and the
# soak and the sweep play the release program. Run from anywhere; builds
# under build/test and build/release.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/check_layers.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_TESTS=OFF >/dev/null
cmake --build "$root/build/release" --target check_replay korvane4 make_demo_project
cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON -DKORVANE_BENCH=ON >/dev/null
cmake --build "$root/build/test"
(cd "$root/build/test" && ctest --output-on-failure -j "$(nproc)")
bash "$root/scripts/fuzz_play.sh" --no-build --runs 20 --jobs 4 --seconds 2 --seed 5 --out "$root/build/fuzz_smoke"
bash "$root/scripts/dialog_soak.sh" --tries 9 --clear 1
bash "$root/scripts/limits_sweep.sh" --as 200,480 --nproc 7 --soundfont with
