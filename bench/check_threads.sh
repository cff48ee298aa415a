#!/usr/bin/env bash
# Checks that fellstrand's results do not depend on its number of threads (FELLSTRAND_THREADS):
# the golden whole-program runs of the tests (tests/e2e/expected/fellstrand/) with 1, 2 and 8
# threads, each compared byte for byte with the kept files; and fellstrand's default run on three
# benchmark data sets (make_dataset with 150 to 600 years over the years 1 to 2000: 400 series
# with seed 7, 1500 with seed 7, 1500 with seed 1) with 1, 2 and 8 threads, every file and the
# console compared byte for byte. Not part of the tests.
#
# Usage: bench/check_threads.sh [BASELINE]
#   BASELINE  another fellstrand program (an earlier build) run on the benchmark sets too: the
#             files in which it differs from the one-thread run are listed, and for the RBAR
#             tables the years whose rows differ.
# BUILD names a folder of built programs to use instead of building build/release.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
baseline=""
if [ $# -ge 1 ]; then baseline=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); fi

. "$root/bench/common.sh"
build_programs make_dataset fellstrand test_e2e
enter_work_folder fellstrand_threads
export SOURCE_DATE_EPOCH=1767225600 DISPLAY=""
failed=0

for threads in 1 2 8; do
  if FELLSTRAND_THREADS=$threads "$build/test_e2e" --gtest_filter='FellstrandGolden.*' \
    >"golden_$threads.log" 2>&1; then
    echo "golden runs, $threads threads: the same as the kept files" >&3
  else
    echo "golden runs, $threads threads: DIFFERENT (see below)" >&3
    grep -E "FAILED|differ" "golden_$threads.log" | head -n 20 >&3
    failed=1
  fi
done

# Runs PROGRAM with THREADS threads on bench.txt in FOLDER, with every default.
run_in() {
  local folder=$1 threads=$2 program=$3
  mkdir -p "$folder"
  cp bench.txt "$folder/"
  (cd "$folder" && default_run_answers bench.txt |
    FELLSTRAND_THREADS=$threads "$program" >console.txt 2>&1)
}

for set in "400 7" "1500 7" "1500 1"; do
  read -r series seed <<<"$set"
  name="${series}_series_seed_$seed"
  make_benchmark_set "$series" "$seed" bench.txt
  for threads in 1 2 8; do run_in "$name/threads_$threads" "$threads" "$build/fellstrand"; done
  for threads in 2 8; do
    if diff -r "$name/threads_1" "$name/threads_$threads" >/dev/null; then
      echo "$name, $threads threads: every file the same as with 1 thread" >&3
    else
      echo "$name, $threads threads: DIFFERENT from 1 thread:" >&3
      diff -rq "$name/threads_1" "$name/threads_$threads" >&3 || true
      failed=1
    fi
  done
  if [ -n "$baseline" ]; then
    run_in "$name/baseline" 1 "$baseline"
    changed=0
    for file in "$name"/threads_1/*; do
      base_file="$name/baseline/$(basename "$file")"
      if ! cmp -s "$file" "$base_file"; then
        changed=1
        echo "$name: $(basename "$file") differs from the baseline" >&3
        case "$file" in
          *_RBAR.txt) diff "$base_file" "$file" | grep '^[<>]' | head -n 40 >&3 || true ;;
        esac
      fi
    done
    [ "$changed" = 1 ] || echo "$name: every file the same as the baseline's" >&3
  fi
  rm -f bench.txt
done
exit "$failed"
