#!/usr/bin/env bash
# Installs the Debian packages the game, its content generator and its tests
# need, only those that are missing, with sudo when not root.
set -euo pipefail

VELMORA_PACKAGES=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libsdl2-dev libpugixml-dev libvorbis-dev libogg-dev libbox2d-dev
  libpng-dev libjpeg62-turbo-dev zlib1g-dev
  libcairo2-dev libfreetype-dev fonts-dejavu-core
  libgtest-dev libx11-dev
)

velmora_install_deps() {
  local missing=()
  local p
  for p in "${VELMORA_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
