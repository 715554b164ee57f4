#!/usr/bin/env bash
# Lists every include in src/ that points up the layer order
#   shell > scenes > flow, world > draw, sound, input > data > support > platform
# and exits non-zero when there is one. A folder may include itself and any
# folder below it; flow and world are one layer, as are draw, sound and input.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
{ grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' src || true; } | awk -F: '
  function layer(d) {
    if (d == "platform") return 0
    if (d == "support") return 1
    if (d == "data") return 2
    if (d == "draw" || d == "sound" || d == "input") return 3
    if (d == "world" || d == "flow") return 4
    if (d == "scenes") return 5
    if (d == "shell") return 6
    if (d == "entry") return 7
    return -1
  }
  {
    # The program entry, directly in src/, stands above every layer.
    n = split($1, parts, "/"); from = (n == 2) ? "entry" : parts[2]
    line = $0; sub(/^[^:]*:[^:]*:/, "", line)
    match(line, /"[a-z_]+\//); to = substr(line, RSTART + 1, RLENGTH - 2)
    if (layer(from) < 0 || layer(to) < 0) {
      print $1 ":" $2 ": " from " or " to " is not a known folder"; bad = 1
    } else if (layer(to) > layer(from)) {
      print $1 ":" $2 ": " from " includes " to ", a higher layer"; bad = 1
    }
  }
  END { exit bad }'
echo "Includes point down only."
