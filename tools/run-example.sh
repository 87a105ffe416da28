#!/usr/bin/env bash
# Installs the dependencies, builds the module and runs the main job on the
# example installation in examples/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
./build/release/host/krvhost --version
./build/release/host/krvhost start --install examples/krv
