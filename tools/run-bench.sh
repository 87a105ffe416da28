#!/usr/bin/env bash
# Runs every benchmark of the optimised build once, briefly; each prints its
# comparison with the peer libraries at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
shopt -s nullglob
for bench in build/release/bench/bench_*; do
  [ -x "$bench" ] || continue
  echo "=== $(basename "$bench")"
  "$bench" --benchmark_min_time=0.2 --benchmark_color=false
done
