// Correlations of many pairs of series of the store at once, for rbar, running rbar and the
// common-period analysis. Every correlation is the one `pearsn` gives for the pair, bit for bit:
// the same single-precision sums in the same order. What the pairs of a series share (its mean
// and deviations over a window, its running sums from its first year) is formed once, and the
// pairs of one series are summed side by side, so that the work of a pair is one pass of
// multiply-adds instead of two passes with a test per value.
#pragma once

#include <cstddef>
#include <vector>

#include "runtime/array.hpp"

namespace analyses {

// The correlations between the series of a group over the same rows of the store (a window of
// running rbar, the common period).
class CommonRowsCorrelations {
 public:
  // members: the store columns of the group; rows row0..row0+len-1 of columns ld apart.
  CommonRowsCorrelations(runtime::Span1<const float> values, int ld, std::vector<int> members,
                         int row0, int len);
  int size() const { return static_cast<int>(members_.size()); }
  // The correlations of member a (0-based position in the group) with every later member b:
  // r[b] for b = a+1 .. size()-1 (r is resized to size(); its first a+1 entries are left alone).
  void row(int a, std::vector<float>& r) const;

 private:
  std::vector<int> members_;
  int len_;
  std::vector<float> deviations_;  // year-major: len_ rows of size() deviations from the mean
  std::vector<float> squares_;     // per member: the sum of its squared deviations
  std::vector<char> constant_;     // per member: every value equal to the first
};

// The correlation of every pair of series 1..nser of the store over their overlap (the years
// both cover), for the pairs whose overlap is longer than min_overlap years. Its work space is
// kept from one computation to the next.
class OverlapCorrelations {
 public:
  // table: the series table (leading dimension lt) with the series' first and last years;
  // first_year: the year of row 1 of the store.
  void compute(runtime::Span1<const float> values, int ld, runtime::Span1<const int> table, int lt,
               int nser, int first_year, int min_overlap);
  // The correlation of series i < j; defined only for pairs whose overlap is long enough.
  float operator()(int i, int j) const { return r_[index(i, j)]; }

 private:
  std::size_t index(int i, int j) const {
    const std::size_t a = static_cast<std::size_t>(i - 1);
    return a * (2 * static_cast<std::size_t>(nser_) - a - 1) / 2 +
           static_cast<std::size_t>(j - i - 1);
  }
  int nser_ = 0;
  std::vector<float> r_;
  std::vector<int> first_, last_, order_, next_change_;
  std::vector<std::size_t> start_, panel_start_;
  std::vector<int> panel_first_, panel_rows_;
  std::vector<float> running_, panels_;
};

}  // namespace analyses
