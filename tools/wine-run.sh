#!/bin/sh
# wine-run.sh PREFIX PROGRAM [ARGUMENT...]: runs a Windows program under Wine in
# the Wine prefix PREFIX, which is made at its first use, without a dialog and
# without downloading anything (no Mono, no Gecko). Several runs may start at
# once: the first makes the prefix while the others wait for it. Wine's own
# messages are off; the program's exit code is this script's.
#
# Wine's server and the system processes it starts (services, device drivers)
# live on after a program for a while. Started by a program, they would hold
# its output open until they end, and a test runner waits for that; so they are
# started here first, with no output of theirs, and kept for a few seconds
# after the last program, which also spares the next program their start.
set -eu

if [ "$#" -lt 2 ]; then
  echo "usage: wine-run.sh PREFIX PROGRAM [ARGUMENT...]" >&2
  exit 2
fi
prefix=$1
shift

WINEPREFIX=$prefix
WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES

linger=10
mkdir -p "$(dirname "$prefix")"
(
  flock 9
  if [ ! -e "$prefix/.veldrank-ready" ]; then
    wineserver -p"$linger" </dev/null >/dev/null 2>&1 9>&- || true
    wineboot --init </dev/null >/dev/null 2>&1 9>&-
    touch "$prefix/.veldrank-ready"
  fi
  # Starts a server only where none runs (it fails where one does). What
  # stays running must not hold the lock either.
  if wineserver -p"$linger" </dev/null >/dev/null 2>&1 9>&-; then
    wine cmd.exe /c exit </dev/null >/dev/null 2>&1 9>&- || true
  fi
) 9>"$prefix.lock"

exec wine "$@"
