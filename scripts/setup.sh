#!/usr/bin/env bash
# Installs every Debian package Velmora needs to build, test and run.
# Skips what is already installed; works as root or through sudo.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-image-formats-plugins libgl-dev
  libopencv-dev libarmadillo-dev libviennacl-dev
  ocl-icd-opencl-dev opencl-headers pocl-opencl-icd
  libvlfeat-dev libsqlite3-dev zlib1g-dev libminizip-dev zip
  libfreetype-dev libfontconfig-dev libglu1-mesa-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libwebp-dev libgif-dev libtinyxml2-dev uthash-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-liberation2 fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages are installed"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "setup: not root and no sudo; install these packages: ${missing[*]}" >&2
    exit 1
  fi
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
