/*
 * Shared pieces of the detrending and regional-curve reports. write_curve_legend writes the
 * heading and the option legend, whose last line is chosen per report. block_years sets the block
 * length of the N-year tables from the series length. first_not_above_zero finds the first point
 * where a curve fails the positivity test.
 */
#include "standardize/curve_report.hpp"

#include <array>

#include "runtime/io.hpp"

namespace standardize {

namespace {

// The legend of the curve options, less its last line.
constexpr std::array<const char*, 15> kLegend = {
    "  -6: age dependent spline           f(i) = increasing spline smoothing",
    "  -5: variable span smoother         f(i) = variable span smoother",
    "  -4: lowess robust smoother         f(i) = pct series length",
    "  -3: median smoothing               f(i) = median width in years",
    "  -2: regional curve detrending      f(i) = one age-aligned curve",
    "  -1: first-differences              f(i) = y(i) - y(i-1)",
    "   1: neg expon curve, no = opt 4    f(i) = a*exp(-b*t(i)) + d    (d>0)",
    "   2: neg expon curve, no = opt 5    f(i) = a*exp(-b*t(i)) + d    (d>0)",
    "   3: neg expon curve, (general)     f(i) = a*exp(-b*t(i+p)) + d (any d)",
    "   4: linear regression (any slope)  f(i) = +/-c*t(i) + d",
    "   5: linear regression (neg slope)  f(i) = -c*t(i) + d   ",
    "   6: horizontal line through mean   f(i) = mean(y(i)) = d",
    "   7: hugershoff growth function     f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d",
    "   8: general exponential (b = 1)    f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d",
    "  >9: cubic smoothing spline         fixed 50 pct variance cutoff"};

// The last legend line, the percentage splines, which each report spaces its own way.
constexpr const char* kDetrendingLastLine =
    " <-9:  cubic smoothing spline        pct n 50 pct variance cutoff";
constexpr const char* kRegionalCurveLastLine =
    " <-9: cubic smoothing spline         pct n 50 pct variance cutoff";

}  // namespace

void write_curve_legend(int unit, int robust, CurveReport report) {
  runtime::write_record(unit, "");
  // Only robust == 1 gets the plain title; every other value, 0 included, gets the robust title.
  if (robust == 1) {
    runtime::write(unit, "(t2,a,a)", "|--------------- growth curve used ",
                   "for detrending tree-ring data --------------|");
  } else {
    runtime::write(unit, "(t2,a,a)", "|----------- robust growth curve used ",
                   "for detrending tree-ring data -----------|");
  }
  runtime::write(unit, "(t2,a)", "  curve fit options:");
  for (const char* text : kLegend) runtime::write(unit, "(t3,a)", text);
  // Appending one of the two last lines to the 15 shared lines makes the sixteen-line legend. The
  // two last lines differ only in their spacing.
  runtime::write(unit, "(t3,a)",
                 report == CurveReport::detrending ? kDetrendingLastLine : kRegionalCurveLastLine);
  runtime::write_record(unit, "");
  runtime::write(unit, "(t4,a)",
                 "(a, b, c are coefficients, d is intercept or asymptote, p is pith offset)");
}

// The thresholds are inclusive: 200 values give 5-year blocks, 201 give 10, and 450 give 20.
int block_years(int n) {
  if (n <= 200) return 5;
  if (n <= 400) return 10;
  if (n <= 800) return 20;
  if (n <= 1600) return 40;
  if (n <= 2000) return 50;
  return 100;
}

int first_not_above_zero(runtime::Span1<const float> curve, int n) {
  for (int j = 1; j <= n; ++j) {
    // The negated comparison also catches NaN, since any comparison with NaN is false.
    if (!(curve(j) > 0.0f)) return j;
  }
  // Points count from 1, so 0 can mean that every point is above zero.
  return 0;
}

}  // namespace standardize
