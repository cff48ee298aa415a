// Regional curve standardization: every series of the store aligned by cambial age, the
// age-aligned mean, one growth curve (the regional curve) fitted to it with its report, dialogue
// and truncation, and every series turned into indices against the curve at its own ages.
#pragma once

#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace standardize {

// The option slots regional curve standardization reads, copied at its entry.
struct RcsOptions {
  int first_option = 0;    // icom(4), -2: written into idt of every series
  int curve_option = 0;    // icom(5): the first regional curve option
  int robust = 0;          // icom(6): heading of the curve report
  int interactive = 0;     // icom(7): 2 opens the curve dialogue
  int index = 1;           // icom(8): 1 ratios, 2 differences
  int mean_option = 0;     // icom(12), read by the mean chronology builder itself
  int printout = 0;        // icom(17)
  int save = 0;            // icom(18): layout of the aligned series files
  int summary_plots = 0;   // icom(19)
  int curve_param = 0;     // icom(35): first window or stiffness
  int mean_plot = 0;       // icom(42): bootstrap plot
  int plot_flag = 0;       // icom(64): curve and per-series plots
  int bootstrap = 0;       // icom(72): 1 computes and writes the bootstrap limits
  int boot_stiffness = 0;  // icom(102): stiffness of the bootstrap splines

  static RcsOptions take();
};

// The curve parameter of a fit over `length` ages: a spline code (above 9 or below -9) is its own
// parameter; for median (-3), lowess (-4) and spline codes a parameter above the length becomes
// the length, and a negative one is that percentage of the length (truncated; an even median
// window one less).
int rcs_curve_parameter(int code, int param, int length);

// One fit of the regional curve: the curve option in effect (the curve-option dispatcher may
// have fallen back to another), its parameter as the fit left it, and where the curve fails.
struct RegionalCurveFit {
  int option = 0;              // the curve option code in effect after the fit
  int param = 0;               // its window, alpha, stiffness or spline length after the fit
  int fit_length = 0;          // the leading ages the curve was fitted to
  int first_not_positive = 0;  // the first age at which the curve is not above zero; 0: none
  float value_there = 0.0f;    // the curve's value at that age

  bool above_zero() const { return first_not_positive == 0; }
};

// Fits the curve of option `option` with parameter `param` (converted already, see
// rcs_curve_parameter) to the first fit_length of the `length` ages of the age-aligned mean into
// curve(1..length): the parametric codes evaluate it at every age, the smoothers and splines give
// the ages fitted and leave 0 beyond them; params receives the curve parameter record
// with params(7) = -2. year_work1 and indices receive the mean; when the curve is above zero
// everywhere the mean in indices becomes its indices about the curve (ratios, or with index_option
// 2 differences), otherwise it stays the mean. year_work2 and year_work3 are the work the fit
// leaves behind. Nothing is written or asked. first_option is handed on to the dispatcher.
RegionalCurveFit fit_regional_curve(runtime::Span1<const float> mean, int length, int fit_length,
                                    int option, int param, int index_option, int first_option,
                                    runtime::Span1<float> params, runtime::Span1<float> curve,
                                    runtime::Span1<float> indices, runtime::Span1<float> year_work1,
                                    runtime::Span1<float> year_work2,
                                    runtime::Span1<float> year_work3);

// The regional curve that the dialogue accepted, with the choices that led to it.
struct RegionalCurve {
  int option = 0;                        // the curve option code finally used (after any fallback)
  int param = 0;                         // its window, alpha, stiffness or spline length
  int fit_length = 0;                    // the leading ages it was fitted to (a truncation)
  runtime::Vec1<float> params{7, 0.0f};  // its curve parameter record; params(7) = -2
  int plot_flag = 0;                     // the plot flag, cleared by "no more plots"
};

// Fits the regional curve to the age-aligned mean (column 10 of `chron`, ages 1 to `length`) by
// the curve option icom(5) through the curve-option dispatcher, reports it in the general output
// file and, when the options or a curve that is not above zero ask for it, draws it and offers
// the truncation of the fitting length and other curve options. A fitted curve with a value at or
// below zero is never used: the user changes the option or the program ends, deleting the data
// set's table, chronology and error files (the run's generic chronology files are kept). A
// truncation asks for a fitting length of at least the shortest the curve takes; its refit,
// fitted to the leading ages, replaces the curve at the ages it gives (every age for the
// parametric codes, the fitted ones for the smoothers and splines) and is tested like every fit:
// one that is not above zero at every age is announced and never used, one that is stands
// without a report row or an N-year table. On return
// detrend_work(1..length) and column 12 hold the accepted curve, work_series the indices of the
// mean and year_work1 the mean; year_work2 to year_work4 are work. Each fit is made by
// fit_regional_curve; this routine adds its report, plots and questions.
void regional_curve(const RcsOptions& options, runtime::Mat<float>& chron,
                    runtime::Span1<float> detrend_work, runtime::Span1<float> year_work1,
                    runtime::Span1<float> year_work2, runtime::Span1<float> year_work3,
                    runtime::Span1<float> year_work4, runtime::Span1<float> work_series,
                    runtime::Span1<const int> sample_depth, int length, RegionalCurve& curve);

// The measured level of every series, kept for the per-series plots of difference indices.
struct RcsSeriesLevels {
  runtime::Vec1<float> mean;  // mean of series i's measurements (difference indices only, else 0)
  runtime::Vec1<float> sdev;  // their standard deviation (likewise)
};

// Turns every series of the aligned store into indices against the regional curve at its own
// ages: series i, n(i) = ily(i) - ify(i) + 1 values from row p(i) - m + 1, is divided by (or with
// index_option 2 differenced from) curve(p(i) - m + 1) onwards, in place. With index_option 2 the
// mean and standard deviation of its measurements are taken first and returned. Nothing is
// written or asked.
RcsSeriesLevels rcs_series_indices(runtime::Mat<float>& series_values, int nser,
                                   const runtime::Mat<int>& series_table,
                                   runtime::Span1<const int> pith_offsets, int m,
                                   runtime::Span1<const float> curve, int index_option);

// Regional curve standardization of every series of toolkit::tsi1 (calendar rows on entry and on
// return). `chron_work` is the chronology store tsi2 (5001 by 16; its column 1 is the driver's
// work column, which is not changed): the mean chronology builder fills columns 2, 3 and 10 with
// the age-aligned mean, this routine columns 8 (age index), 9 (number of series), 11 (spread)
// and 12 (the regional curve), ages 1 to L. On return the store holds each series' indices in its
// calendar rows; yfp and idt of every series hold its pith offset and icom(4); row nser + 2 of the
// series table the first and last aligned age. detrend_work receives the regional curve,
// sample_depth the number of series by age, chron_error the standard error of the mean by age,
// boot_lower and boot_upper its bootstrap limits (icom(72) = 1; equal to the mean where there
// are none), series_stats the statistics of the indices, pith_offsets the offsets used and
// data_title " age-aligned rcs chronology" in characters 54 to 80. year_work1 to year_work5 are
// work. Files: "_rcs_raw.txt" and "_rcs_ind1.txt" (icom(18) >= 1), "_rcs_95%cl.txt"
// (icom(72) = 1), and the "rcs" and "err" records of the chronology and error files (units 13, 17,
// 34, 39).
void rcs(runtime::Mat<float>& chron_work, runtime::Span1<float> detrend_work,
         runtime::Span1<int> sample_depth, runtime::Mat<float>& series_stats,
         runtime::Span1<float> year_work1, runtime::Span1<float> year_work2,
         runtime::Span1<float> year_work3, runtime::Span1<float> year_work4,
         runtime::Span1<float> year_work5, float data_summary_stat,
         runtime::Span1<int> pith_offsets, runtime::TextRef data_title,
         runtime::Span1<float> chron_error, runtime::Span1<float> boot_lower,
         runtime::Span1<float> boot_upper);

}  // namespace standardize
