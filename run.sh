#!/usr/bin/env bash
# Builds KV and starts it on the shipped teaching material.
#
# kv works in the current directory, with its data in DAT below it. This
# script runs it in ./work (or in $KV_HOME) and gives that directory what
# the build made:
#   - the catalogue files (topics, sub-topics, exercises, tasks, rule pages,
#     screen titles) with their key files, each only when the directory does
#     not have it yet: a school's own edits are never overwritten;
#   - never the groups, pupils and results (GRUP, SOST, REZR, REZ1): kv
#     creates them empty on its first start and keeps them from then on;
#   - the help file ZENKA.HLP and the title picture L.PCX, always the build's.
# kv, and the programs it starts (xqprun, pcxshow), come from the build
# (./build, or $KV_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
build=${KV_BUILD_DIR:-$root/build}
scripts/deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

material=$build/material
home=${KV_HOME:-$root/work}
mkdir -p "$home/DAT"

# A file of the data directory, found in any letter case (kv finds DOS names
# that way too).
present() {
  [ -n "$(find "$home/DAT" -maxdepth 1 -iname "$1" -print -quit)" ]
}

for name in TEMA PTEMA UPR ZAD PRAV ZAGOLOVK; do
  if [ ! -f "$material/DAT/$name.DAT" ]; then
    echo "run.sh: the build made no $name.DAT; kv starts with it empty" >&2
    continue
  fi
  if ! present "$name.DAT"; then
    cp "$material/DAT/$name.DAT" "$home/DAT/"
    for key in "$material/DAT/$name".K??; do
      [ -e "$key" ] && cp "$key" "$home/DAT/"
    done
  fi
done
cp -f "$material/ZENKA.HLP" "$material/L.PCX" "$home/"

export PATH="$build/tutor/shell:$build/title:$build/pc:$PATH"
cd "$home"
exec "$build/tutor/shell/kv"
