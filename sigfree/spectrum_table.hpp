// A table of smoothed power spectra as tab-separated text: a counter, the frequency and, per
// spectrum, its power, density, null continuum and 95 % confidence limit.
#pragma once

#include "runtime/array.hpp"

namespace sigfree {

// Writes the header line and rows 1..nrow of table (column 1 the frequencies, then four columns
// per spectrum) to the open unit; row i is numbered first_counter + i - 1. ld (the declared
// leading dimension) and `unused` are not read. Values that do not fit F9.5 print as asterisks.
void tabit(const runtime::Mat<float>& table, int nrow, int ncol, int first_counter, int ld,
           int unused, int unit);

}  // namespace sigfree
