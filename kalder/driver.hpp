// kalder's main routine: the start-up dialogue, the loop over the data sets of the file of data
// file names, and the end of the run.
#pragma once

#include <string>
#include <vector>

#include "kalder/run_state.hpp"

namespace kalder {

// The whole program: ends by stopping in every path (runtime::StopRequest).
void run_kalder();

// Closes the ten run-wide generic chronology files, keeping or deleting them; returns the message
// of each kept file that could not be completed.
std::vector<std::string> close_generic_files(bool keep);

// The end of the run: lists the data sets the run did not process, closes every file (keeping the
// generic chronology files only when more than one data set was processed), says every file that
// could not be cut back or completed (status 1), shows the closing line, waits for one line and
// stops with the status.
[[noreturn]] void end_of_run(RunState& run, int status);

}  // namespace kalder
