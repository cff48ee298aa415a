// Per-series growth curves of the signal-free engine: the curve of a series by its curve option
// code with the fallbacks that record a simpler curve in the code, the horizontal mean line, and
// the indices of a series against its curve as ratios or as rescaled differences.
#pragma once

#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace sigfree {

// Fits the growth curve of x(1..n) chosen by `code`, evaluated at rings 1..nc (nc >= n) into
// curve:
//   1  modified negative exponential; failing that a line of any slope, code := 3
//   2  modified negative exponential; failing that a line, code := 4, and when that line rises
//      (slope above 1e-6) the mean line, code := 6
//   3  line of any slope          4  line; a rising line (slope > 0) becomes the mean line, code 6
//   6  mean line                  -5 Friedman's super smoother (span 0.3 below 40 values, else
//                                    chosen by cross-validation; bass control friedman_alpha)
//   8  age-dependent spline starting at spline_stiffness years; with spline_end_option 1 a rising
//      end is levelled at the value where the rise begins and the spline refitted
//   10 and above: spline with a 50 % cutoff of `code` years (`spline1`)
//   -10 and below: spline of truncate(n |code| / 100) years (`spline1`)
// A fit that leaves its failure mark instead of a curve (a line on fewer than two values, after
// the exponential's own fallback too; a spline on too few values, with a period below 1 year from
// a percentage code on a short series, or on a matrix that is not positive definite), a curve
// with a point that is not a number, and any other code fall back to the mean line and write 6
// into code; curvefits then returns true, so that the caller can say so. first_year, series_id,
// mxy and maxnum are not used.
bool curvefits(runtime::Span1<const float> x, runtime::Span1<float> curve, int first_year, int nc,
               int n, const runtime::Text<8>& series_id, int& code, float friedman_alpha, int mxy,
               int maxnum, int spline_stiffness, int spline_end_option);

// The mean of x(1..n) (single precision, in index order) written into fill(1..nc). n < 1 ends
// the program after "error in xmean: n=0" and a wait for one line.
void xmean(runtime::Span1<const float> x, runtime::Span1<float> fill, int nc, int n);

// Indices of x(1..n) against curve(1..n) into index: mode 2 the differences x - curve given the
// mean and standard deviation of the ratios x / curve (negative results become 0); any other
// mode the ratios. ld, the declared length, is not used.
void calind(runtime::Span1<const float> x, runtime::Span1<const float> curve,
            runtime::Span1<float> index, int n, int mode, int ld);

// calind over the rings whose curve value is above 0 only (a differences run takes the mean and
// spread of those rings' ratios); a ring whose curve is 0 or below gets the missing value, never
// a division by it. Returns the number of such rings.
int calind_positive(runtime::Span1<const float> x, runtime::Span1<const float> curve,
                    runtime::Span1<float> index, int n, int mode);

// The age-dependent spline of x(1..n) (`toolkit::lsmake` from stiff0 years, `spline2`), held at
// its last value over n+1..nc. With level_end a rising end is set to the value where the final
// rise begins and the spline fitted again to that copy; a curve that rises at every step is left
// as first fitted. A spline mark in curve(1) is returned as it is.
void age_dependent_spline(runtime::Span1<const float> x, runtime::Span1<float> curve, int nc, int n,
                          int stiff0, bool level_end);

}  // namespace sigfree
