#!/usr/bin/env bash
# Plays the game as a careless player and a hostile project would: runs the
# sanitizer build of the program headless, many times, on the demo project
# with the files a player of it has (settings, save slots, rankings, a
# replay; make_demo_project --player-files) and on any project folders
# given, each run with random keys, most with a copy of the project whose
# stage, palette, database, blend-table, System.ini or player file
# (user_data) is damaged (bit flips, truncation, huge counts, counts one
# off, other versions, splices from another file; every other damaged run
# damages the stage it test-plays, one in four a player file and starts at
# the title), and each ended by a terminate signal at a
# random moment: of the play, or on some runs of the start, counted from
# the program's exec, often before its report log exists. The program is
# started as a shell starts it: no signal blocked, every one at its default
# action. A run must close by itself or on that signal with exit status 0
# (or 1 for a game ended by a failure, said in a box on standard error or
# by the bounds check's "err" line in the report log; or end by
# the signal's default action when it came before the program caught it),
# within its time, with no sanitizer report (a leak, a bad access, undefined
# behaviour, memory beyond the limit). A run that test-played a damaged
# stage file, met the damage while loading it and never reached play must
# say so and exit 1, and a run that met a damaged player file (its report
# log calls it damaged, or the program read it, as its access time shows,
# and check_player_file finds it unusable) must name the file on standard
# error: an exit 0 there is a failure that went unsaid. Every other run is
# kept under OUT/findings/run-N with its damaged project, its output and
# replay.sh, which runs it again the same way. Delays and limits are
# deadlines on the clock; the end shows the share of damaged runs that
# damaged a player file and how late the signals came after their moment.
#
#   bash scripts/fuzz_play.sh [options] [project folder...]
#     --runs N      runs in all (default 100)
#     --jobs N      runs at the same time (default 2)
#     --seconds S   longest play before the signal (default 6)
#     --seed N      first run's seed; run i uses seed+i (default: the time)
#     --out DIR     where findings go (default build/fuzz_play)
#     --bin DIR     the sanitizer build folder (default build/test)
#     --no-build    use the program already built there
#
# Exit status 0 when every run was clean, 1 when something was found.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

runs=100
jobs=2
seconds=6
seed=$(date +%s)
out="$root/build/fuzz_play"
bin="$root/build/test"
build=1
projects=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --bin) bin=$(cd "$2" && pwd); shift 2 ;;
    --no-build) build=0; shift ;;
    -h|--help) sed -n '2,39p' "$0"; exit 0 ;;
    -*) echo "unknown option: $1" >&2; exit 2 ;;
    *) projects+=("$(cd "$1" && pwd)"); shift ;;
  esac
done

# The time a run may take to start (to create its report log) and to close
# once signalled, and the memory it may hold, all with the sanitizers'
# overhead on a busy machine.
readonly start_limit=60
readonly close_limit=30
readonly rss_limit_mb=1536

if [ "$build" = 1 ]; then
  cmake -S "$root" -B "$bin" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON >/dev/null
  cmake --build "$bin" --target korvane4 make_demo_project check_player_file >/dev/null
fi
program="$bin/korvane4"
checker="$bin/check_player_file"
for built in "$program" "$checker"; do
  [ -x "$built" ] || { echo "no program at $built (build it, or drop --no-build)" >&2; exit 2; }
done

mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d "$out/work.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkfifo "$work/nap"
exec {nap_fd}<>"$work/nap"
"$bin/make_demo_project" --player-files "$work/demo" >/dev/null
projects=("$work/demo" "${projects[@]}")

# Damages one file in place: flip (a few bits), truncate, huge (int32 words
# turned into huge or negative counts), count (a word that looks like a
# count, 1 to 1000, one more or one less), version (the leading version
# word made newer, older, 0 or huge), splice (a piece of another file
# written over it). Deterministic for a given seed.
damage() {
  perl -e '
    use strict;
    my ($kind, $file, $seed, $donor) = @ARGV;
    srand($seed);
    open(my $in, "<:raw", $file) or die "$file: $!";
    local $/; my $bytes = <$in> // ""; close($in);
    my $size = length($bytes);
    if ($kind eq "truncate") {
      $bytes = substr($bytes, 0, int(rand($size)));
    } elsif ($kind eq "flip" && $size > 0) {
      for (1 .. 1 + int(rand(8))) {
        my $at = int(rand($size));
        substr($bytes, $at, 1) = chr(ord(substr($bytes, $at, 1)) ^ (1 << int(rand(8))));
      }
    } elsif ($kind eq "huge" && $size >= 4) {
      my @words = (0x7fffffff, 0xffffffff, 0x80000000, 0x10000000, 0x00100000, 0xfffffffe);
      for (1 .. 1 + int(rand(3))) {
        my $at = 4 * int(rand(int($size / 4)));
        substr($bytes, $at, 4) = pack("V", $words[int(rand(@words))]);
      }
    } elsif ($kind eq "count" && $size >= 4) {
      my @counts = grep { my $v = unpack("V", substr($bytes, $_, 4)); $v >= 1 && $v <= 1000 }
        map { 4 * $_ } 0 .. int($size / 4) - 1;
      @counts = (4 * int(rand(int($size / 4)))) unless @counts;
      for (1 .. 1 + int(rand(2))) {
        my $at = $counts[int(rand(@counts))];
        substr($bytes, $at, 4) = pack("V", (unpack("V", substr($bytes, $at, 4)) + (rand() < 0.5 ? 1 : -1)) & 0xffffffff);
      }
    } elsif ($kind eq "version" && $size >= 4) {
      my $version = unpack("V", substr($bytes, 0, 4));
      my @versions = ($version + 1, $version + 1000, $version - 1, 100, 0, 0xffffffff);
      substr($bytes, 0, 4) = pack("V", $versions[int(rand(@versions))] & 0xffffffff);
    } elsif ($kind eq "splice") {
      open(my $d, "<:raw", $donor) or die "$donor: $!";
      my $other = <$d> // ""; close($d);
      my $from = int(rand(length($other) + 1));
      my $piece = substr($other, $from, int(rand(length($other) - $from + 1)));
      my $at = int(rand($size + 1));
      substr($bytes, $at, length($piece) < $size - $at ? length($piece) : $size - $at) = $piece;
    }
    open(my $o, ">:raw", $file) or die "$file: $!";
    print $o $bytes; close($o);
  ' "$@"
}

# A random key script of `seconds` seconds: keys held 80 ms or more.
key_script() {
  local keys=(LEFT RIGHT UP DOWN Z X C SPACE RETURN SHIFT CONTROL A S)
  local script="" t=0 end=$((seconds * 1000)) key hold
  while [ "$t" -lt "$end" ]; do
    key=${keys[RANDOM % ${#keys[@]}]}
    t=$((t + RANDOM % 400))
    hold=$((80 + RANDOM % 700))
    script+="$t:+$key $((t + hold)):-$key "
  done
  echo "${script% }"
}

# The stage files of a project, as the command line names them (a numbered
# version stands for its stage: the program plays the newest).
stages_of() {
  (cd "$1" && find data -type f -iname '*.stg4*' 2>/dev/null | sed 's/_[0-9]*$//' | sort -u)
}

# The file of project `1` that the program plays for stage `2` (as
# stages_of names it): its newest numbered version.
played_file_of() {
  (cd "$1" && { find data -type f -iname '*.stg4*' 2>/dev/null || true; } | sort |
    awk -v stage="$2" '{ base = $0; sub(/_[0-9]*$/, "", base) } base == stage { last = $0 } END { print last }')
}

# The files a run may damage: stages, palettes, databases, blend tables,
# System.ini and the player's files (saves, options, rankings, replays).
targets_of() {
  (cd "$1" && find . -type f \( -iname '*.stg4*' -o -iname '*.cplt4' -o -iname '*.dat' -o -iname 'System.ini' \
    -o -path './user_data/*' \) | sed 's|^\./||' | sort)
}

# Runs a command as a shell starts it: no signal blocked and every signal
# at its default action, whatever this script inherited (a blocked mask and
# ignored signals survive exec, and `trap -` clears neither; a background
# job of a script ignores the interrupt signal).
readonly as_shell_starts='sigprocmask(SIG_SETMASK, POSIX::SigSet->new()); $SIG{$_} = "DEFAULT" for grep { !/^(KILL|STOP|ZERO)$/ } keys %SIG; exec {$ARGV[0]} @ARGV or die "$ARGV[0]: $!"'
start_as_shell() {
  exec perl -MPOSIX -e "$as_shell_starts" "$@"
}

# True when process `pid` catches the terminate signal: the program's first
# initialiser has installed its handler. A signal sent before that ends it
# by the default action, as it would end any program.
catches_terminate() {
  local key value
  while read -r key value; do
    [ "$key" = "SigCgt:" ] && (((16#$value >> 14) & 1)) && return 0
  done 2>/dev/null <"/proc/$1/status"
  return 1
}

# The clock: `now` takes the time in microseconds from bash's own clock,
# and `nap` waits a fraction of a second on a pipe that is never written
# (a builtin read with a timeout). Neither forks, so a busy machine delays
# them only as long as it delays this script; the delays and limits of a
# run are deadlines on this clock, never counts of naps.
now=0
clock() { now=${EPOCHREALTIME//[!0-9]/}; }
nap() { read -r -t "$1" -u "$nap_fd" _ || true; }

# Waits until process `pid` runs the program (the shell and perl before it
# have exec'd into it), or `limit` seconds have passed; false when it ended
# or the time ran out first.
wait_for_exec() {
  local pid=$1 limit=$2 name="${program##*/}" comm deadline
  name=${name:0:15}
  clock
  deadline=$((now + limit * 1000000))
  while :; do
    comm=""
    read -r comm 2>/dev/null <"/proc/$pid/comm" || true
    [ "$comm" = "$name" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    clock
    [ "$now" -lt "$deadline" ] || return 1
    nap 0.001
  done
}

# Waits until file `file` exists, process `pid` has ended or the clock
# reaches `deadline` (microseconds): true when the file exists.
wait_for_file() {
  local file=$1 pid=$2 deadline=$3
  while [ ! -e "$file" ] && kill -0 "$pid" 2>/dev/null; do
    clock
    [ "$now" -lt "$deadline" ] || break
    nap 0.001
  done
  [ -e "$file" ]
}

# Waits until process `pid` has ended or the clock reaches `deadline`
# (microseconds), in naps of at most 20 ms: true when it ended.
wait_until() {
  local pid=$1 deadline=$2 left seconds
  while kill -0 "$pid" 2>/dev/null; do
    clock
    left=$((deadline - now))
    [ "$left" -gt 0 ] || return 1
    [ "$left" -lt 20000 ] || left=20000
    printf -v seconds '0.%06d' "$left"
    nap "$seconds"
  done
}

# True when a run played stage `stage` (as the command line names it) of
# which `damaged` is a file, met damage in it (a bounds-guard line, or a
# read failure other than a load stopped on request) and never started the
# game (no "Game : started" in report log `report`).
failed_load_unsaid() {
  local report=$1 stage=$2 damaged=$3
  [ -n "$stage" ] && [ -n "$damaged" ] && [[ $damaged == "$stage"* ]] || return 1
  [ -e "$report" ] && ! grep -q '^Game : started' "$report" || return 1
  text_of "$report" | grep -v '終了の要求' | grep -E '^err [VL]\[|データが壊れています' >/dev/null
}

# The text of the program's files `@` (Shift-JIS) in UTF-8; nothing for a
# file that is missing.
text_of() {
  cat "$@" 2>/dev/null | iconv -c -f CP932 -t UTF-8 2>/dev/null || true
}

# The player's files of a project: settings, save slots, rankings, replays.
player_files_of() {
  (cd "$1" && { find user_data -type f 2>/dev/null || true; } | sort)
}

# True when file `kept` (a second name of a damaged player file, which
# keeps it as it was damaged when the program writes a new one over it) was
# read since it was damaged: its access time is after its modification time
# (the file system updates the access time at the first read after a write).
read_since_damaged() {
  local accessed modified
  read -r accessed modified < <(stat -c '%.9X %.9Y' "$1")
  [ "${accessed//./}" -gt "${modified//./}" ]
}

# True when a run met damage in player file `damaged` and standard error
# does not name it: the player was not told. The run met the damage when
# a line of report log `report` or of standard error `errors` names the file
# as damaged or unreadable, or when the program read it (`read` 1) and the
# program's loader cannot use it (check_player_file on project `game`).
player_damage_unsaid() {
  local report=$1 errors=$2 damaged=$3 read=$4 game=$5
  [[ $damaged == user_data/* ]] || return 1
  local stored=${damaged//\//\\}
  local names=(-e "$damaged" -e "$stored")
  ! text_of "$errors" | grep -iF "${names[@]}" >/dev/null || return 1
  text_of "$report" "$errors" | grep -iF "${names[@]}" |
    grep -E 'データが壊れています|cannot be read|失敗' >/dev/null && return 0
  local usable=0
  [ "$read" = 1 ] && { "$checker" "$game" "$stored" >/dev/null 2>&1 || usable=$?; }
  [ "$usable" = 1 ]
}

# One run: seed, number. Leaves OUT/findings/run-N behind when it finds
# something; prints one line either way.
run_one() {
  local number=$1 runSeed=$(($2 + $1))
  RANDOM=$runSeed
  local project=${projects[RANDOM % ${#projects[@]}]}
  local dir="$work/run-$number"
  mkdir -p "$dir/runtime"
  cp -a "$project" "$dir/game"
  rm -f "$dir/game/Report_Game.txt"

  local kinds=(none flip truncate huge count version splice flip count)
  local kind=${kinds[RANDOM % ${#kinds[@]}]} what="keys only" damaged="" stage=""
  mapfile -t stages < <(stages_of "$dir/game")
  if [ "$kind" != none ]; then
    mapfile -t files < <(targets_of "$dir/game")
    mapfile -t playerFiles < <(player_files_of "$dir/game")
    local file=""
    # Every other damaged run damages the stage it test-plays, so that the
    # load meets the damage, and one in four a player file: a file picked
    # from all the targets is rarely the one stage played or a player file.
    if [ ${#stages[@]} -gt 0 ] && [ $((number % 2)) -eq 0 ]; then
      stage=${stages[RANDOM % ${#stages[@]}]}
      file=$(played_file_of "$dir/game" "$stage")
    elif [ ${#playerFiles[@]} -gt 0 ] && [ $((number % 4)) -eq 1 ]; then
      file=${playerFiles[RANDOM % ${#playerFiles[@]}]}
    elif [ ${#files[@]} -gt 0 ]; then
      file=${files[RANDOM % ${#files[@]}]}
    fi
    if [ -n "$file" ]; then
      local donor=${files[RANDOM % ${#files[@]}]}
      damage "$kind" "$dir/game/$file" "$runSeed" "$dir/game/$donor"
      what="$kind $file"
      damaged=$file
      [[ $damaged == user_data/* ]] && { ln "$dir/game/$damaged" "$dir/damaged-player-file" || true; }
    fi
  fi
  # A run with a damaged player file starts at the title, where the keys
  # may reach the save slots, the challenges, the rankings and the replays
  # (test play reads only the settings files).
  [ -z "$stage" ] && [ ${#stages[@]} -gt 0 ] && [[ $damaged != user_data/* ]] && [ $((RANDOM % 8)) -ne 0 ] &&
    stage=${stages[RANDOM % ${#stages[@]}]}
  [ -n "$damaged" ] && [ "$damaged" = "$(played_file_of "$dir/game" "$stage")" ] && what+=", test-played"
  local keys signalMs early=0
  keys=$(key_script)
  signalMs=$((RANDOM % (seconds * 1000 + 1)))
  # One run in four is signalled in its first 100 ms, counted from exec.
  if [ $((RANDOM % 4)) -eq 0 ]; then
    early=1
    signalMs=$((RANDOM % 101))
  fi
  local from="the report log's creation"
  [ "$early" = 1 ] && from="exec"

  cat >"$dir/replay.sh" <<EOF
#!/usr/bin/env bash
# Run $number (seed $runSeed): $what; stage '${stage}'; terminate signal ${signalMs} ms after $from.
cd "\$(dirname "\$0")/game"
rm -f Report_Game.txt
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=\$(mktemp -d)
export ASAN_OPTIONS=detect_leaks=1:hard_rss_limit_mb=$rss_limit_mb UBSAN_OPTIONS=print_stacktrace=1
export KORVANE4_KEY_SCRIPT='$keys'
perl -MPOSIX -e '$as_shell_starts' "$program" ${stage:+"$stage"} &
while [ "\$(readlink /proc/\$!/exe)" != "\$(readlink -f "$program")" ] && kill -0 \$! 2>/dev/null; do sleep 0.001; done
[ $early = 1 ] || while [ ! -e Report_Game.txt ] && kill -0 \$! 2>/dev/null; do sleep 0.01; done
sleep $((signalMs / 1000)).$(printf %03d $((signalMs % 1000)))
kill -TERM \$! 2>/dev/null
wait \$!
echo "exit status \$?"
EOF
  chmod +x "$dir/replay.sh"

  local pid status=0 verdict="" report="$dir/game/Report_Game.txt"
  (
    cd "$dir/game"
    export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$dir/runtime"
    export ASAN_OPTIONS=detect_leaks=1:hard_rss_limit_mb=$rss_limit_mb UBSAN_OPTIONS=print_stacktrace=1
    export KORVANE4_KEY_SCRIPT="$keys"
    unset KORVANE4_FROM_EDITOR KORVANE4_EDITOR_SOCKET KORVANE4_MESSAGE_BOX_ANSWER
    exec {nap_fd}>&-
    start_as_shell "$program" ${stage:+"$stage"} >"$dir/stdout" 2>"$dir/stderr"
  ) &
  pid=$!
  # The signal's moment counts from the report log's creation, the
  # program's first step, so that it falls in start-up or play however
  # slowly the sanitizer build is loaded; on an early run it counts from
  # the exec, so that it falls before the log exists.
  local from_us target_us sent_us
  if ! wait_for_exec "$pid" "$start_limit" && kill -0 "$pid" 2>/dev/null; then
    verdict="hung (the program not started ${start_limit} s after the run)"
  fi
  clock
  from_us=$now
  if [ "$early" = 0 ] && [ -z "$verdict" ]; then
    if ! wait_for_file "$report" "$pid" $((from_us + start_limit * 1000000)) && kill -0 "$pid" 2>/dev/null; then
      verdict="hung (no report log ${start_limit} s after the start)"
    fi
    clock
    from_us=$now
  fi
  target_us=$((from_us + signalMs * 1000))
  wait_until "$pid" "$target_us" || true
  local caught=1 signalled=0
  catches_terminate "$pid" || caught=0
  clock
  sent_us=$now
  kill -TERM "$pid" 2>/dev/null && signalled=1
  if ! wait_until "$pid" $((sent_us + close_limit * 1000000)); then
    kill -KILL "$pid" 2>/dev/null || true
    verdict=${verdict:-"hung (not closed ${close_limit} s after the signal)"}
  fi
  wait "$pid" || status=$?
  # How late the signal came: after its moment on this script's clock, and
  # on a run counted from the log, after the log's creation time as the
  # file system keeps it plus the delay.
  if [ "$signalled" = 1 ]; then
    local born_late=-
    if [ "$early" = 0 ] && [ -e "$report" ]; then
      local born
      born=$(stat -c %.6W "$report")
      [[ $born =~ ^[1-9][0-9]*\.[0-9]{6}$ ]] && born_late=$((sent_us - ${born//[!0-9]/} - signalMs * 1000))
    fi
    echo "$number $early $((sent_us - target_us)) $born_late" >>"$work/lateness"
  fi
  # Whether the program read the damaged player file; then the file is put
  # back as it was damaged where the program wrote another over it, for the
  # checker and for replay.sh.
  local playerRead=0 kept="$dir/damaged-player-file"
  if [ -e "$kept" ]; then
    read_since_damaged "$kept" && playerRead=1
    cmp -s "$kept" "$dir/game/$damaged" || cp "$kept" "$dir/game/$damaged"
  fi
  if [ -z "$verdict" ] && grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|UndefinedBehavior|Leak)Sanitizer' \
    "$dir/stderr"; then
    verdict="sanitizer report"
  elif [ -z "$verdict" ] && [ "$status" -eq 1 ] && { grep -q '^\[' "$dir/stderr" ||
    grep -qaE '^err [VL]\[' "$report" 2>/dev/null; }; then
    :  # a game ended by a failure: exit 1 after its box, or the bounds check's line in the report log
  elif [ -z "$verdict" ] && [ "$status" -eq $((128 + 15)) ] && [ "$caught" = 0 ]; then
    :  # signalled before the program could catch it: ended by the default action
  elif [ -z "$verdict" ] && [ "$status" -ne 0 ]; then
    verdict="exit status $status"
  elif [ -z "$verdict" ] && failed_load_unsaid "$report" "$stage" "$damaged"; then
    verdict="exit status 0 after the damaged stage failed to load (no play, nothing said)"
  elif [ -z "$verdict" ] && player_damage_unsaid "$report" "$dir/stderr" "$damaged" "$playerRead" "$dir/game"; then
    verdict="exit status 0 after reading the damaged $damaged (not named on standard error)"
  fi
  if [ -n "$verdict" ]; then
    cp "$dir/game/Report_Game.txt" "$dir/report.txt" 2>/dev/null || true
    echo "$verdict" >"$dir/verdict"
    mkdir -p "$out/findings"
    rm -rf "$out/findings/run-$number"
    mv "$dir" "$out/findings/run-$number"
    echo "run $number: $verdict ($what) -> $out/findings/run-$number/replay.sh"
  else
    rm -rf "$dir"
    echo "run $number: clean ($what)"
  fi
}

# The median, the 90th percentile and the largest of the microsecond
# figures on standard input, in milliseconds, and how many there are.
spread() {
  sort -n | awk '{ v[NR] = $1 }
    END { printf "median %.1f ms, 90 %% within %.1f ms, largest %.1f ms (%d signals)",
          v[int((NR + 1) / 2)] / 1000, v[int((NR * 9 + 9) / 10)] / 1000, v[NR] / 1000, NR }'
}

# The share of the damaged runs that damaged a player file, and how late
# the signals came.
summary() {
  local damagedRuns played players
  damagedRuns=$(grep -vc '(keys only)' "$work/results" || true)
  played=$(grep -c ', test-played)' "$work/results" || true)
  players=$(grep -cE '\((flip|truncate|huge|count|version|splice) user_data/' "$work/results" || true)
  echo "fuzz_play: $played of $damagedRuns damaged runs test-played the stage they damaged"
  echo "fuzz_play: player files: $players of $damagedRuns damaged runs ($((damagedRuns ? 100 * players / damagedRuns : 0)) %)"
  [ -s "$work/lateness" ] || return 0
  echo "fuzz_play: signals after their moment: $(awk '{ print $3 }' "$work/lateness" | spread)"
  if grep -qE '^[0-9]+ 0 -?[0-9]+ -?[0-9]+$' "$work/lateness"; then
    echo "fuzz_play: signals after the report log's creation time plus the delay:" \
      "$(awk '$2 == 0 && $4 != "-" { print $4 }' "$work/lateness" | spread)"
  fi
}

clock
start_us=$now
echo "fuzz_play: $runs runs, $jobs at a time, seed $seed, up to $seconds s of play each"
running=0
for ((i = 0; i < runs; i++)); do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_one "$i" "$seed" >>"$work/results" &
  running=$((running + 1))
done
wait || true
found=$(grep -vc ': clean (' "$work/results" || true)
sort -t" " -k2 -n "$work/results" | grep -v ": clean (" || true
summary
clock
echo "fuzz_play: $runs runs in $(((now - start_us) / 1000000)) s, $found found (kept under $out/findings)"
[ "$found" -eq 0 ]
