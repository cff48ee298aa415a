// Parametric growth curves of one series against ring number t = 1..n: the modified negative
// exponential, the straight line, the mean line, and the linearised start values of the
// Hugershoff and general exponential curves that the downhill-simplex fit refines. Each curve is
// evaluated at t = 1..nc (nc may exceed n, extending it); sums run in double precision.
#pragma once

#include "runtime/array.hpp"

namespace toolkit {

// Left in the first element of a curve (and by `curve` in params(2)) when no finite curve can be
// given; callers test it.
constexpr float kNoCurve = -999.0f;

// Modified negative exponential x ~ a exp(-b t) + k: b by a one-dimensional search on the
// residual sum of squares (steps doubling until the minimum is bracketed, then halving to
// 5e-7), a and k by linear least squares for each trial b. On success params(1) = a, (2) = b,
// (5) = k, (6) = the passes made, (7) = the sum of x, and curve(1..nc) holds the curve; a result
// with k > 9999, a <= 0 or b < 0 has b = 0 (the line a + k). Fewer than 20 values, more than 34
// passes (both with a console line), an overflowing trial, a non-positive start mean or a result
// that is not finite leave kNoCurve in curve(1) and params(2) and nothing else.
void curve(int nc, int n, runtime::Span1<const float> x, runtime::Span1<float> curve,
           runtime::Span1<float> params);

// Least-squares straight line of x(1..n) on t = 1..n; curve(1..nc) = slope t + intercept (nothing
// when nc < 1). With fewer than two values, or data that give no finite line, slope and intercept
// are 0 and curve(1) is kNoCurve.
void trend(int nc, int n, runtime::Span1<const float> x, runtime::Span1<float> curve, float& slope,
           float& intercept);

// Start values a, b, c of the Hugershoff curve a t^b exp(c t): log-linear least squares over the
// points 1..n with x != skip_value, x > 0 and t > 0, then a and curve(1..nc) rescaled so that the
// curve's sum over the points 1..nc with x != skip_value equals the data's (t and x hold nc
// values). params(1..3) = a, b, c. Data that give no finite curve (fewer than three usable points,
// for one) leave kNoCurve in curve(1) and params as they were.
void hughdi(runtime::Span1<const float> t, runtime::Span1<const float> x, int nc, int n,
            runtime::Span1<float> curve, runtime::Span1<float> params, float skip_value);

// Start values of the general exponential a t exp(B t): the regression of ln x - ln t on t over
// the points with x > 0 and x != skip_value (their ring numbers in t(1..m), the logarithms in
// work(1..m), single-precision logarithms); curve(i) = i a exp(B i) for i = 1..nc, params(1) = a,
// params(2) = -B. With one usable point, or a result that is not finite, curve(1) is kNoCurve and
// params are as they were; constant logarithms give B = 0. An empty series, or one without a
// usable point, ends the program after its message and a wait for one line.
void gexp(runtime::Span1<const float> x, int nc, int n, runtime::Span1<float> curve,
          runtime::Span1<float> t, runtime::Span1<float> work, runtime::Span1<float> params,
          float skip_value);

// The mean of x(1..n). n < 1 ends the program after its message and a wait for one line.
void xmean(runtime::Span1<const float> x, int n, float& xbar);

}  // namespace toolkit
