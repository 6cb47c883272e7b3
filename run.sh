#!/usr/bin/env bash
# Builds KV and starts it on the shipped teaching material.
#
# The data directory is $KV_HOME, else the user's own one,
# ${XDG_DATA_HOME:-~/.local/share}/kv: outside the source tree, so that
# cleaning the tree never takes the school's groups, pupils and results.
# build/kvstart sets the directory up from the build (the catalogue where it
# lacks one, the help file, the title picture) and starts kv in it; see
# kvstart(1). The build (./build, or $KV_BUILD_DIR) is configured once and
# from then on only brought up to date.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
build=${KV_BUILD_DIR:-$root/build}
scripts/deps.sh build
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target kv xqprun pcxshow kvmat material title_picture

if [ -n "${KV_HOME:-}" ]; then
  home=$KV_HOME
else
  case ${XDG_DATA_HOME:-} in
    /*) home=$XDG_DATA_HOME/kv ;;
    *) home=$HOME/.local/share/kv ;;
  esac
  if [ -d "$root/work/DAT" ] && [ ! -e "$home" ]; then
    echo "run.sh: KV now keeps its data in $home; the data of ./work stays where it is." >&2
    echo "run.sh: to go on with it: mv work \"$home\" (or KV_HOME=\"$root/work\" ./run.sh)" >&2
  fi
  # The user's own directory: root's files there lock out no one else.
  export KV_ALLOW_ROOT=1
fi
exec "$build/kvstart" "$home"
