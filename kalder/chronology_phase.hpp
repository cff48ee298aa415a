// The chronology phase of a data set up to the standard chronology: the raw chronology with its
// bootstrap limits, plots and files; the detrending of every series (one or two passes, or
// regional curve standardization) with the analyses of the indices; the standard chronology with
// its bootstrap limits, plots and files.
#pragma once

#include <string_view>

#include "kalder/run_state.hpp"

namespace kalder {

// Runs the phase on the series store as the raw-data phase leaves it; every decision is taken on
// run.options. Leaves the chronology span (shortened by first differences), the bootstrap window
// and stiffness, rbar_result and the detrending pass word (0, 2 or 3) for the later phases.
void chronology_phase(RunState& run);

// The bootstrap window from the flags in run.boot_flags over the chronology's years: the leading
// years without limits, the first year with limits and the number of years from there to the last
// year with limits (0 when no year has limits). A lower limit of 0 in a year with limits counts
// as a limit.
void bootstrap_window(RunState& run);

// The splines of a chronology's bootstrap: of the chronology in tsi1.work_series over all its years
// into year_work1, and of the limits run.boot_lower and run.boot_upper over the bootstrap window
// into year_work2 and year_work3, which hold 0 outside the window.
void spline_limits(RunState& run, int stiffness);

// How a year without limits is known: by its flag in run.boot_flags, or by lying outside the
// bootstrap window.
enum class LimitsMissing { flagged, outside_window };

// Every year without limits takes the chronology in tsi1.work_series as its limits and the
// chronology's spline (year_work1) as theirs.
void fill_years_without_limits(RunState& run, LimitsMissing missing);

// The end of a later chronology's bootstrap (kind "std", "res" or "kal"), after its limits are
// splined and filled: the plot of the chronology with its limits when bootstrap plots are asked
// (no spline question), then the bootstrap confidence file of the kind.
void finish_bootstrap(RunState& run, std::string_view kind);

}  // namespace kalder
