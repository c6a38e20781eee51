#!/usr/bin/env bash
# Builds the engine with every test in build/ and runs the tests; arguments
# go to CMake (CI adds -DYAXEN_WERROR=ON). What a fresh Debian-like machine
# lacks for that is installed with apt-get when this runs as root or sudo
# needs no password; otherwise the script stops with the line that installs it.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

# Installs the given Debian packages, or stops with the line that does.
install_or_stop() {
  local sudo=()
  if ! command -v apt-get >/dev/null; then
    echo "missing $*; on Debian or Ubuntu: sudo apt-get install -y $*" >&2
    exit 1
  elif [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null || ! sudo -n true 2>/dev/null; then
      echo "missing $*; install with: sudo apt-get install -y $*" >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  echo "== installing: $*"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@" >/dev/null
}

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v c++ >/dev/null || need+=(g++)
command -v cc >/dev/null || need+=(gcc)
command -v nm >/dev/null || need+=(binutils)
[ ${#need[@]} -eq 0 ] || install_or_stop "${need[@]}"

# CMake says whether it found GoogleTest; Debian ships it as sources to build.
configure() {
  cmake -S . -B build -G Ninja -DYAXEN_TESTS=ON "$@" || exit 1
  grep -q '^YAXEN_HAVE_TESTS:INTERNAL=ON$' build/CMakeCache.txt
}
if ! configure "$@"; then
  install_or_stop googletest libgtest-dev
  configure "$@" || { echo "CMake finds no GoogleTest even after installing it" >&2; exit 1; }
fi
cmake --build build --parallel "$jobs"
cd build && ctest --output-on-failure -j"$jobs"
