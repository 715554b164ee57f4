#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and play.
# Idempotent and quiet; run as root on Debian 12.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev
  libfreetype-dev libfontconfig-dev fonts-ipafont-gothic fonts-ipafont-mincho
  libvorbis-dev libogg-dev libsamplerate0-dev
  libfluidsynth-dev timgm6mb-soundfont
  xvfb xdotool twm openbox fluxbox wmctrl x11-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Runs apt-get, waiting while another install holds the package manager's
# locks (up to ten minutes) instead of failing at once.
apt_get() {
  local tries=0 output
  until output=$(apt-get -o DPkg::Lock::Timeout=600 "$@" 2>&1); do
    if grep -q "Could not get lock" <<<"$output" && [ $((tries += 1)) -lt 120 ]; then
      sleep 5
      continue
    fi
    echo "$output" >&2
    return 1
  done
}

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi
