// One data set's road through kalder: its set-up (prefix, output files, log file, per-series
// settings, option table) and its processing phases.
#pragma once

#include <string>
#include <vector>

#include "kalder/run_state.hpp"

namespace kalder {

// Sets up the data set whose name is in the file prefix field. False when the run is to end (a
// missing data file or log file, or a log file that cannot be read; the data set is then added to
// the run's list of data sets not processed, with the reason).
bool set_up_data_set(RunState& run);

// Runs the data set through its phases, from reading the series to the batch detail file.
void process_data_set(RunState& run);

// Closes every output file of the data set that is still open (keeping it); the messages of the
// files that could not be completed.
std::vector<std::string> close_data_set_files();

// The option table at the head of the general output file.
void write_option_table(const RunState& run);

}  // namespace kalder
