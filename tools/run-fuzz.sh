#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while
# (FUZZ_SECONDS, default 30). Fails when a target finds a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-30}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
shopt -s nullglob
# Damaged forms of the example's files are seeds as well.
damage_seeds=build/fuzz/damage-seeds
rm -rf "$damage_seeds"
python3 tests/damage/run-damage.py --seeds-out "$damage_seeds"
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds="fuzz/seeds/${name#fuzz_}"
  echo "=== $name (${seconds}s)"
  dirs=("$corpus")
  [ -d "$seeds" ] && dirs+=("$seeds")
  [ -d "$damage_seeds/${name#fuzz_}" ] && dirs+=("$damage_seeds/${name#fuzz_}")
  log="build/fuzz/$name.log"
  if ! "$target" -max_total_time="$seconds" -rss_limit_mb=2048 "${dirs[@]}" >"$log" 2>&1; then
    tail -40 "$log"
    echo "$name found a crash"
    exit 1
  fi
  tail -2 "$log"
done
