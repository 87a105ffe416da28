#!/usr/bin/env bash
# Installs the dependencies, builds the module and runs the main job on the
# example installation in examples/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
./build/release/host/krvhost --version
# The commands run on a scratch copy of the example installation: loading
# the job rewrites its status file, and the tracked example stays as it is.
run_dir=build/release/example-run
rm -rf "$run_dir"
mkdir -p "$run_dir"
cp -R examples/krv "$run_dir/krv"
# The example profile database (not kept in the repository).
mkdir -p "$run_dir/krv/Database"
bash examples/profiledb/make-profiledb.sh "$run_dir/krv/Database/profiles.db" >/dev/null
./build/release/host/krvhost start --install "$run_dir/krv"
./build/release/host/krvhost job --install "$run_dir/krv"
./build/release/host/krvhost plan --install "$run_dir/krv"
./build/release/host/krvhost profile --install "$run_dir/krv" 101070 0
