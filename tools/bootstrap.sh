#!/usr/bin/env bash
# Shared by ./play and ./test: install what a fresh Debian 12 machine lacks, then configure and
# build into build/. Sourced, so it sees the caller's BUILD_TARGETS.
set -euo pipefail

KORVALIN_PACKAGES=(
  cmake g++ ninja-build pkg-config
  libsdl2-dev libepoxy-dev libglm-dev libbullet-dev libimgui-dev libopenal-dev libkissfft-dev
  libtweeny-dev libsqlite3-dev libcurl4-openssl-dev libstb-dev fonts-dejavu-core libfontconfig-dev libspdlog-dev
  libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri mesa-utils desktop-file-utils appstream ccache
)

korvalin_install_missing() {
  local missing=()
  for p in "${KORVALIN_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

korvalin_build() {
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  # ccache, where installed, lets work trees and rebuilds share compiled objects.
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
  cmake --build "$root/build" --parallel "$(nproc)" "$@"
}
