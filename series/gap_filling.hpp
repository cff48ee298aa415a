// Gap filling: every missing value of every series of a data set replaced by the series' own
// low-frequency trend (a weighted 20-year smoothing spline) times the site's common year-to-year
// signal (a stabilised index of the biweight mean of all series), rescaled to the series' index.
#pragma once

#include <vector>

#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace series {

// Weighted cubic smoothing spline of x(1..n) with a 50 % frequency response at `period` years,
// into fit(1..n). w(k) is the scale of point k: 1 for an ordinary value, a large value (999) for
// a point the curve may pass far from; w is returned squared, so a caller smoothing again with
// the same weights first takes square roots. spline_p returns 6(c-1)^2/(c+2), c = cos(2 pi /
// period). The band system in the second differences is solved in double precision by a band
// Cholesky factorisation; with unit weights the result is that of toolkit::spline.
// Degenerate input leaves a mark in fit(1) and the other elements as they were:
// toolkit::kSplineTooFew for n < 4 or a period below 1, toolkit::kSplineFailed for a system found
// not positive definite (after the console line "in spl2w ier from leq1pb =  129." and a pause).
// n above 5001 stops the run after its message. The first argument is not read.
void spl2w(int declared_length, int n, runtime::Span1<const float> x, runtime::Span1<float> w,
           float& spline_p, runtime::Span1<float> fit, int period);

// How the trend of a stretch with gaps was formed.
enum class TrendKind {
  weighted,    // the weighted spline (spl2w)
  unweighted,  // the weighted spline failed: toolkit::spline of the stretch with every gap bridged
  line,        // no spline possible (fewer than 4 years): the least-squares line of the present
               // values on their years
};

// Sets x(a..b), a gap among the n positions of x, to the least-squares line of value on calendar
// year (x(1) standing at first_year) through the present positions among the up to 10 before the
// gap and the up to 10 after it. With one present neighbour the line is level at its value, with
// none at 0.
void bridge_gap(runtime::Span1<float> x, runtime::Span1<const int> present, int n, int first_year,
                int a, int b);

// The gap-filling trend of x(1..n) (present(k) > 0 where x(k) is a value, years from first_year):
// the weighted spline of x with weights w at `period` years into trend; when it cannot be formed,
// the fallbacks of TrendKind. w is returned squared, as by spl2w.
TrendKind gap_trend(int n, runtime::Span1<const float> x, runtime::Span1<float> w,
                    runtime::Span1<const int> present, int first_year, int period,
                    runtime::Span1<float> trend);

// The working copy from which the trend of one series is smoothed. For the n values of a series
// from first_year (values, a view of its column on calendar rows), missing values (below 0, or 0
// and below when transformation_option > 0) are set to -9.99 in values and their years recorded
// in missing_years; work gets the series with every gap of more than 20 years bridged by
// bridge_gap and the other missing years at -9.99; weights are 1 for a value or a bridged year
// and 999 for another missing year; present(k) is 1 for a value and 0 for a missing year.
void gap_working_copy(runtime::Span1<float> values, int n, int first_year,
                      int transformation_option, runtime::Span1<float> work,
                      runtime::Span1<float> weights, runtime::Span1<int> present,
                      std::vector<int>& missing_years);

// Fills every missing value of every series 1..nser in place. series_values is the store on
// calendar rows (row 1 = the data set's first year, ify and ily of row nser + 1 of series_table);
// valid_flags and year_work1..3 are work arrays of at least the data set's length. Reads icom(3)
// (what is missing), icom(7) (1 or 3: the trend of every series with gaps is drawn with crnplt5
// and its spline period may be changed at the console) and icom(32) (the plot of every filled
// series; cleared when the user stops the plots); sets icom(12) to 2 for the site biweight means
// and restores it. Each series' trend is kept in memory rounded as the compact format stores it
// (series::compact_round); a trend that format cannot hold (a value that is not finite, or beyond
// any scale) ends the run with a message naming the series. A trend formed by a fallback of
// TrendKind is said so on the console and in the general output file, and so is a series without
// any present value, which cannot be filled: its values stay missing. year_dimension (5001) is
// the length of the integer work array of the rounding; series_dimension, the store's series
// dimension, is not read. On return year_work2 holds the last series' trend as kept.
void fillin(runtime::Mat<float>& series_values, runtime::Span1<int> valid_flags,
            runtime::Span1<float> year_work1, runtime::Span1<float> year_work2,
            runtime::Span1<float> year_work3, int nser, runtime::Mat<int>& series_table,
            runtime::Span1<const runtime::Text<8>> series_ids, int year_dimension,
            int series_dimension);

}  // namespace series
