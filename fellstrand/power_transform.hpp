// Adaptive power transformation of residual data: each series is raised to a power of its own,
// estimated from how its year-to-year spread grows with its level on log-log axes, and mapped
// back onto its own range.
#pragma once

#include "runtime/array.hpp"

namespace fellstrand {

// Transforms series 1..nser of series_values (rows 1..ily-ify+1 of each column) in place: power
// p = 1 - slope of ln|x(k) - x(k-1)| on ln x(k) over the pairs where both are positive, set to 0
// below 0.05 and to 1 above 1; x^p (values floored at 0.01) or, for p = 0, ln x (-2.9957323 for
// x <= 0); then a linear map onto the series' untransformed minimum and range. mean_power is the
// mean of the powers. On the first run (retry_count 0) the log-log pairs and their lines are
// plotted. A series without a usable pair keeps power 1, and one whose transformed values are all
// equal is left as it was, so no value becomes "not a number".
void slpt1(int mxy, int MAXNUM, runtime::Mat<float>& series_values,
           const runtime::Mat<int>& series_table, int nser, float& mean_power, int retry_count);

// Least-squares line of y(1..n) on x(1..n) in single precision: slope 0 and intercept the mean of
// y when x has no spread.
void trend2(int n, runtime::Span1<const float> x, runtime::Span1<const float> y, float& slope,
            float& intercept);

}  // namespace fellstrand
