# What the benchmark scripts share: the programs to time, a fresh working folder and the
# measurement of one command. Sourced by the scripts; fd 3 becomes the report, whatever the
# measured commands write.

# Sets `build` to the folder of the programs: BUILD when given (programs built elsewhere, for
# comparisons), otherwise build/release, built as released with the given targets.
build_programs() {
  if [ -n "${BUILD:-}" ]; then
    build=$(cd "$BUILD" && pwd)
    return
  fi
  "$root/scripts/install-deps"
  build=$root/build/release
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "$@" >/dev/null
}

# Makes a fresh working folder named after PREFIX and enters it; with keep=1 it is kept and
# named, otherwise removed when the script ends.
enter_work_folder() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  if [ "${keep:-0}" = 1 ]; then
    echo "working folder (kept): $work"
  else
    trap 'rm -rf "$work"' EXIT
  fi
  cd "$work"
  exec 3>&1
}

# Runs a command under GNU time and prints its wall time, processor time and peak resident
# memory on the report; returns the command's status.
# Usage: measure LABEL COMMAND...   (standard input and output are the command's own)
measure() {
  local label=$1 status=0
  shift
  /usr/bin/time -v -o time.txt "$@" || status=$?
  local wall peak user system
  wall=$(sed -n 's/^.*Elapsed (wall clock) time.*: //p' time.txt)
  peak=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' time.txt)
  user=$(sed -n 's/^[[:space:]]*User time (seconds): //p' time.txt)
  system=$(sed -n 's/^[[:space:]]*System time (seconds): //p' time.txt)
  # The processor time tells more than the wall time on a machine shared with other work.
  printf '%-20s wall time %s (m:ss), processor time %s s user + %s s system, ' \
    "$label" "$wall" "$user" "$system" >&3
  printf 'peak memory %s kB, exit status %s\n' "$peak" "$status" >&3
  return "$status"
}

# Prints the answers of fellstrand's default run on the data file NAME: the file, the Tucson
# ring-width layout (1), ratios (r), then empty answers, which take every default and continue
# every plot; the closing pause meets an empty line too.
default_run_answers() {
  printf '%s\n1\nr\n' "$1"
  printf '\n%.0s' $(seq 200)
}

# Makes the benchmark data set of SERIES series of 150 to 600 years over the years 1 to 2000,
# with the generator's SEED, in the file OUTPUT. Needs `build` (the folder of make_dataset).
# Usage: make_benchmark_set SERIES SEED OUTPUT
make_benchmark_set() {
  "$build/make_dataset" --series "$1" --min-length 150 --max-length 600 --first-year 1 \
    --last-year 2000 --seed "$2" --output "$3"
}
