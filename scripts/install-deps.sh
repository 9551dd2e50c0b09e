#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need.
# Idempotent: quiet and quick when everything is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libepoxy-dev libglm-dev libstb-dev libtinyxml2-dev
  libassimp-dev libopenal-dev libsndfile1-dev libfreetype-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev
  xvfb xauth xdotool x11-utils
  libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  glslang-tools
  clang libclang-rt-14-dev
  fonts-jura
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
