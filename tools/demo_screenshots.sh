#!/usr/bin/env bash
# Plays the demo project on a virtual display as a person would, keys held
# for 80 ms or more through KORVANE4_KEY_SCRIPT, and writes screenshots of
# what the player sees: the title, the world map, a stage, a message
# window, a stage full of effects and the results of a cleared stage.
#
#   tools/demo_screenshots.sh OUT_DIR [GAME_BINARY [GENERATOR]]
#
# The binaries default to the release build (build/release). The display
# number is KORVANE4_SHOT_DISPLAY (53 unless set); the sound goes to SDL's
# disk driver in OUT_DIR. Needs Xvfb, xdotool and ImageMagick's import.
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

# Key $2 held from $1 for $3 milliseconds, as key script entries.
hold() { echo "$1:+$2 $(($1 + $3)):-$2"; }

# Runs the game in a fresh copy of the demo with key script $2 and the
# stage arguments after "--"; takes screenshot NAME at each "MS:NAME" of
# $3 (milliseconds after the start), then closes the game.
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
    sleep "$(awk -v d=$((at - last)) 'BEGIN { print d / 1000 }')"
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

# From the title: new game, the world map, the first stage along the road.
# Arriving at the stage, its prompt offers to play it (up) or not (down).
run story "$(hold 5000 Z 150) $(hold 8000 RIGHT 1000) $(hold 11000 UP 150) $(hold 11600 Z 150) $(hold 15500 RIGHT 5000)" \
  "4000:title 10500:world_map 18500:stage"
# The gadget road: its greeting at the start, then on along the road.
run gadgets "$(hold 4500 RIGHT 5000) $(hold 6500 Z 200) $(hold 8000 Z 200)" \
  "2500:message 9000:gadgets" data/stg4/gadgets.stg4
# The wonder room: the hero stops by the master of character effects,
# then by the magician of the screen effects.
run wonders "$(hold 4000 RIGHT 1200) $(hold 8500 RIGHT 1400)" \
  "7500:effects 11000:screen_effects 12500:screen_effects_2" data/stg4/wonders.stg4
# The sign: its message counts the readings and waits for button 1.
run sign "$(hold 4000 RIGHT 800)" "7000:variables" data/stg4/sign.stg4
# The shot plaza walked through to its goal keeper: the results.
run shots "$(hold 2500 RIGHT 3000) $(hold 8000 RIGHT 12000)" "7000:shots 22000:results" data/stg4/shots.stg4
