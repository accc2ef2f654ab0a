#!/bin/sh
# Installs what CI needs beyond the compiler, CMake and the test frameworks:
# Chromium, which loads the HTML pages in the browser tests; Java and the Nu
# Html Checker (the npm package vnu-jar), which checks every colour page the
# whole-program tests write; clang-format and clang-tidy for the code checks;
# groff, which renders the manual page as VELDRANK.TXT for the packages; and
# lintian, which checks the .deb. Installs only what is missing, so it can run
# on every CI run. Debian and its derivatives (apt-get), and npm for the checker.
set -eu

# apt-get as root: directly when we are root, through sudo otherwise.
apt_get() {
  if [ "$(id -u)" -eq 0 ]; then
    env DEBIAN_FRONTEND=noninteractive apt-get "$@"
  else
    sudo env DEBIAN_FRONTEND=noninteractive apt-get "$@"
  fi
}

# ensure COMMAND PACKAGE: installs PACKAGE unless COMMAND is on PATH.
ensure() {
  if command -v "$1" >/dev/null 2>&1; then
    echo "$1: already installed ($(command -v "$1"))"
    return 0
  fi
  # A fresh system may not know the package yet: update the lists and try again.
  if ! apt_get install -y "$2"; then
    apt_get update
    apt_get install -y "$2"
  fi
  command -v "$1" >/dev/null 2>&1 || { echo "$1: not found after installing $2" >&2; exit 1; }
  echo "$1: installed ($(command -v "$1"))"
}

ensure chromium chromium
ensure java default-jre-headless
ensure npm npm

# The checker's jar, from the npm package of this version, installed globally
# where the tests look for it. The package's own install script, which would
# download a Java of its own, is not run: Debian's Java runs the jar.
vnu_version=26.10.12
vnu_jar="$(npm root -g)/vnu-jar/build/dist/vnu.jar"
if [ -f "$vnu_jar" ] && [ "$(java -jar "$vnu_jar" --version 2>/dev/null | cut -d' ' -f1)" = "$vnu_version" ]; then
  echo "vnu.jar: already installed ($vnu_jar)"
else
  npm install --global --ignore-scripts "vnu-jar@$vnu_version"
  [ -f "$vnu_jar" ] || { echo "vnu.jar: not found after installing vnu-jar" >&2; exit 1; }
  echo "vnu.jar: installed ($vnu_jar)"
fi
ensure clang-format clang-format
ensure clang-tidy clang-tidy
ensure groff groff-base
ensure lintian lintian
