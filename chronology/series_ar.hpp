// Per-series autoregressive modelling of a data set: every series of the series store replaced
// by its prewhitened series (the residuals of its own AR model as indices around 1), the models
// and their report, and, for the robust methods, the AR outlier counts per year.
#pragma once

#include "chronology/pooled_ar.hpp"
#include "runtime/array.hpp"

namespace chronology {

// Fits an AR model to every series of the series store `tsi1` with `robar` (method icom(9): 1
// ordinary, 2 robust, 3 robust with outlier removal) and leaves each series as its prewhitened
// series: residual + 1, a negative result raised to 0.0, on the series' calendar rows.
//
// The order of each model follows the series AR order option icom(11) (in batch mode `ips` of
// the series): 0 the pooled order (`pooled_ar.order`, the only field read), fixed; negative the
// corrected-AIC choice among 0..10; n > 0 the order n, fixed (an order above 10 is taken as
// 10). Afterwards `ips` of every series equals icom(11).
//
// `chron_work` is the chronology store `tsi2`: column 1 (the sample depth of each year) is read;
// columns 13 to 16 are cleared over the data set's years and, for the robust methods, receive
// the per-year numbers of series with a negative (as -1 each) and a positive AR outlier and
// these numbers as fractions of the sample depth (a year without a positive depth keeps 0).
// `series_ar_stats` column i receives series i's model: words 1 to 10 the coefficients, 11 the
// explained variance, 12 the order. `series_stats` is the report's working table and keeps the
// statistics of the prewhitened series. The six year vectors are work (for robust methods they
// carry the curves of the outlier plots). icom(12) and icom(18) hold their values afterwards
// (icom(18) reads 1 during the call when it was 0).
//
// Robust methods keep the residual series in memory, exactly, while the store serves method 3's
// outlier-corrected series, which are written to the file prefix followed by "_no_outliers.txt".
void armod(runtime::Mat<float>& chron_work, runtime::Span1<float> year_work1,
           runtime::Span1<float> year_work2, runtime::Span1<float> year_work3,
           runtime::Span1<float> year_work4, runtime::Span1<float> year_work5,
           runtime::Span1<float> year_work6, runtime::Mat<float>& series_ar_stats,
           const PooledAr& pooled_ar, runtime::Mat<float>& series_stats);

}  // namespace chronology
