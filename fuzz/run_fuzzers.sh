#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, starting from the
# seed corpus in the repository; any finding fails the run and leaves the
# input that shows it in the work directory.
#   run_fuzzers.sh <build directory> [seconds per target]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1"
seconds="${2:-60}"
work="$(mktemp -d "${TMPDIR:-/tmp}/newsjuggle-fuzz-XXXXXX")"

for corpus in "$here"/corpus/*/; do
  target="$(basename "$corpus")"
  mkdir -p "$work/$target"
  echo "fuzzing $target for ${seconds}s"
  # New inputs go to the work directory; the repository's seeds stay as they are.
  "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$work/$target-" "$work/$target" "$corpus" \
    >"$work/$target.log" 2>&1 || {
    tail -n 60 "$work/$target.log"
    echo "fuzz target $target found a fault; inputs are in $work" >&2
    exit 1
  }
  grep -E '^stat::(number_of_executed_units|new_units_added)' "$work/$target.log" || true
done
rm -rf "$work"
