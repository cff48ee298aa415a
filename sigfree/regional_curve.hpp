// Regional curve standardisation of the signal-free engine: the mean measurement of every
// biological age (ring number counted from the pith) over all series, the curve fitted to it by
// the run's RCS option code, the robust smoother of one of those options, and the engine's
// regional-curve steps (the initial curve with its dialogue, the curve of every iteration, the
// regional curves file and figures, and the final spline detrending of the chronology).
#pragma once

#include <string_view>

#include "fellstrand/limits.hpp"
#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace sigfree {

// Builds the regional curve of series 1..nser of values (each from row 1, its ring 1) aligned by
// biological age pith_offsets(s) + ring, and fits it by `code` with `detrend2`. rc_mean(a) is the
// mean value of biological age a and rc_fit(a) the fitted curve; both hold `missing` wherever
// nothing is defined. The fit starts at age age_offset + 1 (age_offset is the smallest pith
// offset when pith_file_flag is set, else 0); with a truncation T > 0 only the first T of those
// ages enter the fit and rc_fit beyond them is held at the fitted value of the T-th. rc_length
// returns L, the largest pith offset plus series length. code, friedman_alpha and rcs_window may
// be changed by the fit (its fallbacks); params is the fit's work record (7 values).
// series_table gives each series' first and last year in columns 1 and 2.
void rcurve(int mxy, int maxnum, int nser, const runtime::Mat<float>& values,
            runtime::Span1<float> rc_mean, runtime::Span1<float> rc_fit,
            const runtime::Mat<int>& series_table, runtime::Span1<const int> pith_offsets,
            float missing, int& rc_length, runtime::Span1<float> params, int& code,
            float& friedman_alpha, int& rcs_window, int pith_file_flag, int truncation,
            int& age_offset, int spline_stiffness);

// Fits the curve of x(1..n) by the RCS option code, fitting its first nfit values: smoothers
// (-5 super smoother, -4 lowess over |window| percent of the values (the fraction also left in
// alpha), -3 running medians of width `window`, or of -window percent of the values when
// negative, kept within 1..nfit; -2 age-dependent spline levelled at a rising end) and splines
// (codes of 10 and above, -10 and below; 0, 9 and -6 to -9 give the spline's too-few mark) fill
// curve(1..nfit); parametric curves (1, 2
// modified negative exponential, 3 general negative exponential, 4, 5 lines, 6 mean line,
// 7 Hugershoff, 8 general exponential) fill curve(1..n). Fallbacks rewrite code (1 -> 4,
// 2 -> 5, 3 -> 4, 5 -> 6). Code -1 replaces x(2..nfit) by the first differences rescaled to the
// ratios of the values to their spline (x(1) := -999), nfit by nfit - 1, and returns the spline
// of the values. params is work (7 values); ld (9001) is not used.
void detrend2(runtime::Span1<float> x, runtime::Span1<float> curve, int n, int& nfit,
              runtime::Span1<float> params, int& code, int ld, int& window, float& alpha,
              int stiffness);

// Robust locally weighted regression of y(1..n) on t = 1..n into ys with windows of f n points
// (three passes, the last two with robustness weights). ld is not used.
void lowess(int ld, runtime::Span1<const float> y, runtime::Span1<float> ys, int n, float f);

// The regional curves of one engine run: the current curve and its fit by biological age, the
// store of every curve built (curve k: column 2k - 1 the mean, column 2k the fit), and the
// dialogue's truncation and plot switch. reset() restores the start of an engine run.
struct RegionalCurves {
  static constexpr int kPresetCurves = 100;

  RegionalCurves();
  void reset();

  runtime::Vec1<float> rc_mean;
  runtime::Vec1<float> rc_fit;
  runtime::Vec1<float> params;
  int rc_length = 0;   // L, the largest biological age
  int age_offset = 0;  // ages before the first fitted one
  int truncation = 0;  // T, 0 for none
  bool plot_switch = false;
  runtime::Mat<float> rc_curves;  // mxy rows, 2 columns per stored curve
  int n_curves = 0;
};

// The initial regional curve of an engine run from the measurements (values): builds and shows
// it, warns when the fit goes to 0 or below, and asks whether to choose another RCS detrending
// (rcs_change_flag := 1, and the engine returns to the driver at once), whether to truncate the
// curve (time span report, a new truncation, and the curve built again) and whether to plot every
// tree's rings in the iterations. Stores the curve as curve 1.
void rcs_initial_curve(RegionalCurves& rc, int nser, const runtime::Mat<float>& values,
                       const runtime::Mat<int>& series_table,
                       runtime::Span1<const runtime::Text<8>> series_ids,
                       runtime::Span1<const int> pith_offsets, int pith_file_flag, int& code,
                       float& friedman_alpha, int& rcs_window, int spline_stiffness,
                       int& rcs_change_flag);

// The regional curve of a signal-free iteration, built from the signal-free series (values) with
// the run's truncation, shown when the plot switch is on or when `always_plot` (a refit) asks for
// it, and stored as the next curve.
void rcs_iteration_curve(RegionalCurves& rc, int iteration, bool always_plot, int nser,
                         const runtime::Mat<float>& values, const runtime::Mat<int>& series_table,
                         runtime::Span1<const int> pith_offsets, int pith_file_flag, int& code,
                         float& friedman_alpha, int& rcs_window, int spline_stiffness);

// The suffix of the regional curves file, written by regional-curve runs.
inline constexpr std::string_view kRegionalCurvesSuffix = "_RCScurves.txt";

// Writes every stored curve to the file prefix and kRegionalCurvesSuffix on the given unit
// (created anew and closed afterwards).
void write_rc_curves(const RegionalCurves& rc, std::string_view file_prefix, int unit);

// After the iterations: the regional curves file, then the figures of all stored curves.
void rcs_after_iterations(const RegionalCurves& rc, std::string_view file_prefix, int unit);

// The final spline detrending of the signal-free chronology offered when the run's code is -2 or
// 6: chronology(1..chron_years) is column 2 of the stabilised chronologies, and its mean is taken
// over the years from first_mean_year on (after the leading years of sample depth 1); year 1 is
// chron_first_year in the figures. The accepted detrended chronology replaces it.
void rcs_final_detrending(int code, runtime::Span1<float> chronology, int chron_years,
                          int chron_first_year, int first_mean_year);

}  // namespace sigfree
