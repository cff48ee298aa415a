#!/usr/bin/env bash
# Runs the libFuzzer harnesses one after the other, each for the same time, each seeded with its
# reader's corpus in the tree. Usage (from the repository's top folder, after the build of
# tests/fuzz/README.md):
#   tests/fuzz/run_all.sh [seconds per harness (600)] [reader ...]
# The readers are the harnesses' names less "fuzz_" (all of them when none is named). New inputs
# go to $FUZZ_WORK/corpus/<reader> (FUZZ_WORK defaults to /tmp/dendro_fuzz_work), an input that
# crashes, hangs or trips a sanitizer to $FUZZ_WORK/findings/<reader>/, and libFuzzer's report of
# each run to $FUZZ_WORK/<reader>.log. ASAN_OPTIONS defaults to quarantine_size_mb=16 (see the
# README). The status is non-zero when any harness found a fault.
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${FUZZ_BUILD:-$top/build/fuzz}
work=${FUZZ_WORK:-/tmp/dendro_fuzz_work}
seconds=${1:-600}
shift || true
readers=("$@")
if [ ${#readers[@]} -eq 0 ]; then
  for seeds in "$top"/tests/fuzz/corpus/*/; do readers+=("$(basename "$seeds")"); done
fi
status=0
for reader in "${readers[@]}"; do
  harness=$build/fuzz_$reader
  if [ ! -x "$harness" ]; then
    echo "$reader: no harness $harness (build it first)" >&2
    status=1
    continue
  fi
  mkdir -p "$work/corpus/$reader" "$work/findings/$reader"
  echo "$reader: $seconds s, report in $work/$reader.log"
  # Inputs of at most 4 KB (some series of any layout); an input read for more than 10 s is a hang.
  if ! ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16} "$harness" -max_len=4096 -timeout=10 \
      -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/findings/$reader/" \
      "$work/corpus/$reader" "$top/tests/fuzz/corpus/$reader" >"$work/$reader.log" 2>&1; then
    echo "$reader: a fault was found, see $work/$reader.log and $work/findings/$reader/" >&2
    status=1
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)' \
    "$work/$reader.log" | sed "s/^/$reader: /"
done
exit $status
