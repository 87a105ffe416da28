#!/usr/bin/env bash
# Installs the dependencies, builds the module and runs the main job on the
# example installation in examples/.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/plc-port.sh
source tools/plc-port.sh
bash tools/install-deps.sh
cmake --preset release >/dev/null
# Only what the run needs: krvhost, the module libkrv.so and the PLC
# simulator krvplc, not the tests and benchmarks.
echo "run-example: building krvhost, libkrv.so and krvplc into build/release (the first build compiles" \
     "about 430 files, some 8 minutes on 4 cores; later runs rebuild only what changed)"
cmake --build --preset release -j "$(nproc)" --target krvhost krv krvplc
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
# The job from start to end against the PLC simulator: krvplc listens on a
# free loopback port, which the copy's settings name as the PLC's port; it is
# stopped again when the script ends, however it ends. Its clamps stand where
# the example machine's set-up spreads them.
plc_log="$run_dir/krvplc.log"
./build/release/tools/krvplc --address 127.0.0.1 --port 0 --part-ms 2000 \
    --clamps 450,1350,2250,3150,4050,4950,5850,6750 >"$plc_log" 2>&1 &
plc_pid=$!
trap 'kill "$plc_pid" 2>/dev/null || true; wait "$plc_pid" 2>/dev/null || true' EXIT
port=$(plc_port_from_log "$plc_log")
if [ -z "$port" ]; then
    echo "run-example: krvplc did not start:" >&2
    cat "$plc_log" >&2
    exit 1
fi
use_plc_port "$run_dir/krv/krv-settings.reg" "$port"
./build/release/host/krvhost run --install "$run_dir/krv"
echo "run-example: done; build/release/example-run/krv is a copy to try the other commands on (docs/operator-guide.md)"
