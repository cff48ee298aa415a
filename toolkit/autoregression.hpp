// Short-term persistence of one series in single precision: autocorrelations with partial
// autocorrelations and their 95 % limits, and autoregressive models fitted by Burg's
// maximum-entropy method with the order chosen by the corrected Akaike criterion or fixed.
// The routines ending in 1 take a series with missing years: position t takes part when
// valid(t) > 0. None of them changes the series it is given.
#pragma once

#include "runtime/array.hpp"

namespace toolkit {

// Autocorrelations of the taking-part values of x(1..n) at lags 1..nlag+1 (one more lag than
// asked), element k for lag k: the values are standardised by their mean and their standard
// deviation with divisor nv (the number of taking-part values), and every lag sum runs over the
// pairs whose two positions both take part and is divided by nv. partial(k) are the partial
// autocorrelations by the Durbin-Levinson recursion; limit95(k) the Bartlett 95 % limits
// 2 sqrt(1 + 2 sum_{j<k} r(j)^2) / sqrt(nv). The three outputs hold nlag+1 elements each.
// A series with no taking-part value or no spread has no defined autocorrelation: autocorr and
// partial are then 0, and limit95 follows the formula (0 when nv = 0).
void acf1(runtime::Span1<const float> x, runtime::Span1<const int> valid, int n, int nlag,
          runtime::Span1<float> autocorr, runtime::Span1<float> partial,
          runtime::Span1<float> limit95);

// `acf1` with every position taking part.
void acf(runtime::Span1<const float> x, int n, int nlag, runtime::Span1<float> autocorr,
         runtime::Span1<float> partial, runtime::Span1<float> limit95);

// Burg autoregression of the taking-part values of x(1..n) about their mean. Reflection
// coefficients of orders k = 1, 2, ... come from the forward and backward prediction errors of
// every stretch of k+1 consecutive taking-part years (a product in which a year that takes no
// part would appear is left out of the sums); the model coefficients follow by the Levinson
// update. crit <= 0: the order is chosen among 0..maxord-1 by the corrected Akaike criterion
// A(k) = nv ln(e_k) + 2(k+1) + 2(k+1)(k+2)/(nv-k-2) (A(0) = nv ln(V) + 2): the search stops at
// the first k > 1 with A(k) > A(k-1) and returns order k-1, or 0 when A(0) < A(k-1); with no
// such rise it returns maxord-1. An order with nv <= k+2 has no defined criterion and counts as
// a rise. crit > 0: the model of order maxord-1 exactly.
// Results: order; coef(1..order) the coefficients phi of x(t) = sum phi(i) x(t-i) + e(t) of the
// centred series (coef(order+1..maxord) are 0); pvar = 1 - e_order / V, the fraction of the
// variance explained. wk1, wk2 (n entries) and wkm (maxord entries) are work arrays.
// A series of fewer than two taking-part values or without spread gives the zero model (order
// 0, or maxord-1 with zero coefficients when crit > 0) and pvar 0; an order for which no
// stretch of k+1 taking-part years remains gets the reflection coefficient 0.
void memcof1(runtime::Span1<const float> x, runtime::Span1<const int> valid, int n, int maxord,
             int& order, float& pvar, runtime::Span1<float> coef, int crit,
             runtime::Span1<float> wk1, runtime::Span1<float> wk2, runtime::Span1<float> wkm);

// `memcof1` with every position taking part.
void memcof(runtime::Span1<const float> x, int n, int maxord, int& order, float& pvar,
            runtime::Span1<float> coef, int crit, runtime::Span1<float> wk1,
            runtime::Span1<float> wk2, runtime::Span1<float> wkm);

}  // namespace toolkit
