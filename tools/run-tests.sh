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

# The program reader's own tests, then variants of the example job through
# job, plan and generation, judged by the reader. Every variant is reported;
# the seeds in variants-must-pass.txt fail the run when they fail.
if [ -x build/release/host/krvhost ]; then
  echo "=== main program reader and job variants"
  python3 tools/test_mpf_reader.py
  python3 tools/run-variants.py --seeds "${KRV_VARIANT_SEEDS:-20}" --must-pass tools/variants-must-pass.txt
fi

# Screenshots of the dialogs on a real X server (Xvfb), saved as PNG files for
# a person to look at: build/release/screenshots.
if command -v xvfb-run >/dev/null && [ -x build/release/ui_tests ]; then
  echo "=== screenshots under Xvfb"
  KRV_SCREENSHOT_DIR="$PWD/build/release/screenshots" xvfb-run -a env QT_QPA_PLATFORM=xcb \
    build/release/ui_tests --gtest_filter='Screenshot*'
  gui_install="$(mktemp -d)"
  cp -r examples/krv/. "$gui_install"
  xvfb-run -a env QT_QPA_PLATFORM=xcb build/release/host/krvhost gui --install "$gui_install" --quit-after 1500 >/dev/null
  rm -rf "$gui_install"
fi
