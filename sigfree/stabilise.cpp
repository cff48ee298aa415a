/*
 * Stabilises the variance of a mean chronology in two passes: the standard pass writes column 1 of
 * stb_chronologies and the signal-free pass writes column 2, both starting from column 3 of the
 * running-RBAR results. Each pass first moves the original and the stabilised chronology so that
 * their means over a common range are 1 and plots them against each other. It then hands the
 * column to spline_stage, which applies the chosen option through stabit (age-dependent spline) or
 * stabit1 (fixed or percent cutoff). In both, absolute deviations from the mean are smoothed, each
 * deviation is divided by the curve, and the signed ratios are rescaled to the input's level and
 * spread. The user then accepts the result or picks another option, which stabilisation_option
 * carries back to the caller.
 */
#include "sigfree/stabilise.hpp"

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "sfgraphics/year_plot.hpp"
#include "sigfree/mean_chronology.hpp"
#include "sigfree/splines.hpp"
#include "toolkit/smoothers.hpp"
#include "toolkit/spline.hpp"
#include "toolkit/statistics.hpp"
#include "toolkit/text_routines.hpp"

namespace sigfree {

using runtime::Mat;
using runtime::Span1;
using runtime::Vec1;

namespace {

// Years of this sample depth or more set the reference spread of the age-dependent method.
constexpr int kWellReplicated = 5;
// Below this many well-replicated years the super smoother gets a fixed span.
constexpr int kFewWellReplicated = 40;
// Span fraction handed to supsmu when fewer than kFewWellReplicated years are well replicated;
// otherwise 0.0 is passed.
constexpr float kFixedSpan = 0.3f;
constexpr float kBassControl = 3.0f;
// Starting stiffness of the age-dependent spline, in years.
constexpr int kStartStiffness = 20;
// The declared length lsmake is told about.
constexpr int kStiffnessLength = 9001;
// The column at which fellstrand's prompts put "==> ".
constexpr int kPromptColumn = 50;

// Every rescaled or recentred value in this file passes through this, so no stored index goes
// below zero.
float at_least_zero(float v) { return v < 0.0f ? 0.0f : v; }

// A stabilisation that cannot be formed (no curve, no spread) leaves the years as they came.
void keep_input(Span1<const float> original, Span1<float> out, Span1<const int> depth, int n,
                bool every_year) {
  // With every_year all n years are copied; otherwise only years of positive sample depth are
  // restored, and the other positions of out keep what they held.
  for (int j = 1; j <= n; ++j) {
    if (every_year || depth(j) > 0) out(j) = original(j);
  }
}

// curve(1) carries the spline's failure marks; isfinite also rejects a NaN or infinite first
// value, which the marks alone would not catch.
bool fitted(Span1<const float> curve) {
  return curve(1) != kSplineTooFew && curve(1) != kSplineFailed && std::isfinite(curve(1));
}

}  // namespace

// k counts the strictly rising steps at the end of the curve. Example: n = 5 and curve 3, 2, 1, 2,
// 4 give k = 2, so curve(4) and curve(5) become curve(3) = 1. Nothing changes when the last step
// does not rise (k = 0) or when the whole curve rises (k = n - 1).
void hold_rising_end(Span1<float> curve, int n) {
  int k = 0;
  while (k < n - 1 && curve(n - k) > curve(n - k - 1)) ++k;
  if (k == 0 || k == n - 1) return;
  const float start = curve(n - k);
  for (int j = n - k + 1; j <= n; ++j) curve(j) = start;
}

// On return x holds the absolute deviations rather than the input; original keeps the input for
// the fallback paths. ld is not read.
void stabit(Span1<float> x, Span1<float> curve, Span1<float> out, Span1<const int> depth, int n,
            int /*ld*/) {
  if (n < 1) return;
  Vec1<float> original(n);
  for (int j = 1; j <= n; ++j) original(j) = x(j);
  // Fewer than 4 values cannot be splined, so every year is copied through unchanged.
  if (n < 4) {
    keep_input(original, out, depth, n, true);
    return;
  }

  // Reference level and spread: the well-replicated years when they are more than a third.
  float mean0 = 0.0f;
  float sd0 = 0.0f;
  mnsd(x, n, mean0, sd0);
  Vec1<float> gathered(n);
  int m = 0;
  for (int j = 1; j <= n; ++j) {
    if (depth(j) >= kWellReplicated) gathered(++m) = x(j);
  }
  // Example: n = 90 needs m > 30 years of depth 5 or more; with m = 30 the level and spread of all
  // years are used instead.
  const bool use_replicated = m > n / 3;
  float mean5 = mean0;
  float sd5 = sd0;
  if (use_replicated) mnsd(gathered, m, mean5, sd5);

  // The sign of each deviation is kept so that the ratio can be given it back after the unsigned
  // deviations are smoothed.
  Vec1<char> negative(n);
  for (int j = 1; j <= n; ++j) {
    const float d = x(j) - mean5;
    negative(j) = d < 0.0f ? 1 : 0;
    x(j) = std::fabs(d);
  }

  // The smooth of the absolute deviations: super smoother, then the age-dependent spline, a
  // rising end held level, and the spline once more.
  Vec1<float> abscissa(n);
  Vec1<float> weight(n, 1.0f);
  for (int j = 1; j <= n; ++j) abscissa(j) = static_cast<float>(j);
  Vec1<float> smooth(n);
  Mat<float> scratch(n, 7);
  // The supsmu result in smooth is then refined by spline2, with per-row stiffness from lsmake
  // starting at 20 years; scratch is n by 7 work space.
  toolkit::supsmu(n, abscissa, x, weight, 1, m < kFewWellReplicated ? kFixedSpan : 0.0f,
                  kBassControl, smooth, scratch);
  Vec1<int> stiff(n);
  toolkit::lsmake(kStiffnessLength, n, kStartStiffness, stiff);
  spline2(n, smooth, curve, stiff);
  // A spline failure leaves its mark in curve(1), and the stabilisation then falls back to the
  // input.
  if (!fitted(curve)) {
    keep_input(original, out, depth, n, true);
    return;
  }
  // The curve with its held end is smoothed again by the same spline before any ratio is formed.
  hold_rising_end(curve, n);
  for (int j = 1; j <= n; ++j) smooth(j) = curve(j);
  spline2(n, smooth, curve, stiff);
  if (!fitted(curve)) {
    keep_input(original, out, depth, n, true);
    return;
  }

  for (int j = 1; j <= n; ++j) {
    const float ratio = x(j) / curve(j);
    out(j) = negative(j) ? -ratio : ratio;
  }
  float mean_out = 0.0f;
  float sd_out = 0.0f;
  // The ratios are standardised over the same set of years that gave the reference level, then
  // scaled to sd5 and mean5.
  if (use_replicated) {
    m = 0;
    for (int j = 1; j <= n; ++j) {
      if (depth(j) >= kWellReplicated) gathered(++m) = out(j);
    }
    mnsd(gathered, m, mean_out, sd_out);
  } else {
    mnsd(out, n, mean_out, sd_out);
  }
  // A flat or non-finite result cannot be rescaled; a NaN spread also fails the sd_out > 0 test.
  if (!(sd_out > 0.0f) || !std::isfinite(sd_out) || !std::isfinite(mean_out)) {
    keep_input(original, out, depth, n, true);
    return;
  }
  for (int j = 1; j <= n; ++j) out(j) = at_least_zero((out(j) - mean_out) / sd_out * sd5 + mean5);
}

void stabit1(Span1<float> x, Span1<float> curve, Span1<float> out, Span1<const int> depth, int n,
             int& period, int /*ld*/) {
  // A period below -9 is a percentage of n and is written back to the caller: -50 with n = 300
  // becomes 150. Periods of -9 and above reach spline unchanged.
  if (period < -9) period = static_cast<int>(static_cast<long long>(-period) * n / 100);
  if (n < 1) return;
  Vec1<float> original(n);
  for (int j = 1; j <= n; ++j) original(j) = x(j);
  // Only years of positive depth enter the moments and are stabilised; out keeps its prior content
  // in the others.
  Vec1<int> valid(n);
  for (int j = 1; j <= n; ++j) valid(j) = depth(j) > 0 ? 1 : 0;

  float mean, adev, sd, var, skew, kurt, msens, ac1;
  toolkit::moment1(x, valid, n, mean, adev, sd, var, skew, kurt, msens, ac1);
  if (!(sd > 0.0f)) {
    keep_input(original, out, depth, n, false);
    return;
  }
  Vec1<char> negative(n, 0);
  for (int j = 1; j <= n; ++j) {
    if (valid(j) == 0) continue;
    const float d = x(j) - mean;
    negative(j) = d < 0.0f ? 1 : 0;
    x(j) = std::fabs(d);
  }

  float spline_p = 0.0f;
  // The spline runs over all n years, including years of zero depth, whose x still holds the input
  // value.
  spline(n, x, curve, spline_p, period);
  if (!fitted(curve)) {
    keep_input(original, out, depth, n, false);
    return;
  }
  for (int j = 1; j <= n; ++j) {
    if (valid(j) == 0) continue;
    const float ratio = x(j) / curve(j);
    out(j) = negative(j) ? -ratio : ratio;
  }
  float mean_out, sd_out;
  toolkit::moment1(out, valid, n, mean_out, adev, sd_out, var, skew, kurt, msens, ac1);
  if (!(sd_out > 0.0f) || !std::isfinite(sd_out)) {
    keep_input(original, out, depth, n, false);
    return;
  }
  for (int j = 1; j <= n; ++j) {
    // The standardised ratios are given the input's own mean and spread over the valid years.
    if (valid(j) > 0) out(j) = at_least_zero((out(j) - mean_out) / sd_out * sd + mean);
  }
}

namespace {

// What the two passes share: which chronology they stabilise and how they speak of it.
struct Pass {
  bool standard;  // the standard pass (column 1), else the signal-free pass (column 2)
  bool raw;       // the chronology of the raw data (curve option 0)
  // Nonzero on a repeated standard pass: its plots and question are skipped and the spline result
  // is stored at once.
  int retry_count;
  int column() const { return standard ? 1 : 2; }
};

// The mean of v over rows first..first+count-1 (all rows 1..n when that range is empty).
float range_mean(Span1<const float> v, int n, int first, int count) {
  // Example: lead 10 and span 50 on 40 years ask for rows 11..60, past n, so the mean of all 40
  // rows is used.
  if (count < 1 || first < 1 || first + count - 1 > n) {
    first = 1;
    count = n;
  }
  float mean = 0.0f;
  float sd = 0.0f;
  mnsd(v.sub(first, count), count, mean, sd);
  return mean;
}

// Moves v(1..n) so that its mean over the range is 1, 0 where that is negative.
void centre_on_one(Span1<float> v, int n, int first, int count) {
  const float mean = range_mean(v, n, first, count);
  for (int j = 1; j <= n; ++j) v(j) = at_least_zero(v(j) - mean + 1.0f);
}

// "Happy with this spline stabilization?": true to accept, false for the option menu.
bool happy_with_spline() {
  for (;;) {
    runtime::console::line();
    const std::string answer =
        runtime::console::ask(" Happy with this spline stabilization? <Y>/N", kPromptColumn);
    const char c = runtime::first_char(answer);
    // A blank first character counts as yes; any other answer repeats the question.
    if (c == 'Y' || c == 'y' || c == ' ') return true;
    if (c == 'N' || c == 'n') return false;
    runtime::console::line();
    runtime::console::line(" Y or <RET> for Yes or N for no, okay?");
    runtime::console::answer_refused();
  }
}

// A menu row: the text from column 2, the choice from column 39.
std::string menu_row(std::string_view text, std::string_view choice) {
  std::string row = " " + std::string(text);
  // Pads or cuts the label to 38 characters, so every choice starts in column 39.
  row.resize(38, ' ');
  return row + std::string(choice);
}

// The option menu: asks until it gets 0, 1, 10 and above or -10 and below; "/" ends the program.
int spline_option_menu() {
  for (;;) {
    runtime::console::line();
    runtime::console::line(" Additional spline variance stabilization?");
    runtime::console::line(menu_row("No additional spline stabilization", "<0>"));
    runtime::console::line(menu_row("Age-dependent spline stabilization", " 1"));
    runtime::console::line(menu_row("Smoothing spline (percent N cutoff)", "<-9"));
    const std::string answer = runtime::console::ask(
        menu_row("Smoothing spline (fixed Yrs cutoff)", ">+9"), kPromptColumn);
    runtime::Text<10> typed(answer);
    // "/" ends the program with code 0; a leading blank is read as 0, the default.
    if (typed(1) == '/') runtime::stop("", 0);
    if (typed(1) == ' ') typed(1) = '0';
    int option = 0;
    // The answer is accepted only when it fits the ten-character field, reads as an integer and
    // stabilisation_code accepts the value; otherwise the question repeats.
    if (runtime::console::answer_fits(answer, typed.len()) &&
        toolkit::read_integer_width_as_typed(typed, option) && stabilisation_code(option)) {
      return option;
    }
    runtime::console::answer_refused();
  }
}

void plot_years(Span1<const float> y1, Span1<const float> y2, int n, int first_year,
                std::string_view title, float reference_level, std::string_view legend1,
                std::string_view legend2, int reference_width) {
  Vec1<float> reference(n, reference_level);
  sfgraphics::plot1(y1, y2, n, first_year, "Years", "Indices", title, reference, legend1, legend2,
                    reference_width);
}

// The spline stage on column pass.column() of stb_chronologies, repeated with a new option for
// as long as the user rejects the result.
void spline_stage(const Pass& pass, Mat<float>& stb_chronologies, Span1<const int> sample_depth,
                  int years, int first_year, int range_first, int range_count,
                  int& stabilization_option, Span1<float> year_work2, Span1<int> year_iwork) {
  const int c = pass.column();
  Vec1<float> a(years);
  Vec1<float> b(years);
  for (;;) {
    // a is the input of stabit or stabit1, which overwrite it with absolute deviations; b receives
    // the stabilised values and keeps the column's values in years they do not touch.
    for (int j = 1; j <= years; ++j) a(j) = b(j) = stb_chronologies(j, c);
    const int option = stabilization_option;
    // Any other option, such as 0, skips the spline, and the column is left as it stands.
    const bool spline_option = option == 1 || option >= 10 || option <= -10;
    int period = 0;
    if (option == 1) {
      stabit(a, year_work2, b, sample_depth, years, mxy);
      if (pass.standard) {
        runtime::console::line();
        runtime::console::line(" DEFAULT AGE-DEPENDENT SPLINE VARIANCE STABILIZATION APPLIED");
      }
    } else if (spline_option) {
      // stabit1 reads the period through year_iwork(1) and may rewrite it; a percentage option
      // comes back as years, which the message and the legend show.
      year_iwork.fill(option);
      stabit1(a, year_work2, b, sample_depth, years, year_iwork(1), mxy);
      period = year_iwork(1);
      if (pass.standard) {
        runtime::console::line();
        runtime::write(runtime::kConsoleOut,
                       "(1x,'FIXED FILTER SPLINE VARIANCE STABILIZATION APPLIED: ',i4)", period);
      }
    }
    // The standard pass shows its plots only on its first run; the signal-free pass always does.
    const bool plots = !pass.standard || pass.retry_count == 0;
    if (plots && spline_option) {
      const std::string curve_legend = option == 1
                                           ? std::string("Age-Dependent Spline")
                                           : "Spline in Yrs:" + runtime::write_text("(i5)", period);
      plot_years(a, year_work2.sub(1, years), years, first_year,
                 pass.standard ? "Spline Detrending of Running RBAR Stabilized Indices"
                               : "Spline Detrending of RBAR Stabilized Signal Free Indices",
                 0.0f, "  Absolute Differences", curve_legend, 0);
    }
    // a is restored to the RBAR-stabilised column for the comparison plot; its absolute deviations
    // are no longer needed.
    for (int j = 1; j <= years; ++j) a(j) = stb_chronologies(j, c);
    centre_on_one(b, years, range_first, range_count);
    // Without a spline option nothing is written back, and b's recentring is discarded.
    if (!spline_option) return;
    if (pass.standard && pass.retry_count != 0) {
      for (int j = 1; j <= years; ++j) stb_chronologies(j, c) = b(j);
      return;
    }

    std::string_view title;
    std::string_view legend1;
    std::string_view legend2;
    if (pass.standard) {
      title = pass.raw ? "RBAR Only Vs. Detrended RBAR Stabilized Raw Data Indices"
                       : "RBAR Only Vs. Detrended RBAR Stabilized Standard Indices";
      legend1 = pass.raw ? "RBAR Stablized RAW Crn" : "RBAR Stablized STD Crn";
      legend2 = pass.raw ? "DETR Stablized RAW Crn" : "DETR Stablized STD Crn";
    } else {
      title = "RBAR Only Vs. Detrended RBAR Stabilized Sig Free Indices";
      legend1 = pass.raw ? "RBAR Stablized RAW Crn" : "RBAR Stablized SSF Crn";
      legend2 = pass.raw ? "DETR Stablized RAW Crn" : "DETR Stablized SSF Crn";
    }
    plot_years(a, b, years, first_year, title, 1.0f, legend1, legend2, 1);

    if (happy_with_spline()) {
      for (int j = 1; j <= years; ++j) stb_chronologies(j, c) = b(j);
      return;
    }
    // After a rejection the loop starts again from the unchanged column; choosing 0 here then
    // leaves through the early return above.
    stabilization_option = spline_option_menu();
    if (pass.standard) {
      const std::string stars = " " + std::string(55, '*');
      runtime::console::line();
      runtime::console::line(stars);
      runtime::console::line();
      runtime::write(runtime::kConsoleOut,
                     "(1x,'DEFAULT SPLINE VARIANCE STABILIZATION CHANGED TO: ',i5)",
                     stabilization_option);
      runtime::console::line();
      runtime::console::line(stars);
    }
  }
}

}  // namespace

void stabilise_standard(const Mat<float>& rbar_results, Mat<float>& stb_chronologies,
                        Span1<float> std_chronology, Span1<const int> sample_depth, int chron_years,
                        int first_year, int lead_single, int span_single, int& stabilization_option,
                        int curve_option, int retry_count, Span1<float> year_work2,
                        Span1<int> year_iwork) {
  const int years = chron_years;
  if (years < 1) return;
  const Pass pass{true, curve_option == 0, retry_count};
  // Column 1 and std_chronology (changed in place for the caller) are both moved so that their
  // mean over rows lead_single+1 .. lead_single+span_single is 1.
  for (int j = 1; j <= years; ++j) stb_chronologies(j, 1) = rbar_results(j, 3);
  const int range_first = lead_single + 1;
  const float m1 = range_mean(std_chronology, years, range_first, span_single);
  const float m2 = range_mean(stb_chronologies.col(1), years, range_first, span_single);
  for (int j = 1; j <= years; ++j) {
    std_chronology(j) = at_least_zero(std_chronology(j) - m1 + 1.0f);
    stb_chronologies(j, 1) = at_least_zero(stb_chronologies(j, 1) - m2 + 1.0f);
  }
  if (retry_count == 0) {
    plot_years(std_chronology.sub(1, years), stb_chronologies.col(1).sub(1, years), years,
               first_year,
               pass.raw ? "Original Vs. Running RBAR Stabilized Raw Data Indices"
                        : "Original Vs. Running RBAR Stabilized Standard Indices",
               1.0f, pass.raw ? "Original RAW Chronology" : "Original STD Chronology",
               pass.raw ? "Stable RAW Chronology" : "Stable STD Chronology", 1);
  }
  spline_stage(pass, stb_chronologies, sample_depth, years, first_year, range_first, span_single,
               stabilization_option, year_work2, year_iwork);
}

void stabilise_signal_free(const Mat<float>& rbar_results, Mat<float>& stb_chronologies,
                           Span1<float> ssf_chronology, Span1<const int> sample_depth,
                           int chron_years, int first_year, int lead_single, int span_single,
                           float last_chronology_mean, int& stabilization_option,
                           int start_curve_option, Span1<float> year_work2, Span1<int> year_iwork) {
  const int years = chron_years;
  if (years < 1) return;
  const Pass pass{false, start_curve_option == 0, 0};
  // Column 2 is floored at zero and given the last chronology's mean over all years, then centred
  // on 1 over the common range like the original.
  for (int j = 1; j <= years; ++j) stb_chronologies(j, 2) = at_least_zero(rbar_results(j, 3));
  Span1<float> stable = stb_chronologies.col(2);
  float ms = 0.0f;
  float sd = 0.0f;
  mnsd(stable, years, ms, sd);
  for (int j = 1; j <= years; ++j) stable(j) = at_least_zero(stable(j) - ms + last_chronology_mean);

  const int range_first = lead_single + 1;
  float m1 = range_mean(ssf_chronology, years, range_first, span_single);
  float m2 = range_mean(stable, years, range_first, span_single);
  runtime::console::line();
  runtime::write(runtime::kConsoleOut, "(1x,'Orig/Stab Means1: ',2f8.4)", m1, m2);
  for (int j = 1; j <= years; ++j) {
    ssf_chronology(j) = at_least_zero(ssf_chronology(j) - m1 + 1.0f);
    stable(j) = at_least_zero(stable(j) - m2 + 1.0f);
  }
  // The means are taken again after centring; flooring at zero can keep them from being exactly 1.
  m1 = range_mean(ssf_chronology, years, range_first, span_single);
  m2 = range_mean(stable, years, range_first, span_single);
  runtime::console::line();
  runtime::write(runtime::kConsoleOut, "(1x,'Orig/Stab Means2: ',2f8.4)", m1, m2);

  plot_years(ssf_chronology.sub(1, years), stable.sub(1, years), years, first_year,
             "Original vs. Running RBAR Stabilized Signal Free Indices", 1.0f,
             pass.raw ? "Orig Mean-Adjust RAW" : "Orig Signal Free STD",
             pass.raw ? "Stab Mean-Adjust RAW" : "Stab Signal Free STD", 1);
  // The signal-free pass has retry count 0, so its spline result is always plotted and put to the
  // user.
  spline_stage(pass, stb_chronologies, sample_depth, years, first_year, range_first, span_single,
               stabilization_option, year_work2, year_iwork);
}

}  // namespace sigfree
