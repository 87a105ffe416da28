#!/usr/bin/env bash
# Builds and runs the whole test suite twice: optimised, and under
# AddressSanitizer with UndefinedBehaviorSanitizer. Other presets by name, e.g.
# `tools/run-tests.sh tsan` (the threaded parts under ThreadSanitizer).
set -euo pipefail
cd "$(dirname "$0")/.."
presets=("${@:-release asan}")
for preset in ${presets[@]}; do
  echo "=== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)"
  ctest --preset "$preset"
done
