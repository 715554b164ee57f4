#!/usr/bin/env bash
# Plays the demo project on a virtual display as a person would, keys held
# for 5 frames or more (80 ms and more) through KORVANE4_KEY_SCRIPT, and
# writes screenshots of what the player sees: the title, the world map with
# a stage's prompt, the first stage entered from the map, and every feature
# stage with its effects running (the gadget road, the wonder room's
# character and screen effects, the sign's message with a variable, the shot
# plaza's volleys and its results).
#
#   tools/demo_screenshots.sh OUT_DIR [GAME_BINARY [GENERATOR]]
#
# The binaries default to the release build (build/release). The display
# number is KORVANE4_SHOT_DISPLAY (53 unless set); the sound goes to SDL's
# disk driver in OUT_DIR. Needs Xvfb, xdotool and ImageMagick's import.
#
# Keys are counted in frames, so the game takes the same road however fast
# the machine draws. Screenshots are taken by the clock: the game never runs
# faster than 60 frames a second and, even on a busy machine under Xvfb,
# not slower than about 30, so a view that the road holds from frame A to
# frame B is on screen from about A / 30 + 4 seconds (the start-up) to
# B / 60 seconds; each shot below is taken inside that span. (A message
# that closes by itself, such as the gadget road's greeting, is too short
# for that; the sign's message waits for a key.)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
game=$(realpath "${2:-$root/build/release/korvane4}")
generator=$(realpath "${3:-$root/build/release/make_demo_project}")
display=":${KORVANE4_SHOT_DISPLAY:-53}"

Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
sleep 1

# Key $2 held from frame $1 for $3 frames, as key script entries.
hold() { echo "$1f:+$2 $(($1 + $3))f:-$2"; }
# Key $2 tapped at frame $1 (held 6 frames).
tap() { hold "$1" "$2" 6; }

# Runs the game in a fresh copy of the demo with key script $2 and the
# stage arguments after it; takes screenshot NAME at each "SECONDS:NAME"
# of $3 (seconds after the start), then closes the game.
run() {
  local name=$1 script=$2 shots=$3
  shift 3
  local game_dir="$out/$name"
  rm -rf "$game_dir"
  "$generator" "$game_dir" >/dev/null
  (
    cd "$game_dir"
    DISPLAY="$display" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/$name.raw" XDG_RUNTIME_DIR="$out" \
      KORVANE4_KEY_SCRIPT="$script" exec "$game" "$@"
  ) >"$out/$name.log" 2>&1 &
  local pid=$! last=0 at shot
  for entry in $shots; do
    IFS=: read -r at shot <<<"$entry"
    sleep $((at - last))
    last=$at
    # The game's window alone; the whole screen when it cannot be found.
    local window
    window=$(DISPLAY="$display" xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
    import -window "${window:-root}" -display "$display" "$out/$shot.png"
    echo "wrote $out/$shot.png"
  done
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" || true
}

# From the title (left at frame 420): a new story, the world map, four
# cells right to the first stage, whose prompt opens on a decide and waits;
# up to its first row (frame 1500) starts the stage, which plays from about
# frame 1695: a few steps right, then the hero stands.
run story "$(tap 420 Z) $(hold 450 RIGHT 60) $(tap 520 Z) $(tap 1500 UP) $(tap 1515 Z) $(hold 1700 RIGHT 90)" \
  "6:title 23:world_map 64:stage"
# A stage played by name shows its name and "GO!" until about frame 170.
# The gadget road: right along the road with two jumps, through the
# summons, the flyers and the special blocks.
run gadgets "$(hold 300 RIGHT 300) $(tap 420 Z) $(tap 510 Z)" "24:gadgets" data/stg4/gadgets.stg4
# The wonder room: the hero stops by the master of the character effects,
# which it shows in turn while the hero is near; in a second run, by the
# magician of the screen effects, a walk of 340 frames away.
run wonders "$(hold 180 RIGHT 100)" "14:effects 16:effects_2" data/stg4/wonders.stg4
run wonders_sky "$(hold 180 RIGHT 340)" "18:screen_effects 20:screen_effects_2" data/stg4/wonders.stg4
# The sign: its message counts the readings and waits for button 1.
run sign "$(hold 240 RIGHT 50)" "15:message_variables" data/stg4/sign.stg4
# The turret turns and aims by its code and arrange bindings.
run turret "$(tap 3000 X)" "10:turret" data/stg4/turret.stg4
# The shot plaza: the hero stops among the volleys; in a second run it
# walks on to the goal keeper, who clears the stage: the results.
run shots "$(hold 180 RIGHT 180)" "16:shots" data/stg4/shots.stg4
run results "$(hold 180 RIGHT 920)" "41:results" data/stg4/shots.stg4
