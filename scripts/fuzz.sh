#!/usr/bin/env bash
# Builds the data-file layer's two fuzz targets with clang, libFuzzer, ASan
# and UBSan into build-fuzz and runs each for a bounded time on the seed
# corpus: files_fuzz reads damaged files every way, files_fuzz_write writes
# on them and traps when an acknowledged record is written over. Exits
# non-zero when a fuzzer finds a crash, a hang, a memory error or a record
# written over (the input is left in build-fuzz/fuzz-artifacts/).
#   scripts/fuzz.sh [seconds]      each target, default 60, or KV_FUZZ_SECONDS
#   KV_FUZZ_TARGETS=files_fuzz_write scripts/fuzz.sh   one of the two only
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build fuzz

seconds=${1:-${KV_FUZZ_SECONDS:-60}}
dir=$PWD/build-fuzz  # absolute: the fuzzer works in a directory of its own
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKV_FUZZ=ON -DKV_SANITIZE=ON -DKV_BENCH=OFF \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$dir" -j"${KV_JOBS:-$(nproc)}" --target files_fuzz files_fuzz_write files_fuzz_seeds

fuzz_dir=$dir/tutor/files/fuzz
artifacts=$dir/fuzz-artifacts
mkdir -p "$artifacts"
for target in ${KV_FUZZ_TARGETS:-files_fuzz files_fuzz_write}; do
  corpus=$dir/corpus-$target
  mkdir -p "$corpus"
  # Seeds: real files written by the layer itself, and the committed inputs
  # (reproducers of faults found before).
  "$fuzz_dir/files_fuzz_seeds" "$corpus"
  if compgen -G "tutor/files/fuzz/corpus/*" >/dev/null; then
    cp tutor/files/fuzz/corpus/* "$corpus/"
  fi
  echo "== $target, $seconds s"
  ASAN_OPTIONS=detect_leaks=1 "$fuzz_dir/$target" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/$target-" "$corpus"
done
