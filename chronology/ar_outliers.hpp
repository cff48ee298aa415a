// The outputs of the robust autoregressive methods that show the AR outliers: the per-series flag
// and plot, the per-year outlier counts, the summary plot, and (method 3) the file of the
// outlier-corrected series. These are steps of `armod`.
#pragma once

#include <string>
#include <string_view>

#include "chronology/ar_scratch.hpp"
#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace chronology {

// Sets year_work4(1..n) to 1 and returns the number of years with |z(t) - 1| > 0.1; when there
// is none, z becomes 1 throughout (the series has no AR outlier).
int flag_series_outliers(runtime::Span1<float> z, runtime::Span1<float> year_work4, int n);

// The per-series outlier plot: the first-pass and final residuals + 1 with the first-pass
// residuals, over the outlier series z and the line at 1. plot_flag is the more-plots flag.
void plot_series_outliers(runtime::Span1<const float> year_work1,
                          runtime::Span1<const float> year_work2,
                          runtime::Span1<const float> year_work3,
                          runtime::Span1<const float> year_work4,
                          runtime::Span1<const float> year_work5, runtime::Span1<float> year_work6,
                          runtime::Span1<const int> int_work, int n, int first_year,
                          runtime::TextRef series_id, float threshold, int& plot_flag);

// Adds the series' outliers to the per-year counts of chron_work (columns 13 and 14) from row
// row0 on: with m the mean of z(1..n), a year with z - m below -0.2 counts -1 in column 13, one
// above 0.2 counts +1 in column 14.
void count_series_outliers(runtime::Mat<float>& chron_work, runtime::Span1<const float> z, int n,
                           int row0);

// Builds the outlier-corrected series from the cleaned residuals parked in `cleaned`, in store
// order (the series store is the work space): each series' cleaned residuals re-reddened with its
// own model (columns of series_ar_stats), set to mean 1 and raised to 0.0 where negative, moved to
// its calendar rows and saved by `sis` with the kind "out" in the layout of icom(18). plot_flag is
// refreshed from icom(69).
void save_outlier_corrected_series(std::string_view file_prefix, ParkedSeries& cleaned,
                                   runtime::Mat<float>& series_ar_stats,
                                   runtime::Span1<float> year_work3,
                                   runtime::Span1<float> year_work4, runtime::Span1<int> int_work,
                                   runtime::Span1<int> series_work, int& plot_flag);

// The summary plot of the per-year numbers (columns 13, 14) and fractions (15, 16) of series
// with AR outliers, for the data set's `years` years from first_year.
void plot_outlier_summary(runtime::Mat<float>& chron_work, runtime::Span1<const float> year_work5,
                          runtime::Span1<const float> year_work6,
                          runtime::Span1<const int> int_work, int years, int first_year,
                          float threshold);

}  // namespace chronology
