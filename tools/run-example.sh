#!/usr/bin/env bash
# Installs the dependencies, builds the module and runs the main job on the
# example installation in examples/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
./build/release/host/krvhost --version
# The example profile database (not kept in the repository).
mkdir -p examples/krv/Database
bash examples/profiledb/make-profiledb.sh examples/krv/Database/profiles.db >/dev/null
./build/release/host/krvhost start --install examples/krv
./build/release/host/krvhost job --install examples/krv
./build/release/host/krvhost plan --install examples/krv
./build/release/host/krvhost profile --install examples/krv 101070 0
