#!/usr/bin/env bash
# Builds everything and runs every test: unit tests, scenario scripts through the real binary and the
# window tests under Xvfb; the browser build against the native results and in headless Chromium; then
# the whole suite again under AddressSanitizer + UndefinedBehaviorSanitizer,
# and the threaded advert code under ThreadSanitizer; last, each libFuzzer target for a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=${MS_JOBS:-$(nproc)}  # a shared machine may ask for fewer

echo "== optimised build and every test"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs" --timeout 600

MS_JOBS=$jobs bash scripts/web-test.sh build/release/src/mission-shooter

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --preset asan -j "$jobs" --timeout 900

echo "== ThreadSanitizer: the advert SDK's thread and what it hands to the main thread"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target platform_adsdk_tests game_tests platform_engine_tests
TSAN_OPTIONS=halt_on_error=1 ctest --preset tsan -j "$jobs" --timeout 900 -R '^(SimNetwork|Ad[A-Za-z]*|Scenes)\.'

echo "== libFuzzer: the scene loader, the game's scenes, the save file, the model reader and recordings, 60 s each on their corpus"
MS_JOBS=$jobs bash scripts/fuzz.sh
