#!/usr/bin/env bash
# Builds and runs the whole test suite twice: optimised, and under
# AddressSanitizer with UndefinedBehaviorSanitizer. Other presets by name, e.g.
# `tools/run-tests.sh tsan` (the threaded parts under ThreadSanitizer), and
# `tools/run-tests.sh postgres` (tools/run-postgres-tests.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
# `postgres`: the profile database on a throwaway PostgreSQL server.
[ "${1:-}" = postgres ] && exec bash tools/run-postgres-tests.sh
presets=("${@:-release asan}")
for preset in ${presets[@]}; do
  echo "=== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)"
  ctest --preset "$preset"
done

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
