#!/bin/sh
# check-packages.sh [DEB ZIP]: checks the packages that cpack made (by default
# those of build/release and build/windows). The .deb holds the program, its
# manual page (which renders without a warning), the README and the example
# scripts, and its program shows the usage screen; the .zip holds veldrank.exe,
# the README and the example scripts, and its program shows the usage screen
# under Wine (tools/wine-run.sh, with WINEPREFIX_DIR or build/windows/wine-prefix).
# `cmake --install` of each build puts the same files in place as its package.
set -eu
cd "$(dirname "$0")/.."
deb=${1:-$(ls build/release/packages/veldrank_*.deb)}
zip=${2:-$(ls build/windows/packages/veldrank-*-win64.zip)}
prefix=${WINEPREFIX_DIR:-$PWD/build/windows/wine-prefix}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "check-packages: $*" >&2; status=1; }

dpkg-deb -x "$deb" "$work/deb"
for file in usr/bin/veldrank usr/share/man/man1/veldrank.1.gz usr/share/doc/veldrank/README.md \
            usr/share/doc/veldrank/examples/armoury.rhp usr/share/doc/veldrank/examples/realm.rhp \
            usr/share/doc/veldrank/examples/toughest.rhp; do
  [ -f "$work/deb/$file" ] || fail "$deb lacks /$file"
done
warnings=$(MANWIDTH=80 man --warnings -l "$work/deb/usr/share/man/man1/veldrank.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page renders with warnings: $warnings"
MANWIDTH=80 man -l "$work/deb/usr/share/man/man1/veldrank.1.gz" | grep -q "EXIT STATUS" ||
  fail "the manual page does not render"
"$work/deb/usr/bin/veldrank" -? </dev/null | grep -q "Parameters:" ||
  fail "the packed program shows no usage screen"

mkdir "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$OLDPWD/$zip")
folder=$(ls "$work/zip")
for file in veldrank.exe README.md examples/armoury.rhp examples/realm.rhp examples/toughest.rhp; do
  [ -f "$work/zip/$folder/$file" ] || fail "$zip lacks $folder/$file"
done
sh tools/wine-run.sh "$prefix" "$work/zip/$folder/veldrank.exe" HELP </dev/null |
  grep -q "Parameters:" || fail "the packed veldrank.exe shows no usage screen"

# The files under a folder, one a line, sorted.
files_under() { (cd "$1" && find . -type f | sort); }
cmake --install build/release --prefix "$work/installed/usr" >/dev/null
[ "$(files_under "$work/installed")" = "$(files_under "$work/deb")" ] ||
  fail "cmake --install of build/release puts other files in place than the .deb holds"
cmake --install build/windows --prefix "$work/installed-windows" >/dev/null
[ "$(files_under "$work/installed-windows")" = "$(files_under "$work/zip/$folder")" ] ||
  fail "cmake --install of build/windows puts other files in place than the .zip holds"

[ "$status" -eq 0 ] && echo "check-packages: $deb and $zip are complete"
exit "$status"
