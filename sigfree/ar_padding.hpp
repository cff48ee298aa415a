// Lengthening a series at both ends by autoregressive prediction: Burg estimates of the
// coefficients (in double precision) and the backcasts and forecasts that continue the series'
// own recursion outwards.
#pragma once

#include "runtime/array.hpp"

namespace sigfree {

// Pads x(1..n) with p values at each end into y(1..ld): p is cut to truncate(0.67 n), the model
// of order p is fitted to the series about its mean, y(p+1..p+n) holds the series, y(1..p) the
// backcasts and y(p+n+1..n+2p) the forecasts; ny = n + 2p; y after ny is 0. With p = 0 (asked
// for, or a series of fewer than two values) y holds the series alone and no model is fitted.
void arpad(runtime::Span1<const float> x, int n, runtime::Span1<float> y, int& ny, int& p, int ld);

// Burg estimate of the coefficients d(1..m) of an autoregressive model of order m for x(1..n),
// taken to have zero mean; xms returns the residual mean square. wk1, wk2 (n) and wkm (m) are
// work. m < 1 leaves d untouched (xms the mean square); n < 1 gives xms 0 and d(1..m) 0.
void memcof(runtime::Span1<const float> x, int n, int m, double& xms, runtime::Span1<double> d,
            runtime::Span1<double> wk1, runtime::Span1<double> wk2, runtime::Span1<double> wkm);

// Fills p values on each side of y(p+1..p+n) with the model d(1..m): mode 0 both ends, 1 the
// forecasts only, -1 the backcasts only; an end not computed is set to 0 (any other mode sets
// both ends to 0).
void extend(runtime::Span1<float> y, int n, int p, runtime::Span1<const double> d, int m, int mode);

}  // namespace sigfree
