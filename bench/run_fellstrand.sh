#!/usr/bin/env bash
# Benchmark of fellstrand's default run: builds as released, makes the synthetic data set of 1500
# series of 150 to 600 years over the years 1 to 2000 (the set of run_bench.sh) in a fresh
# temporary folder, and reports the wall time and peak memory of a fellstrand run on it that
# takes every default (Tucson ring widths, ratios, all series, the default curve, mean, running
# RBAR window, stabilisation and convergence settings; plots on the null device). Not part of the
# tests.
#
# Usage: bench/run_fellstrand.sh [--keep] [PROGRAM]
#   --keep    leaves the temporary folder and its files in place
#   PROGRAM   a fellstrand program to time instead of the one built here (for comparisons)
# JOBS sets the number of parallel build jobs (default: the number of processors).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
keep=0
program=""
for arg in "$@"; do
  case "$arg" in
    --keep) keep=1 ;;
    -*) echo "usage: bench/run_fellstrand.sh [--keep] [PROGRAM]" >&2; exit 2 ;;
    *) program=$(cd "$(dirname "$arg")" && pwd)/$(basename "$arg") ;;
  esac
done

. "$root/bench/common.sh"
build_programs make_dataset fellstrand
[ -n "$program" ] || program=$build/fellstrand

enter_work_folder fellstrand_bench


"$build/make_dataset" --series 1500 --min-length 150 --max-length 600 --first-year 1 \
  --last-year 2000 --seed 1 --output bench.txt
echo "data set: bench.txt, $(wc -l <bench.txt) lines, $(wc -c <bench.txt) bytes"

# The dialogue: the data file, the Tucson ring-width layout (1), ratios (r), then empty answers,
# which take every default and continue every plot; the closing pause meets an empty line too.
{
  printf 'bench.txt\n1\nr\n'
  printf '\n%.0s' $(seq 200)
} >answers.txt
status=0
DISPLAY="" measure "fellstrand run:" "$program" <answers.txt >run.out 2>&1 || status=$?
if [ "$status" -ne 0 ] || ! grep -q "Normal termination" run.out; then
  echo "the fellstrand run failed (exit status $status); its last lines:" >&2
  tail -n 20 run.out >&2
  exit 1
fi
grep -E "Running RBAR segments calculated" run.out | head -n 1
echo "files written by the run:"
ls -l bench_*
