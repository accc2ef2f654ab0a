#!/usr/bin/env bash
# Runs the checks of the committed .clang-tidy over every source that a
# configured build folder compiles, against its compile commands: the program,
# its tools, the tests and the doubles. Test code (*_test.cpp, *_perftest.cpp,
# testing/, tests/) is checked with .clang-tidy-tests, which says how it
# differs. Fails when any check reports.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/debug}"
if [[ ! -f "$build/compile_commands.json" ]]; then
  echo "no $build/compile_commands.json: configure that build first" >&2
  exit 2
fi
# Only the sources that this build compiles: a POSIX build leaves out the
# platform layer's Windows forms and the Windows-only tests, and the other way
# round; the fuzz targets are compiled by the fuzz build alone.
compiled_sources() {
  git ls-files -z '*.cpp' |
    while IFS= read -r -d '' source; do
      if grep -qF "\"file\": \"$PWD/$source\"" "$build/compile_commands.json"; then
        printf '%s\0' "$source"
      fi
    done
}
is_test_code() {
  [[ "$1" == *_test.cpp || "$1" == *_perftest.cpp || "$1" == testing/* || "$1" == tests/* ]]
}
production=()
tests=()
while IFS= read -r -d '' source; do
  if is_test_code "$source"; then tests+=("$source"); else production+=("$source"); fi
done < <(compiled_sources)

tidy() {
  xargs -0 -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet \
    --extra-arg=-Wno-unknown-warning-option "$@"
}
status=0
printf '%s\0' "${production[@]}" | tidy || status=1
printf '%s\0' "${tests[@]}" | tidy --config-file=.clang-tidy-tests || status=1
exit "$status"
