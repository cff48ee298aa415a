#!/usr/bin/env bash
# Runs fellstrand's threaded path under ThreadSanitizer once: builds fellstrand and make_dataset
# with -fsanitize=thread into build/tsan, and runs the default run (every setting at its default)
# on a synthetic data set of 120 series with 4 threads, then the example run of scripts/example
# with 4 threads. Reports the number of ThreadSanitizer warnings of each run and keeps the
# reports in the (kept) working folder. Slow; not part of the tests.
#
# Usage: bench/run_tsan.sh
# JOBS sets the number of parallel build jobs (default 3).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps"
build=$root/build/tsan
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDENDRO_SANITIZE=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build" -j "${JOBS:-3}" --target fellstrand make_dataset >/dev/null

keep=1
. "$root/bench/common.sh"
enter_work_folder fellstrand_tsan
export DISPLAY="" SOURCE_DATE_EPOCH=1767225600 FELLSTRAND_THREADS=4
export TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1"
# ThreadSanitizer's fixed memory layout does not survive the kernel's address randomisation here:
# the programs run with it switched off.
norandom=(setarch "$(uname -m)" -R)
status=0

make_benchmark_set 120 7 bench.txt
default_run_answers bench.txt | "${norandom[@]}" "$build/fellstrand" >bench_console.txt \
  2>bench_tsan.txt || status=$?
echo "default run on 120 series, 4 threads: exit status $status," \
  "$(grep -c 'WARNING: ThreadSanitizer' bench_tsan.txt || true) ThreadSanitizer warnings" >&3

status=0
cp "$root/examples/ex1.txt" .
"${norandom[@]}" "$build/fellstrand" <"$root/examples/ex1_fellstrand_answers.txt" >ex1_console.txt \
  2>ex1_tsan.txt || status=$?
echo "example run, 4 threads: exit status $status," \
  "$(grep -c 'WARNING: ThreadSanitizer' ex1_tsan.txt || true) ThreadSanitizer warnings" >&3
