// The Pearson correlations of the pairs of series that cover a window of years, for windows moved
// along a data set, as running RBAR needs them.
//
// How a window is computed: each series' values, less its mean, are scaled by a power of two and
// rounded to whole numbers (at least as many significant bits as single precision keeps); over a
// window the sums of each series, of its squares and of the products of each pair of series that
// cover the window are kept in 64-bit integers. A window one year after the window computed
// before is reached from it, adding the year that enters and taking out the year that leaves
// (pairs of a series that has just come in are summed over the window); any other window is
// summed afresh. The correlation of a pair is worked out from its sums: in double precision, and
// in 128-bit integers where the covariance is too close to 0 for the sign of the rounded one to
// be sure, so that a covariance of exactly 0 gives r = 0, which is not positive.
//
// The guarantee: integer sums are exact, so a window's sums, its correlations and its count and
// sums of positive correlations are the same bit for bit whether the window was slid to or
// computed afresh, whatever window came before it, and whichever of correlate, correlate_two and
// correlate_one gave them. The windows of a data set can therefore be computed in stretches, each
// by a WindowCorrelations of its own (on threads of their own), with the same results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/array.hpp"

namespace sigfree {

// A window's number of positive correlations and the sums of them and of their squares, in
// double precision, each taken in pair order.
struct WindowSums {
  int count = 0;
  double sum = 0.0;
  double sum2 = 0.0;
};

// The series of a data set as whole numbers for the window sums. Each series' values, less the
// series' mean, are scaled by a power of two and rounded to integers of at most `bits` bits;
// the scale is chosen per series from its largest deviation from its mean, so that that
// deviation keeps at least as many significant bits as single precision gives it (smaller
// deviations keep their bits down to the same absolute step), and the width from the window,
// so that the sums of squares and products over a window fit 64-bit integers. A correlation does
// not change with a series' scale; values that are whole numbers to begin with (up to a deviation
// of 2^(bits - 1)) become whole numbers shifted by one integer, so their covariances are exact. A
// series with a value that is not finite is all 0 (no variation: its pairs have no correlation).
// series_indices: the series on calendar rows from the data set's first year
// (series_table(nser + 1, 1)); series_table columns 1 and 2 each series' first and last years.
// Read only once made, so one ScaledSeries serves several WindowCorrelations at once.
struct ScaledSeries {
  ScaledSeries(const runtime::Mat<float>& series_indices, const runtime::Mat<int>& series_table,
               int nser, int window);

  int row_of(int year) const { return year - data_first_year + 1; }
  // Series u's whole number at calendar row `row` (within its years) and the rows after it.
  const std::int32_t* at(std::size_t u, int row) const {
    return values.data() + offset[u] + static_cast<std::size_t>(row - row_of(first[u]));
  }

  int nser;
  int data_first_year;
  std::vector<int> first;  // first and last years
  std::vector<int> last;
  std::vector<std::size_t> offset;  // where each series' numbers begin in values
  std::vector<std::int32_t> values;
  std::vector<int> by_first;  // the series by first year
};

// The correlations of the series pairs over windows of `window` years (the window given to
// `series` too) of the data set of `series`, which must outlive it. Every pair of series i < k,
// in that order, that both cover the whole window from calendar year `start` (start .. start +
// window - 1) is correlated over it; a pair with a series without variation in the window has
// r = 0. A run of windows one year apart costs one update per pair
// and window instead of a pass over the window; the results are as the guarantee above says.
// Not to be shared between threads.
class WindowCorrelations {
 public:
  WindowCorrelations(const ScaledSeries& series, int window);

  // The positive correlations of the window from `start` go to corr(ncorr + 1 ..) in pair
  // order, their number is added to ncorr and their sum and sum of squares to sum and sum2, one
  // after the other in double precision. More than corr_len in corr ends the program.
  void correlate(int start, runtime::Span1<float> corr, int corr_len, int& ncorr, double& sum,
                 double& sum2);

  // The windows from `start` and from start + 1 (reached from the first): of each, the number of
  // positive correlations and the sums of them and of their squares, as correlate gives them from
  // zero, without the list. The sums of the two windows run side by side.
  void correlate_two(int start, WindowSums& first, WindowSums& second);

  // The window from `start` alone, as correlate_two gives each of its two.
  WindowSums correlate_one(int start);

 private:
  void advance(int start);
  void find_covering(int start, int end, bool slide);
  void sum_new_pairs(int first_row);
  std::int64_t& pair_sum(int a, int b, int m);

  const ScaledSeries& s_;
  int window_;
  // Per series: its sum and sum of squares over the window computed last.
  std::vector<std::int64_t> sum_;
  std::vector<std::int64_t> sum_sq_;
  bool computed_ = false;
  int previous_start_ = 0;
  // The covering series of the window computed last, each series' place among them (-1 where
  // it is not), and their pair sums, packed.
  std::vector<int> previous_covering_;
  std::vector<int> place_;
  std::vector<std::int64_t> pairs_;
  // Per window: the covering series and, by place, their sums (as integers and in double
  // precision), means, inverse roots and the numbers that enter and leave; the new pair sums.
  std::vector<int> covering_;
  std::vector<std::int64_t> window_sum_;
  std::vector<double> sum_double_;
  std::vector<double> mean_;
  std::vector<double> inverse_root_;
  std::vector<std::int32_t> entering_;
  std::vector<std::int32_t> leaving_;
  std::vector<int> carried_from_;  // place in the window before, or -1
  std::vector<std::int64_t> next_pairs_;
  std::vector<int> stretch_from_;
  std::vector<int> stretch_to_;
  std::vector<int> stretch_shift_;
  // The correlations of the window's pairs, in pair order, and of the window before when two
  // are computed together.
  std::vector<float> window_r_;
  std::vector<float> first_r_;
  std::size_t window_pairs_ = 0;
  std::vector<int> partners_;
};

}  // namespace sigfree
