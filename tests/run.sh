#!/usr/bin/env bash
# Builds the engine with every test in build/ and runs the tests; arguments
# go to CMake (CI adds -DYAXEN_WERROR=ON). What a fresh Debian-like machine
# lacks for that is installed with apt-get when this runs as root or sudo
# needs no password; otherwise the script stops with the line that installs it.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v c++ >/dev/null || need+=(g++)
command -v cc >/dev/null || need+=(gcc)
command -v nm >/dev/null || need+=(binutils)
# GoogleTest as Debian ships it (sources to build), or any installed package CMake finds.
[ -f /usr/src/googletest/CMakeLists.txt ] || [ -f /usr/include/gtest/gtest.h ] ||
  [ -f /usr/local/include/gtest/gtest.h ] || need+=(googletest libgtest-dev)

install_line="apt-get install -y ${need[*]:-}"
if [ ${#need[@]} -gt 0 ]; then
  if command -v apt-get >/dev/null && [ "$(id -u)" -eq 0 ]; then
    sudo=()
  elif command -v apt-get >/dev/null && command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    sudo=(sudo)
  else
    echo "missing ${need[*]}; install with: sudo $install_line" >&2
    exit 1
  fi
  echo "== installing: ${need[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi

cmake -S . -B build -G Ninja -DYAXEN_TESTS=ON "$@"
if ! grep -q '^YAXEN_HAVE_TESTS:INTERNAL=ON$' build/CMakeCache.txt; then
  echo "CMake found no GoogleTest; install it with: sudo apt-get install -y googletest libgtest-dev" >&2
  exit 1
fi
cmake --build build --parallel "$jobs"
cd build && ctest --output-on-failure -j"$jobs"
