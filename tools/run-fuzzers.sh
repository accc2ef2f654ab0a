#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for the given number of seconds
# (default 10) on its checked-in seeds in tests/fuzz/corpus/<target>/.
# New inputs go into build/fuzz/corpus/<target>/, findings into
# build/fuzz/findings/; the checked-in seeds are only read. Fails when a target
# finds a crash, a leak or undefined behaviour.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

status=0
for seeds in tests/fuzz/corpus/*/; do
  target="$(basename "$seeds")"
  work="build/fuzz/corpus/$target"
  findings="build/fuzz/findings/$target"
  mkdir -p "$work" "$findings"
  echo "== fuzz_$target for ${seconds}s"
  if ! "build/fuzz/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
      -artifact_prefix="$findings/" -print_final_stats=0 "$work" "$seeds" \
      > "build/fuzz/fuzz_$target.log" 2>&1; then
    echo "fuzz_$target found a fault; its input is in $findings/:" >&2
    tail -n 40 "build/fuzz/fuzz_$target.log" >&2
    status=1
  else
    grep -E '^Done' "build/fuzz/fuzz_$target.log" || true
  fi
done
exit "$status"
