// Running RBAR of fellstrand: the mean positive correlation between the series that cover a
// window of years, moved along the data set; from it, per year, the effective number of series,
// the expressed population signal (EPS) and a chronology stabilised for its changing sample depth;
// with the RBAR table file and the engine's step that writes and draws them.
//
// The correlations of each window come from WindowCorrelations (sigfree/window_correlations.hpp),
// whose results do not depend on the window computed before; the windows are therefore computed
// in stretches on several threads, with the same results as one after the other.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fellstrand/limits.hpp"
#include "runtime/array.hpp"

namespace sigfree {

// rbar of a window that fewer than three positive correlations support.
constexpr float kNoRbar = -99.9f;
// The unit on which the engine writes the RBAR table file.
constexpr int kRbarTableUnit = 33;

// The correlations of the window of `window` years from calendar year first_year: every pair of
// series i < k (in that order) that both cover the whole window is correlated (Pearson) over it
// by WindowCorrelations, and the correlations above 0 go to corr(1..ncorr) in pair order. With
// ncorr >= 3: rbar their mean, sdev their standard deviation (about the rounded rbar) and serr
// the standard error sdev / sqrt(ncorr); otherwise rbar, sdev and serr are kNoRbar.
// series_indices: calendar rows from the data set's first year (series_table(nser + 1, 1));
// series_table columns 1 and 2 the first and last years. last_year, mxy and maxnum are not used;
// corr_len is the declared length of corr (a window with more positive correlations than that
// ends the program).
void rrbar(const runtime::Mat<float>& series_indices, runtime::Span1<float> corr,
           const runtime::Mat<int>& series_table, int nser, int first_year, int last_year,
           int& ncorr, float& rbar, float& sdev, float& serr, int window, int mxy, int maxnum,
           int corr_len);

// Running RBAR over windows of `window` years starting every window - overlap years (an even
// window is made odd: window + 1, overlap the old window, both written back). Accepted windows
// (rbar not kNoRbar) fill rbar_table rows 1..segments (centre year, correlations, rbar, sdev,
// serr; columns 6 and 7 the window's EPS at its mean depth and that mean depth). Per year j
// (rbar_stats column 1 holds the sample depth n, set by the caller): column 2 RBAR1, the rbar of
// the window centred on the year (held flat before the first and after the last accepted centre,
// and interpolated linearly across the centres of dropped windows); column 4 RBAR2, the mean of
// RBAR1 over the stretch of years of the same sample depth; columns 3 and 5 NEFF = n / ((n - 1) r
// + 1). rbar_results columns 2 and 3: column 1 (the chronology) stabilised with RBAR1 and RBAR2,
// m + (x - m) sqrt(r NEFF), m its mean. With no accepted window columns 2 to 5 and the table's
// RBAR, EPS and NEFF hold the no-value code kMissing and the chronology is left as it is in both
// columns. The table file is written on `unit`; unless quiet
// is non-zero the window, overlap and number of windows are shown on the console.
void runbar(const runtime::Mat<float>& series_indices, runtime::Mat<float>& rbar_results,
            const runtime::Mat<int>& series_table, int nser, runtime::Mat<float>& rbar_table,
            runtime::Mat<float>& rbar_stats, int& segments, int& window, int& overlap, int mxy,
            int maxnum, int unit, int quiet);

// Which chronology the engine hands to the running RBAR step.
enum class RbarPass { standard, signal_free };

// The suffix of a running RBAR table file: "_Raw_RBAR.txt" in the standard pass when curve_option
// is 0, "_Std_RBAR.txt" otherwise, "_Ssf_RBAR.txt" after the signal-free iterations.
std::string_view rbar_file_suffix(RbarPass pass, int curve_option);

// The engine's running RBAR step: its console message, the table file (prefix and
// rbar_file_suffix) on unit kRbarTableUnit, runbar with overlap
// rbar_window - 1 and quiet = retry_count, and the RBAR and EPS plots (in the standard pass only
// when retry_count is 0). The caller has put the chronology into rbar_results column 1 and the
// sample depth into rbar_stats column 1. Returns the name of the table file and, in segments, the
// number of accepted windows. With none, the plots are not drawn and the console shows
// no_window_lines instead (in the standard pass only when retry_count is 0); the caller then
// leaves the chronology unstabilised.
std::string running_rbar_step(RbarPass pass, const runtime::Mat<float>& series_indices,
                              runtime::Mat<float>& rbar_results,
                              const runtime::Mat<int>& series_table, int nser,
                              runtime::Mat<float>& rbar_table, runtime::Mat<float>& rbar_stats,
                              int rbar_window, int curve_option, int retry_count,
                              std::string_view file_prefix, int& segments);

// Why no running RBAR window was accepted over a data set of `years` years with windows of
// `window` years, and what follows from it: two console lines, each starting with one blank.
std::vector<std::string> no_window_lines(int years, int window);

}  // namespace sigfree
