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

// What ends or continues a signal-free iteration, from the criterion of this iteration and of the
// one before: at or below the threshold the chronology has converged; the 100th iteration ends
// the run; before the 7th iteration, or while the criterion does not rise, the next iteration
// follows; otherwise the convergence trace is not monotonic (a retry with a constant added to
// the data).
enum class ConvergenceStep { converged, iteration_limit, next_iteration, not_monotonic };
ConvergenceStep convergence_step(int iteration, float criterion, float previous_criterion,
                                 float convergence_threshold);

}  // namespace sigfree
