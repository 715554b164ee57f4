#!/usr/bin/env bash
# The running game's processor share at its title against a minimal SDL loop
# (present_loop) that shows 640 x 480 frames at 60 a second, both on the same
# virtual display. Each program runs once for 6 s and once for 16 s, the four
# runs interleaved; the difference of processor seconds (user and system) over
# the 10 s between them leaves start-up and close out. Three rounds; prints
# each round's shares and the median of the game-to-loop ratios.
#
#   bench/idle_share.sh [BUILD_DIR]
#
# BUILD_DIR (default build/release) holds korvane4, present_loop and
# make_demo_project. The display number is KORVANE4_SHARE_DISPLAY (71 unless
# set). Needs Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build/release}")
display=":${KORVANE4_SHARE_DISPLAY:-71}"
work=$(mktemp -d)
readonly short=6 long=16

source "$root/bench/demo_display.sh"
demo_on_display "$display" "$build" "$work"

# Processor seconds of command "$@" (and its children), closed after $1 s.
cpu_seconds() {
  local seconds=$1 TIMEFORMAT='%U %S' times
  shift
  times=$( { time timeout -s TERM "$seconds" "$@" >/dev/null 2>&1; } 2>&1 ) || true
  awk '{ print $1 + $2 }' <<<"${times##*$'\n'}"
}
game() { (cd "$work/demo" && DISPLAY="$display" SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work" \
  cpu_seconds "$1" "$build/korvane4"); }
loop() { DISPLAY="$display" SDL_AUDIODRIVER=dummy cpu_seconds "$1" "$build/present_loop" 100 60; }

ratios=()
for round in 1 2 3; do
  game_short=$(game $short) loop_short=$(loop $short)
  game_long=$(game $long) loop_long=$(loop $long)
  share() { awk -v a="$1" -v b="$2" -v s=$((long - short)) 'BEGIN { printf "%.3f", (b - a) / s }'; }
  game_share=$(share "$game_short" "$game_long") loop_share=$(share "$loop_short" "$loop_long")
  ratio=$(awk -v g="$game_share" -v l="$loop_share" 'BEGIN { printf "%.2f", (l > 0 ? g / l : 0) }')
  ratios+=("$ratio")
  echo "round $round: game $game_share, present_loop $loop_share of a core: ratio $ratio" \
       "(load $(cut -d' ' -f1 /proc/loadavg))"
done
echo "median ratio: $(printf '%s\n' "${ratios[@]}" | sort -g | sed -n 2p)"
