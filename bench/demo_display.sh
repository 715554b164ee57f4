# Sourced by the measuring scripts that play the demo on a virtual display.
# demo_on_display DISPLAY BUILD WORK: starts Xvfb on DISPLAY, stops it and
# removes WORK when the script exits, and writes the demo project (with
# BUILD's make_demo_project) to WORK/demo.
demo_on_display() {
  local display=$1 build=$2 work=$3
  Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -rf "'"$work"'"' EXIT
  sleep 1
  "$build/make_demo_project" "$work/demo" >/dev/null
}
