#!/usr/bin/env bash
# Benchmark of a large batch run: builds as released, makes a synthetic data set of 1500 series
# of 150 to 600 years over the years 1 to 2000 (widths in hundredths of a millimetre) in a fresh
# temporary folder, and reports the wall time and peak memory of making it and of two batch runs
# of kalder on it: with the default options (no core series saved) and with core series saving
# on (option 18 = 6, tab-delimited columns). Not part of the tests.
#
# Usage: bench/run_bench.sh [--keep]    (--keep leaves the temporary folder in place)
# BUILD=FOLDER times the kalder and make_dataset already built there (for comparisons).
# JOBS sets the number of parallel build jobs (default: the number of processors).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
keep=0
case "${1:-}" in
  "") ;;
  --keep) keep=1 ;;
  *) echo "usage: bench/run_bench.sh [--keep]" >&2; exit 2 ;;
esac

. "$root/bench/common.sh"
build_programs make_dataset kalder
enter_work_folder kalder_bench


measure "make_dataset:" "$build/make_dataset" --series 1500 --min-length 150 --max-length 600 \
  --first-year 1 --last-year 2000 --seed 1 --output bench.txt
echo "data set: bench.txt, $(wc -l <bench.txt) lines, $(wc -c <bench.txt) bytes"
printf 'bench.txt\n' >files.txt

# The log file of the data set, made by kalder's own dialogue: interactive mode, the run time
# menu accepted as it stands (the defaults, which save no core series), then "n" at
# "continue with run?", which keeps the log file and stops.
status=0
printf '\nfiles.txt\nbenchmark\nn\n\nn\n' | "$build/kalder" >make_log.out 2>&1 || status=$?
if [ ! -f bench_log.txt ]; then
  if grep -q "not built yet" make_log.out; then
    echo "kalder's run driver is not built yet: no batch run to time." >&2
  else
    echo "kalder did not make the log file (exit status $status); its last lines:" >&2
    tail -n 20 make_log.out >&2
  fi
  exit 2
fi

# The batch runs: the same list and title, "y" for batch mode; the closing pause meets the end
# of the input. Each runs in a folder of its own with its log file.
# Usage: batch_run LABEL FOLDER LOG_FILE
batch_run() {
  local label=$1 folder=$2 log=$3 status=0
  mkdir "$folder"
  ln -s ../bench.txt "$folder/bench.txt"
  cp files.txt "$folder/"
  cp "$log" "$folder/bench_log.txt"
  (
    cd "$folder"
    printf '\nfiles.txt\nbenchmark\ny\n' | measure "$label" "$build/kalder" >run.out 2>&1
  ) || status=$?
  if [ "$status" -ne 0 ]; then
    echo "the batch run in $folder failed; its last lines:" >&2
    tail -n 20 "$folder/run.out" >&2
    exit 1
  fi
  echo "files written by the batch run ($folder):"
  (cd "$folder" && ls -l bench_*)
}

# Series saving on: the log file with option 18 (its line 19) set to 6, as the options dialogue
# writes it: the value from column 1, its label from column 20.
awk 'NR == 19 { printf "%-19s%-50s\n", "6", "!series saved in tab-delimited columns"; next } { print }' \
  bench_log.txt >bench_log_saving.txt

batch_run "kalder, no saving:" saving_off bench_log.txt
batch_run "kalder, saving on:" saving_on bench_log_saving.txt
