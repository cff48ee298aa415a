// Data transformations that make a series' spread less dependent on its level: natural
// logarithms, the inverse hyperbolic sine, and a power transformation whose power each series
// takes from the regression of its log spread on its log level; every transformed series is
// rescaled to the range of the measurements.
#pragma once

#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace series {

// The spread-level pairs of x(1..n): for every adjacent pair (x(i), x(i+1)) the spread
// |x(i+1) - x(i)| and the level, (x(i) + x(i+1)) / 2 for level_rule 1 or x(i+1) for level_rule 2.
// The pairs whose level and spread are both above 0 are kept in order as level(k) = ln level and
// spread(k) = ln spread, k = 1..npairs. level and spread need room for n - 1 values.
void mndf(runtime::Span1<const float> x, int n, int& npairs, runtime::Span1<float> level,
          runtime::Span1<float> spread, int level_rule);

// mndf over the adjacent pairs whose two positions both have valid(i) > 0.
void mndf1(runtime::Span1<const float> x, runtime::Span1<const int> valid, int n, int& npairs,
           runtime::Span1<float> level, runtime::Span1<float> spread, int level_rule);

// Transforms every series 1..nser of the store in place (calendar rows, row 1 = the data set's
// first year in row nser + 1 of series_table) by the transformation option icom(3), or in batch
// mode by each series' own code in column itn: 1 ln v (ln 0.01 for v <= 0), 2 ln(v + 1/6),
// 3 the inverse hyperbolic sine, 4 and above v^p with the series' power p = 1 - b, b the slope
// of its log spread on its log level (p below 0.05 is 0, the logarithm with ln 0.05 for v <= 0;
// above 1 it is 1; values below 0.01 are raised to 0.01), 0 or below none. A series with fewer
// than two spread-level pairs has no slope and takes p = 1. Each transformed series is rescaled
// linearly to the untransformed minimum and maximum; a transformed series without range takes
// the untransformed minimum throughout.
//
// Results: tsi2 rows 1..nser of columns 1 to 6 (skewness and spread-level correlation before, p,
// skewness and correlation after, 1 - slope after); series_stats(i, 1..10) (moments of the
// transformed series, the number of pairs, the correlations before and after, p), then sorted
// by column with rows 1 to 8 holding the summary. In interactive mode the code used goes into
// itn: the option when it is below 4, else the integer part of 1000 p, or 4 when that is 3 or
// less. Reports to the general output file (the per-series table when icom(17) > 1, always the
// summary); draws every series with crnplt1 while the plot flag icom(33) lasts, and the
// statistics with power1 when icom(33) was 1 or icom(19) is 2 or 3. year_work1, year_work2 and
// year_work4 are work arrays of at least the longest series; year_work3 is not used; year_work5
// and year_work6 are handed to the plot as its third and sixth curves.
void trnfrm(runtime::Mat<float>& series_values, runtime::Span1<float> year_work1,
            runtime::Span1<float> year_work2, runtime::Span1<float> year_work3,
            runtime::Span1<float> year_work4, runtime::Span1<float> year_work5,
            runtime::Span1<float> year_work6, runtime::Mat<int>& series_table,
            runtime::Span1<const runtime::Text<8>> series_ids, int nser,
            runtime::Mat<float>& series_stats);

}  // namespace series
