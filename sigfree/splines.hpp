// fellstrand's cubic smoothing splines of equally spaced series (up to 9001 values): one method,
// three ways of giving the stiffness: one period with two reserved small periods (`spline1`), one
// plain period for every row (`spline`), and a period of its own for every row (`spline2`).
// All arithmetic runs in double precision; curves are stored back in single precision.
#pragma once

#include "runtime/array.hpp"

namespace sigfree {

// Left in curve(1) when a spline cannot be fitted: fewer than 4 values (or a period that gives no
// smoothing parameter), and a system that is not positive definite.
constexpr float kSplineTooFew = -9998.0f;
constexpr float kSplineFailed = -9999.0f;

// Smoothing parameter of a cubic smoothing spline whose frequency response is one half at the
// given period in years: 6 (cos w - 1)^2 / (cos w + 2), w = 2 pi / period.
double spline_parameter(int period);

// Cubic smoothing spline of x(1..n) into curve(1..n) with a 50 % cutoff at `period` years. Period
// 8 stands for a stiffness of 20 years in every row, period 9 for a stiffness growing with the
// ring number (i + 8 years, at most n). n < 4 leaves kSplineTooFew in curve(1); n > 9001 stops the
// program after its message; a system found not positive definite leaves kSplineFailed in
// curve(1) after a console line. A period below 1 has no smoothing parameter and is treated as
// too few values. curve may be the same array as x.
void spline1(int n, runtime::Span1<const float> x, runtime::Span1<float> curve, int period);

// As `spline1` with `period` in every row (8 and 9 are ordinary periods); spline_p returns the
// smoothing parameter of the period.
void spline(int n, runtime::Span1<const float> x, runtime::Span1<float> curve, float& spline_p,
            int period);

// As `spline1` with the stiffness stiff(i) years in row i of the system (i = 1..n-2), usually
// built by toolkit::lsmake. A stiffness below 1 in one of those rows is treated as too few values.
void spline2(int n, runtime::Span1<const float> x, runtime::Span1<float> curve,
             runtime::Span1<const int> stiff);

}  // namespace sigfree
