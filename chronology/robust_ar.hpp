// Robust autoregression of one series: an autoregressive fit whose model is not pulled by the
// series' AR outliers, and the residual series it leaves.
#pragma once

#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace chronology {

// Fits the AR model of x(1..n) by Burg's method (`memcof`, order fixed by crit > 0 at maxord-1
// or chosen by the corrected AIC among 0..maxord-1) and replaces x by its residual series of
// mean zero. The method is icom(9):
//   1 (or below) one fit, x prewhitened by it;
//   2 and 3 five fits: after each of the first four the residuals are cleaned (those at or beyond
//     c robust scales become 0, the others are multiplied by exp(-exp(c (|u| - c))), u the
//     residual in units of c times the biweight scale with tuning constant 7.5), re-reddened
//     with the pass's model and fitted again. Method 2 returns the residuals of the entry series
//     under the fifth model, method 3 those of the fourth cleaned series. c comes from the
//     outlier criterion icom(39): 1 -> 2.00, 2 -> 2.58, 3 -> 3.50; any other code ends the
//     program with "SBR RBAR: AR outlier detection threshold inadmissible: " after a pause.
// Robust methods return in year_work1 the first-pass residuals + 1, in year_work2 the final
// residuals of the cleaned series + 1, in year_work3 the outlier series year_work1 - year_work2
// + 1, and in year_work5 the first-pass residuals; year_work4 always holds the entry series.
// icom(12) is set to 2 for each scale estimate and put back right after it.
//
// A series with n not above order + 2 has no meaningful model: the order is lowered to the
// largest with n > order + 2 (0 for n <= 3). `coef` receives coef(1..order) (the rest 0),
// `pvar` the explained variance; `threshold` c is written for methods 2 and 3 only. `iser` and
// `series_id` are not read. `ld` is the declared length of the work vectors, which must hold
// n + order values.
void robar(runtime::Span1<float> x, int iser, runtime::TextRef series_id, int n,
           runtime::Span1<float> year_work1, runtime::Span1<float> year_work2,
           runtime::Span1<float> year_work3, runtime::Span1<float> year_work4,
           runtime::Span1<float> year_work5, int maxord, int crit, runtime::Span1<float> coef,
           int& order, float& pvar, int ld, float& threshold);

// The weight by which a residual e is multiplied in the robust cleaning, for threshold c and
// robust scale s: exp(-exp(c (|u| - c))) with u = e / (c s) when |u| < 1, otherwise 0.
float robust_cleaning_weight(float e, float c, float s);

}  // namespace chronology
