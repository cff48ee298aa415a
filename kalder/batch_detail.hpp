// The batch detail file of a data set ("_detail.txt"): one row of per-series settings for every
// series, written at the end of every data set and read back at set-up in batch mode.
#pragma once

#include "kalder/run_state.hpp"

namespace kalder {

// Writes the file from the series table on unit 15 (replacing an existing file). With first
// differences as first detrending, the first year of every series that followed them (idt 0) is
// first moved one year back. Once the input has ended an existing file is kept as it was: the
// console and the general output file say so, and the run's status.
void write_batch_detail(RunState& run);

// Reads the file on unit 14 into rows 1, 2, ... of the series identifiers and the series table
// (batch mode, at set-up). A missing or unreadable file leaves the defaults with a message; the
// rows stop at the series limit.
void read_batch_detail(RunState& run);

}  // namespace kalder
