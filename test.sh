#!/usr/bin/env bash
# Builds KV and runs every test.
#   ./test.sh          the plain build (g++)
#   ./test.sh asan     the AddressSanitizer + UndefinedBehaviorSanitizer build
#   ./test.sh clang    the plain build with clang
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh

mode=${1:-plain}
jobs=$(nproc)
case "$mode" in
  plain) dir=build; args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan)  dir=build-asan; args=(-DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_BENCH=OFF) ;;
  clang) dir=build-clang; args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++) ;;
  *) echo "usage: $0 [plain|asan|clang]" >&2; exit 2 ;;
esac

cmake -S . -B "$dir" "${args[@]}" >/dev/null
cmake --build "$dir" -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir "$dir" --output-on-failure -j"$jobs"
