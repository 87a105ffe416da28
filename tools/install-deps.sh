#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test the module.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libpugixml-dev libfmt-dev
  unixodbc-dev libsqliteodbc sqlite3 libsqlite3-dev
  postgresql odbc-postgresql libpq-dev
  libcairo2-dev libgl1-mesa-dev libglu1-mesa-dev
  clang clang-format libclang-rt-14-dev
  libdxflib-dev libmuparser-dev python3-ezdxf
  qt6-base-dev libqt6opengl6-dev xvfb xauth
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
