// The raw-data phase of a data set: reading the series onto the data set's calendar rows,
// completing the title and header lines, saving and gap-filling the series, release detection,
// the all-series plot and the analyses of the raw data, then the transformation of the series
// with the same analyses of the transformed data.
#pragma once

#include "kalder/run_state.hpp"

namespace kalder {

// Runs the phase on the data file open on unit 10; every decision is taken on run.options.
void raw_phase(RunState& run);

}  // namespace kalder
