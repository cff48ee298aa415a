// The closing section of a data set: the closing banner of the general output file, the
// tab-delimited table of the chronologies and their per-year statistics, the summary plots of the
// chronologies, tree ages and running rbar, and the spectra of the chronologies.
#pragma once

#include <vector>

#include "kalder/run_state.hpp"

namespace kalder {

// The columns of the chronology store a data set's table carries after the year, chosen by the
// first detrending, AR method, stand-dynamics and mean chronology options; empty when no table
// is written.
struct TableVariant {
  std::vector<int> columns;
  std::vector<const char*> names;  // the header names after "year"
};
TableVariant table_variant(const RunOptionCopy& options);

// Writes the tab-delimited table of the data set on unit 12: a header line of the variant's
// names and one row per chronology year.
void write_tab_table(const RunState& run);

// Runs the whole closing section: banner, table, summary plots and spectra.
void closing_section(RunState& run);

}  // namespace kalder
