// The files in which a data set's chronologies and their per-year statistics are kept: the data
// set's chronology and error files with the run-wide files of each kind, the bootstrap confidence
// files, the running rbar files, and the message that stands in for a running rbar file.
#pragma once

#include <string_view>

#include "kalder/run_state.hpp"
#include "runtime/array.hpp"

namespace kalder {

// The kinds of chronology the driver writes, each with its pair of run-wide files (chronologies
// and errors); the regional curve writes its own.
enum class ChronologyKind { raw = 0, standard = 1, residual = 2, kal = 3 };

// Writes one chronology of the kind: with the output format code "iw" first the three header
// lines of the text option block (columns 83 to 85 of lines 2 and 3 blanked) to the data set's
// chronology and error files and the kind's two run-wide files; then the chronology (lines
// tagged `tag`) to the data set's chronology file and the kind's run-wide file, and the error
// series run.chron_error (tagged "err") to the data set's error file and the kind's run-wide
// error file. Identifier run.chron_name, span run.chron_first_year and run.chron_years, counts
// run.sample_depth.
void write_chronology(RunState& run, ChronologyKind kind, runtime::Span1<float> chronology,
                      std::string_view tag);

// Writes the bootstrap confidence file prefix + "_<kind>_95%cl.txt" (kind "raw", "std", "res" or
// "kal"): the header with the kind and the bootstrap spline stiffness `stiffness`, then per year
// the year, the sample depth (whole part of tsi2 column 1), tsi1.work_series (the chronology),
// run.boot_lower and run.boot_upper, and the splines in year_work1 to year_work3.
void write_bootstrap_file(RunState& run, std::string_view kind, int stiffness);

// Writes the running rbar file prefix + suffix from the stage's table and row count.
void write_running_rbar_file(RunState& run, std::string_view suffix, Stage stage);

// The lines written in place of a running rbar file when the window W is not positive or the
// chronology is not longer than 2W: to the general output file and to the console.
void write_no_running_rbar(int window);

}  // namespace kalder
