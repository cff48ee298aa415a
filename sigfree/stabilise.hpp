// Variance stabilisation of fellstrand's chronologies: after the running RBAR has taken out the
// effect of the changing sample depth, the slower changes of the spread are removed by dividing
// the deviations from the mean by a smooth curve of their absolute size (an age-dependent spline
// or a smoothing spline of fixed period), and the chronology's mean and spread are restored. With
// the engine's two stabilisation passes and their dialogue.
#pragma once

#include "runtime/array.hpp"
#include "fellstrand/limits.hpp"

namespace sigfree {

// Holds a rising end level: when curve(1..n) rises strictly over its last k steps (0 < k < n - 1
// steps), the last k values take the value where that rise begins, curve(n - k). A
// curve that rises at every step has no such beginning and is left as it is.
void hold_rising_end(runtime::Span1<float> curve, int n);

// Age-dependent spline stabilisation of x(1..n) (years with sample depth depth(j)). The
// reference mean and standard deviation are those of the years of depth 5 or more when there are
// more than n / 3 of them, else of all years. x is overwritten with the absolute deviations from
// the reference mean; curve receives their smooth (super smoother, span 0.3 when fewer than 40
// years have depth 5 or more, otherwise chosen by the smoother, bass 3; then the age-dependent
// spline of stiffness 20 + ring, a rising end held at the value where the rise begins and the
// spline fitted again); out = deviation / curve, rescaled to the reference mean and standard
// deviation, 0 where negative. Where no stabilisation can be formed (fewer than 4 years, a spline
// that cannot be fitted, ratios without spread) out is the input unchanged. ld (the declared
// length) is not used.
void stabit(runtime::Span1<float> x, runtime::Span1<float> curve, runtime::Span1<float> out,
            runtime::Span1<const int> depth, int n, int ld);

// Fixed-period spline stabilisation over the years with depth(j) > 0: their deviations from
// their mean become absolute values in x, curve is the smoothing spline of x(1..n) with a 50 %
// cutoff at `period` years, and out = deviation / curve rescaled to the input's mean and
// standard deviation, 0 where negative. A period below -9 is |period| percent of n, truncated,
// and is returned in `period`. Years of depth 0 are not written in out (they enter the spline with
// their values as given). Where no stabilisation can be formed (no spread in the input or the
// ratios, a spline that cannot be fitted) the years with depth keep their input values in out.
// ld is not used.
void stabit1(runtime::Span1<float> x, runtime::Span1<float> curve, runtime::Span1<float> out,
             runtime::Span1<const int> depth, int n, int& period, int ld);

// The engine's stabilisation of the standard chronology, after its running RBAR step:
// stb_chronologies column 1 := rbar_results column 3; it and std_chronology (column 1 of the
// engine's STD chronology) are re-centred to mean 1 over rows lead_single + 1 .. lead_single +
// span_single (0 where negative); then the spline stage chosen by stabilization_option, with its
// plots and the question (in a retry run the spline result is stored without either), and the
// option menu, whose choice is written back to stabilization_option. year_work2 receives the
// smooth curve; year_iwork is filled with the option for the fixed-period spline. first_year is
// the calendar year of row 1, for the plots. The engine replaces a curve option 0 by 6 itself.
void stabilise_standard(const runtime::Mat<float>& rbar_results,
                        runtime::Mat<float>& stb_chronologies, runtime::Span1<float> std_chronology,
                        runtime::Span1<const int> sample_depth, int chron_years, int first_year,
                        int lead_single, int span_single, int& stabilization_option,
                        int curve_option, int retry_count, runtime::Span1<float> year_work2,
                        runtime::Span1<int> year_iwork);

// The engine's stabilisation of the signal-free chronology, after the final iteration and its
// running RBAR step: stb_chronologies column 2 := rbar_results column 3 brought to the mean
// last_chronology_mean, both it and ssf_chronology (column 1 of the engine's signal-free
// chronology) re-centred to mean 1 over the re-centring range with the "Orig/Stab Means" lines,
// then the spline stage with its plots and question whatever the retry count. start_curve_option
// is the curve option code the engine started with (0 names the raw-data legends).
void stabilise_signal_free(const runtime::Mat<float>& rbar_results,
                           runtime::Mat<float>& stb_chronologies,
                           runtime::Span1<float> ssf_chronology,
                           runtime::Span1<const int> sample_depth, int chron_years, int first_year,
                           int lead_single, int span_single, float last_chronology_mean,
                           int& stabilization_option, int start_curve_option,
                           runtime::Span1<float> year_work2, runtime::Span1<int> year_iwork);

}  // namespace sigfree
