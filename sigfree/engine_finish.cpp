// The finishing steps of the signal-free engine: the final signal-free chronology, the outcome
// report, the final scaling of the chronologies, the stabilisation of the signal-free chronology
// and the closing figures.
#include <string>

#include "fellstrand/limits.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "sfgraphics/all_series_plot.hpp"
#include "sfgraphics/many_curve_plot.hpp"
#include "sfgraphics/year_plot.hpp"
#include "sigfree/engine_run.hpp"
#include "sigfree/mean_chronology.hpp"
#include "sigfree/regional_curve.hpp"
#include "sigfree/running_rbar.hpp"
#include "sigfree/splines.hpp"
#include "sigfree/stabilise.hpp"

namespace sigfree {

namespace {

// The unit of the regional curves file.
constexpr int kRegionalCurvesUnit = 44;

// Whether a chronology's standard deviation can be divided by. When it cannot (no spread over
// the comparison years), the chronology is left unscaled and the console and the summary output
// file say so.
bool can_scale(float sd, const char* what) {
  // NaN fails this test as well as zero and negative values, so a spread that could not be
  // computed is also reported and left unscaled.
  if (sd > 0.0f) return true;
  both_lines("");
  both_lines(std::string(" WARNING: the ") + what +
             " has no spread over the comparison years; it is left unscaled.");
  return false;
}

// The years the final scaling compares: after the leading years of sample depth 5 or less.
struct Stretch {
  int first;
  int count;
};

Stretch comparison_stretch(const EngineRun& run) {
  // When no leading years have a sample depth of 5 or less, every year is compared. Otherwise the
  // stretch starts after them: lead_low 12 and span_low 288 give rows 13 to 300.
  if (run.store.lead_low == 0) return {1, run.chron_years};
  return {run.store.lead_low + 1, run.store.span_low};
}

// Step 26 without the regional curve: the signal-free biweights and the three comparisons of
// the standard pass with the last iteration.
void comparison_plots(EngineRun& run) {
  EngineStore& store = run.store;
  float no_reference = -999.9f;
  // A one-element span holding -999.9 fills the plot routines' reference-line argument wherever no
  // reference line is drawn.
  runtime::Span1<const float> none(&no_reference, 1);
  std::string legend2 = with_number("Iteration: ", 12, 14, run.iteration);
  if (run.mean_option == 2) {
    std::string legend = legend2;
    // The iteration legend is cut or padded to exactly 16 characters so the biweight legend always
    // starts at the same column.
    legend.resize(16, ' ');
    legend += "hh,med,hl,min biwgts";
    sfgraphics::spaghetti(store.weight_quartiles.all(), none, run.chron_years, 4,
                          run.chron_first_year, "Years", "Biweights",
                          "Biweights For Signal Free Chronology", legend, "",
                          store.weight_quartiles.rows(), store.weight_quartiles.cols(), 2);
  }
  struct Pair {
    runtime::Mat<float>* first;
    runtime::Mat<float>* second;
    const char* title;
  };
  // Each pair puts the standard pass and the last iteration on series rows side by side, so every
  // figure draws all series against series_table.
  Pair pairs[] = {
      {&store.std_raw, &store.final_sf_raw, "Original and Final Signal Free Raw Data"},
      {&store.std_curves, &store.final_sf_curves, "Original and Final Signal Free Curvefits"},
      {&store.std_indices, &store.final_sf_index, "Original and Final Signal Free Indices"}};
  for (const Pair& p : pairs) {
    sfgraphics::linguine2(p.first->all(), p.second->all(), none, run.nser, run.series_table.all(),
                          "Years", "Measurements", p.title, "Iteration:   0", legend2,
                          p.first->rows(), p.first->cols(), run.series_table.rows());
  }
}

// Step 28: both chronologies to mean 1 over the comparison stretch; after a retry, both with the
// spread of the first attempt's chronology.
void final_scaling(EngineRun& run) {
  EngineStore& store = run.store;
  Stretch s = comparison_stretch(run);
  runtime::Span1<float> std_chron = run.std_chronology.col(1);
  runtime::Span1<float> ssf = run.ssf_chronology.col(1);
  float m0, s0, ms, ss, mf, sf;
  stretch_mean_sd(store.iteration0_chronology.view(), s.first, s.count, "chronology", m0, s0);
  stretch_mean_sd(std_chron, s.first, s.count, "chronology", ms, ss);
  stretch_mean_sd(ssf, s.first, s.count, "chronology", mf, sf);
  // On the first attempt, only the means move to 1. The standard chronology is rebuilt from the
  // saved iteration-0 chronology, so its own spread is kept.
  if (store.saved_retry_count == 0) {
    for (int j = 1; j <= run.chron_years; ++j) {
      std_chron(j) = store.iteration0_chronology(j) - m0 + 1.0f;
      ssf(j) = ssf(j) - mf + 1.0f;
    }
  } else {
    // After a retry, the standard chronology is standardised and given the first attempt's spread
    // s0. For example, with ms 1.2, ss 0.4 and s0 0.2, a value of 1.6 becomes 1.2.
    if (can_scale(ss, "standard chronology")) {
      for (int j = 1; j <= run.chron_years; ++j)
        std_chron(j) = (std_chron(j) - ms) / ss * s0 + 1.0f;
    }
    if (can_scale(sf, "signal-free chronology")) {
      for (int j = 1; j <= run.chron_years; ++j) {
        float v = (ssf(j) - mf) / sf * s0 + 1.0f;
        // Only the signal-free chronology is clipped at 0; the rescaled standard chronology may go
        // negative.
        ssf(j) = v < 0.0f ? 0.0f : v;
      }
    }
  }
  // Column 1 of rbar_results receives the scaled signal-free chronology, which the running RBAR
  // and stabilisation steps are then handed.
  for (int j = 1; j <= run.chron_years; ++j) run.rbar_results(j, 1) = ssf(j);
}

// Step 30: the stabilised chronologies to mean 1 over the comparison stretch with the spread of
// the chronologies they stabilise (after a retry with ratios, the first attempt's spread).
void scale_stabilised(EngineRun& run) {
  EngineStore& store = run.store;
  Stretch s = comparison_stretch(run);
  float m, s0, ss, sf, ma, sa, mb, sb;
  // m is a throwaway here: only the three spreads are needed as targets.
  stretch_mean_sd(store.iteration0_chronology.view(), s.first, s.count, "chronology", m, s0);
  stretch_mean_sd(run.std_chronology.col(1), s.first, s.count, "chronology", m, ss);
  stretch_mean_sd(run.ssf_chronology.col(1), s.first, s.count, "chronology", m, sf);
  runtime::Span1<float> a = run.stb_chronologies.col(1);
  runtime::Span1<float> b = run.stb_chronologies.col(2);
  stretch_mean_sd(a, s.first, s.count, "chronology", ma, sa);
  stretch_mean_sd(b, s.first, s.count, "chronology", mb, sb);
  // Only a retry run without residuals takes the first attempt's spread. Otherwise each stabilised
  // chronology takes the spread that final_scaling has just given the chronology it stabilises.
  bool first_spread = run.residuals_flag == 0 && store.saved_retry_count > 0;
  float ta = first_spread ? s0 : ss;
  float tb = first_spread ? s0 : sf;
  if (can_scale(sa, "stabilised standard chronology")) {
    for (int j = 1; j <= run.chron_years; ++j) {
      float va = (a(j) - ma) / sa * ta + 1.0f;
      a(j) = va < 0.0f ? 0.0f : va;
    }
  }
  if (can_scale(sb, "stabilised signal-free chronology")) {
    for (int j = 1; j <= run.chron_years; ++j) {
      float vb = (b(j) - mb) / sb * tb + 1.0f;
      b(j) = vb < 0.0f ? 0.0f : vb;
    }
  }
}

// Step 31: convergence statistics, iteration differences and smoothed iteration chronologies.
void closing_plots(EngineRun& run) {
  EngineStore& store = run.store;
  int years = run.chron_years;
  int it = run.iteration;
  runtime::Span1<float> line = store.work_a.view();
  for (int j = 1; j <= years; ++j) line(j) = 0.0f;
  if (it >= 1) {
    // Columns 3 and 4 of the convergence record are the weighted mean and weighted median of each
    // iteration, drawn against a zero line.
    sfgraphics::plot1(store.convergence_record.col(3), store.convergence_record.col(4), it, 1,
                      "Iterations", "Absolute Differences",
                      with_number("Iteration Convergence Statistics, Iter =", 41, 43, it), line,
                      "   Mean ABS Diff Test", "Median ABS Diff Test", 1);
  }

  runtime::Mat<float>& diffs = store.iteration_differences;
  // Each difference column is centred on its own mean and then lowered by 0.1 per step back from
  // the last iteration. With it 3, column 3 stays put, column 2 drops 0.1 and column 1 drops 0.2,
  // so the curves do not overlap.
  for (int k = 1; k <= it; ++k) {
    int c = it - k + 1;
    float mean = stretch_mean(diffs.col(c), 1, years, "the iteration differences");
    for (int j = 1; j <= years; ++j) {
      diffs(j, c) = diffs(j, c) - mean - 0.1f * static_cast<float>(k - 1);
    }
  }
  float no_reference = -999.9f;
  if (it >= 1) {
    sfgraphics::spaghetti(diffs.all(), runtime::Span1<const float>(&no_reference, 1), years, it,
                          run.chron_first_year, "Years", "Absolute Differences",
                          "Signal Free Chronology Iteration Differences", "First Iteration",
                          "   Final Iteration", diffs.rows(), diffs.cols(), 3);
  }

  // The spline period grows with length: 80 years give 10, 300 give 30, 1500 give 50 and 3000 give
  // 100.
  int period = years < 101 ? 10 : years < 501 ? 30 : years < 2001 ? 50 : 100;
  Stretch s = comparison_stretch(run);
  float m1 = 0.0f, s1 = 0.0f;
  stretch_mean_sd(run.iteration_chronologies.col(1), s.first, s.count, "chronology", m1, s1);
  // Column k holds the chronology of iteration k-1. Its spline overwrites column k of the
  // difference matrix, so the difference plot above must come first.
  for (int k = 1; k <= it + 1; ++k) {
    runtime::Span1<float> x = run.iteration_chronologies.col(k);
    // After a retry, each later iteration chronology is rescaled in place to the mean and spread
    // of iteration 0 over the comparison stretch, then clipped at 0.
    if (store.saved_retry_count > 0 && k > 1) {
      float mk = 0.0f, sk = 0.0f;
      stretch_mean_sd(x, s.first, s.count, "chronology", mk, sk);
      if (!(sk > 0.0f)) {
        // A figure's scaling never stops the run: the chronology is drawn as it is.
        runtime::console::line(" The chronology of iteration " + std::to_string(k - 1) +
                               " has no spread over the comparison years; it is drawn unscaled.");
        spline1(years, x, diffs.col(k), period);
        continue;
      }
      for (int j = 1; j <= years; ++j) {
        float v = (x(j) - mk) / sk * s1 + m1;
        x(j) = v < 0.0f ? 0.0f : v;
      }
    }
    spline1(years, x, diffs.col(k), period);
  }
  // The smoothed iterations are drawn against a reference line at 1, the mean that the final
  // scaling gives the chronologies.
  for (int j = 1; j <= years; ++j) line(j) = 1.0f;
  std::string title =
      "Signal Free Chronology Iterations: " + std::to_string(period) + "-Yr Splines";
  sfgraphics::spaghetti(diffs.all(), line, years, it + 1, run.chron_first_year, "Years", "Indices",
                        title, " Iteration:   0", with_number("  Iteration:    ", 14, 16, it),
                        diffs.rows(), diffs.cols(), 4);
}

}  // namespace

void no_rbar_window_summary(const EngineRun& run) {
  // An empty record separates this explanation from the preceding summary text.
  runtime::write_record(kSummaryUnit, "");
  for (const std::string& text : no_window_lines(run.chron_years, run.rbar_window)) {
    summary_in_capitals(text);
  }
}

void finish_run(EngineRun& run) {
  EngineStore& store = run.store;
  int years = run.chron_years;
  // The final signal-free chronology is built from the last iteration's spread-adjusted indices on
  // calendar rows. Location goes to column 1 and scale to column 2.
  mean_chronology(run, store.final_sf_indices, run.ssf_chronology.col(1), run.ssf_chronology.col(2),
                  run.mean_option);
  // With the regional curve, the file prefix is switched to the regional-curves file name and the
  // curves are written after the iterations. The comparison plots are drawn only without the
  // regional curve.
  if (run.rcs_redo_flag != 0) {
    run.file_prefix = runtime::file_name(run.prefix, kRegionalCurvesSuffix);
    rcs_after_iterations(regional_curves(store), run.prefix, kRegionalCurvesUnit);
  } else {
    comparison_plots(run);
  }
  // The outcome is reported before the final scaling changes either chronology.
  report_outcome(run);
  final_scaling(run);

  runtime::Span1<float> line = store.work_a.view();
  for (int j = 1; j <= years; ++j) line(j) = 1.0f;
  std::string title =
      run.mean_option == 1
          ? with_number("Original & Signal Free Chronology, Iter =", 42, 44, run.iteration)
          : with_number("Robust Original & Signal Free Chronology, Iter =", 49, 51, run.iteration);
  // An incoming curve option code of 0 labels the pair as raw data instead of standardised
  // indices.
  bool raw = run.saved_option == 0;
  sfgraphics::plot1(run.std_chronology.col(1), run.ssf_chronology.col(1), years,
                    run.chron_first_year, "Years", "Indices", title, line,
                    raw ? "Original RAW Chronology" : "Original STD Chronology",
                    raw ? "Mean Adjust RAW Chron" : "Signal Free STD Chron", 1);

  if (run.rbar_on) {
    int segments = 0;
    run.file_prefix =
        running_rbar_step(RbarPass::signal_free, run.series_indices, run.rbar_results,
                          run.series_table, run.nser, run.rbar_table, run.rbar_stats,
                          run.rbar_window, run.curve_option, run.retry_count, run.prefix, segments);
    // Without an accepted window there is nothing to stabilise with: no spline stage either.
    int no_stabilisation = 0;
    // With no accepted window, the summary says why, and stabilisation option 0 is passed so no
    // stabilisation is applied.
    if (segments == 0) no_rbar_window_summary(run);
    stabilise_signal_free(run.rbar_results, run.stb_chronologies, run.ssf_chronology.col(1),
                          run.sample_depth, years, run.chron_first_year, store.lead_single,
                          store.span_single, store.last_chronology_mean,
                          segments > 0 ? run.stabilization_option : no_stabilisation,
                          run.saved_option, run.year_work2, run.year_iwork);
    // Curve options -2 and 6 get a final detrending of the stabilised signal-free column. It
    // starts at the first year after the leading single-series years.
    if (run.curve_option == -2 || run.curve_option == 6) {
      rcs_final_detrending(run.curve_option, run.stb_chronologies.col(2), years,
                           run.chron_first_year, store.lead_single + 1);
    }
    // Scaling must follow stabilisation and detrending, since both change the stabilised columns.
    scale_stabilised(run);
  }
  // The closing figures are drawn whether or not the running RBAR step ran.
  closing_plots(run);
}

}  // namespace sigfree
