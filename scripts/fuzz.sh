#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz": clang, ASan + UBSan) and runs each on its corpus for
# MS_FUZZ_SECONDS seconds (default 60). Any finding (a crash, a sanitizer report, a leak, a hang)
# fails the run; libFuzzer leaves the input that did it under build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${MS_FUZZ_SECONDS:-60}
jobs=${MS_JOBS:-$(nproc)}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target scene_loader_fuzz scene_game_fuzz save_file_fuzz \
  model_reader_fuzz recording_fuzz

bin=build/fuzz/src
findings=build/fuzz/findings
mkdir -p "$findings"
run() {
  local target=$1; shift
  # New inputs go to a scratch folder; the corpus in the tree is only read.
  local scratch
  scratch=$(mktemp -d)
  echo "== fuzzing $target for ${seconds} s"
  local status=0
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/$(basename "$target")-" "$scratch" "$@" 2>&1 | tail -n 25 || status=$?
  rm -rf "$scratch"
  if [ "$status" -ne 0 ]; then
    echo "$target found a fault; the input is in $findings/"
    return 1
  fi
}
run "$bin/platform/scene/fuzz/scene_loader_fuzz" tests/corpus/loader
run "$bin/game/tests/fuzz/scene_game_fuzz" tests/corpus/loader data/scenes
run "$bin/platform/store/fuzz/save_file_fuzz" tests/corpus/save
run "$bin/art/fuzz/model_reader_fuzz" tests/corpus/models
run "$bin/app/fuzz/recording_fuzz" tests/corpus/recordings
