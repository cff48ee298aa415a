// Rbar, the mean correlation between the series of a data set: over all pairs that overlap by
// more than 20 years, and in windows moved along the years (running rbar) with the expressed
// population signal of each window. Also the statistics of a group of correlations, which the
// common-period analysis shares.
#pragma once

#include "analyses/pair_correlations.hpp"
#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace analyses {

// The value of a correlation statistic that its number of correlations cannot support (a mean
// without correlations, a spread of fewer than two, ...), and rbar of a window without pairs.
constexpr float kNoRbar = -99.9f;

// Running sums of a group of correlations, in double precision.
struct CorrelationSums {
  long long count = 0;
  double s1 = 0.0, s2 = 0.0, s3 = 0.0, s4 = 0.0;
  void add(float r);
};

// Mean, standard deviation (divisor count - 1), standard error, skewness and kurtosis (not
// reduced by 3) of a group, from its sums. A statistic needs at least 1, 2, 2, 3 and 4
// correlations and, for skewness and kurtosis, a positive spread; otherwise it is kNoRbar.
struct CorrelationStatistics {
  float mean = kNoRbar, sdev = kNoRbar, serr = kNoRbar, skew = kNoRbar, kurt = kNoRbar;
};
CorrelationStatistics correlation_statistics(const CorrelationSums& sums);

// Writes the statistics row of a group to unit: count, mean, standard deviation, standard error,
// skewness, kurtosis, smallest and largest correlation (the count field widens from 1000 on).
void write_correlation_row(int unit, long long count, const CorrelationStatistics& stats,
                           float smallest, float largest);

// The share, in percent, of the nser (nser - 1) / 2 possible pairs that were correlated, and of
// the possible pair-years (each pair over all `years` of the data set) that their overlaps used.
// 0 for fewer than two series.
void rbar_coverage(int nser, int years, long long correlations, long long years_used,
                   float& pct_correlations, float& pct_years);

// Rbar of all pairs of series i < j that overlap by more than 20 years, each pair correlated
// (pearsn) over its overlap as stored. series_values: ld rows (calendar rows from the data set's
// first year) by series; series_table: maxser + 2 rows, row nser + 1 holding the data set's first
// and last year. Reports to the console and to unit; rbar_result is the mean correlation, or
// kNoRbar when no pair overlaps long enough. `correlations` is the caller's work space for the
// correlations; what an earlier call left in it does not change the result.
void rbar(runtime::Span1<const float> series_values, runtime::Span1<const int> series_table,
          runtime::Span1<const runtime::Text<8>> series_ids, int nser, int ld, int maxser, int unit,
          float& rbar_result, OverlapCorrelations& correlations);

// Running rbar: rbar and EPS in windows of icom(16) years overlapping by icom(46) years, the
// first window at the data set's first year, the next ones on a grid anchored at the next
// multiple of ten. running_rbar (ld by 7) gets one row per window with correlations: middle
// year, number of correlations, rbar, standard deviation, standard error, EPS and the mean number
// of series per year; rbar_count is the number of rows. EPS is kNoRbar where it has no value: in
// windows of fewer than 3 years (their correlations are all +1 or -1), and where the rbar is at or
// beyond the pole of its formula. Reports to the console and to the general output file. A window
// that is not longer than its overlap lays no windows: that is reported and rbar_count is 0.
void runr(runtime::Span1<const float> series_values, runtime::Span1<const int> series_table,
          int chron_years, int nser, runtime::Span1<float> running_rbar, int& rbar_count, int ld,
          int maxser);

// Rbar of the window of icom(16) years from first_year, over the pairs of series that both cover
// the whole window: the number of correlations, their mean, standard deviation and standard
// error. No pair: rbar, standard deviation and standard error are kNoRbar; one pair: its
// correlation with standard deviation and standard error 0. last_year is not read.
void rrbar(runtime::Span1<const float> series_values, runtime::Span1<const int> series_table,
           int nser, int first_year, int last_year, int& count, float& rbar_value, float& sdev,
           float& serr, int ld, int maxser);

}  // namespace analyses
