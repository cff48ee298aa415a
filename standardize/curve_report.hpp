// What the report of the detrending curves and the report of the regional curve share: the
// heading with the legend of the curve options, the block length of their N-year tables, and the
// test that finds where a fitted curve cannot stand.
#pragma once

#include "runtime/array.hpp"

namespace standardize {

// Which of the two growth-curve reports a legend heads.
enum class CurveReport { detrending, regional_curve };

// Writes the heading of a growth-curve report to unit: a blank line; the title from column 2
// ("growth curve used" for robust 1, else "robust growth curve used"); "  curve fit options:"
// from column 2; the sixteen legend lines from column 3; a blank line; and the line that names
// the coefficients from column 4. The two reports' legends differ in their last line only.
void write_curve_legend(int unit, int robust, CurveReport report);

// The block length of the N-year means of n values: 5 years up to 200 values, 10 up to 400, 20
// up to 800, 40 up to 1600, 50 up to 2000 and 100 above.
int block_years(int n);

// The first point of curve(1..n) that is not above zero (not a number included), or 0 when the
// curve is above zero throughout.
int first_not_above_zero(runtime::Span1<const float> curve, int n);

}  // namespace standardize
