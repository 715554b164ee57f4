#!/usr/bin/env bash
# Plays the release program headless under tight memory and thread limits
# and checks that every run ends well. Two scenes are played: the demo's
# title, whose music is MIDI, and test play of a stage of the second
# project, whose music is MIDI too. Each scene is played with the
# soundfont the program finds (the one KORVANE_SOUNDFONT names, else the
# system's) and without one. Each run plays for a few seconds under one
# limit, is then asked to close (a terminate signal) and is sorted:
#
#   played on      it played until asked, then closed in order (exit 0)
#   silent MIDI    the same, with MIDI music silent and a report-log line
#                  that says why
#   box, exit 1    it said what it could not make in a box and a report-log
#                  line with the same text, and exited with status 1
#   FAILED ...     killed by a signal (a crash, an abort), any other exit,
#                  an exit 1 without its box and log line, no close within
#                  30 seconds of the signal, a save's temporary file
#                  (*.tmp) left in the project, or, in a run without a
#                  soundfont, a soundfont loaded
#
# The address-space limits (prlimit --as) hold for any user. The process
# limits (prlimit --nproc) count the threads of the whole user and do not
# hold for root: run as root, those runs run as an ordinary user (--user),
# which the project copies are given to; otherwise as the caller.
#
# A run without a soundfont has the system's soundfonts hidden from it: an
# empty folder is mounted over their folder in a mount namespace of the
# run's own (as root, else in a user namespace of its own), and
# KORVANE_SOUNDFONT is removed from its environment.
#
#   bash scripts/limits_sweep.sh [options]
#     --as LIST      address-space limits in MiB, comma-separated
#                    (default 100,150,...,800; "none" for no such runs)
#     --nproc LIST   process limits, comma-separated (default 2,3,...,12;
#                    "none" for no such runs)
#     --soundfont LIST  with, without, or with,without (the default)
#     --runs N       runs of each scene at each limit (default 3)
#     --seconds S    play before the close is asked for (default 4)
#     --user NAME    the ordinary user of the process-limit runs when run
#                    as root (default nobody)
#     --bin DIR      the release build folder with korvane4 and
#                    make_demo_project (default build/release)
#
# Prints one line a run and a table of the results; exit status 0 when
# every run ended well, 1 when one failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

as_list=$(seq -s, 100 50 800)
nproc_list=$(seq -s, 2 12)
soundfont_list=with,without
runs=3
seconds=4
user=nobody
bin="$root/build/release"
while [ $# -gt 0 ]; do
  case "$1" in
    --as) as_list=$2; shift 2 ;;
    --nproc) nproc_list=$2; shift 2 ;;
    --soundfont) soundfont_list=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --user) user=$2; shift 2 ;;
    --bin) bin=$(cd "$2" && pwd); shift 2 ;;
    -h|--help) sed -n '2,45p' "$0"; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done
[ "$as_list" = none ] && as_list=""
[ "$nproc_list" = none ] && nproc_list=""
for soundfont in ${soundfont_list//,/ }; do
  case "$soundfont" in
    with|without) ;;
    *) echo "limits_sweep: --soundfont takes with and without, not $soundfont" >&2; exit 2 ;;
  esac
done
for tool in "$bin/korvane4" "$bin/make_demo_project"; do
  [ -x "$tool" ] || { echo "limits_sweep: $tool is not built (cmake --build $bin)" >&2; exit 2; }
done

# The time a run may take to close once signalled.
readonly close_limit=30

work=$(mktemp -d /tmp/limits_sweep.XXXXXX)
trap 'rm -rf "$work"' EXIT
"$bin/make_demo_project" "$work/demo" >/dev/null
"$bin/make_demo_project" --second "$work/second" >/dev/null
mkdir "$work/home-as" "$work/home-nproc" "$work/no-soundfont"
# A copy of the program where the ordinary user can run it.
cp "$bin/korvane4" "$work/korvane4"
runner=()
if [ "$(id -u)" = 0 ]; then
  chown -R "$user": "$work/demo" "$work/second" "$work/home-nproc"
  chmod 755 "$work"
  runner=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups)
fi

# The folder of the system's soundfonts, as the program knows them
# (SystemSoundFonts), and what a run without a soundfont is started
# through: hiding them needs a mount namespace, which only root may make
# without a user namespace.
readonly system_soundfonts=/usr/share/sounds/sf2
hider=()
if [[ ,$soundfont_list, == *,without,* ]] && [ -d "$system_soundfonts" ]; then
  hider=(unshare --mount)
  [ "$(id -u)" = 0 ] || hider=(unshare --user --map-root-user --mount)
  # shellcheck disable=SC2016  # expanded by the run's own shell
  hider+=(-- sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' sh "$work/no-soundfont" "$system_soundfonts")
  "${hider[@]}" true || { echo "limits_sweep: cannot hide $system_soundfonts for the runs without a soundfont" >&2; exit 2; }
fi

# scene name, project folder, command line
readonly scenes=("title demo" "midi-stage second data/stg4/c01-1.stg4")

failures=0
declare -A tally

# Waits while process $1 runs, for at most $2 seconds; false when it still
# runs then.
wait_while_running() {
  local tenths=0
  while kill -0 "$1" 2>/dev/null; do
    [ "$tenths" -ge $(($2 * 10)) ] && return 1
    sleep 0.1
    tenths=$((tenths + 1))
  done
}

# Runs one scene under one limit ("as 200", "nproc 7"), with or without a
# soundfont, and prints its line.
run_one() {
  local kind=$1 limit=$2 soundfont=$3 scene=$4 project=$5 arguments=$6
  local folder="$work/$project" output="$work/output.txt"
  local -a limiter=(prlimit "--as=$((limit * 1024 * 1024))")
  local -a as_user=() unset=() hide=()
  if [ "$kind" = nproc ]; then
    limiter=(prlimit "--nproc=$limit")
    as_user=("${runner[@]}")
  fi
  if [ "$soundfont" = without ]; then
    unset=(-u KORVANE_SOUNDFONT)
    hide=("${hider[@]}")
  fi
  rm -f "$folder/Report_Game.txt"
  # shellcheck disable=SC2086  # the command line is words
  (cd "$folder" && exec env "${unset[@]}" HOME="$work/home-$kind" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
     "${hide[@]}" "${as_user[@]}" "${limiter[@]}" -- "$work/korvane4" $arguments) >"$output" 2>&1 &
  local pid=$! status=0 asked=0 hung=0
  if ! wait_while_running "$pid" "$seconds"; then
    asked=1
    kill -TERM "$pid"
    if ! wait_while_running "$pid" "$close_limit"; then
      hung=1
      kill -KILL "$pid"
    fi
  fi
  wait "$pid" || status=$?

  local log="" box="" result
  # The report log names a path as the game writes it (bmp\Title.bmp), the
  # box on the terminal as this system does (bmp/Title.bmp).
  [ -f "$folder/Report_Game.txt" ] && log=$(iconv -f CP932 -t UTF-8 -c "$folder/Report_Game.txt" | tr '\134' /)
  box=$(grep -a -m1 '^\[エラー\] ' "$output" | sed 's/^\[エラー\] //; s/ -> [A-Z]*$//' || true)
  local leftovers
  leftovers=$(find "$folder" -name '*.tmp' | sed "s|^$folder/||" | tr '\n' ' ')
  if [ -n "$leftovers" ]; then
    result="FAILED: left $leftovers"
    find "$folder" -name '*.tmp' -delete
  elif [ "$hung" = 1 ]; then
    result="FAILED: no close within ${close_limit}s"
  elif [ "$status" -ge 128 ]; then
    result="FAILED: signal $((status - 128))"
  elif [ "$soundfont" = without ] && grep -q "MIDI soundfont: /" <<<"$log"; then
    result="FAILED: a soundfont loaded"
  elif [ "$status" = 0 ] && [ "$asked" = 1 ] && grep -q "MIDI music plays silently" <<<"$log"; then
    result="silent MIDI"
  elif [ "$status" = 0 ] && [ "$asked" = 1 ]; then
    result="played on"
  elif [ "$status" = 1 ] && [ -n "$box" ] && grep -qF -- "$box" <<<"$log"; then
    result="box, exit 1"
  elif [ "$status" = 1 ] && [ -n "$box" ]; then
    result="FAILED: box without its log line"
  else
    result="FAILED: exit $status without a word"
  fi
  printf '%-6s %-4s %-8s %-11s %s%s\n' "$kind" "$limit" "$soundfont" "$scene" "$result" "${box:+  ($box)}"
  if [[ $result == FAILED* ]]; then
    failures=$((failures + 1))
    sed 's/^/    | /' "$output" | tail -n 5
    result=FAILED
  fi
  local key="$kind $limit $soundfont"
  tally[$key]="${tally[$key]:-}${result};"
}

sweep() {
  local kind=$1 list=$2 limit soundfont scene run
  for limit in ${list//,/ }; do
    for soundfont in ${soundfont_list//,/ }; do
      for scene in "${scenes[@]}"; do
        # shellcheck disable=SC2086  # name, project, then the command line
        set -- $scene
        for ((run = 1; run <= runs; run++)); do
          run_one "$kind" "$limit" "$soundfont" "$1" "$2" "${*:3}"
        done
      done
    done
  done
}

sweep as "$as_list"
sweep nproc "$nproc_list"

echo
printf '%-11s %-9s %10s %12s %12s %8s\n' limit soundfont "played on" "silent MIDI" "box, exit 1" FAILED
for kind in as nproc; do
  [ "$kind" = as ] && list=$as_list || list=$nproc_list
  for limit in ${list//,/ }; do
    for soundfont in ${soundfont_list//,/ }; do
      entries=${tally["$kind $limit $soundfont"]}
      count() { grep -o "$1;" <<<"$entries" | wc -l; }
      printf '%-11s %-9s %10s %12s %12s %8s\n' "$kind $limit" "$soundfont" "$(count 'played on')" \
        "$(count 'silent MIDI')" "$(count 'box, exit 1')" "$(count FAILED)"
    done
  done
done
if [ "$failures" -gt 0 ]; then
  echo "limits_sweep: $failures run(s) failed" >&2
  exit 1
fi
