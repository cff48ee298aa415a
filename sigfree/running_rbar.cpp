#include "sigfree/running_rbar.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "runtime/text.hpp"
#include "sfgraphics/year_plot.hpp"
#include "sigfree/mean_chronology.hpp"
#include "sigfree/parallel.hpp"
#include "sigfree/window_correlations.hpp"

namespace sigfree {

using runtime::Mat;
using runtime::Span1;
using runtime::Vec1;

namespace {

// Fewer positive correlations than this leave a window without an rbar.
constexpr int kLeastCorrelations = 3;
// The reference value that tells the year plot to draw no reference curve.
constexpr float kNoReference = -999.9f;
// The EPS threshold drawn in the EPS plot.
constexpr float kEpsThreshold = 0.85f;

constexpr std::string_view kTableHeader =
    " YEAR     NC   RBAR1    EPS1   NEFF1   RBAR2    EPS2   NEFF2";

// The effective number of independent series among n that correlate at r on average.
float effective_number(float n, float r) {
  const float denominator = (n - 1.0f) * r + 1.0f;
  return denominator > 0.0f ? n / denominator : 0.0f;
}

// The expressed population signal of n series that correlate at r on average.
float expressed_signal(float n, float r) {
  const float denominator = 1.0f - r + n * r;
  return denominator != 0.0f ? n * r / denominator : 0.0f;
}

// The truncated sample depth of year j, as the table and the depth stretches use it.
int depth_of(const Mat<float>& rbar_stats, int j) { return static_cast<int>(rbar_stats(j, 1)); }

// The EPS of a year from its depth and RBAR; no value where the RBAR has none.
float year_eps(float n, float r) { return r == kMissing ? kMissing : expressed_signal(n, r); }

// The RBAR table file: its header and one record per year.
void write_table(int unit, const Mat<float>& rbar_stats, int years, int first_year) {
  runtime::write_record(unit, kTableHeader);
  for (int j = 1; j <= years; ++j) {
    const int nc = depth_of(rbar_stats, j);
    const float n = static_cast<float>(nc);
    const float r1 = rbar_stats(j, 2);
    const float r2 = rbar_stats(j, 4);
    runtime::write(unit, "(i5,i7,6f8.3)", first_year + j - 1, nc, r1, year_eps(n, r1),
                   rbar_stats(j, 3), r2, year_eps(n, r2), rbar_stats(j, 5));
  }
}

// rbar, sdev and serr of a window from its number of positive correlations and their sums
// (kNoRbar for all three with fewer than three).
void rbar_of(const WindowSums& sums, float& rbar, float& sdev, float& serr) {
  if (sums.count < kLeastCorrelations) {
    rbar = sdev = serr = kNoRbar;
    return;
  }
  const double count = static_cast<double>(sums.count);
  rbar = static_cast<float>(sums.sum / count);
  const double rounded = static_cast<double>(rbar);
  // Equal correlations can leave a rounding residue below zero; their spread is 0.
  const double variance = std::max(0.0, (sums.sum2 - count * rounded * rounded) / (count - 1.0));
  const double deviation = std::sqrt(variance);
  sdev = static_cast<float>(deviation);
  serr = static_cast<float>(deviation / std::sqrt(count));
}

// rbar, sdev and serr of the window from calendar year `start`, its positive correlations in
// corr(1..ncorr).
void window_rbar(WindowCorrelations& correlations, int start, Span1<float> corr, int corr_len,
                 int& ncorr, float& rbar, float& sdev, float& serr) {
  WindowSums sums;
  correlations.correlate(start, corr, corr_len, sums.count, sums.sum, sums.sum2);
  ncorr = sums.count;
  rbar_of(sums, rbar, sdev, serr);
}

}  // namespace

void rrbar(const Mat<float>& series_indices, Span1<float> corr, const Mat<int>& series_table,
           int nser, int first_year, int /*last_year*/, int& ncorr, float& rbar, float& sdev,
           float& serr, int window, int /*mxy*/, int /*maxnum*/, int corr_len) {
  const ScaledSeries series(series_indices, series_table, nser, window);
  WindowCorrelations correlations(series, window);
  window_rbar(correlations, first_year, corr, corr_len, ncorr, rbar, sdev, serr);
}

void runbar(const Mat<float>& series_indices, Mat<float>& rbar_results,
            const Mat<int>& series_table, int nser, Mat<float>& rbar_table, Mat<float>& rbar_stats,
            int& segments, int& window, int& overlap, int /*mxy*/, int /*maxnum*/, int unit,
            int quiet) {
  const int first_year = series_table(nser + 1, 1);
  const int last_year = series_table(nser + 1, 2);
  const int years = last_year - first_year + 1;
  segments = 0;
  if (window % 2 == 0) {
    overlap = window;
    window = window + 1;
  }
  if (quiet == 0) {
    runtime::console::line();
    runtime::write(runtime::kConsoleOut, "(1x,'Running RBAR window length: ',t37,i5)", window);
    runtime::write(runtime::kConsoleOut, "(1x,'Running RBAR window overlap: ',t37,i5)", overlap);
  }

  // Windows every `step` years; each accepted window's rbar goes to the row of its centre year.
  const int step = window - overlap;
  Vec1<int> accepted(std::max(years, 1), 0);
  if (step >= 1 && window >= 1 && years >= 1) {
    const ScaledSeries series(series_indices, series_table, nser, window);
    // Records the window from `start` when it has an rbar.
    auto record = [&](int start, const WindowSums& sums) {
      const int end = start + window - 1;
      const int centre = start + window / 2;
      float rbar = 0.0f;
      float sdev = 0.0f;
      float serr = 0.0f;
      rbar_of(sums, rbar, sdev, serr);
      if (rbar == kNoRbar) return;
      const int k = ++segments;
      rbar_table(k, 1) = static_cast<float>(centre);
      rbar_table(k, 2) = static_cast<float>(sums.count);
      rbar_table(k, 3) = rbar;
      rbar_table(k, 4) = sdev;
      rbar_table(k, 5) = serr;
      // The window's EPS at its mean sample depth, and that depth.
      float depth_sum = 0.0f;
      for (int j = start - first_year + 1; j <= end - first_year + 1; ++j) {
        depth_sum += rbar_stats(j, 1);
      }
      const float mean_depth = depth_sum / static_cast<float>(window);
      rbar_table(k, 6) = expressed_signal(mean_depth, rbar);
      rbar_table(k, 7) = mean_depth;
      const int row = centre - first_year + 1;
      rbar_stats(row, 2) = rbar;
      accepted(row) = 1;
    };
    // The windows that fit the data set start at first_year + i step, i = 0 .. fitting - 1.
    int fitting = 0;
    while (first_year + fitting * step + window - 1 <= last_year) ++fitting;
    // The windows in stretches of consecutive ones, a stretch to a thread: within a stretch
    // each window is reached from the one before. The sums are exact, so the windows' numbers
    // do not depend on where the stretches begin.
    const int stretches = std::min(fitting, thread_count() == 1 ? 1 : 2 * thread_count());
    const int per_stretch = stretches > 0 ? (fitting + stretches - 1) / stretches : 0;
    std::vector<WindowSums> sums(static_cast<size_t>(fitting));
    auto stretch_range = [&](int c, int& from, int& to) {
      from = (c - 1) * per_stretch;
      to = std::min(fitting, from + per_stretch);
    };
    auto compute = [&](int c, int /*slot*/) {
      int from = 0;
      int to = 0;
      stretch_range(c, from, to);
      WindowCorrelations correlations(series, window);
      for (int i = from; i < to;) {
        const int start = first_year + i * step;
        const size_t u = static_cast<size_t>(i);
        if (step == 1 && i + 1 < to) {
          // Two windows one year apart, computed together.
          correlations.correlate_two(start, sums[u], sums[u + 1]);
          i += 2;
        } else {
          sums[u] = correlations.correlate_one(start);
          ++i;
        }
      }
    };
    auto record_stretch = [&](int c) {
      int from = 0;
      int to = 0;
      stretch_range(c, from, to);
      for (int i = from; i < to; ++i) record(first_year + i * step, sums[static_cast<size_t>(i)]);
    };
    for_each_item(stretches, compute, record_stretch);
  }
  if (quiet == 0) {
    runtime::write(runtime::kConsoleOut, "(1x,'Running RBAR segments calculated: ',t37,i5)",
                   segments);
  }
  if (years < 1) return;

  // RBAR1 for every year: held flat before the first and after the last accepted centre, and
  // across the centre of a dropped window (or a year between centres) the straight line between
  // the neighbouring accepted centres, so that every year keeps the value of the window centred
  // on it where there is one.
  int previous = 0;
  for (int j = 1; j <= years; ++j) {
    if (accepted(j) == 0) continue;
    if (previous == 0) {
      for (int row = 1; row < j; ++row) rbar_stats(row, 2) = rbar_stats(j, 2);
    } else {
      const float from = rbar_stats(previous, 2);
      const float to = rbar_stats(j, 2);
      for (int row = previous + 1; row < j; ++row) {
        const float f = static_cast<float>(row - previous) / static_cast<float>(j - previous);
        rbar_stats(row, 2) = from + (to - from) * f;
      }
    }
    previous = j;
  }
  if (previous == 0) {
    // No window has an rbar: RBAR, NEFF and EPS have no value, and no year is stabilised.
    for (int j = 1; j <= years; ++j) {
      for (int c = 2; c <= 5; ++c) rbar_stats(j, c) = kMissing;
      rbar_results(j, 2) = rbar_results(j, 1);
      rbar_results(j, 3) = rbar_results(j, 1);
    }
    write_table(unit, rbar_stats, years, first_year);
    return;
  }
  {
    for (int row = previous + 1; row <= years; ++row) rbar_stats(row, 2) = rbar_stats(previous, 2);
  }

  // RBAR2: the mean of RBAR1 over each stretch of years with one sample depth.
  int stretch_start = 1;
  for (int j = 2; j <= years + 1; ++j) {
    if (j <= years && depth_of(rbar_stats, j) == depth_of(rbar_stats, j - 1)) continue;
    float sum = 0.0f;
    for (int row = stretch_start; row < j; ++row) sum += rbar_stats(row, 2);
    const float mean = sum / static_cast<float>(j - stretch_start);
    for (int row = stretch_start; row < j; ++row) rbar_stats(row, 4) = mean;
    stretch_start = j;
  }

  // Effective numbers of series and the chronology scaled by sqrt(r NEFF) about its mean.
  float mean = 0.0f;
  float sd = 0.0f;
  mnsd(rbar_results.col(1), years, mean, sd);
  for (int j = 1; j <= years; ++j) {
    const float n = rbar_stats(j, 1);
    const float r1 = rbar_stats(j, 2);
    const float r2 = rbar_stats(j, 4);
    const float neff1 = effective_number(n, r1);
    const float neff2 = effective_number(n, r2);
    rbar_stats(j, 3) = neff1;
    rbar_stats(j, 5) = neff2;
    const float x = rbar_results(j, 1);
    rbar_results(j, 2) = mean + (x - mean) * std::sqrt(r1 * neff1);
    rbar_results(j, 3) = mean + (x - mean) * std::sqrt(r2 * neff2);
  }
  write_table(unit, rbar_stats, years, first_year);
}

std::vector<std::string> no_window_lines(int years, int window) {
  const std::string reason =
      years < window ? "the data set's " + std::to_string(years) +
                           " years are fewer than the window's " + std::to_string(window) + "."
                     : "no window of " + std::to_string(window) +
                           " years has three positive correlations between series that cover it.";
  return {" No running RBAR window was accepted: " + reason,
          " RBAR and EPS are not computed (no value in the RBAR file) and the chronology is not "
          "variance stabilized."};
}

std::string_view rbar_file_suffix(RbarPass pass, int curve_option) {
  if (pass == RbarPass::signal_free) return "_Ssf_RBAR.txt";
  return curve_option == 0 ? "_Raw_RBAR.txt" : "_Std_RBAR.txt";
}

std::string running_rbar_step(RbarPass pass, const Mat<float>& series_indices,
                              Mat<float>& rbar_results, const Mat<int>& series_table, int nser,
                              Mat<float>& rbar_table, Mat<float>& rbar_stats, int rbar_window,
                              int curve_option, int retry_count, std::string_view file_prefix,
                              int& segments) {
  segments = 0;
  if (rbar_window == 0) return "";
  const bool standard = pass == RbarPass::standard;
  const bool raw = standard && curve_option == 0;
  if (!standard || retry_count == 0) {
    runtime::console::line();
    if (!standard) {
      runtime::console::line(" Perform signal free indices running rbar calculations");
    } else if (raw) {
      runtime::console::line(" Perform raw data indices running rbar calculations");
    } else {
      runtime::console::line(" Perform standard indices running rbar calculations");
    }
  }

  const std::string name = runtime::file_name(file_prefix, rbar_file_suffix(pass, curve_option));
  runtime::create_file(kRbarTableUnit, name);
  int window = rbar_window;
  int overlap = rbar_window - 1;
  runbar(series_indices, rbar_results, series_table, nser, rbar_table, rbar_stats, segments, window,
         overlap, mxy, MAXNUM, kRbarTableUnit, retry_count);
  runtime::close_unit(kRbarTableUnit, runtime::CloseStatus::keep);

  if (standard && retry_count != 0) return name;
  const int first_year = series_table(nser + 1, 1);
  const int years = series_table(nser + 1, 2) - first_year + 1;
  if (segments == 0) {
    // Nothing to draw: every year's RBAR and EPS lack a value.
    for (const std::string& text : no_window_lines(years, window)) runtime::console::line(text);
    return name;
  }
  const std::string window_text =
      runtime::write_text(rbar_window >= 100 ? "(i3)" : "(i2)", rbar_window);

  Vec1<float> reference(years, kNoReference);
  std::string_view title = !standard ? "Signal Free Indices Running Correlations"
                           : raw     ? "Raw Data Indices Running Average Correlations"
                                     : "Standard Indices Running Average Correlations";
  sfgraphics::plot1(rbar_stats.col(2).sub(1, years), rbar_stats.col(4).sub(1, years), years,
                    first_year, "Years", "RBAR", title, reference,
                    "Running RBAR (" + window_text + " Yrs)",
                    standard ? " Constant Sample RBAR" : "Constant Sample RBAR", 0);

  Vec1<float> eps1(years);
  Vec1<float> eps2(years);
  for (int j = 1; j <= years; ++j) {
    const float n = static_cast<float>(depth_of(rbar_stats, j));
    eps1(j) = expressed_signal(n, rbar_stats(j, 2));
    eps2(j) = expressed_signal(n, rbar_stats(j, 4));
  }
  reference.fill(kEpsThreshold);
  sfgraphics::plot1(eps1, eps2, years, first_year, "Years", "EPS", title, reference,
                    " Running EPS (" + window_text + " Yrs)", "  Constant Sample EPS", 2);
  return name;
}

}  // namespace sigfree
