#!/usr/bin/env bash
# Drives the real program on a virtual X display with real key presses and
# clicks (xdotool, through the XTEST extension; every key held 100 ms)
# through every dialog that takes typed text, and counts the runs that
# crashed. Each try opens a dialog, types three letters and closes it, by
# turns with Return, with Esc and with a click on its button:
#  - the options' ranking name (title, options, the ranking name line);
#  - the replay save name (F1 while a stage is test-played);
#  - free play's stage-file box (the title's free play entry);
#  - the ranking name after a clear (the demo's first challenge, cleared by
#    a key script; one try per run, so only with --clear).
# A run passes when the program lived through all its tries and then
# closed in order with status 0, no X error on standard error, and the
# typed text reached the program: Option.dat, the ranking and the replay
# saved under the name typed, free play's box saying that no such file is
# there. Before the soak, the tests of the dialog windows on X (the race of
# the wake-ups, the keyboard handed on as a dialog closes) run on the same
# display when the test build is there, and the runs of the keyboard focus:
# after a window of ours closes where no window manager hands the focus on,
# a real key moves the title cursor (the screen changes):
#  - a second copy's box answered with Esc: the first copy takes the keys;
#  - the start-up dialog (System.ini leaves the drawing open), started by a
#    click where it put the pointer: on its start button;
#  - the box about a damaged System.ini, answered with Return.
# Then another program (xev) holds the pointer, and the keys reach it and
# never the game, whose windows never get the focus for 10 s: first without
# a window manager (the focus follows the pointer), after which the pointer
# over the game window gives it the keys; then under twm, a window manager
# of old that follows the pointer and names itself nowhere but by holding
# the root window's redirect, after which the game, closed by a terminate
# signal, leaves the keys with xev. Under twm the game started with the
# pointer on its window wakes without a click: it draws its title and takes
# a key, also after the pointer visited xev and came back.
# The name dialog is closed by a click where it put the pointer: on its OK.
# Then the place the window opens at: five starts in a row in one game
# folder, closed by turns with Esc, a terminate signal and (under openbox)
# the window's close box, in WindowMode=1 and WindowMode=2, on the bare
# server and under openbox, a window manager that frames the window: the
# outer window's top-left is at every start the place Window.dat was left
# at.
# Then window managers that end while the game plays, as a logout or a
# switch of window manager ends them (a terminate signal, on which twm and
# openbox hand the windows back to the root window): on the bare server,
# with the game at its title, twm is started and ended 20 times and openbox
# 10 times; the game lives through every ending (a death is said with its
# cycle and the end of its standard error, and the game starts again for
# the next) and closes with status 0. Then the dialogs under window
# managers, with the pointer where the game window opens (twm gives the
# keys to the window under the pointer): under fluxbox, twm and openbox the
# options' ranking name, opened three times and closed by Return with the
# pointer where the dialog put it, the name reaching Option.dat; under
# fluxbox and twm the replay save (F1 during a stage), closed by Esc three
# times, after which the stage goes on: it draws new frames, and the hero
# walking changes the screen where standing did not. Everywhere, a dialog
# that neither closes nor shows a box after the key or click that closes it
# fails its run.
#
#   scripts/dialog_soak.sh [--tries N] [--clear N] [--build DIR] [--display N]
#                          [--only RUNS] [--wm NAME]
#
# --tries N: dialog tries in all (default 200), shared evenly by the first
# three dialogs in runs of up to ten; --clear N: cleared challenges (default
# 1); --build: the release build with korvane4 and make_demo_project
# (default build/release); --display: the X display number (default: the
# first one free, so that the soak never takes another server's display);
# --only RUNS: only these runs, named with commas among x_tests,
# focus_runs, place_runs, wm_end_runs, wm_dialog_runs, dialog_tries and
# clear_runs (default: all); --wm NAME: the dialogs under window managers
# run under the window manager NAME alone (any one installed, such as
# icewm) in place of fluxbox, twm and openbox.
# Prints one line per run (its tries by each way of closing) and the runs
# passed and failed at the end; exits 1 when a run failed. Logs and the
# game folders of failed runs stay in build/dialog_soak.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tries=200 clears=1 build="$root/build/release" display_number= only=
dialog_wms="fluxbox twm openbox" replay_wms="fluxbox twm"
while [ $# -gt 0 ]; do
  case $1 in
    --tries) tries=$2; shift 2 ;;
    --clear) clears=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --display) display_number=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --wm) dialog_wms=$2 replay_wms=$2; shift 2 ;;
    *) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2 ;;
  esac
done
runs="x_tests focus_runs place_runs wm_end_runs wm_dialog_runs dialog_tries clear_runs"
for name in ${only//,/ }; do
  [[ " $runs " == *" $name "* ]] || { echo "no runs named $name: $runs" >&2; exit 2; }
done
build=$(realpath "$build")
out="$root/build/dialog_soak"
rm -rf "$out"
mkdir -p "$out"
# Keys repeat only after 1.5 s: on a loaded machine a key let go after
# 100 ms may reach the server much later. The server never resets when its
# last client leaves (a program started while it resets finds no display).
# It writes the display number it took (the one asked for, or the first
# free) once it listens.
# Its screen is a file too, so that a change on the screen can be seen.
Xvfb ${display_number:+":$display_number"} -displayfd 3 -screen 0 1024x768x24 -fbdir "$out" -nolisten tcp -noreset \
  -ardelay 1500 \
  3>"$out/display" >"$out/xvfb.log" 2>&1 &
xvfb=$!
game_pid=
xev_pid= wm_pid=
cleanup() {
  [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xev_pid" ] && kill "$xev_pid" 2>/dev/null
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 130' INT TERM
for _ in $(seq 300); do [ -s "$out/display" ] && break; kill -0 "$xvfb" || break; sleep 0.1; done
if [ ! -s "$out/display" ]; then
  echo "Xvfb did not start, see $out/xvfb.log" >&2
  exit 1
fi
DISPLAY=":$(cat "$out/display")"
export DISPLAY
"$build/make_demo_project" "$out/demo" >/dev/null

passed=0 failed=0

# A key pressed and held 100 ms, to the window with the keyboard.
key() {
  xdotool keydown "$1"
  sleep 0.1
  xdotool keyup "$1"
  sleep 0.05
}
type_name() { for letter in "$@"; do key "$letter"; done; }

# The program's shown windows, oldest first: the game window alone, or with
# a dialog over it (and a box over that). SDL may make the game window
# again when it first draws, so it is looked up each time, never kept.
shown_windows() { xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | sort -n; }
windows() { shown_windows | wc -l; }
game_window() { shown_windows | head -1; }
# The newest window but the game window: the dialog (or the box) on top.
dialog_window() { shown_windows | tail -n +2 | tail -1; }
alive() { kill -0 "$game_pid" 2>/dev/null; }
# Waits (up to $2 seconds) until the command $1 is true.
wait_for() {
  for _ in $(seq $(($2 * 10))); do
    $1 && return 0
    sleep 0.1
  done
  return 1
}
# Waits (up to $2 seconds) until the program shows $1 windows.
wait_windows() {
  local want=$1 limit=$(($2 * 10))
  for _ in $(seq "$limit"); do
    alive || return 1
    [ "$(windows)" -eq "$want" ] && return 0
    sleep 0.1
  done
  return 1
}
# True when keys typed now reach the newest window: it has the X focus, or
# the focus is PointerRoot (1, where twm leaves it) and the pointer is on it.
keys_reach_dialog() {
  local dialog focus X Y WIDTH HEIGHT pointer_x pointer_y
  dialog=$(dialog_window)
  focus=$(xdotool getwindowfocus -f 2>/dev/null)
  [ -n "$dialog" ] && [ "$focus" = "$dialog" ] && return 0
  [ -n "$dialog" ] && [ "$focus" = 1 ] || return 1
  read -r pointer_x pointer_y < <(xdotool getmouselocation | sed 's/x:\([0-9]*\) y:\([0-9]*\).*/\1 \2/')
  eval "$(xdotool getwindowgeometry --shell "$dialog" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  [ "$pointer_x" -ge "$X" ] && [ "$pointer_x" -lt $((X + WIDTH)) ] &&
    [ "$pointer_y" -ge "$Y" ] && [ "$pointer_y" -lt $((Y + HEIGHT)) ]
}

# Closes the dialog open now by way $1 of ways: Return, Esc or a click on
# the button at ($2, $3) of the dialog (its OK, or its Cancel), or where the
# pointer is when $2 is "here" (the dialog put it on its OK). The tries take
# the ways by turns, or all the one that close_way names.
ways=(Return Esc click) close_way=
close_dialog() {
  case $1 in
    0) key Return ;;
    1) key Escape ;;
    2) if [ "$2" = here ]; then xdotool click 1; else xdotool mousemove --window "$(dialog_window)" "$2" "$3" click 1; fi ;;
  esac
}

# The screen's picture, summed.
screen_sum() { md5sum <"$out/Xvfb_screen0"; }
# Waits (up to $1 seconds) until the screen holds still for 0.3 s.
screen_still() {
  local last now
  last=$(screen_sum)
  for _ in $(seq $(($1 * 3))); do
    sleep 0.3
    now=$(screen_sum)
    [ "$now" = "$last" ] && return 0
    last=$now
  done
  return 1
}
# True when a real Down key, pressed once the title holds still, changes
# the screen within 3 s: the title cursor moved, so the game window has
# the keyboard.
title_takes_key() {
  local before
  screen_still 30 || return 1
  before=$(screen_sum)
  key Down
  for _ in $(seq 30); do
    [ "$(screen_sum)" != "$before" ] && return 0
    sleep 0.1
  done
  echo "the title took no key" >>"$out/$run.log"
  return 1
}

# Starts the program in a fresh copy of the demo (with the System.ini
# $system_ini when set); the arguments go to it.
system_ini=
start() {
  local run=$1
  shift
  rm -rf "$out/game"
  cp -r "$out/demo" "$out/game"
  [ -z "$system_ini" ] || printf '%b' "$system_ini" >"$out/game/System.ini"
  (cd "$out/game" && SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$out" exec "$build/korvane4" "$@") \
    >"$out/$run.log" 2>&1 &
  game_pid=$!
  wait_windows 1 30
}

# Ends the run: Esc at the game window closes it (or, when the key does not
# reach it in 10 s, a terminate signal, which closes it in order too); the
# exit status and the standard error are checked. $2 is the number of tries
# done, $3 the number asked for, $4 a command that checks the files the run
# wrote.
finish() {
  local run=$1 done=$2 count=$3 check=${4:-true} status=0 closed=${closed_by:-itself} game
  closed_by=
  [ "$done" -eq "$count" ] || import -window root "$out/$run.png" 2>/dev/null || true
  if alive; then
    closed=Esc game=$(game_window)
    [ -n "$game" ] && xdotool windowfocus --sync "$game" 2>/dev/null
    key Escape
    for _ in $(seq 100); do alive || break; sleep 0.1; done
    if alive; then
      closed=signal
      kill -TERM "$game_pid"
      for _ in $(seq 100); do alive || break; sleep 0.1; done
      kill -KILL "$game_pid" 2>/dev/null && echo "did not close" >>"$out/$run.log"
    fi
  fi
  wait "$game_pid" || status=$?
  game_pid=
  if [ "$status" -eq 0 ] && [ "$done" -eq "$count" ] && ! grep -q "X Error" "$out/$run.log" && $check; then
    passed=$((passed + 1))
    if [ $((closings[0] + closings[1] + closings[2])) -eq 0 ]; then
      echo "$run: passed (closed by $closed)"
    else
      echo "$run: passed ($done tries: ${closings[0]} by ${ways[0]}, ${closings[1]} by ${ways[1]}," \
        "${closings[2]} by ${ways[2]}; closed by $closed)"
    fi
  else
    failed=$((failed + 1))
    echo "$run: FAILED (status $status; $done of $count tries), see $out/$run.log"
    cp -r "$out/game" "$out/$run.game"
  fi
}

# The way to the first dialog is a key script counted in frames (the
# game's own keys, as the play-through test plays), so that it holds however
# fast the loaded machine draws; the dialogs themselves, and every dialog
# opened again after one closed, take real key presses.
road=
tap() { road+="$1f:+$2 $(($1 + 5))f:-$2 "; }
hold() { road+="$1f:+$3 $2f:-$3 "; }

# One try: the dialog opened by real keys "$@" (none: the key script opens
# it), after the try's number and the button to click ("x y" in the
# dialog); three letters typed, then closed. A box that follows (a file not
# found, a file to overwrite) is answered with Return, and a file dialog
# still open is closed with Esc. False when the program died or a window
# stayed open. Counts the try in closings (by the way it was closed), and
# the boxes answered.
closings=(0 0 0) boxes=0
try_dialog() {
  local try=$1 click=$2 way=$(($1 % 3)) box_answered=false
  shift 2
  [ -z "$close_way" ] || way=$close_way
  for opener in "$@"; do key "$opener"; done
  # A loaded machine may take a press and its release in one go, between
  # two of the game's frames: the game never sees that press.
  if [ $# -gt 0 ] && ! wait_windows 2 20; then
    for opener in "$@"; do key "$opener"; done
  fi
  wait_windows 2 60 || { echo "try $try: no dialog open" >>"$out/$run.log"; return 1; }
  wait_for keys_reach_dialog 5 || { echo "try $try: keys would not reach the dialog" >>"$out/$run.log"; return 1; }
  sleep 0.3  # SDL takes a focus change a moment after the X server
  type_name a b c
  # shellcheck disable=SC2086 # the click's two coordinates
  close_dialog "$way" $click
  for _ in 1 2 3 4; do
    wait_windows 1 4 && break
    alive || return 1
    if [ "$(windows)" -ge 3 ]; then
      key Return
      boxes=$((boxes + 1)) box_answered=true
    elif $box_answered; then
      key Escape
    else
      echo "try $try: ${ways[way]} did not close the dialog" >>"$out/$run.log"
      return 1
    fi
  done
  wait_windows 1 5 || return 1
  closings[way]=$((closings[way] + 1))
}

# $2 tries of the dialog that Z (or the key $3) opens again, after the key
# script reached the first (the further arguments go to the program); sets
# done to the tries done.
tries_run() {
  local run=$1 count=$2 opener=$3 click=$4
  shift 4
  done=0 closings=(0 0 0) boxes=0
  KORVANE4_KEY_SCRIPT=$road start "$run" "$@" || true
  # A script's key that came too early for the scene is pressed again.
  wait_windows 2 20 || key "$opener"
  for try in $(seq 0 $((count - 1))); do
    if [ "$try" -eq 0 ]; then try_dialog "$try" "$click" || break; else try_dialog "$try" "$click" "$opener" || break; fi
    done=$((done + 1))
  done
}

# The options' ranking name: the title's sixth entry, the options' fourth
# line. Cancel then leaves the options for the title, which saves them:
# Option.dat holds the name typed (every try types the same).
options_run() {
  road=
  for frame in 40 55 70 85 100; do tap $frame DOWN; done
  tap 115 Z
  for frame in 240 255 270; do tap $frame DOWN; done
  hold 290 291 Z  # one frame: the game waits while the dialog is open
  tries_run "$1" "$2" z here
  if alive; then
    key x
    wait_for name_saved 15 || { key x; wait_for name_saved 30; } || true
  fi
  finish "$1" "$done" "$2" name_saved
}
name_saved() { grep -aqs abc "$out/game/user_data/Option.dat"; }

# The replay save name: F1 while the first stage is test-played (the
# stage's play starts after its banners). Return saves the replay under the
# name typed (over the one saved before: the box asking so is answered).
replay_run() {
  road=
  hold 300 301 0x70  # F1 for one frame: the game waits while the dialog is open
  tries_run "$1" "$2" F1 "370 301" data/stg4/stage1.stg4
  finish "$1" "$done" "$2" replay_saved
}
replay_saved() { [ "${closings[0]}" -eq 0 ] || compgen -G "$out/game/user_data/rpl4/abc.*" >/dev/null; }

# Free play's stage-file box: the title's fourth entry. Return on a name
# that is no file shows a box, which is answered, and the box is closed:
# every try closed by Return met that box.
free_play_run() {
  road=
  for frame in 40 55 70; do tap $frame DOWN; done
  hold 85 86 Z  # one frame: the game waits while the dialog is open
  tries_run "$1" "$2" z "370 301"
  finish "$1" "$done" "$2" not_found_shown
}
not_found_shown() { [ "$boxes" -ge "${closings[0]}" ]; }

# The ranking name after a clear: the demo's first challenge (the title's
# third entry) cleared with the play-through test's jumps, its result
# registered by F3, whose name dialog takes the one try; the script then
# leaves for the title and quits.
clear_run() {
  local run=$1 try=$2
  road=
  tap 40 DOWN; tap 55 DOWN; tap 70 Z; tap 160 Z
  hold 345 1340 RIGHT
  for jump in 297 375 555 635 785 910; do hold $((339 + jump)) $((359 + jump)) Z; done
  hold 1400 1401 0x72; tap 1460 Z; tap 1500 Z; tap 1560 X
  tap 1600 DOWN; tap 1615 DOWN; tap 1630 DOWN; tap 1645 DOWN; tap 1665 Z
  KORVANE4_KEY_SCRIPT=$road start "$run" || true
  done=0 closings=(0 0 0)
  try_dialog "$try" here && done=1
  for _ in $(seq 300); do alive || break; sleep 0.1; done
  # Esc registers the name the dialog opened with; Return and OK the one typed.
  if [ $((try % 3)) -eq 1 ]; then finish "$run" "$done" 1; else finish "$run" "$done" 1 ranking_saved; fi
}
ranking_saved() { grep -raq abc "$out/game/user_data/challenge"; }

# A second copy started in the same folder asks whether to end the running
# one; Esc keeps it, and the second copy ends with status 0.
second_copy_run() {
  local run=$1 done=0 second status=0
  closings=(0 0 0)
  start "$run" || true
  if title_takes_key; then
    (cd "$out/game" && SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$out" exec "$build/korvane4") >>"$out/$run.log" 2>&1 &
    second=$!
    wait_for "second_copy_asks $second" 30 && key Escape
    for _ in $(seq 100); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$second" 2>/dev/null && echo "the second copy did not end" >>"$out/$run.log"
    wait "$second" || status=$?
    [ "$status" -eq 0 ] && title_takes_key && done=1
  fi
  finish "$run" "$done" 1
}
# The second copy's box is up and has the keyboard.
second_copy_asks() {
  local box
  box=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -1)
  [ -n "$box" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$box" ]
}

# A window that opens before the game window (the start-up dialog, a box)
# is closed by `$2`; then the title takes a key.
before_game_run() {
  local run=$1 close=$2 done=0 first
  closings=(0 0 0)
  start "$run" || true
  first=$(game_window)
  if [ -n "$first" ] && wait_for "has_focus $first" 20; then
    sleep 0.3  # SDL takes a focus change a moment after the X server
    $close
    wait_for "game_window_replaced $first" 30 && title_takes_key && done=1
  fi
  system_ini=
  finish "$run" "$done" 1
}
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
game_window_replaced() { local now; now=$(game_window); [ -n "$now" ] && [ "$now" != "$1" ]; }
click_here() { xdotool click 1; }
return_key() { key Return; }

# Another program for the pointer to rest on: xev in the top left corner,
# away from the game window (in the middle of the screen), its events
# logged line by line.
xev_window=
start_xev() {
  stdbuf -oL xev -geometry 200x150+10+10 -name korvane_soak_xev >"$out/xev.log" 2>&1 &
  xev_pid=$!
  wait_for xev_shown 10
}
xev_shown() { xev_window=$(xdotool search --onlyvisible --name '^korvane_soak_xev$' 2>/dev/null | head -1); [ -n "$xev_window" ]; }
xev_keys() { grep -c "^KeyPress event" "$out/xev.log" || true; }

# A window manager by name, started with a home of its own in the soak's
# folder (fluxbox and openbox write their settings and logs under it); twm
# reads fonts every server has and places windows without asking; fluxbox
# leaves the root window's picture alone (its style's picture would start
# a wallpaper setter, which shows a window of its own when it finds no
# program to set it with). Ready once it holds the root window's redirect
# and, where it names itself (all but twm), has named itself: fluxbox takes
# a moment for that.
wm_pid= wm_name=
start_wm() {
  local options=()
  wm_name=$1
  mkdir -p "$out/wm_home"
  case $wm_name in
    twm)
      printf '%s\n' 'TitleFont "fixed"' 'ResizeFont "fixed"' 'MenuFont "fixed"' 'IconFont "fixed"' \
        'IconManagerFont "fixed"' 'RandomPlacement' 'UsePPosition "on"' >"$out/twmrc"
      options=(-f "$out/twmrc") ;;
    fluxbox)
      mkdir -p "$out/wm_home/.fluxbox"
      echo 'background: unset' >"$out/wm_home/.fluxbox/overlay" ;;
  esac
  HOME="$out/wm_home" "$wm_name" "${options[@]}" >>"$out/$wm_name.log" 2>&1 &
  wm_pid=$!
  wait_for wm_ready 10
}
wm_ready() { redirect_held && { [ "$wm_name" = twm ] || wm_named; }; }
redirect_held() { xwininfo -events -root 2>/dev/null | grep -qw SubstructureRedirect; }
# The root window names a window that names itself back (a property left by
# a window manager that ended names a window that is gone).
wm_named() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*$') &&
    xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "$check\$"
}
wm_failed() { failed=$((failed + 1)); echo "$wm_name: FAILED to start, see $out/$wm_name.log"; }
# Ends the window manager by a terminate signal, as a desktop's logout or a
# switch of window manager does: it hands the windows back to the root.
stop_wm() {
  [ -n "$wm_pid" ] || return 0
  kill "$wm_pid" 2>/dev/null
  wait "$wm_pid" 2>/dev/null || true
  wm_pid=
}
# The window $1 is framed: its parent is another than the root window.
framed() { [ -n "$1" ] && ! xwininfo -id "$1" -tree 2>/dev/null | grep -q "^  Parent window id: .*(the root window)"; }

# The percentage of the game window's client area that is bright (a colour
# above 128) on the screen: 16 rows of it, read from the server's screen file
# (XWD: a big-endian header, the colours, then four bytes a pixel).
bright_percent() {
  local X Y WIDTH HEIGHT fields start pitch row
  eval "$(xdotool getwindowgeometry --shell "$(game_window)" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  read -ra fields < <(od -An -v -N80 -tu4 --endian=big "$out/Xvfb_screen0" | tr "\n" " ")
  pitch=${fields[12]} start=$((fields[0] + fields[19] * 12))  # bytes a line; header size, colours
  for row in $(seq 0 15); do
    od -An -v -tu1 -w4 -j $((start + (Y + (2 * row + 1) * HEIGHT / 32) * pitch + X * 4)) -N $((WIDTH * 4)) \
      "$out/Xvfb_screen0"
  done | awk '{ all++; if ($1 > 128 || $2 > 128 || $3 > 128) lit++ } END { print all ? int(lit * 100 / all) : 0 }'
}
# True when the title, once the screen holds still, is drawn in full: the
# demo's is bright over four fifths of it, a black window or one stopped
# half-way through its fade-in nowhere.
title_drawn() {
  local bright
  screen_still 30 || return 1
  bright=$(bright_percent)
  echo "the game window is $bright% bright" >>"$out/$run.log"
  [ "$bright" -ge "$title_bright_percent" ]
}
title_bright_percent=50

# Under twm, whose focus follows the pointer (it stays at PointerRoot), the
# game started with the pointer where its window opens wakes without a
# click: it draws its title and takes a key. With the pointer on xev a key
# goes there; brought back, the pointer gives the game the keys again.
twm_pointer_run() {
  local run=$1 done=0 keys_before
  closings=(0 0 0)
  xdotool windowfocus 1
  xdotool mousemove 420 340  # inside the game window, which opens at (100, 100)
  start "$run" || true
  if title_drawn && title_takes_key; then
    xdotool mousemove --window "$xev_window" 100 75
    keys_before=$(xev_keys)
    key Down
    sleep 0.3
    xdotool mousemove --window "$(game_window)" 320 240
    if [ "$(xev_keys)" -eq $((keys_before + 1)) ]; then
      title_drawn && title_takes_key && done=1
    else
      echo "the key with the pointer on xev did not reach it" >>"$out/$run.log"
    fi
  fi
  finish "$run" "$done" 1
}

# True when the window with the keyboard is one of the game's.
game_has_focus() {
  local focus
  focus=$(xdotool getwindowfocus 2>/dev/null) || return 1  # PointerRoot or None
  shown_windows | grep -qx "$focus"
}

# With the pointer on xev (the focus at PointerRoot, or where a window
# manager puts it), the game starts and reaches its title; for 10 s a Down
# key every half second reaches xev and not the game (the screen holds
# still), and the focus, looked at ten times a second, never goes to a
# window of the game. Then `$2` runs, the test of what follows.
other_client_run() {
  local run=$1 after=$2 done=0 takes=0 pressed=0 keys_before before end
  closings=(0 0 0)
  xdotool windowfocus 1  # PointerRoot: the keys go to the window under the pointer
  xdotool mousemove --window "$xev_window" 100 75
  start "$run" || true
  if screen_still 30; then
    before=$(screen_sum) keys_before=$(xev_keys) end=$((SECONDS + 10))
    while [ "$SECONDS" -lt "$end" ]; do
      key Down
      pressed=$((pressed + 1))
      for _ in 1 2 3; do
        game_has_focus && takes=$((takes + 1))
        sleep 0.1
      done
    done
    sleep 0.3
    echo "$pressed keys pressed, $(($(xev_keys) - keys_before)) reached xev; the game took the focus at $takes of" \
      "$((pressed * 3)) looks" >>"$out/$run.log"
    [ "$takes" -eq 0 ] && [ "$(($(xev_keys) - keys_before))" -eq "$pressed" ] && [ "$(screen_sum)" = "$before" ] &&
      $after && done=1
  fi
  finish "$run" "$done" 1
}
# Without a window manager the pointer brought over the game window gives it
# the keys.
pointer_over_game_takes_keys() {
  xdotool mousemove --window "$(game_window)" 320 240
  title_takes_key
}
# The game closed by a terminate signal (which closes it in order, status
# 0) leaves the keys with xev.
closed_game_leaves_keys() {
  local keys_before
  keys_before=$(xev_keys)
  kill -TERM "$game_pid"
  for _ in $(seq 100); do alive || break; sleep 0.1; done
  closed_by=signal
  key Down
  sleep 0.3
  [ "$(xev_keys)" -eq $((keys_before + 1)) ] || { echo "the key after the game closed did not reach xev" >>"$out/$run.log"; return 1; }
}

focus_runs() {
  second_copy_run second_copy
  system_ini='Direct3D=2\nWindowMode=1\nExit\n'
  before_game_run startup_dialog click_here
  system_ini='Direct3D=1\n'  # no "Exit": the box about System.ini
  before_game_run system_ini_box return_key
  if start_xev; then
    other_client_run bare_other_client pointer_over_game_takes_keys
    if start_wm twm && wait_for "framed $xev_window" 10; then
      other_client_run twm_other_client closed_game_leaves_keys
      twm_pointer_run twm_pointer
    else
      wm_failed
    fi
    stop_wm
  else
    failed=$((failed + 1)); echo "xev: FAILED to start, see $out/xev.log"
  fi
  kill "$xev_pid" 2>/dev/null
  wait "$xev_pid" 2>/dev/null || true
  xev_pid=
}

# A little-endian 32-bit value, as the data files hold them.
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
# Window.dat of the game folder: the outer top-left ($1, $2) of a 640 x 480
# client, not maximized.
write_window_dat() {
  # shellcheck disable=SC2059 # the bytes are the format
  printf "$(le32 785)$(le32 5)$(le32 "$1")$(le32 "$2")$(le32 640)$(le32 480)$(le32 0)$(le32 0)" \
    >"$out/game/user_data/Window.dat"
}
# The top-left of the outer window of window $1: the frame window holding it
# where a window manager framed it, else its own.
outer_top_left() {
  local window=$1 tree
  for _ in 1 2 3 4; do
    tree=$(xwininfo -id "$window" -tree 2>/dev/null) || return 1
    grep -q "^  Parent window id: .*(the root window)" <<<"$tree" && break
    window=$(sed -n 's/^  Parent window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$tree")
  done
  xwininfo -id "$window" 2>/dev/null | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x "," y}'
}
# Closes the game by $1: Esc at its window, a terminate signal, or its
# close box (the window manager asks the window to close).
close_game_by() {
  local game
  game=$(game_window)
  case $1 in
    Esc) [ -n "$game" ] && xdotool windowfocus --sync "$game" 2>/dev/null; key Escape ;;
    signal) kill -TERM "$game_pid" ;;
    close_box) [ -n "$game" ] && wmctrl -i -c "$game" ;;
  esac
  for _ in $(seq 100); do alive || return 0; sleep 0.1; done
  return 1
}

# Five starts in a row in one game folder with WindowMode=$2, closed by
# turns in the ways that follow: the outer top-left is every time where
# Window.dat was left at the start before (at first, 150,100).
place_run() {
  local run=$1 mode=$2 try status places=() all=true
  shift 2
  local closers=("$@")
  rm -rf "$out/game"
  cp -r "$out/demo" "$out/game"
  printf 'Direct3D=1\nWindowMode=%s\nExit\n' "$mode" >"$out/game/System.ini"
  write_window_dat 150 100
  : >"$out/$run.log"
  for try in 0 1 2 3 4; do
    (cd "$out/game" && SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$out" exec "$build/korvane4") >>"$out/$run.log" 2>&1 &
    game_pid=$!
    if wait_windows 1 30 && screen_still 30; then places+=("$(outer_top_left "$(game_window)")"); else places+=(none); fi
    close_game_by "${closers[try % ${#closers[@]}]}" || { kill -KILL "$game_pid"; echo "did not close" >>"$out/$run.log"; }
    status=0
    wait "$game_pid" || status=$?
    game_pid=
    [ "$status" -eq 0 ] || { all=false; echo "start $try: status $status" >>"$out/$run.log"; }
  done
  echo "outer top-left at each start: ${places[*]}" >>"$out/$run.log"
  [ "${places[*]}" = "150,100 150,100 150,100 150,100 150,100" ] || all=false
  if $all && ! grep -q "X Error" "$out/$run.log"; then
    passed=$((passed + 1))
    echo "$run: passed (the outer top-left at 150,100 at 5 starts; closed by turns by ${closers[*]})"
  else
    failed=$((failed + 1))
    echo "$run: FAILED (the outer top-left at ${places[*]}), see $out/$run.log"
    cp -r "$out/game" "$out/$run.game"
  fi
}

place_runs() {
  place_run bare_place_window 1 Esc signal
  place_run bare_place_resizable 2 Esc signal
  if start_wm openbox; then
    place_run openbox_place_window 1 Esc signal close_box
    place_run openbox_place_resizable 2 Esc signal close_box
  else
    wm_failed
  fi
  stop_wm
}

# A window manager ended while the game plays: on the bare server, with the
# game at its title, the window manager $1 is started (until it has framed
# the game window, or 10 s) and, after a moment of play, ended by a
# terminate signal, $2 times; after every ending the game still runs. A
# cycle whose window manager never framed the game window fails, and a
# death is said (the cycle, the exit status, the end of the standard
# error; its log and game folder are kept under the cycle's name); the game
# starts again for the next cycle.
wm_end_run() {
  local wm=$1 cycles=$2 run=$1_ends cycle lived=0 framed status
  closings=(0 0 0)
  start_at_title "$run"
  for cycle in $(seq "$cycles"); do
    framed=true
    start_wm "$wm" && wait_for game_framed 10 || framed=false
    sleep 0.5  # the game plays a moment in the frame
    stop_wm
    sleep 0.5  # the game takes the events of its window handed back
    if ! alive; then
      status=0
      wait "$game_pid" || status=$?
      mv "$out/$run.log" "$out/$run.cycle$cycle.log"
      mv "$out/game" "$out/$run.cycle$cycle.game"
      echo "$run: the game died in cycle $cycle of $cycles (status $status), its standard error ending:"
      tail -n 5 "$out/$run.cycle$cycle.log" | sed 's/^/    /'
      start_at_title "$run"
    elif $framed; then
      lived=$((lived + 1))
    else
      echo "$run: $wm did not frame the game window in cycle $cycle"
    fi
  done
  finish "$run" "$lived" "$cycles"
}
game_framed() { alive && framed "$(game_window)"; }
# The keys go to the window under the pointer (the X focus at PointerRoot,
# where twm keeps it and from where a window of the runs before, closed with
# the focus, may have left it at None), and the pointer rests in the middle
# of the screen, where the game window opens.
keys_to_game_place() {
  xdotool windowfocus 1
  xdotool mousemove 512 384
}
# The game started on the bare server with the keys going to the window
# under the pointer, and the pointer where its window opens; its title
# drawn.
start_at_title() {
  keys_to_game_place
  start "$1" || return 0
  screen_still 30 || true
}

# The stage goes on after a dialog closed: it draws new frames while the
# hero stands (its clock counts down), and the hero walking (Right held 1 s)
# changes bytes of the screen that 2 s of standing never changed.
stage_goes_on() {
  local moved
  screen_changes 2 >"$out/standing"
  if [ ! -s "$out/standing" ]; then
    echo "the stage drew no new frame" >>"$out/$run.log"
    return 1
  fi
  cp "$out/Xvfb_screen0" "$out/screen_before"
  xdotool keydown Right
  sleep 1
  xdotool keyup Right
  moved=$(changed_bytes "$out/screen_before" | LC_ALL=C comm -13 "$out/standing" - | wc -l)
  echo "the hero walking changed $moved bytes of the screen that standing did not" >>"$out/$run.log"
  [ "$moved" -ge 1000 ]
}
# The offsets of the screen's bytes that differ from the screen file $1,
# sorted.
changed_bytes() { { cmp -l "$1" "$out/Xvfb_screen0" || true; } | awk '{ print $1 }' | LC_ALL=C sort -u; }
# The offsets of the screen's bytes that change within $1 seconds, looked
# at every 0.2 s, sorted.
screen_changes() {
  cp "$out/Xvfb_screen0" "$out/screen_then"
  for _ in $(seq $(($1 * 5))); do
    sleep 0.2
    changed_bytes "$out/screen_then"
  done | LC_ALL=C sort -u
}

# Under a window manager: F1 during the stage opens the replay-save dialog,
# Esc closes it, three times, and the stage goes on.
wm_replay_run() {
  local run=$1
  road=
  hold 300 301 0x70  # F1 for one frame: the game waits while the dialog is open
  close_way=1 tries_run "$1" 3 F1 "370 301" data/stg4/stage1.stg4
  [ "$done" -eq 3 ] && ! stage_goes_on && done=0
  finish "$1" "$done" 3
}

# The dialogs under each window manager of dialog_wms, with the pointer
# where the game window opens (twm gives the keys to the window under it):
# the options' ranking name opened three times, each closed by Return, the
# name reaching Option.dat; under those of replay_wms, the replay save.
wm_dialog_runs() {
  local wm
  for wm in $dialog_wms; do
    if start_wm "$wm"; then
      keys_to_game_place
      close_way=0 options_run "${wm}_options" 3
      if [[ " $replay_wms " == *" $wm "* ]]; then
        keys_to_game_place
        wm_replay_run "${wm}_replay"
      fi
    else
      wm_failed
    fi
    stop_wm
  done
}

# The race itself: other threads wake the window thread while dialog windows
# open and close, on this X display; and a closing dialog hands the
# keyboard to the window under it. Here SDL's D-Bus connection and the GL
# driver keep buffers to the process's end, which the leak check would call
# leaks; the headless suite checks the program's own. A test skipped has
# checked nothing: it fails the soak.
x_tests() {
  [ -x "$root/build/test/korvane_tests" ] || return 0
  if SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LSAN_OPTIONS=detect_leaks=0 "$root/build/test/korvane_tests" \
      --gtest_filter='DialogDisplayTest.WakesFromOtherThreads*:DialogDisplayTest.AClosingDialogHands*' \
      >"$out/x_tests.log" 2>&1 && ! grep -q '^\[  SKIPPED \]' "$out/x_tests.log"; then
    passed=$((passed + 1)); echo "X tests of the dialog windows: passed"
  else
    failed=$((failed + 1)); echo "X tests of the dialog windows: FAILED, see $out/x_tests.log"
  fi
}

# Runs of up to ten tries, the three dialogs by turns, so that each has its
# share of a short soak too.
dialog_tries() {
  local per_run=$(((tries + 2) / 3)) left=$tries number=0 count
  [ "$per_run" -le 10 ] || per_run=10
  while [ "$left" -gt 0 ]; do
    count=$((left < per_run ? left : per_run))
    case $((number % 3)) in
      0) options_run "options$number" "$count" ;;
      1) replay_run "replay$number" "$count" ;;
      2) free_play_run "freeplay$number" "$count" ;;
    esac
    left=$((left - count)) number=$((number + 1))
  done
}

clear_runs() { for n in $(seq 0 $((clears - 1))); do clear_run "clear$n" "$n"; done; }
wm_end_runs() { wm_end_run twm 20; wm_end_run openbox 10; }

echo "load before: $(uptime)"
for name in $runs; do
  if [ -z "$only" ] || [[ ",$only," == *",$name,"* ]]; then $name; fi
done
echo "load after: $(uptime)"
echo "dialog soak: $passed runs passed, $failed failed"
[ "$failed" -eq 0 ]
