#!/usr/bin/env bash
# Installs the Debian packages that a task needs, when they are missing. As
# root it installs them; otherwise it prints the exact apt-get line and
# fails. On a system without dpkg it names what to install and goes on (the
# CMake configuration then reports whatever is still missing).
#
#   scripts/deps.sh [GROUP...]     default: build
#     build   building and running kv, xqprun, pcxshow and kvmat
#     test    what the tests add (GoogleTest, libvterm, the packaging tools)
#     clang   the clang build of the tests
#     tidy    clang-tidy's checks (scripts/tidy.sh)
#     fuzz    the fuzzing run (clang with libFuzzer)
#     bench   the benchmark programs (Google Benchmark, SQLite)
#     package a packager's build and its .deb (dpkg-buildflags, dpkg-shlibdeps)
set -euo pipefail

declare -A debian=(
  [build]="cmake g++ make pkg-config libncurses-dev libtomlplusplus-dev libasound2-dev ncurses-term"
  [test]="libgtest-dev libgmock-dev libvterm-dev dpkg-dev sox locales"
  [clang]="clang"
  [tidy]="clang clang-tidy"
  [fuzz]="clang libclang-rt-14-dev"
  [bench]="libbenchmark-dev libsqlite3-dev"
  [package]="dpkg-dev"
)
declare -A generic=(
  [build]="CMake 3.20+, a C++20 compiler (g++ 12 or clang 14), make, pkg-config, ncursesw, ALSA (libasound), toml++ 3"
  [test]="GoogleTest with GoogleMock, libvterm, dpkg-deb and dpkg-shlibdeps (for the package test), localedef (glibc), sox (optional)"
  [clang]="clang 14+"
  [tidy]="clang 14+ and clang-tidy with run-clang-tidy"
  [fuzz]="clang with libFuzzer and the sanitizer runtimes"
  [bench]="Google Benchmark, SQLite 3"
  [package]="dpkg-dev (Debian only)"
)

groups=("$@")
[ ${#groups[@]} -eq 0 ] && groups=(build)
packages=()
for g in "${groups[@]}"; do
  if [ -z "${debian[$g]+set}" ]; then
    echo "usage: $0 [build|test|clang|tidy|fuzz|bench|package]..." >&2
    exit 2
  fi
  read -r -a more <<<"${debian[$g]}"
  packages+=("${more[@]}")
done

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "Not a Debian system: install these yourself (README), then go on:" >&2
  for g in "${groups[@]}"; do echo "  $g: ${generic[$g]}" >&2; done
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    case " ${missing[*]-} " in *" $p "*) ;; *) missing+=("$p") ;; esac
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
else
  echo "KV needs these Debian packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
