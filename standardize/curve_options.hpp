// Growth curves by curve option code and the indices made from them: the dispatcher that fits the
// curve a code asks for (with the fixed fallbacks of the parametric curves) and the ratio or
// rescaled difference indices of a series about its curve.
#pragma once

#include "runtime/array.hpp"

namespace standardize {

// Fits the growth curve of curve option `option` to x(1..n) and leaves in `option` the code of
// the curve actually fitted:
//   -6 age-dependent spline, starting stiffness curve_param years (max(n, nc) points);
//   -5 super smoother with bass control alpha = curve_param (span 0.3 below 40 values, else the
//      cross-validated span);
//   -4 robust lowess whose local lines take curve_param values each;
//   -3 repeated running medians of width curve_param (an even width comes back one less);
//   -1 first differences: n becomes n - 1, x(1) the missing code and x(2..n+1) the differences
//      rescaled to the mean and standard deviation of the values 2..N divided by their spline of
//      period (N-1)/3, which is returned in fit; when that spline cannot be made the differences
//      are left as they are;
//    1 negative exponential (b > 0, d >= 0), else a line of any slope (recorded 4);
//    2 negative exponential, else a line of slope <= 0, else the mean line (both recorded 5);
//    3 general negative exponential a exp(c t) + d with c < 0, else a line (recorded 4);
//    4 line; 5 line of slope <= 0, else the mean line (recorded 6); 6 mean line;
//    7 Hugershoff curve, 8 general exponential, by simplex from linearised start values (the
//      start curve is left in w(1..n));
//   >= 10 smoothing spline of that period; <= -10 of |option| per cent of n, truncated.
// The parametric curves (1 to 8) are evaluated at nc points, the others at n. params(1..7) is
// the curve parameter record (a, b, c, -, d, p, kind; zero where a curve has no such element).
// Any other code, and a percentage period that truncates to 0, makes no curve: fit(1..max(n, nc))
// is set to toolkit::kNoCurve, which the callers' positivity test refuses; so is a median
// smoothing that msmoor refuses. t and w are work of max(n, nc) values; nmax is passed on to the
// smoothers; the two unnamed arguments (the series dimension and a last integer) are not read.
void detrend1(runtime::Span1<float> x, runtime::Span1<float> fit, runtime::Span1<float> t,
              runtime::Span1<float> w, int nc, int& n, runtime::Span1<float> params, int& option,
              int nmax, int series_dimension, int& curve_param, int unused);

// Turns x(1..n) into indices about its curve fit(1..n) in place: ratios x/fit, or with
// index_option 2 the differences x - fit rescaled to the mean and standard deviation that the
// ratios have. Every fit value must be above zero. Ratios without spread give every difference
// index their mean.
void calind(runtime::Span1<float> x, runtime::Span1<const float> fit, int n, int index_option);

}  // namespace standardize
