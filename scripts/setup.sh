#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the demo need.
# Idempotent: packages already present are left alone, and apt is not touched at all then.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config g++ clang clang-format clang-tidy
  libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libminizip-dev nettle-dev
  libopenal-dev libvorbis-dev vorbis-tools
  libsdl2-dev libenet-dev libbullet-dev libfreetype-dev fonts-dejavu-core libstb-dev
  libavformat-dev libavcodec-dev libswscale-dev
  zip unzip python3 musl-tools
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
