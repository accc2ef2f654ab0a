#!/bin/sh
# check-packages.sh [DEB ZIP]: checks the packages that cpack made (by default
# those of build/release and build/windows). The .deb holds the program, its
# manual page (which renders without a warning), VELDRANK.TXT, the README, the
# copyright file, the changelog and the example scripts, its program shows the
# usage screen, and lintian finds no error and no warning in it; the .zip holds,
# straight in the folder it unpacks into, veldrank.exe, VELDRANK.TXT, the
# README, the licence and the example scripts, and its program shows the usage
# screen under Wine (tools/wine-run.sh, with WINEPREFIX_DIR or
# build/windows/wine-prefix). VELDRANK.TXT is plain text of CR LF lines of at
# most 80 columns. `cmake --install` of each build puts the same files in place
# as its package, and packing each build again gives the same bytes.
set -eu
cd "$(dirname "$0")/.."
deb=${1:-$(ls build/release/packages/veldrank_*.deb)}
zip=${2:-$(ls build/windows/packages/veldrank-*-win64.zip)}
prefix=${WINEPREFIX_DIR:-$PWD/build/windows/wine-prefix}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "check-packages: $*" >&2; status=1; }

# The text manual: CR LF ends every line, no line is wider than 80 columns,
# and nothing but printable ASCII stands between the line ends.
check_text_manual() {
  [ -f "$1" ] || return 0
  LC_ALL=C awk -v name="$2" '
    !/\r$/ { print name ": line " NR " does not end in CR LF"; bad = 1 }
    { sub(/\r$/, "") }
    length($0) > 80 { print name ": line " NR " is wider than 80 columns"; bad = 1 }
    /[^ -~]/ { print name ": line " NR " holds a byte that is not printable ASCII"; bad = 1 }
    END { exit bad }' "$1" >&2 || fail "$2 is not plain text of 80 columns"
}

dpkg-deb -x "$deb" "$work/deb"
for file in usr/bin/veldrank usr/share/man/man1/veldrank.1.gz usr/share/doc/veldrank/README.md \
            usr/share/doc/veldrank/VELDRANK.TXT usr/share/doc/veldrank/copyright \
            usr/share/doc/veldrank/changelog.gz \
            usr/share/doc/veldrank/examples/armoury.rhp usr/share/doc/veldrank/examples/realm.rhp \
            usr/share/doc/veldrank/examples/toughest.rhp; do
  [ -f "$work/deb/$file" ] || fail "$deb lacks /$file"
done
check_text_manual "$work/deb/usr/share/doc/veldrank/VELDRANK.TXT" "the .deb's VELDRANK.TXT"
if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error,warning "$deb" 2>/dev/null || fail "lintian finds errors or warnings in $deb"
else
  fail "lintian is not installed (sh tools/install-test-deps.sh installs it)"
fi
warnings=$(MANWIDTH=80 man --warnings -l "$work/deb/usr/share/man/man1/veldrank.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page renders with warnings: $warnings"
MANWIDTH=80 man -l "$work/deb/usr/share/man/man1/veldrank.1.gz" | grep -q "EXIT STATUS" ||
  fail "the manual page does not render"
"$work/deb/usr/bin/veldrank" -? </dev/null | grep -q "Parameters:" ||
  fail "the packed program shows no usage screen"

mkdir "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$OLDPWD/$zip")
for file in veldrank.exe VELDRANK.TXT README.md LICENSE examples/armoury.rhp examples/realm.rhp \
            examples/toughest.rhp; do
  [ -f "$work/zip/$file" ] || fail "$zip lacks $file where it is unpacked"
done
check_text_manual "$work/zip/VELDRANK.TXT" "the .zip's VELDRANK.TXT"
sh tools/wine-run.sh "$prefix" "$work/zip/veldrank.exe" HELP </dev/null |
  grep -q "Parameters:" || fail "the packed veldrank.exe shows no usage screen"

# The files under a folder, one a line, sorted.
files_under() { (cd "$1" && find . -type f | sort); }
cmake --install build/release --prefix "$work/installed/usr" >/dev/null
[ "$(files_under "$work/installed")" = "$(files_under "$work/deb")" ] ||
  fail "cmake --install of build/release puts other files in place than the .deb holds"
cmake --install build/windows --prefix "$work/installed-windows" >/dev/null
[ "$(files_under "$work/installed-windows")" = "$(files_under "$work/zip")" ] ||
  fail "cmake --install of build/windows puts other files in place than the .zip holds"

# Packed again, each build gives the same bytes (the files' times are the
# last commit's, the compressed files carry no time stamp).
repack() {
  cpack --config "$1/CPackConfig.cmake" -B "$work/repack-$2" >/dev/null &&
    cmp -s "$3" "$work/repack-$2/$(basename "$3")" ||
    fail "packing $1 again gives other bytes than $3"
}
repack build/release deb "$deb"
repack build/windows zip "$zip"

[ "$status" -eq 0 ] && echo "check-packages: $deb and $zip are complete"
exit "$status"
