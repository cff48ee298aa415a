// The robust weights of a biweight mean chronology (collected year by year in a scratch file,
// saved as a weights file of the data set and summarised in the weights plot) and the bootstrap
// confidence limits of a year's mean.
#pragma once

#include <string_view>
#include <vector>

#include "runtime/array.hpp"

namespace chronology {

// The weights of the years of one call of the chronology builder, held in memory: one column
// of `years` rows per series of the store (-9.99 where a series is absent that year).
class YearlyWeights {
 public:
  YearlyWeights(int years, int nser);
  // The weight of series j (1..nser) in year row i (1..years).
  float& operator()(int i, int j) {
    return values_[static_cast<size_t>(j - 1) * static_cast<size_t>(years_) +
                   static_cast<size_t>(i - 1)];
  }
  // Exchanges rows 1..years of the first nser columns of the series store with the table: the
  // store then holds the weights and the table the series, until the next exchange.
  void exchange_with_store();

 private:
  int years_;
  int nser_;
  std::vector<float> values_;
};

// After the last year: when the largest sample depth exceeds 5, puts the weights (n years) into
// the series store, saves them as the weights file of the kind (icom(18) > 0; the file prefix
// followed by "_raw_wgts.txt", "_ind_wgts.txt", "_res_wgts.txt" or "_rcs_wgts.txt" for "n", "s",
// "r", "b", at full length), draws the weights plot from the yearly median, lower hinge and
// smallest weight (icom(19) = 2 or 3) and restores the store exactly; with a smaller depth the
// weights are dropped. Rows 1..n of the store are the years from first_year.
void save_weights(char kind, int first_year, int n, int max_depth, YearlyWeights& weights);

// The 95 % bootstrap limits of a year's location `mean` of values(1..k) (series order). Fewer than
// six values: both limits are the mean. Otherwise 1000 resamples (700 for six values) drawn with
// replacement, each located by `biwgt` under the current mean chronology option, and the
// bias-corrected and accelerated limits of `mccon` (its percentile limits where the bias
// correction is undefined). replicates receives the replicates (sorted); resample, work and
// replicate_weights (k values each) are work arrays; values is left as it was. Returns false, with
// both limits 0, when no limits could be formed.
bool bootstrap_limits(runtime::Span1<float> values, runtime::Span1<float> replicates,
                      runtime::Span1<float> resample, runtime::Span1<float> work,
                      runtime::Span1<float> replicate_weights, int k, float mean, float& lower,
                      float& upper);

}  // namespace chronology
