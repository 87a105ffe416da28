#!/usr/bin/env bash
# Builds and runs the whole test suite twice: optimised, and under
# AddressSanitizer with UndefinedBehaviorSanitizer. Other presets by name, e.g.
# `tools/run-tests.sh tsan` (the threaded parts under ThreadSanitizer), and
# `tools/run-tests.sh postgres` (tools/run-postgres-tests.sh). Ends with one
# summary line.
set -euo pipefail
cd "$(dirname "$0")/.."
# `postgres`: the profile database on a throwaway PostgreSQL server.
[ "${1:-}" = postgres ] && exec bash tools/run-postgres-tests.sh
presets=("${@:-release asan}")
summary=()
trap 'echo "=== run-tests: ${summary[*]:-nothing run}"' EXIT

# ctest with a line every minute naming the test programs that still run
# (under the sanitizers some take minutes).
run_ctest() {
  ctest --preset "$1" &
  local ctest_pid=$! minutes=0
  while kill -0 "$ctest_pid" 2>/dev/null; do
    for _ in $(seq 60); do kill -0 "$ctest_pid" 2>/dev/null && sleep 1; done
    minutes=$((minutes + 1))
    local running
    # ps fails once ctest has ended and left no children.
    running=$(ps -o args= --ppid "$ctest_pid" 2>/dev/null | awk '{n = split($1, p, "/"); printf " %s", p[n]}' || true)
    [ -n "$running" ] && echo "--- $1: ${minutes} min, still running:$running"
  done
  wait "$ctest_pid"
}

for preset in ${presets[@]}; do
  echo "=== $preset"
  summary+=("$preset: failed;")
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)"
  run_ctest "$preset"
  summary[-1]="$preset: passed;"
done

# The program reader's own tests, then variants of the example job through
# job, plan and generation, judged by the reader. Every variant is reported;
# the seeds in variants-must-pass.txt fail the run when they fail.
# These need the optimised build, so they run only with the release preset.
with_release=false
case " ${presets[*]} " in *" release "*) with_release=true ;; esac
if $with_release && [ -x build/release/host/krvhost ]; then
  echo "=== main program reader and job variants"
  python3 tools/test_mpf_reader.py
  python3 tools/test_run_variants.py
  python3 tools/test_message_check.py
  python3 tools/run-variants.py --seeds "${KRV_VARIANT_SEEDS:-20}" --must-pass tools/variants-must-pass.txt
fi

# An operator's own installation from `cmake --install`, its own job run
# twice against the installed krvplc (docs/operator-guide.md).
if $with_release && [ -x build/release/host/krvhost ]; then
  echo "=== own installation end to end"
  summary+=("own installation: failed;")
  bash tools/run-own-installation.sh build/release
  summary[-1]="own installation: passed;"
fi

# The damage corpus: every input file of the example damaged in many ways,
# each run bounded in time; each case must end in an error that names the
# file or in the undamaged program (tests/damage/expected-to-fail.txt lists
# the cases that may still fail).
if $with_release && [ -x build/release/host/krvhost ]; then
  echo "=== damage corpus"
  python3 tests/damage/run-damage.py --build build/release --timeout "${KRV_DAMAGE_TIMEOUT:-20}"
fi

# Screenshots of the dialogs on a real X server (Xvfb), saved as PNG files for
# a person to look at: build/release/screenshots.
if $with_release && command -v xvfb-run >/dev/null && [ -x build/release/ui_tests ]; then
  echo "=== screenshots under Xvfb"
  summary+=("screenshots: failed")
  KRV_SCREENSHOT_DIR="$PWD/build/release/screenshots" xvfb-run -a env QT_QPA_PLATFORM=xcb \
    build/release/ui_tests --gtest_filter='Screenshot*'
  # Every window of krvhost gui on the example job, on a 1280x800 screen.
  if [ -x build/release/host/host_tests ]; then
    KRV_SCREENSHOT_DIR="$PWD/build/release/screenshots" xvfb-run -a -s "-screen 0 1280x800x24" \
      env QT_QPA_PLATFORM=xcb build/release/host/host_tests --gtest_filter='Screenshot*'
  fi
  # The GUI smoke run opens the example without a PLC: what it prints about
  # the missing PLC is expected. It must not crash (1 is its status for the
  # errors it reported).
  gui_install="$(mktemp -d)"
  cp -r examples/krv/. "$gui_install"
  bash examples/profiledb/make-profiledb.sh "$gui_install/Database/profiles.db" >/dev/null
  set +e
  xvfb-run -a env QT_QPA_PLATFORM=xcb build/release/host/krvhost gui --install "$gui_install" --quit-after 1500 \
    2>&1 >/dev/null | sed 's/^/expected (no PLC in this step): /'
  gui_status=${PIPESTATUS[0]}
  set -e
  [ "$gui_status" -le 1 ] || { echo "run-tests: krvhost gui ended with $gui_status" >&2; exit 1; }
  rm -rf "$gui_install"
  summary[-1]="screenshots: $(ls build/release/screenshots/*.png 2>/dev/null | wc -l) in build/release/screenshots"
fi
