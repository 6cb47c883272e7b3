#!/usr/bin/env bash
# Runs clang-tidy's bug-prone and performance checks (.clang-tidy) on the
# project's own sources and headers, with the compile commands of a clang
# configuration in build-tidy (configured only, never built: no source is
# generated). Prints each finding once and exits non-zero when there is any,
# or when a file does not compile for clang-tidy.
#   scripts/tidy.sh              every source file
#   scripts/tidy.sh 'pc/pcx'     the sources whose path starts so (a regex)
# KV_JOBS sets the parallel clang-tidy runs (default: every core); the whole
# run takes about 20 CPU minutes, some 5 minutes at -j4. A line that a check
# gets wrong takes a NOLINT(check) with the reason beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/deps.sh build test bench tidy

jobs=${KV_JOBS:-$(nproc)}
dir=$root/build-tidy
# The fuzz targets are configured too, so that their entry point is read;
# the tests and benchmarks, so that every source is in the commands.
cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DBUILD_TESTING=ON -DKV_BENCH=ON \
  -DKV_FUZZ=ON -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null

ours="^$root/(bench|dist|material|pc|title|tutor)/"
files=$ours
[ $# -gt 0 ] && files="^$root/$1"
sources=$(grep -oE '"file": "[^"]+"' "$dir/compile_commands.json" | cut -d'"' -f4 | sort -u |
  grep -cE "$files" || true)
if [ "$sources" -eq 0 ]; then
  echo "no source file matches $files" >&2
  exit 2
fi
log=$dir/tidy.log
start=$SECONDS
status=0
run-clang-tidy -p "$dir" -j "$jobs" -quiet -header-filter "$ours" "$files" >"$log" 2>&1 || status=$?

# A header's finding comes once for every file that includes it.
findings=$(sed 's/\x1b\[[0-9;]*m//g' "$log" |
  grep -E '^/[^:]+:[0-9]+:[0-9]+: (warning|error): ' | sed "s|^$root/||" | sort -u || true)
count=$(printf '%s' "$findings" | grep -c . || true)
echo "clang-tidy: $count findings in $sources files, $((SECONDS - start)) s at -j$jobs (the whole output: $log)"
if [ "$count" -gt 0 ]; then
  printf '%s\n' "$findings"
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "run-clang-tidy failed (status $status); see $log" >&2
  exit 1
fi
