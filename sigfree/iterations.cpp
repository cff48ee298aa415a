// The signal-free iterations: each removes the current chronology from the measurements, refits
// every series' curve to the signal-free values, applies it to the measurements and averages
// the indices into a new chronology, until the change falls to the threshold, the iteration
// limit is reached or the change stops falling (a retry request to the driver).
#include "sigfree/iterations.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "fellstrand/limits.hpp"
#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "sfgraphics/iteration_plot.hpp"
#include "sigfree/curve_fits.hpp"
#include "sigfree/engine_run.hpp"
#include "sigfree/mean_chronology.hpp"
#include "sigfree/parallel.hpp"
#include "sigfree/regional_curve.hpp"
#include "sigfree/series_files.hpp"
#include "sigfree/splines.hpp"
#include "toolkit/statistics.hpp"

namespace sigfree {

void sftest(runtime::Span1<const float> x, runtime::Span1<float> work,
            runtime::Span1<const int> depth, int n, float& unweighted_mean,
            float& unweighted_median, float& weighted_mean, float& weighted_median) {
  int m = 0;
  float sum = 0.0f;
  int dmax = 0;
  for (int i = 1; i <= n; ++i) {
    if (depth(i) > dmax) dmax = depth(i);
    if (depth(i) <= 0) continue;
    ++m;
    work(m) = x(i);
    sum += x(i);
  }
  if (m < 1) {
    runtime::stop(
        " *** fellstrand: no year with series present in the span of the convergence test ***", 1);
  }
  float upper = 0.0f, lower = 0.0f, spread = 0.0f, low = 0.0f, high = 0.0f;
  unweighted_mean = sum / static_cast<float>(m);
  toolkit::mfs(work, m, unweighted_median, upper, lower, spread, low, high);

  float root_max = std::sqrt(static_cast<float>(dmax));
  m = 0;
  sum = 0.0f;
  for (int i = 1; i <= n; ++i) {
    if (depth(i) <= 0) continue;
    float v = std::sqrt(static_cast<float>(depth(i))) / root_max * x(i);
    ++m;
    work(m) = v;
    sum += v;
  }
  weighted_mean = sum / static_cast<float>(m);
  toolkit::mfs(work, m, weighted_median, upper, lower, spread, low, high);
}

ConvergenceStep convergence_step(int iteration, float criterion, float previous_criterion,
                                 float convergence_threshold) {
  if (criterion <= convergence_threshold) return ConvergenceStep::converged;
  if (iteration == kMaxIterations) return ConvergenceStep::iteration_limit;
  if (iteration < 7 || criterion <= previous_criterion) return ConvergenceStep::next_iteration;
  return ConvergenceStep::not_monotonic;
}

namespace {

void open_signal_free_files(EngineRun& run) {
  SeriesFile files[] = {SeriesFile::data, SeriesFile::curves, SeriesFile::index};
  int units[] = {kDataFileUnit, kCurvesFileUnit, kIndexFileUnit};
  for (int k = 0; k < 3; ++k) {
    std::string name = runtime::file_name(
        run.prefix,
        series_file_suffix(SeriesPass::signal_free, files[k], run.residuals_flag, run.power_flag));
    open_series_file(units[k], name, run.header_lines(1));
    run.file_prefix = name;
  }
}

void close_signal_free_files() {
  runtime::close_unit(kDataFileUnit);
  runtime::close_unit(kCurvesFileUnit);
  runtime::close_unit(kIndexFileUnit);
}

// Step 7 and 8: the signal-free values of series i (n rings from calendar row r0 + 1) into sf.
void signal_free_series(EngineRun& run, int i, runtime::Span1<float> sf) {
  EngineStore& store = run.store;
  int f = run.series_table(i, 1);
  int n = run.series_table(i, 2) - f + 1;
  int r0 = f - run.chron_first_year;
  for (int j = 1; j <= n; ++j) {
    int r = r0 + j;
    float value = run.series_values(r, i);
    float chron = run.ssf_chronology(r, 1);
    if (run.residuals_flag == 0) {
      sf(j) = (run.sample_depth(r) >= 2 && chron > 0.0f) ? value / chron : value;
    } else {
      sf(j) = run.sample_depth(r) >= 2 ? value - chron : value;
    }
  }
  if (run.sf_rescale_switch != 'y') return;
  int first = 1;
  int count = n;
  if (store.lead_single >= 1 && i == store.lead_series) {
    // The leading single-series years keep their values; a lead series no longer than them
    // is left as it is.
    if (n <= store.lead_single) return;
    first = store.lead_single + 1;
    count = std::min(store.lead_series_span, n - store.lead_single);
  }
  float m = 0.0f;
  float sd = 0.0f;
  mnsd(sf.sub(first, count), count, m, sd);
  for (int j = first; j < first + count; ++j) {
    if (run.residuals_flag == 0) {
      sf(j) = sf(j) / m * store.series_means(i);
    } else {
      sf(j) = sf(j) - m + store.series_means(i);
    }
  }
}

// Steps 9 and 10 without the regional curve: series i's curve fitted to its signal-free values
// (copied into x, a work vector of at least a series' length, for the fit).
void fit_signal_free(EngineRun& run, int i, runtime::Span1<float> sf, runtime::Span1<float> curve,
                     runtime::Span1<float> x) {
  EngineStore& store = run.store;
  int f = run.series_table(i, 1);
  int n = run.series_table(i, 2) - f + 1;
  if (run.residuals_flag != 0) {
    float low = sf(1);
    for (int j = 2; j <= n; ++j) low = std::min(low, sf(j));
    if (low < 0.0f) {
      for (int j = 1; j <= n; ++j) sf(j) += std::fabs(low);
    }
  }
  for (int j = 1; j <= n; ++j) x(j) = sf(j);
  int n_fit = run.series_table(i, 3) - f + 1;
  int& option = store.fit_option_record(i, run.iteration + 1);
  option = run.curve_option;
  if (curvefits(x, curve, f, n, n_fit, run.series_ids(i), option, run.friedman_alpha, run.mxy,
                MAXNUM, run.spline_stiffness, run.spline_end_option)) {
    report_curve_fallback(run, i, run.curve_option, n);
  }
  if (run.refit_switch == 'n' && run.iteration >= 5) {
    int before = store.fit_option_record(i, run.iteration);
    if (option != before || before == 6) {
      option = run.curve_option == 1 ? -66 : 6;
      const int requested = option;
      if (curvefits(x, curve, f, n, n_fit, run.series_ids(i), option, run.friedman_alpha, run.mxy,
                    MAXNUM, run.spline_stiffness, run.spline_end_option)) {
        report_curve_fallback(run, i, requested, n);
      }
    }
  }
  for (int j = 1; j <= n; ++j) curve(j) = std::max(curve(j), run.curve_floor(i));
}

// Steps 12, 13 and 15 for series i: indices of the measurements (copied into x, a work vector of
// at least a series' length) against the curve, the stores, and the indices' spread adjusted.
void signal_free_indices(EngineRun& run, int i, runtime::Span1<float> sf,
                         runtime::Span1<float> curve, runtime::Span1<float> index,
                         runtime::Span1<float> x) {
  EngineStore& store = run.store;
  bool regional = run.rcs_redo_flag != 0;
  int f = run.series_table(i, 1);
  int n = run.series_table(i, 2) - f + 1;
  int r0 = f - run.chron_first_year;
  for (int j = 1; j <= n; ++j) x(j) = run.series_values(r0 + j, i);
  if (regional) {
    calind_positive(x, curve, index, n, run.residuals_flag != 0 ? 2 : 1);
  } else {
    calind(x, curve, index, n, run.residuals_flag != 0 ? 2 : 1, run.mxy);
  }
  for (int j = 1; j <= n; ++j) {
    run.series_indices(r0 + j, i) = index(j);
    sf(j) -= run.convergence_constant;
    curve(j) -= run.convergence_constant;
    if (!regional) {
      store.final_sf_raw(j, i) = sf(j);
      store.final_sf_curves(j, i) = curve(j);
      store.final_sf_index(j, i) = index(j);
    }
  }
  if (!regional) {
    float m = 0.0f;
    float s = 0.0f;
    mnsd(index, n, m, s);
    float target = (run.residuals_flag == 0 && run.retry_count > 0) ? store.std_index_sd(i) : s;
    // Indices without spread cannot be given another: they stay as they are.
    if (s > 0.0f) {
      for (int j = 1; j <= n; ++j) index(j) = (index(j) - m) / s * target + m;
    }
  }
  for (int j = 1; j <= n; ++j) store.final_sf_indices(r0 + j, i) = index(j);
}

// Step 14 for series i: its signal-free values, curve and indices into the three files.
void write_signal_free_series(EngineRun& run, int i, runtime::Span1<const float> sf,
                              runtime::Span1<const float> curve,
                              runtime::Span1<const float> index) {
  int f = run.series_table(i, 1);
  int n = run.series_table(i, 2) - f + 1;
  const runtime::Text<8>& id = run.series_ids(i);
  write_series_file_series(kDataFileUnit, id, f, n, sf,
                           series_file_tag(SeriesPass::signal_free, SeriesFile::data));
  write_series_file_series(kCurvesFileUnit, id, f, n, curve,
                           series_file_tag(SeriesPass::signal_free, SeriesFile::curves));
  write_series_file_series(kIndexFileUnit, id, f, n, index,
                           series_file_tag(SeriesPass::signal_free, SeriesFile::index));
}

// Steps 7 to 15 without the regional curve, but for the files (step 14). The series are computed on
// all threads, each into the stores' own columns of the series; the files are written from the
// stores once the iterations end (write_signal_free_files).
void refit_every_series(EngineRun& run) {
  const EngineStore& store = run.store;
  // Per thread: the work vectors of one series (signal-free values, curve, index, fit copy).
  auto per_thread = work_vectors_per_thread<4>(
      {store.work_c.size(), store.work_a.size(), store.work_b.size(), run.year_work1.size()});
  auto series = [&](int i, int slot) {
    auto& [sf, curve, index, x] = per_thread[static_cast<size_t>(slot)];
    signal_free_series(run, i, sf);
    fit_signal_free(run, i, sf, curve, x);
    signal_free_indices(run, i, sf, curve, index, x);
  };
  for_each_item(run.nser, series, [](int) {});
}

// Steps 14 and 16 without the regional curve, once the iterations end: every series of the last
// iteration, as its stores hold it, into the three files opened when the iterations began, which
// are then closed. Each iteration replaces the one before in the stores, so the files are
// written once, not rewritten in every iteration.
void write_signal_free_files(EngineRun& run) {
  EngineStore& store = run.store;
  for (int i = 1; i <= run.nser; ++i) {
    const int r0 = run.series_table(i, 1) - run.chron_first_year;
    write_signal_free_series(run, i, store.final_sf_raw.col(i), store.final_sf_curves.col(i),
                             store.final_sf_indices.col(i, r0 + 1));
  }
  close_signal_free_files();
}

// Steps 7, 8 and 11 to 16 with the regional curve: the signal-free series of all series first,
// then the regional curve rebuilt from them, and every series' curve read from it at its pith
// offset. The signal-free series are collected on series rows in final_sf_raw, which a
// regional-curve run does not otherwise use.
void refit_regional_curve(EngineRun& run) {
  EngineStore& store = run.store;
  RegionalCurves& rc = regional_curves(store);
  for (int i = 1; i <= run.nser; ++i) {
    signal_free_series(run, i, store.final_sf_raw.col(i));
    store.fit_option_record(i, run.iteration + 1) = run.curve_option;
  }
  rcs_iteration_curve(rc, run.iteration, false, run.nser, store.final_sf_raw, run.series_table,
                      run.pith_offsets, run.pith_file_flag, run.curve_option, run.friedman_alpha,
                      run.rcs_window, run.spline_stiffness);
  warn_regional_curve_at_or_below_zero(run, rc.rc_fit.view());
  std::string title = with_number("Iteration #", 13, 16, run.iteration);
  for (int i = 1; i <= run.nser; ++i) {
    int f = run.series_table(i, 1);
    int n = run.series_table(i, 2) - f + 1;
    if (run.refit_switch == 'n' && run.iteration >= 5) {
      int& option = store.fit_option_record(i, run.iteration + 1);
      int before = store.fit_option_record(i, run.iteration);
      if (option != before || before == 6) {
        option = run.curve_option == 1 ? -66 : 6;
        int refit_code = option;
        rcs_iteration_curve(rc, run.iteration, true, run.nser, store.final_sf_raw, run.series_table,
                            run.pith_offsets, run.pith_file_flag, refit_code, run.friedman_alpha,
                            run.rcs_window, run.spline_stiffness);
        warn_regional_curve_at_or_below_zero(run, rc.rc_fit.view());
      }
    }
    runtime::Span1<float> sf = store.work_c.view();
    runtime::Span1<float> curve = store.work_a.view();
    runtime::Span1<float> index = store.work_b.view();
    for (int j = 1; j <= n; ++j) {
      sf(j) = store.final_sf_raw(j, i);
      curve(j) = rc.rc_fit(run.pith_offsets(i) + j);
    }
    if (rc.plot_switch) {
      int more_plots = 1;
      // Only the series' own rows of the work vector belong to it.
      runtime::Span1<const float> series = sf.sub(1, n);
      sfgraphics::plt3(run.series_table.rows(), series, series, rc.rc_fit.view(),
                       run.series_table.all(), kMissing, rc.rc_length, i, n, run.series_ids, title,
                       more_plots, run.pith_offsets, rc.age_offset);
      if (more_plots == 0) rc.plot_switch = false;
      runtime::console::note_progress();  // a series plotted: the run moves on
    }
    signal_free_indices(run, i, sf, curve, index, run.year_work1);
    write_signal_free_series(run, i, sf, curve, index);
  }
}

// Steps 17 to 19: the new chronology, its mean brought to 1, and its differences from the
// previous one (with their smooth course taken out when asked). Returns the differences in d.
void new_chronology(EngineRun& run, runtime::Span1<float> d) {
  EngineStore& store = run.store;
  int years = run.chron_years;
  int column = run.iteration + 1;
  runtime::Span1<float> ssf = run.ssf_chronology.col(1);
  mean_chronology(run, run.series_indices, ssf, run.ssf_chronology.col(2), run.mean_option);
  store.last_chronology_mean = stretch_mean(ssf, 1, years, "the chronology");
  for (int j = 1; j <= years; ++j) {
    if (ssf(j) < 0.0f) ssf(j) = 0.0f;
    run.iteration_chronologies(j, column) = ssf(j);
    run.rbar_results(j, 1) = ssf(j);
  }
  float m = stretch_mean(ssf, store.lead_single + 1, store.span_single, "the chronology");
  if (run.rescale_switch == 'y') {
    for (int j = 1; j <= years; ++j) {
      float v = ssf(j) - m + 1.0f;
      ssf(j) = v < 0.0f ? 0.0f : v;
      run.iteration_chronologies(j, column) = ssf(j);
    }
    if (run.iteration > 1) {
      for (int j = 1; j <= store.lead_low; ++j) {
        ssf(j) = run.iteration_chronologies(j, column - 1);
        run.iteration_chronologies(j, column) = ssf(j);
      }
    }
  }
  for (int j = 1; j <= years; ++j) {
    d(j) = store.previous_chronology(j) - ssf(j);
    store.iteration_differences(j, run.iteration) = d(j);
  }
  if (run.diff_smooth_switch == 'y') {
    // One stiffness per year from the mean segment length; the two last years, which the
    // segment lengths do not reach, repeat the last one set (at least 1 year).
    for (int k = 1; k <= years - 2; ++k) {
      run.year_iwork(k) = static_cast<int>(store.segment_length_chronology(k + 1));
    }
    int last = years >= 3 ? run.year_iwork(years - 2) : 1;
    for (int k = std::max(years - 1, 1); k <= years; ++k) run.year_iwork(k) = std::max(last, 1);
    runtime::Span1<float> smooth = store.work_a.view();
    spline2(years, d, smooth, run.year_iwork);
    // A spline that could not be fitted leaves only a marker: the differences stay unsmoothed.
    if (smooth(1) != kSplineTooFew && smooth(1) != kSplineFailed) {
      for (int j = 1; j <= years; ++j) d(j) -= smooth(j);
    }
  }
}

// Steps 20 to 22: the four statistics, their marks, the record and the summary line.
void convergence_statistics(EngineRun& run, runtime::Span1<float> d) {
  EngineStore& store = run.store;
  int years = run.chron_years;
  runtime::Span1<float> absd = store.work_b.view();
  runtime::Span1<float> work = store.work_a.view();
  for (int j = 1; j <= years; ++j) absd(j) = std::fabs(d(j));
  float stat[4];
  if (run.tweaks_answer == 'y') {
    int first = store.lead_low + 1;
    sftest(absd.sub(first, store.span_low), work, run.sample_depth.sub(first, store.span_low),
           store.span_low, stat[0], stat[1], stat[2], stat[3]);
  } else {
    sftest(absd, work, run.sample_depth, years, stat[0], stat[1], stat[2], stat[3]);
  }
  std::string marks[4];
  for (int k = 0; k < 4; ++k) {
    marks[k] = " ";
    if (stat[k] < store.best_statistics[k]) {
      store.best_statistics[k] = stat[k];
      marks[k] = "*";
    }
    store.convergence_record(run.iteration, k + 1) = stat[k];
  }
  runtime::write(kSummaryUnit, "(' Iter ',i3,'  Convergence Criteria: ',f13.8,a1,3(f14.8,a1))",
                 run.iteration, stat[0], marks[0], stat[1], marks[1], stat[2], marks[2], stat[3],
                 marks[3]);
}

// Step 23: the statistic tested in this iteration, and the same statistic of the one before.
void choose_criterion(EngineRun& run) {
  EngineStore& store = run.store;
  int it = run.iteration;
  int column = 1;  // the unweighted mean
  if (it > 1) {
    int s = run.saved_option;
    bool simple = s == -2 || s == 0 || s == 1 || s == 2 || s == 6;
    if (run.median_switch == 'y') {
      column = simple ? 2 : 4;
    } else {
      column = simple ? 1 : 3;
    }
    store.previous_criterion = store.convergence_record(it - 1, column);
  }
  store.criterion = store.convergence_record(it, column);
}

}  // namespace

bool signal_free_iterations(EngineRun& run) {
  EngineStore& store = run.store;
  if (run.curve_option == 0) run.curve_option = 6;
  for (float& best : store.best_statistics) best = 9999.0f;
  run.iteration = 0;
  runtime::write_record(kSummaryUnit, "");
  runtime::write_record(
      kSummaryUnit,
      std::string(36, ' ') + "| -------- SIGNAL FREE CONVERGENCE STATISTICS ------- |");
  runtime::write_record(
      kSummaryUnit,
      std::string(36, ' ') + "UW MN ABSD     UW MD ABSD     WT MN ABSD     WT MD ABSD");
  runtime::Span1<float> d = store.work_d.view();
  // With the regional curve each iteration writes its series as it computes them; otherwise the
  // files are made now (so that a run stopped on the way leaves them without series, not with
  // those of an earlier run) and the last iteration's series are written when the iterations end.
  const bool regional = run.rcs_redo_flag != 0;
  if (!regional) open_signal_free_files(run);
  while (true) {
    ++run.iteration;
    store.final_sf_indices.fill(kMissing);
    if (!regional) {
      refit_every_series(run);
    } else {
      open_signal_free_files(run);
      refit_regional_curve(run);
      close_signal_free_files();
    }
    check_every_year_has_an_index(run);
    new_chronology(run, d);
    convergence_statistics(run, d);
    choose_criterion(run);

    ConvergenceStep step = convergence_step(run.iteration, store.criterion,
                                            store.previous_criterion, run.convergence_threshold);
    if (step == ConvergenceStep::converged || step == ConvergenceStep::iteration_limit) {
      store.outcome =
          step == ConvergenceStep::converged ? RunOutcome::converged : RunOutcome::iteration_limit;
      store.saved_retry_count = run.retry_count;
      run.retry_count = 0;
      if (!regional) write_signal_free_files(run);
      return true;
    }
    if (step == ConvergenceStep::next_iteration) {
      for (int j = 1; j <= run.chron_years; ++j) {
        store.previous_chronology(j) = run.ssf_chronology(j, 1);
      }
      continue;
    }
    both_lines("");
    both_lines(runtime::write_text(
        "(1x,'WARNING: CONVERGENCE TESTS ARE NOT MONOTONIC DECREASING, ITER:',t67,i3)",
        run.iteration));
    for (int j = 1; j <= run.chron_years; ++j) {
      run.ssf_chronology(j, 1) = store.previous_chronology(j);
    }
    --run.iteration;
    ++run.retry_count;
    if (!regional) {
      // The iteration that rose is the one the files hold, as the report says.
      write_signal_free_files(run);
    }
    if (run.retry_count <= 10) return false;
    store.saved_retry_count = 11;
    store.outcome = RunOutcome::not_converged;
    runtime::console::line();
    runtime::console::line(" OKAY, ADDING A CONSTANT TO THE DATA USUALLY RESULTS IN CONVERGENCE");
    runtime::console::line(" EVENTUALLY WHEN USING FLEXIBLE DATA-ADAPTIVE CURVE FITS LIKE THE");
    runtime::console::line(" SPLINE OR FRIEDMAN SMOOTHER. BUT NOT THIS TIME. EVEN SO, THE FINAL");
    runtime::console::line(" CONVERGENCE TRACE MAY BE CLOSE ENOUGH TO FLAT TO BE ACCEPTABLE.");
    runtime::console::line();
    runtime::console::pause(" Hit return to continue ...");
    return true;
  }
}

std::vector<std::string> outcome_lines(RunOutcome outcome, float convergence_threshold,
                                       int iteration) {
  // Two positions for the iteration as the report has always had them, three for 100.
  const std::string width = iteration < 100 ? "i2" : "i3";
  switch (outcome) {
    case RunOutcome::converged:
      return {"", runtime::write_text(
                      "(1x,'Final iteration with convergence (<',f6.4,' change): '," + width + ")",
                      convergence_threshold, iteration)};
    case RunOutcome::not_converged:
      return {"",
              runtime::write_text("(1x,'No convergence (<',f6.4,' change): the criterion rose "
                                  "again after the last retry.')",
                                  convergence_threshold),
              " The final chronology and the SSF files hold iteration " +
                  std::to_string(iteration) + "."};
    case RunOutcome::iteration_limit:
      break;
  }
  return {"",
          runtime::write_text(
              "(1x,'Maximum iterations used without converging (<',f6.4,' change): ',i3)",
              convergence_threshold, iteration),
          "",
          " If you are not satisfied, try a simpler (more monotonic) curve fit like a negative",
          " exponential curve, or if you were computing ratios, try computing power transformed",
          " residuals instead with the same curvefit option that did not converge. Often works."};
}

void report_outcome(EngineRun& run) {
  // After the last retry the iteration counter stands one before the iteration that rose, whose
  // indices the final chronology is rebuilt from.
  const int iteration =
      run.store.outcome == RunOutcome::not_converged ? run.iteration + 1 : run.iteration;
  for (const std::string& text :
       outcome_lines(run.store.outcome, run.convergence_threshold, iteration)) {
    both_lines(text);
  }
}

}  // namespace sigfree
