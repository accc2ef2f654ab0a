#!/usr/bin/env bash
# Runs the checks of the committed .clang-tidy over the program's own sources
# (not the tests), against the compile commands of a configured build folder.
# Fails when any check reports.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/debug}"
if [[ ! -f "$build/compile_commands.json" ]]; then
  echo "no $build/compile_commands.json: configure that build first" >&2
  exit 2
fi
# Only the sources that this build compiles: a POSIX build leaves out the
# platform layer's Windows forms, and the other way round.
git ls-files -z 'base/*.cpp' 'platform/*.cpp' 'gamedata/*.cpp' 'render/*.cpp' 'context/*.cpp' \
    'bulletins/*.cpp' 'script/*.cpp' 'setup/*.cpp' 'app/*.cpp' |
  grep -zv -e '_test\.cpp$' -e '_perftest\.cpp$' |
  while IFS= read -r -d '' source; do
    if grep -qF "\"file\": \"$PWD/$source\"" "$build/compile_commands.json"; then
      printf '%s\0' "$source"
    fi
  done |
  xargs -0 -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option
