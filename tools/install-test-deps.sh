#!/bin/sh
# Installs what the tests need beyond the build: Chromium, which loads the HTML
# pages in the browser test. Does nothing when it is already there, so it can run
# on every CI run. Debian and its derivatives (apt-get).
set -eu

if command -v chromium >/dev/null 2>&1; then
  echo "chromium: already installed ($(command -v chromium))"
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

# A fresh system may not know the package yet: update the lists and try again.
if ! apt_get install -y chromium; then
  apt_get update
  apt_get install -y chromium
fi

command -v chromium >/dev/null 2>&1 || { echo "chromium: not found after install" >&2; exit 1; }
echo "chromium: installed ($(command -v chromium))"
