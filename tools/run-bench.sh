#!/usr/bin/env bash
# Runs every benchmark of the optimised build briefly. Each program compares us
# with its peers on the same input and work, interleaved, and prints the median
# of the paired ratios last; this script repeats those lines at the end, with
# the memory benchmark's goal lines, the start's goal and reference lines and
# the generation's clamp-contour builds.
# KRV_BENCH_ROUNDS sets the number of paired rounds (default here 7, brief).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
export KRV_BENCH_ROUNDS="${KRV_BENCH_ROUNDS:-7}"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
shopt -s nullglob
status=0
for bench in build/release/bench/bench_*; do
  [ -x "$bench" ] || continue
  echo "=== $(basename "$bench")"
  # The 3-D views render on a real X server, started for them when there is none.
  run=("$bench")
  if [ "$(basename "$bench")" = bench_GlViewBench ] && [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    run=(xvfb-run -a env QT_QPA_PLATFORM=xcb "$bench")
  fi
  "${run[@]}" --benchmark_min_time=0.05 --benchmark_color=false | tee -a "$log" || status=1
done
echo
echo "=== Ratios (median of paired, interleaved runs)"
grep "paired ratios" "$log" || true
echo "=== Memory goals"
grep "memory goal" "$log" || true
echo "=== Start"
grep "start reference" "$log" || true
grep "start goal" "$log" || true
echo "=== Generation"
grep "clamp-contour builds" "$log" || true
grep "generation goal" "$log" || true
exit "$status"
