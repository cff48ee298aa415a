#!/usr/bin/env bash
# Benchmark of a long batch run: kalder over many small data sets (sites of 30 series each, the
# generator's defaults) in one run, reporting the wall time and the peak resident memory for each
# number of data sets. A run's memory should not grow with the number of data sets it has
# finished. Not part of the tests.
#
# Usage: bench/run_many_sets.sh [--keep] [N ...]   (default: 100 1000 data sets)
#   --keep leaves the temporary folder in place.
# JOBS sets the number of parallel build jobs (default: the number of processors).
# BUILD names a build folder that already holds kalder and make_dataset; nothing is built then.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
keep=0
counts=()
for arg in "$@"; do
  case "$arg" in
    --keep) keep=1 ;;
    *[!0-9]* | "") echo "usage: bench/run_many_sets.sh [--keep] [N ...]" >&2; exit 2 ;;
    *) counts+=("$arg") ;;
  esac
done
[ ${#counts[@]} -gt 0 ] || counts=(100 1000)

. "$root/bench/common.sh"
build_programs make_dataset kalder

enter_work_folder kalder_many

# The log file of one site, made by kalder's own dialogue: interactive mode, the run time menu
# accepted as it stands (the defaults), then "n" at "continue with run?". Every site is run with
# these settings; the log file is copied for the others.
"$build/make_dataset" --seed 1 --output s0001.txt
printf 's0001.txt\n' >files.txt
status=0
printf '\nfiles.txt\nmany sites\nn\n\nn\n' | "$build/kalder" >make_log.out 2>&1 || status=$?
if [ ! -f s0001_log.txt ]; then
  echo "kalder did not make the log file (exit status $status); its last lines:" >&2
  tail -n 20 make_log.out >&2
  exit 2
fi

max=0
for n in "${counts[@]}"; do [ "$n" -gt "$max" ] && max=$n; done
# The sites: 30 series of 250 to 340 years each, one seed per site.
for ((k = 2; k <= max; ++k)); do
  site=$(printf 's%04d' "$k")
  "$build/make_dataset" --seed "$k" --output "$site.txt"
  cp s0001_log.txt "${site}_log.txt"
done
echo "sites: $max data sets of 30 series, $(wc -c <s0001.txt) bytes each (about)"

for n in "${counts[@]}"; do
  : >files.txt
  for ((k = 1; k <= n; ++k)); do printf 's%04d.txt\n' "$k" >>files.txt; done
  status=0
  printf '\nfiles.txt\nmany sites\ny\n' |
    measure "$(printf '%5d data sets:' "$n")" "$build/kalder" >run.out 2>&1 || status=$?
  last=$(printf 's%04d_out.txt' "$n")
  if [ "$status" -ne 0 ] || [ ! -s "$last" ]; then
    echo "the batch run over $n data sets failed; its last lines:" >&2
    tail -n 20 run.out >&2
    exit 1
  fi
done
