// Release detection: the years in which a tree's growth rose abruptly and lastingly, found by
// comparing the mean growth of a window of years with the mean of the window that follows it.
#pragma once

#include <string_view>
#include <vector>

#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace analyses {

// Prepares one series for release detection and, when plot_flag is above 0, draws the release
// plot, which picks the release years with findrl and may set plot_flag to 0 (no more plots).
//
// With prefilter_answer "y" or "Y" the series is first smoothed with the three-point binomial
// filter (0.25, 0.5, 0.25): its n - 2 inner values replace it, first_year moves one year later and
// n two fewer. Then, for each window of `window` values starting at element i: running_mean(i),
// and running_se(i), the standard deviation of the window (divisor window - 1) over sqrt(window);
// and for i = 1..n - 2 window + 1 the relative growth change between the window at i and the one
// that follows it, (running_mean(i + window) - running_mean(i)) / running_mean(i). A window whose
// mean is 0 gives a growth change of 0 (no change can be measured against it). running_mean is
// also the work space of the filter, so it holds at least n values. The release mode (2, or 3 with
// the standard-error test) is option 20 of the option block. The dimension is not read.
void nowacki(runtime::Span1<float> series, std::string_view name, int& first_year, int& n,
             int window, int change_threshold, int se_threshold, std::string_view prefilter_answer,
             runtime::Span1<float> running_mean, runtime::Span1<float> running_se,
             runtime::Span1<float> growth_change, int dimension, int& plot_flag);

// Picks the release years among the change_count growth changes g, with b and sb the means and
// standard errors of the windows before each change and a and sa those of the windows after it.
// Element i belongs to the year first_year + i - 1. Element i (3 to change_count - 2) is a
// candidate when g(i) exceeds change_threshold / 100, has risen over the two elements before it
// and does not rise to the next one (g(i) >= g(i + 1)); in release_mode 3 also a(i) less
// se_threshold standard errors must lie above b(i) plus se_threshold standard errors. Any mode
// other than 2 or 3 finds nothing. The first candidate is a release; a later one only when it lies
// more than `window` years after the last release. Each release year is returned right-justified
// in 4 characters (asterisks when it does not fit). The dimension is not read.
void findrl(runtime::Span1<const float> b, runtime::Span1<const float> sb,
            runtime::Span1<const float> a, runtime::Span1<const float> sa,
            runtime::Span1<const float> g, int change_count, int first_year, int window,
            int change_threshold, int se_threshold, int release_mode,
            std::vector<runtime::Text<4>>& release_list, int& release_count, int dimension);

}  // namespace analyses
