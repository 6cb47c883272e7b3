#!/usr/bin/env bash
# A packager's build: Debian's own compiler and linker flags
# (dpkg-buildflags), build type None, no tests, warnings as errors; then the
# .deb through CPack, and its file list checked for the programs, the data
# and the manual pages. The build is in build-debian, the package beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build package
jobs=${KV_JOBS:-$(nproc)}
dir=build-debian

CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr -DKV_WERROR=ON \
        -DBUILD_TESTING=OFF -DKV_BENCH=OFF >/dev/null
cmake --build "$dir" -j"$jobs"
(cd "$dir" && cpack -G DEB >/dev/null)

deb=$(ls "$dir"/kv_*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/kv ./usr/bin/xqprun ./usr/bin/pcxshow ./usr/bin/kvmat ./usr/bin/kvstart \
         ./usr/share/kv/DAT/TEMA.DAT ./usr/share/kv/ZENKA.HLP ./usr/share/kv/L.PCX \
         ./usr/share/man/man1/kv.1 ./usr/share/man/man1/kvstart.1; do
  grep -qxF "$f" <<<"$contents" || { echo "package.sh: $deb lacks $f" >&2; exit 1; }
done
echo "package.sh: $deb"
dpkg-deb -f "$deb" Depends
