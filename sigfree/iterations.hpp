// The convergence test of the signal-free iterations: how much a chronology changed from one
// iteration to the next, as plain and sample-depth-weighted means and medians of the absolute
// differences.
#pragma once

#include "runtime/array.hpp"

namespace sigfree {

// Statistics of the absolute differences x(1..n) over the years with depth(i) > 0: their mean
// and median, and the mean and median of the values weighted by sqrt(depth(i)) / sqrt(largest
// depth). work(1..n) is scratch (the selected values, reordered by the median). A stretch with
// no year of positive depth stops the program with a message (the statistics are not defined).
void sftest(runtime::Span1<const float> x, runtime::Span1<float> work,
            runtime::Span1<const int> depth, int n, float& unweighted_mean,
            float& unweighted_median, float& weighted_mean, float& weighted_median);

}  // namespace sigfree
