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
  locales
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# One locale whose decimal point is a comma, so the readers' locale test runs
# (it says it is skipped when there is none).
LOCALE="de_DE.UTF-8"
make_locale() {
  if grep -qx "$LOCALE UTF-8" /etc/locale.gen 2>/dev/null; then
    :
  elif grep -q "^# *$LOCALE UTF-8" /etc/locale.gen 2>/dev/null; then
    $SUDO sed -i "s/^# *$LOCALE UTF-8/$LOCALE UTF-8/" /etc/locale.gen || return 1
  else
    echo "$LOCALE UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null || return 1
  fi
  $SUDO locale-gen >/dev/null
}
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "Generating the $LOCALE locale"
  make_locale || echo "The $LOCALE locale could not be made: the locale test will be skipped"
fi
