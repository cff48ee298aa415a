#!/usr/bin/env bash
# Benchmark of fellstrand's default run: builds as released, makes the synthetic data set of 1500
# series (or --series N) of 150 to 600 years over the years 1 to 2000 (the set of run_bench.sh,
# seed 1 unless --seed says otherwise) in a fresh temporary folder, and reports the wall time,
# processor time and peak memory of a fellstrand run on it that takes every default (Tucson ring
# widths, ratios, all series, the default curve, mean, running RBAR window, stabilisation and
# convergence settings; plots on the null device). Not part of the tests.
#
# Usage: bench/run_fellstrand.sh [--keep] [--series N] [--seed S] [--rounds R] [PROGRAM]
#   --keep      leaves the temporary folder and its files in place
#   --series N  the number of series of the data set, 1 or more (default 1500)
#   --seed S    the generator's seed (default 1)
#   --rounds R  runs the program R times (1 or more) on the data set and reports each run
#               (default 1): on a machine shared with other work, the best of several rounds is
#               the steadier figure
#   PROGRAM     a fellstrand program to time instead of the one built here (for comparisons)
# JOBS sets the number of parallel build jobs (default: the number of processors);
# FELLSTRAND_THREADS, when set, is passed on to the program (its number of threads), and the
# report names it together with the machine's processors and load.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
keep=0
program=""
series=1500
seed=1
rounds=1
usage="usage: bench/run_fellstrand.sh [--keep] [--series N] [--seed S] [--rounds R] [PROGRAM]"
while [ $# -gt 0 ]; do
  case "$1" in
    --keep) keep=1 ;;
    --series | --seed | --rounds)
      [ $# -ge 2 ] && [[ "$2" =~ ^[0-9]+$ ]] || { echo "$usage" >&2; exit 2; }
      # No series or no rounds leaves nothing to time: the seed alone may be 0.
      [ "$1" = --seed ] || [[ "$2" =~ [1-9] ]] || { echo "$usage" >&2; exit 2; }
      case "$1" in
        --series) series=$2 ;;
        --seed) seed=$2 ;;
        --rounds) rounds=$2 ;;
      esac
      shift ;;
    -*) echo "$usage" >&2; exit 2 ;;
    *) program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1") ;;
  esac
  shift
done

. "$root/bench/common.sh"
build_programs make_dataset fellstrand
[ -n "$program" ] || program=$build/fellstrand

enter_work_folder fellstrand_bench

make_benchmark_set "$series" "$seed" bench.txt
echo "data set: bench.txt, $(wc -l <bench.txt) lines, $(wc -c <bench.txt) bytes"

default_run_answers bench.txt >answers.txt
echo "processors: $(nproc); threads: ${FELLSTRAND_THREADS:-(default)}"
for round in $(seq "$rounds"); do
  echo "load before round $round:$(uptime | sed 's/.*load average//')"
  status=0
  DISPLAY="" measure "fellstrand run $round:" "$program" <answers.txt >run.out 2>&1 || status=$?
  if [ "$status" -ne 0 ] || ! grep -q "Normal termination" run.out; then
    echo "the fellstrand run failed (exit status $status); its last lines:" >&2
    tail -n 20 run.out >&2
    exit 1
  fi
done
grep -E "Running RBAR segments calculated" run.out | head -n 1
echo "files written by the run:"
ls -l bench_*
