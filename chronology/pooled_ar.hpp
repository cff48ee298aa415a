// The pooled autoregressive model of a data set: one AR model of order 0 to 10 estimated from
// the lagged cross-products of all its detrended series, its order chosen by the Akaike
// information criterion or fixed by option 10, with its explained variance, variance inflation
// and impulse response.
#pragma once

#include <array>

#include "runtime/array.hpp"

namespace chronology {

// Autoregressive models of kalder are of order 0 to 10.
constexpr int kMaxArOrder = 10;

// The pooled model, owned by the driver and filled by `pool`: x(t) = coef(1) x(t-1) + ... +
// coef(order) x(t-order) + e(t) on the centred series (entries beyond `order` mean nothing);
// r2 the fraction of the variance due to the model (0 for order 0); vif = 1 / (1 - r2), a factor.
struct PooledAr {
  int order = 0;
  runtime::Vec1<float> coef{kMaxArOrder, 0.0f};
  float r2 = 0.0f;
  float vif = 1.0f;
};

// Estimates the pooled model of the series taking part (in_pool(i) = 1) of the series store given
// as `series_values` (calendar rows from the data set's first year, the ify of row nser+1 of
// `series_table`) and reports it.
//
// Every series that takes part loses its own mean in place (the store keeps the centred series).
// Lag sums C(L), L = 0..11, add x_i(t) x_j(t+L) over every ordered pair of such series (i = j
// included) and every t with t and t+L both in the years the pair shares; the Yule-Walker
// equations of orders 1 to 11 are solved on them by the Durbin-Levinson recursion, giving the
// prediction error sums v(p) and AIC(p) = chron_years ln v(p) + 2(p+1) for p = 0..10. The order
// follows `select_pooled_order` with option icom(10). All sums are single precision.
//
// With second answer "n"/"N" of the text option block the report goes to the general output
// file and the console, otherwise nothing is written. The pooled autoregression plot is drawn
// when icom(19) is 2 or 3 or icom(40) is 1. A series that starts before the data set's first
// year cannot be centred: the program ends with "error in pool: iskp = " and a non-zero
// status. With no pooled variance (C(0) not above 0) there is nothing to model: autocorrelations
// and coefficients are 0 and the order is 0.
//
// `ld` and `maxser` are the store's dimensions (5001, 1501), kept for the argument order; the
// matrices carry their own.
void pool(runtime::Mat<float>& series_values, int nser, int chron_years, int& order,
          runtime::Span1<float> coef, float& r2, int ld, int maxser,
          runtime::Mat<int>& series_table, runtime::Span1<const int> in_pool, float& vif);

// The order rule of `pool` over the criterion values aic(p+1) = AIC(p), p = 0..10, by the pooled
// order option: 0 the first minimum (every order that does not raise the criterion above the best
// so far is taken, and the search stops at the first rise once an order of at least 1 is
// taken); negative the full minimum, a tie going to the higher order; 1 to 10 that order
// exactly; above 10 the full minimum. A criterion that is not a number is never taken and never
// ends the search.
int select_pooled_order(runtime::Span1<const float> aic, int option);

}  // namespace chronology
