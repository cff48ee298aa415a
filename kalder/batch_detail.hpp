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

// Reads the curve codes that the batch detail file left in the idt column of the series read
// (batch mode, right after the data set is read; not for regional curve standardization) for
// what they are. A row holding 0 or the log file's first detrending option follows the log file
// (the first detrending sees to that). When every series' row holds a code and some differ from
// the log file's option, the file is a record of an earlier run: no code is followed (every idt
// becomes 0), as a line on the console and in the general output file says. Otherwise the series
// whose row holds an own curve the first detrending fits are counted in a line on the console and
// in the general output file, which then lists each with its code.
void take_detail_curves(RunState& run);

// Says, on the console and in the general output file, every series refitted in the data set's
// second detrending: the batch detail file keeps only the first detrending's own curves.
void say_second_pass_refits(const RunState& run);

}  // namespace kalder
