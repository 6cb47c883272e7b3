#!/usr/bin/env bash
# Builds KV and runs every test.
#   ./test.sh          the plain build (g++)
#   ./test.sh asan     the AddressSanitizer + UndefinedBehaviorSanitizer build
#   ./test.sh clang    the plain build with clang
#   ./test.sh release  the Release build type (g++)
# Warnings are errors here (KV_WERROR), as in CI; a user's own build keeps
# them warnings. KV_JOBS sets the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-plain}
jobs=${KV_JOBS:-$(nproc)}
common=(-DBUILD_TESTING=ON -DKV_WERROR=ON)
case "$mode" in
  plain)   dir=build; deps=(build test bench)
           args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_BENCH=ON) ;;
  asan)    dir=build-asan; deps=(build test)
           args=(-DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_BENCH=OFF) ;;
  clang)   dir=build-clang; deps=(build test clang bench)
           args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DKV_BENCH=ON) ;;
  release) dir=build-release; deps=(build test)
           args=(-DCMAKE_BUILD_TYPE=Release -DKV_BENCH=OFF) ;;
  *) echo "usage: $0 [plain|asan|clang|release]" >&2; exit 2 ;;
esac
scripts/deps.sh "${deps[@]}"

cmake -S . -B "$dir" "${args[@]}" "${common[@]}" >/dev/null
cmake --build "$dir" -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir "$dir" --output-on-failure -j"$jobs"
