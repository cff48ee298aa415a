// The convergence test of the signal-free iterations: how much a chronology changed from one
// iteration to the next, as plain and sample-depth-weighted means and medians of the absolute
// differences.
#pragma once

#include <string>
#include <vector>

#include "runtime/array.hpp"
#include "sigfree/engine.hpp"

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

// The outcome report of the finishing attempt, as console lines (the summary output file gets
// them in capitals), each block after an empty line. `iteration` is the last iteration accepted,
// except for not_converged, where it is the iteration that rose after the last retry: the one
// whose indices the final chronology and the signal-free series files hold.
std::vector<std::string> outcome_lines(RunOutcome outcome, float convergence_threshold,
                                       int iteration);

}  // namespace sigfree
