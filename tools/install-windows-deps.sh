#!/bin/sh
# Installs what the Windows build and its tests need on a Debian build machine:
# the mingw-w64 cross compiler for 64-bit Windows (POSIX threading model, for
# std::thread in the test framework), GoogleTest's sources, which the build
# compiles for the target, and Wine, which runs the tests. Recommended
# packages (sound, video, fonts) are left out: the tests are console programs.
# Does nothing when both are there already, so it can run on every CI run.
set -eu

compiler=x86_64-w64-mingw32-g++-posix
have() { command -v "$1" >/dev/null 2>&1; }

gtest_sources=/usr/src/googletest/CMakeLists.txt
if have "$compiler" && have wine && [ -f "$gtest_sources" ]; then
  echo "windows build tools: already installed ($(command -v "$compiler"), $(command -v wine))"
  exit 0
fi

# apt-get as root: directly when we are root, through sudo otherwise.
apt_get() {
  if [ "$(id -u)" -eq 0 ]; then
    env DEBIAN_FRONTEND=noninteractive apt-get "$@"
  else
    sudo env DEBIAN_FRONTEND=noninteractive apt-get "$@"
  fi
}

packages="g++-mingw-w64-x86-64-posix googletest wine wine64"
# A fresh system may not know the packages yet: update the lists and try again.
# shellcheck disable=SC2086
if ! apt_get install -y --no-install-recommends $packages; then
  apt_get update
  apt_get install -y --no-install-recommends $packages
fi

for tool in "$compiler" wine; do
  have "$tool" || { echo "$tool: not found after install" >&2; exit 1; }
done
[ -f "$gtest_sources" ] || { echo "$gtest_sources: not found after install" >&2; exit 1; }
echo "windows build tools: installed ($(command -v "$compiler"), $(command -v wine))"
