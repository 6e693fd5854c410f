#!/usr/bin/env bash
# Installs the Debian 12 packages the game and its tests need; does nothing for what is already there.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libepoxy-dev libopenal-dev
  libbullet-dev librecast-dev libsqlite3-dev libcurl4-openssl-dev
  nlohmann-json3-dev libglm-dev libcli11-dev fonts-dejavu-core
)
if [ "${1:-}" = "--tests" ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev xvfb xauth xdotool desktop-file-utils)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
