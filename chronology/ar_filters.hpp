// Prewhitening and re-reddening of a series or chronology with an autoregressive model of order
// p and coefficients phi(1..p): prewhitening gives the residuals e(t) = u(t) - sum phi(j) u(t-j),
// re-reddening puts the persistence back, y(t) = u(t) + sum phi(j) y(t-j), u being the input
// less its level. The p values before the first year come from backcasting, so no year is lost.
// Each filter removes the level, backcasts, filters and puts the level back; they differ in the
// years that take part, the level and where the output goes.
//
// The work series w must hold n + p values (the series shifted behind its p backcasts); `dim`
// is its declared size (the driver's 5001). With order 0 every filter returns its input
// unchanged, apart from the value given to the years that take no part.
#pragma once

#include "runtime/array.hpp"

namespace chronology {

// Backcasting: shifts w(1..n) back by nback places and fills w(nback..1), nearest first, with
// backward predictions w(d) = sum_j coef(j) w(d+j) from the forward coefficients. Order 0
// returns at once. A place past the end of a series shorter than the order counts as 0 (the
// level of the centred series). When w cannot hold n + nback values the program ends with
// "*** no room in array for backcasts ***" after a pause.
void bckcst(runtime::Span1<float> w, int n, int order, runtime::Span1<const float> coef, int nback,
            int dim);

// Prewhitens x(1..n) in place about its mean and adds the mean back.
void albino(runtime::Span1<float> x, runtime::Span1<float> w, int n, int order,
            runtime::Span1<const float> coef, int dim);

// Prewhitens a chronology with missing years: the years with valid(t) > 0 take part, their mean
// is the level, the others enter the filter as 0 and come out as 1.
void albino1(runtime::Span1<float> x, runtime::Span1<const int> valid, runtime::Span1<float> w,
             int n, int order, runtime::Span1<const float> coef, int dim);

// Re-reddens x(1..n) in place about its mean and adds the mean back.
void commie(runtime::Span1<float> x, runtime::Span1<float> w, int n,
            runtime::Span1<const float> coef, int order, int dim);

// Re-reddens a chronology with missing years (the `kal` chronology from the residual one): the
// years with valid(t) > 0 take part about their mean, the others enter the filter as 0 and come
// out as 1.
void commie1(runtime::Span1<float> x, runtime::Span1<const int> valid, runtime::Span1<float> w,
             int n, runtime::Span1<const float> coef, int order, int dim);

// The response of the model to the departures of x(1..n) from 1: w(1..n) receives 1 plus the
// re-reddened departures (a single departure a in year t > p is followed by a psi(k) in year
// t + k, psi the impulse response weights). x is not changed.
void commie2(runtime::Span1<const float> x, runtime::Span1<float> w, int n,
             runtime::Span1<const float> coef, int order, int dim);

// commie1 over the years with valid(t) > 5; the other years come out as 0.
void commie3(runtime::Span1<float> x, runtime::Span1<const int> valid, runtime::Span1<float> w,
             int n, runtime::Span1<const float> coef, int order, int dim);

}  // namespace chronology
