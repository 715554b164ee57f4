#!/usr/bin/env bash
# Wake-ups of the running game at the demo's title (or a stage), thread by thread,
# against the minimal SDL loop (present_loop, 640 x 480 frames at 60 a
# second) beside it: headless (SDL's dummy video) and on a virtual display
# (Xvfb). Each program is started, left SETTLE s (default 3) to settle, and
# its threads' context switches (voluntary and involuntary, from
# /proc/<pid>/task/*/status) are counted over SECONDS s (default 10). Prints
# each thread's switches a second, voluntary + involuntary (the main thread is the window thread,
# SDL's audio thread is named SDLAudio*, the busiest other one is the game
# thread) and the total; on the display, the program's recvmsg calls a
# second and the share of them that found nothing (EAGAIN), traced for 3 s
# after the count. ROUNDS rounds (default 1); the medians of the totals end
# the output.
#
#   bench/idle_wakeups.sh [BUILD_DIR] [SECONDS] [ROUNDS]
#
# BUILD_DIR (default build/release) holds korvane4, present_loop and
# make_demo_project. KORVANE4_WAKEUP_ARGS is the game's command line (a
# stage of the demo to play, such as data/stg4/shots.stg4, in place of the
# title). The sound goes to SDL's dummy driver. The display
# number is KORVANE4_WAKEUP_DISPLAY (73 unless set). Runs pinned to a core
# when KORVANE4_WAKEUP_CPU is set (taskset). Needs Xvfb; strace for the
# recvmsg rate (skipped without it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build/release}")
seconds=${2:-10}
rounds=${3:-1}
readonly settle=${KORVANE4_WAKEUP_SETTLE:-3} trace_seconds=3
display=":${KORVANE4_WAKEUP_DISPLAY:-73}"
read -r -a game_args <<<"${KORVANE4_WAKEUP_ARGS:-}"
pin=()
[[ -n "${KORVANE4_WAKEUP_CPU:-}" ]] && pin=(taskset -c "$KORVANE4_WAKEUP_CPU")
work=$(mktemp -d)
# The game leaves Mesa's software renderer one thread; the loop does the same.
export LP_NUM_THREADS=0

source "$root/bench/demo_display.sh"
demo_on_display "$display" "$build" "$work"

# "<tid> <comm> <voluntary> <involuntary>" for every thread of process $1.
switches() {
  local task
  for task in /proc/"$1"/task/*; do
    awk -v tid="${task##*/}" -v comm="$(tr ' ' _ 2>/dev/null <"$task/comm")" \
      '/^voluntary_ctxt_switches/ { v = $2 } /^nonvoluntary_ctxt_switches/ { n = $2 }
       END { if (comm != "") print tid, comm, v, n }' "$task/status" 2>/dev/null || true
  done
}

# Counts the wake-ups of the process $1 over $seconds s; prints one line per
# thread "<role> <tid> <comm> <voluntary>/s <involuntary>/s <both>/s" and
# "total <both>/s".
count_wakeups() {
  local pid=$1
  switches "$pid" >"$work/before"
  sleep "$seconds"
  switches "$pid" >"$work/after"
  awk -v pid="$pid" -v s="$seconds" '
    NR == FNR { v0[$1] = $3; n0[$1] = $4; next }
    { v = ($3 - v0[$1]) / s; n = ($4 - n0[$1]) / s; total += v + n
      if ($1 == pid) role = "window"; else if ($2 ~ /^SDLAudio/) role = "audio"; else role = "other"
      line[$1] = role; name[$1] = $2; vol[$1] = v; invol[$1] = n
      if (role == "other" && v + n > busiest) { busiest = v + n; game = $1 } }
    END {
      if (game != "") line[game] = "game"
      for (t in line)
        if (vol[t] + invol[t] > 0 || line[t] == "window")
          printf "  %-6s %-7s %-16s %6.1f + %5.1f = %6.1f/s\n", line[t], t, name[t], vol[t], invol[t], vol[t] + invol[t]
      printf "~ total %.1f/s\n", total }' "$work/before" "$work/after" | LC_ALL=C sort -k1,1 -s | sed 's/^~/ /'
}

# recvmsg calls a second of process $1 and the share that returned EAGAIN.
recvmsg_rate() {
  command -v strace >/dev/null || return 0
  timeout -s INT "$trace_seconds" strace -q -f -c -e trace=recvmsg -p "$1" -o "$work/trace" 2>/dev/null || true
  awk -v s="$trace_seconds" '$NF == "recvmsg" { calls = $4; errors = ($5 ~ /^[0-9]+$/ ? $5 : 0) }
    END { if (calls > 0) printf "  recvmsg %.0f/s, %.0f %% EAGAIN\n", calls / s, 100 * errors / calls }' "$work/trace"
}

# Runs "$@" (env assignments first) in folder $1 as $2 ("game" or "loop"),
# counts, and on a display traces; the totals go to $work/<label>.
measure() {
  local folder=$1 label=$2 pid total
  shift 2
  (cd "$folder" && exec "${pin[@]}" env SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work" "$@" >/dev/null 2>"$work/stderr") &
  pid=$!
  sleep "$settle"
  kill -0 "$pid" 2>/dev/null || { echo "$label ended before it was counted:" >&2; cat "$work/stderr" >&2; exit 1; }
  echo "$label:"
  count_wakeups "$pid" | tee "$work/lines"
  [[ "$label" == *x11* ]] && recvmsg_rate "$pid"
  total=$(awk '$1 == "total" { print $2 + 0 }' "$work/lines")
  echo "$total" >>"$work/$label"
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

loop_seconds=$((settle + seconds + trace_seconds + 2))
for ((round = 1; round <= rounds; round++)); do
  echo "round $round (load $(cut -d' ' -f1 /proc/loadavg))"
  measure "$work/demo" "game-dummy" SDL_VIDEODRIVER=dummy "$build/korvane4" "${game_args[@]}"
  measure "$work" "loop-dummy" SDL_VIDEODRIVER=dummy "$build/present_loop" "$loop_seconds" 60
  measure "$work/demo" "game-x11" DISPLAY="$display" SDL_VIDEODRIVER=x11 "$build/korvane4" "${game_args[@]}"
  measure "$work" "loop-x11" DISPLAY="$display" SDL_VIDEODRIVER=x11 "$build/present_loop" "$loop_seconds" 60
done
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for label in game-dummy loop-dummy game-x11 loop-x11; do
  echo "median total $label: $(median <"$work/$label")/s"
done
