// Cubic smoothing splines of equally spaced series: the fixed-stiffness spline whose stiffness is
// the period passed at half amplitude, the spline with a stiffness of its own at every point, and
// the age-dependent growth curve built on it (stiffer by one year for every ring).
#pragma once

#include "runtime/array.hpp"

namespace toolkit {

// The most values a spline takes (the year limit of kalder's data sets).
constexpr int kSplineMaxValues = 5001;
// Marks left in the first element of a fit that could not be made: too few values (or a period
// below one year), and a system that is not positive definite or a result that is not finite.
constexpr float kSplineTooFew = -9998.0f;
constexpr float kSplineFailed = -9999.0f;

// True when fit(1) holds one of the marks above instead of a fitted value.
inline bool spline_marked(runtime::Span1<const float> fit) {
  return fit(1) == kSplineTooFew || fit(1) == kSplineFailed;
}

// Cubic smoothing spline of x(1..n) with a 50 % frequency response at `period` years, into
// fit(1..n); spline_p returns the smoothing parameter 6(c-1)^2/(c+2), c = cos(2 pi / period).
// Solved in double precision by a band Cholesky factorisation of the system in the second
// differences. n < 4 or a period below 1 leave kSplineTooFew in fit(1) and everything else as it
// was; n > 5001 stops the program after its message. A system found not positive definite leaves
// kSplineFailed in fit(1) after a console line, a non-finite result (non-finite data) leaves
// kSplineFailed without one. fit may be the same array as x.
void spline(int n, runtime::Span1<const float> x, runtime::Span1<float> fit, float& spline_p,
            int period);

// The stiffness table of the age-dependent spline: stiff(i) = stiff0 + (i - 1) for i = 1..n,
// held at the greatest integer where the sum would pass it; stiff(1) = stiff0 is written even
// when n < 1. The declared length is not read.
void lsmake(int declared_length, int n, int stiff0, runtime::Span1<int> stiff);

// The smoothing spline of `spline` with the stiffness stiff(i) years at row i of the system
// (stiff(n-1) and stiff(n) do not enter). Same limits, marks, messages and stop as `spline`; a
// stiffness below 1 in a row that enters is refused with kSplineTooFew.
void spline2(int n, runtime::Span1<const float> x, runtime::Span1<float> fit,
             runtime::Span1<const int> stiff);

// Age-dependent spline of x(1..n) over max(n, nc) points into fit: stiffness stiff0 at ring 1
// growing by one year a ring. With nc > n the fitted curve is held at its last value over
// n+1..nc and smoothed again over nc points. Otherwise, with spline_end_option 1 a rising end is
// levelled at the value where the rise begins and the levelled curve is smoothed again; a curve
// that rises at every step is returned as first fitted. When the first fit fails its mark is
// returned at once. The first argument is not read.
void agedep(int declared_length, int nc, int n, runtime::Span1<const float> x,
            runtime::Span1<float> fit, int stiff0, int spline_end_option);

}  // namespace toolkit
