#!/usr/bin/env bash
# Start-up as a player feels it: from the exec of the game (the demo at its
# title) to its first frame shown, against the minimal SDL loop
# (present_loop) from its exec to its first frame, with the page faults each
# took by then. Each program is started ROUNDS times (default 9), the two
# interleaved, under the first-present probe; prints every start and the
# medians, and the game's median over the loop's.
#
#   bench/startup_to_first_frame.sh [BUILD_DIR] [ROUNDS]
#
# BUILD_DIR (default build/release) holds korvane4, present_loop,
# make_demo_project and the probe. The video driver is SDL's dummy; with
# KORVANE4_STARTUP_DISPLAY set (a display number), the two run on a virtual
# display there instead. The sound goes to SDL's dummy driver.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build/release}")
rounds=${2:-9}
probe="$build/libfirst_present_probe.so"
work=$(mktemp -d)
cleanup() { rm -rf "$work"; }
if [[ -n "${KORVANE4_STARTUP_DISPLAY:-}" ]]; then
  display=":$KORVANE4_STARTUP_DISPLAY"
  Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  cleanup() { kill "$xvfb" 2>/dev/null || true; rm -rf "$work"; }
  sleep 1
  video=(DISPLAY="$display" SDL_VIDEODRIVER=x11)
else
  video=(SDL_VIDEODRIVER=dummy)
fi
trap cleanup EXIT
"$build/make_demo_project" "$work/demo" >/dev/null

# Starts "$@" under the probe in folder $1 and prints "<ms> <faults>".
first_frame() {
  local folder=$1 line
  shift
  line=$(cd "$folder" && env "${video[@]}" SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work" LD_PRELOAD="$probe" \
    KORVANE4_PROBE_EXEC_US="${EPOCHREALTIME/./}" "$@" 2>&1 >/dev/null | grep '^first_present_us' || true)
  [[ -n "$line" ]] || { echo "no frame was shown by $*" >&2; exit 1; }
  awk '{ printf "%.1f %d\n", $2 / 1000, $4 + $6 }' <<<"$line"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >"$work/game" >"$work/loop"
for ((round = 1; round <= rounds; round++)); do
  first_frame "$work/demo" "$build/korvane4" >>"$work/game"
  first_frame "$work" "$build/present_loop" 100 60 >>"$work/loop"
  echo "start $round: game $(tail -1 "$work/game") | loop $(tail -1 "$work/loop")  (ms faults)"
done
game_ms=$(cut -d' ' -f1 "$work/game" | median) game_faults=$(cut -d' ' -f2 "$work/game" | median)
loop_ms=$(cut -d' ' -f1 "$work/loop" | median) loop_faults=$(cut -d' ' -f2 "$work/loop" | median)
echo "median: game ${game_ms} ms, ${game_faults} faults; loop ${loop_ms} ms, ${loop_faults} faults"
awk -v g="$game_ms" -v l="$loop_ms" 'BEGIN { printf "game / loop: %.2f\n", g / l }'
