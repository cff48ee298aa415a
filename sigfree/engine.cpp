// The signal-free engine's entry point, its storage, its set-up and the standard pass.
#include "sigfree/engine.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "fellstrand/limits.hpp"
#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "sfgraphics/index_panels_plot.hpp"
#include "sfgraphics/many_curve_plot.hpp"
#include "sfgraphics/year_plot.hpp"
#include "sigfree/curve_fits.hpp"
#include "sigfree/engine_run.hpp"
#include "sigfree/mean_chronology.hpp"
#include "sigfree/parallel.hpp"
#include "sigfree/regional_curve.hpp"
#include "sigfree/running_rbar.hpp"
#include "sigfree/series_files.hpp"
#include "sigfree/stabilise.hpp"

namespace sigfree {

// Bundles the engine's many arguments into one EngineRun and runs the standard pass, then the
// signal-free iterations, then finish_run, ending early when a stage returns false. EngineStore
// holds the arrays that must outlive one attempt. The first attempt (retry_count 0) draws the
// plots, writes the series files and saves the first chronologies; retries skip that output and
// reuse stored means. In the standard pass, set_up sizes the storage and builds the segment-length
// and tree-age curves. Each series then gets its curve and indices, computed in parallel into its
// own column of the stores. The indices are moved to calendar rows and averaged into a chronology,
// which is rescaled to a mean of 1 and may be stabilised by running rbar.
EngineStore::EngineStore() = default;
EngineStore::~EngineStore() = default;
EngineStore::EngineStore(EngineStore&&) noexcept = default;
EngineStore& EngineStore::operator=(EngineStore&&) noexcept = default;

// Only the size of std_raw is checked, because every member is remade in the same call. After
// reserve(150, 40), a call of reserve(120, 30) returns without touching any stored value. Values
// of 0 or less are raised to 1, so every array has at least one row and one column.
void EngineStore::reserve(int chron_years, int nser) {
  int years = std::max(chron_years, 1);
  int series = std::max(nser, 1);
  if (std_raw.rows() >= years && std_raw.cols() >= series) return;
  // The values of a first attempt must survive its retries: a data set never changes size
  // between them, so storage is only ever made anew for a new (larger) data set.
  auto year_vec = [years] { return runtime::Vec1<float>(years, 0.0f); };
  auto series_mat = [years, series] { return runtime::Mat<float>::raw(years, series); };
  segment_length_chronology = year_vec();
  tree_age_chronology = year_vec();
  iteration0_chronology = year_vec();
  previous_chronology = year_vec();
  work_a = year_vec();
  work_b = year_vec();
  work_c = year_vec();
  work_d = year_vec();
  // At least four columns, because mean_chronology resets columns 1..max(nser, 4) and the biweight
  // plot draws four curves from this matrix.
  weight_quartiles = runtime::Mat<float>::raw(years, std::max(series, 4));
  series_means = runtime::Vec1<float>(series, 0.0f);
  std_index_sd = runtime::Vec1<float>(series, 0.0f);
  // Column 1 receives the option standard_series actually used, after any fallback to 6.
  fit_option_record = runtime::Mat<int>(series, kMaxIterations + 1, 0);
  std_raw = series_mat();
  std_curves = series_mat();
  std_indices = series_mat();
  final_sf_raw = series_mat();
  final_sf_curves = series_mat();
  final_sf_index = series_mat();
  final_sf_indices = series_mat();
  convergence_record = runtime::Mat<float>(kMaxIterations, 4, 0.0f);
  iteration_differences = runtime::Mat<float>(years, kMaxIterations + 1, 0.0f);
}

// Made on first use and kept in the store, so later calls return the same curves until they are
// reset or the store is destroyed.
RegionalCurves& regional_curves(EngineStore& store) {
  if (!store.regional) store.regional = std::make_unique<RegionalCurves>();
  return *store.regional;
}

// Ends the program when the stretch has no years. The message speaks of single-series coverage
// because callers pass the span after the leading single-series years. Otherwise the mean and
// standard deviation come from mnsd over x(first..first+count-1).
void stretch_mean_sd(runtime::Span1<const float> x, int first, int count, const char* what,
                     float& mean, float& sd) {
  if (count < 1) {
    runtime::stop(std::string(" *** fellstrand: no years to take the mean of ") + what +
                      " over; every year of the data set is covered by a single series ***",
                  1);
  }
  mnsd(x.sub(first, count), count, mean, sd);
}

float stretch_mean(runtime::Span1<const float> x, int first, int count, const char* what) {
  float mean = 0.0f;
  float sd = 0.0f;
  stretch_mean_sd(x, first, count, what, mean, sd);
  return mean;
}

// Every weight quartile cell robsum may read starts as the missing value, so no weights from an
// earlier chronology remain. work_d is passed as scratch.
void mean_chronology(EngineRun& run, const runtime::Mat<float>& data, runtime::Span1<float> chron,
                     runtime::Span1<float> chron_scale, int mean_type) {
  runtime::Mat<float>& wq = run.store.weight_quartiles;
  for (int k = 1; k <= std::max(run.nser, 4); ++k) {
    for (int j = 1; j <= run.chron_years; ++j) wq(j, k) = kMissing;
  }
  robsum(data, wq, run.chron_years, run.nser, chron, chron_scale, run.store.work_d.view(),
         run.sample_depth, mean_type, run.mxy);
}

// Pads text with blanks to at least `last` characters, then replaces columns first..last (1-based)
// with the value in an integer field of that width. with_number("Iteration: ", 12, 14, 0) pads the
// 11 characters to 14 and writes 0 as format (i3) into the last three.
std::string with_number(std::string text, int first, int last, int value) {
  if (static_cast<int>(text.size()) < last) text.resize(static_cast<size_t>(last), ' ');
  std::string number = runtime::write_text("(i" + std::to_string(last - first + 1) + ")", value);
  text.replace(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1), number);
  return text;
}

// Only ASCII a-z are raised; the copy taken by value is changed, and the caller's text stays as it
// was.
void summary_in_capitals(std::string text) {
  for (char& ch : text) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  runtime::write_record(kSummaryUnit, text);
}

void both_lines(const std::string& text) {
  runtime::console::line(text);
  summary_in_capitals(text);
}

// Says each series' fallback at most once per standard pass, because set_up clears fallback_said
// at the start of each pass.
void report_curve_fallback(EngineRun& run, int i, int code, int n) {
  if (run.store.fallback_said(i) != 0) return;
  both_lines("");
  both_lines(" WARNING: series " + run.series_ids(i).trimmed() + " (" + std::to_string(n) +
             " values): curve option " + std::to_string(code) +
             " gives no curve; the horizontal line through the mean (option 6) is used.");
  // Marked once said: a series computed on a worker thread, which may not write, says it when
  // computed again in its turn.
  run.store.fallback_said(i) = 1;
}

// Joins runs of consecutive ascending values into ranges: {3, 4, 5, 9, 11, 12} gives "3-5, 9,
// 11-12", and an empty list gives an empty text.
std::string age_ranges(const std::vector<int>& ages) {
  std::string text;
  for (size_t k = 0; k < ages.size();) {
    size_t last = k;
    while (last + 1 < ages.size() && ages[last + 1] == ages[last] + 1) ++last;
    if (!text.empty()) text += ", ";
    text += std::to_string(ages[k]);
    if (last > k) text += "-" + std::to_string(ages[last]);
    k = last + 1;
  }
  return text;
}

// A series with pith offset 5 and rings 1901 to 1950 (n = 50) uses ages 6 to 55. oldest is the
// highest such age, so `used` has room for indices 0..oldest.
void warn_regional_curve_at_or_below_zero(EngineRun& run, runtime::Span1<const float> rc_fit) {
  // The ages some series has a ring at.
  int oldest = 0;
  for (int i = 1; i <= run.nser; ++i) {
    oldest =
        std::max(oldest, run.pith_offsets(i) + run.series_table(i, 2) - run.series_table(i, 1) + 1);
  }
  std::vector<bool> used(static_cast<size_t>(std::max(oldest, 0)) + 1, false);
  for (int i = 1; i <= run.nser; ++i) {
    int n = run.series_table(i, 2) - run.series_table(i, 1) + 1;
    for (int j = 1; j <= n; ++j) used[static_cast<size_t>(run.pith_offsets(i) + j)] = true;
  }
  std::vector<int> ages;
  // Ages beyond the fitted curve are not checked. The test !(value > 0) also catches a value that
  // is not a number.
  for (int a = 1; a <= std::min(oldest, rc_fit.size()); ++a) {
    if (used[static_cast<size_t>(a)] && !(rc_fit(a) > 0.0f)) ages.push_back(a);
  }
  if (ages.empty()) return;
  std::string list = age_ranges(ages);
  // The list text is the key, so the same set of ages is warned once; standard_pass clears the set
  // just before calling.
  if (!run.store.rc_warned_ages.insert(list).second) return;
  const std::string lines[] = {
      "", " WARNING: the regional curve is at or below 0 at biological ages " + list + ".",
      " Indices of the rings at those ages are set missing (-999.0) and not divided by it."};
  for (const std::string& text : lines) both_lines(text);
}

// Must run after to_calendar_rows, because row r is read as calendar year chron_first_year + r -
// 1. A year where every series is missing ends the program; during a regional-curve run the
// message names the likely cause.
void check_every_year_has_an_index(EngineRun& run) {
  std::vector<int> years;
  for (int r = 1; r <= run.chron_years; ++r) {
    bool any = false;
    for (int i = 1; i <= run.nser && !any; ++i) any = run.series_indices(r, i) != kMissing;
    if (!any) years.push_back(run.chron_first_year + r - 1);
  }
  if (years.empty()) return;
  runtime::stop(" *** fellstrand: no series has an index in the years " + age_ranges(years) +
                    (run.rcs_redo_flag != 0
                         ? ": the regional curve is at or below 0 at the biological ages of all "
                           "their rings. Choose another regional-curve fit. ***"
                         : " ***"),
                1);
}

namespace {

// A vector of n values all equal to v, for a reference line of a plot.
void fill_line(runtime::Span1<float> line, int n, float v) {
  for (int j = 1; j <= n; ++j) line(j) = v;
}

// Steps 1 to 10 of the set-up.
void set_up(EngineRun& run) {
  EngineStore& store = run.store;
  run.rbar_on = run.rbar_window != 0;
  // saved_option keeps the curve option as it was at the start of the pass. It chooses the file
  // set and the plot titles; option 0 marks indices taken straight from the raw values.
  run.saved_option = run.curve_option;
  // Row nser + 1 of the series table is read as the totals row: the first and last years of the
  // whole data set.
  run.chron_first_year = run.series_table(run.nser + 1, 1);
  run.chron_years = run.series_table(run.nser + 1, 2) - run.chron_first_year + 1;
  store.reserve(run.chron_years, run.nser);
  // Grown only when too short, then cleared, so fallback warnings can be said again in this pass.
  if (store.fallback_said.size() < run.nser) store.fallback_said = runtime::Vec1<int>(run.nser, 0);
  store.fallback_said.fill(0);
  if (run.rcs_redo_flag != 0) regional_curves(store).reset();

  // Mean segment length and mean approximate tree age of the series present in each year.
  for (int pass = 1; pass <= 2; ++pass) {
    for (int i = 1; i <= run.nser; ++i) {
      int f = run.series_table(i, 1);
      int l = run.series_table(i, 2);
      int n = l - f + 1;
      int r0 = f - run.chron_first_year;
      for (int j = 1; j <= n; ++j) {
        run.series_indices(r0 + j, i) = static_cast<float>(pass == 1 ? n : j);
      }
    }
    mean_chronology(
        run, run.series_indices,
        pass == 1 ? store.segment_length_chronology.view() : store.tree_age_chronology.view(),
        store.work_c.view(), 1);
  }

  // A zero line with pen width 0 serves as the reference, which per plot1 also makes the vertical
  // axis start at zero.
  fill_line(run.year_work2, run.chron_years, 0.0f);
  if (run.rcs_change_flag == 0 && run.retry_count == 0) {
    sfgraphics::plot1(store.segment_length_chronology.view(), store.tree_age_chronology.view(),
                      run.chron_years, run.chron_first_year, "Years", "Years",
                      "Mean Segment Length And Mean Tree Age", run.year_work2,
                      " Mean Segment Length", "Mean Approx Tree Age", 0);
  }

  // Files are opened in the first attempt only, and the index file only when a curve was fitted.
  // file_prefix ends as the name of the last file opened.
  if (run.retry_count == 0) {
    SeriesFile files[] = {SeriesFile::data, SeriesFile::curves, SeriesFile::index};
    int units[] = {kDataFileUnit, kCurvesFileUnit, kIndexFileUnit};
    for (int k = 0; k < 3; ++k) {
      if (files[k] == SeriesFile::index && run.saved_option == 0) continue;
      std::string name = runtime::file_name(
          run.prefix,
          series_file_suffix(SeriesPass::standard, files[k], run.residuals_flag, run.power_flag));
      open_series_file(units[k], name, run.header_lines(1));
      run.file_prefix = name;
    }
  }
}

void close_standard_files(EngineRun& run) {
  runtime::close_unit(kDataFileUnit);
  runtime::close_unit(kCurvesFileUnit);
  // Matches the opening rule in set_up: the index file exists only when saved_option is not 0.
  if (run.saved_option != 0) runtime::close_unit(kIndexFileUnit);
}

// Step 12 for series i: its curve, its indices and its store, in the work vectors raw and fit
// (of mxy values) and curve and index (of the data set's years).
void standard_series(EngineRun& run, int i, runtime::Span1<float> raw, runtime::Span1<float> fit,
                     runtime::Span1<float> curve, runtime::Span1<float> index) {
  EngineStore& store = run.store;
  int f = run.series_table(i, 1);
  int n = run.series_table(i, 2) - f + 1;
  for (int j = 1; j <= n; ++j) raw(j) = run.series_values(j, i);
  float sd = 0.0f;
  mnsd(raw, n, store.series_means(i), sd);
  int& option = store.fit_option_record(i, 1);
  // Option 0 is recorded as 6, the mean line, but index(j) below still takes the raw value when
  // curve_option is 0.
  option = run.curve_option == 0 ? 6 : run.curve_option;

  // curvefits evaluates the curve over the series' own n rings. When it falls back, the warning
  // names the code first asked for, because option already holds 6. Each curve value is floored at
  // the series' curve_floor.
  if (run.rcs_redo_flag == 0) {
    const int requested = option;
    if (curvefits(raw, fit, f, n, n, run.series_ids(i), option, run.friedman_alpha, run.mxy, MAXNUM,
                  run.spline_stiffness, run.spline_end_option)) {
      report_curve_fallback(run, i, requested, n);
    }
    for (int j = 1; j <= n; ++j) {
      curve(j) = std::max(fit(j), run.curve_floor(i));
    }
  } else {
    // In a regional-curve run the curve is the regional fit at the ring's biological age, pith
    // offset + ring number, copied into year_work2 by standard_pass.
    for (int j = 1; j <= n; ++j) curve(j) = run.year_work2(run.pith_offsets(i) + j);
  }
  if (run.curve_option == 0) {
    for (int j = 1; j <= n; ++j) index(j) = raw(j);
  } else if (run.rcs_redo_flag != 0) {
    // The regional curve may be at or below 0 at some ages. calind_positive sets those rings
    // missing instead of dividing by them, which matches the warning given in standard_pass.
    calind_positive(raw, curve, index, n, run.residuals_flag != 0 ? 2 : 1);
  } else {
    calind(raw, curve, index, n, run.residuals_flag != 0 ? 2 : 1, run.mxy);
  }
  // convergence_constant is subtracted only after the indices are computed, so the indices are
  // unchanged by it. Every store here is still indexed by ring number, not by calendar year.
  for (int j = 1; j <= n; ++j) {
    raw(j) -= run.convergence_constant;
    curve(j) -= run.convergence_constant;
    store.std_raw(j, i) = raw(j);
    store.std_curves(j, i) = curve(j);
    store.std_indices(j, i) = index(j);
    run.series_indices(j, i) = index(j);
  }
  // The spread of the standard indices is taken in the first attempt only and kept for retries.
  if (run.retry_count == 0) {
    float mean = 0.0f;
    mnsd(index, n, mean, store.std_index_sd(i));
  }
}

// Step 12 for series i, its files (in the first attempt only): the values, curve and indices as
// standard_series stored them.
void write_standard_series(EngineRun& run, int i) {
  // Retries write nothing; the values come from the store columns standard_series filled for
  // series i.
  if (run.retry_count != 0) return;
  EngineStore& store = run.store;
  int f = run.series_table(i, 1);
  int n = run.series_table(i, 2) - f + 1;
  const runtime::Text<8>& id = run.series_ids(i);
  write_series_file_series(kDataFileUnit, id, f, n, store.std_raw.col(i),
                           series_file_tag(SeriesPass::standard, SeriesFile::data));
  write_series_file_series(kCurvesFileUnit, id, f, n, store.std_curves.col(i),
                           series_file_tag(SeriesPass::standard, SeriesFile::curves));
  if (run.curve_option != 0) {
    write_series_file_series(kIndexFileUnit, id, f, n, store.std_indices.col(i),
                             series_file_tag(SeriesPass::standard, SeriesFile::index));
  }
}

// Step 12 for every series: computed on all threads, each into its own columns of the stores,
// and written to the files in series order.
void standard_every_series(EngineRun& run) {
  // Each worker slot gets its own four work vectors, sized like year_work1, year_work2, work_a and
  // work_b. Threads therefore share no scratch, and each series writes only column i of the
  // stores.
  const EngineStore& store = run.store;
  // Per thread: the work vectors of one series (raw, fit, curve, index).
  auto per_thread = work_vectors_per_thread<4>(
      {run.year_work1.size(), run.year_work2.size(), store.work_a.size(), store.work_b.size()});
  for_each_item(
      run.nser,
      [&](int i, int slot) {
        auto& [raw, fit, curve, index] = per_thread[static_cast<size_t>(slot)];
        standard_series(run, i, raw, fit, curve, index);
      },
      [&](int i) { write_standard_series(run, i); });
}

// Step 14: every series from series rows to calendar rows.
void to_calendar_rows(EngineRun& run) {
  // Shifts each series down by d rows, its first year's distance from the data set's first year.
  // The loop runs from the last ring back so no ring is overwritten before it is copied. A series
  // starting in 1903 in a data set from 1890 has d = 13: ring 1 goes to row 14, and rows 1..13
  // become missing.
  for (int i = 1; i <= run.nser; ++i) {
    int f = run.series_table(i, 1);
    int n = run.series_table(i, 2) - f + 1;
    int d = f - run.chron_first_year;
    if (d <= 0) continue;
    for (int j = n; j >= 1; --j) {
      run.series_indices(j + d, i) = run.series_indices(j, i);
      run.series_values(j + d, i) = run.series_values(j, i);
    }
    for (int j = 1; j <= d; ++j) {
      run.series_indices(j, i) = kMissing;
      run.series_values(j, i) = kMissing;
    }
  }
}

// Steps 19 to 21 (first attempt): the leading years of low sample depth and the stretches after
// them.
void leading_years(EngineRun& run) {
  // lead_single counts the leading years of depth 1 and lead_low those of depth 5 or less. A
  // lead_low covering every year falls back to lead_single. If fewer than 20 years remain after
  // lead_low, both use the single-series values: with 100 years, 3 of depth 1 and 85 of depth 5 or
  // less, span_low is 15, so lead_low becomes 3 and span_low 97.
  EngineStore& store = run.store;
  int years = run.chron_years;
  int lead_single = 0;
  while (lead_single < years && run.sample_depth(lead_single + 1) == 1) ++lead_single;
  int lead_low = 0;
  while (lead_low < years && run.sample_depth(lead_low + 1) <= 5) ++lead_low;
  if (lead_low == years) lead_low = lead_single;
  store.lead_single = lead_single;
  store.lead_low = lead_low;
  store.span_single = years - lead_single;
  store.span_low = years - lead_low;
  if (store.span_low < 20) {
    store.lead_low = store.lead_single;
    store.span_low = store.span_single;
  }
}

// Step 21 (every attempt, as the series means are): the series that covers the leading
// single-series years, and the mean its signal-free values are rescaled to.
void lead_series(EngineRun& run) {
  // The lead series is the first series in table order that starts in the data set's first year.
  // After to_calendar_rows its rows are still its ring numbers.
  EngineStore& store = run.store;
  store.lead_series = 0;
  if (store.lead_single < 1) {
    store.lead_series_span = run.chron_years;
    return;
  }
  for (int i = 1; i <= run.nser; ++i) {
    if (run.series_table(i, 1) == run.chron_first_year) {
      store.lead_series = i;
      break;
    }
  }
  int i = store.lead_series;
  if (i == 0) {
    // Depth 1 in the first year with no series starting then cannot arise from a series table
    // whose totals row is right; without a lead series nothing is held back.
    store.lead_series_span = run.chron_years;
    return;
  }
  int n = run.series_table(i, 2) - run.series_table(i, 1) + 1;
  // Its mean is replaced by the mean over the rings after the single-series years: lead_single 12
  // and 80 rings give rows 13..80. A series that ends within those years keeps the mean of all its
  // rings.
  store.lead_series_span = n - store.lead_single;
  float sd = 0.0f;
  if (store.lead_series_span >= 1) {
    mnsd(run.series_values.col(i, store.lead_single + 1), store.lead_series_span,
         store.series_means(i), sd);
  } else {
    store.lead_series_span = store.lead_single + 1;
    mnsd(run.series_values.col(i), n, store.series_means(i), sd);
  }
}

}  // namespace

// Returns false only when the regional-curve step asks for a change. Files opened in the first
// attempt are closed first, and sigfree then ends the run.
bool standard_pass(EngineRun& run) {
  EngineStore& store = run.store;
  set_up(run);
  int years = run.chron_years;

  if (run.rcs_redo_flag != 0) {
    RegionalCurves& rc = regional_curves(store);
    rcs_initial_curve(rc, run.nser, run.series_values, run.series_table, run.series_ids,
                      run.pith_offsets, run.pith_file_flag, run.curve_option, run.friedman_alpha,
                      run.rcs_window, run.spline_stiffness, run.rcs_change_flag);
    if (run.rcs_change_flag != 0) {
      if (run.retry_count == 0) close_standard_files(run);
      return false;
    }
    // The regional fit is copied by biological age up to the shorter of the two vectors, for
    // standard_series to read.
    for (int a = 1; a <= std::min(rc.rc_fit.size(), run.year_work2.size()); ++a) {
      run.year_work2(a) = rc.rc_fit(a);
    }
    run.store.rc_warned_ages.clear();
    warn_regional_curve_at_or_below_zero(run, rc.rc_fit.view());
  }

  standard_every_series(run);
  if (run.rcs_redo_flag != 0) {
    sfgraphics::plt2(run.series_indices.rows(), run.series_table.rows(), run.series_indices.all(),
                     run.nser, run.series_table.all(), kMissing);
  }
  if (run.retry_count == 0) close_standard_files(run);

  // The order matters: indices must be in calendar rows before the every-year check and the mean
  // chronology read them.
  to_calendar_rows(run);
  check_every_year_has_an_index(run);
  runtime::Span1<float> std_chron = run.std_chronology.col(1);
  // Column 1 gets the chronology and column 2 the scale robsum returns with it.
  mean_chronology(run, run.series_indices, std_chron, run.std_chronology.col(2), run.mean_option);
  if (run.retry_count == 0) {
    for (int c = 1; c <= 2; ++c) {
      for (int j = 1; j <= years; ++j) run.std_chronology_saved(j, c) = run.std_chronology(j, c);
    }
  }
  // Mean option 2 plots the biweight quartiles robsum left in weight_quartiles. The legend reads
  // "Iteration:" with 0 in the three-digit field, padded to 16 characters.
  if (run.mean_option == 2) {
    run.iteration = 0;
    if (run.retry_count == 0) {
      std::string legend = with_number("Iteration: ", 12, 14, 0);
      legend.resize(16, ' ');
      legend += "hh,med,hl,min biwgts";
      float no_reference = -999.9f;
      sfgraphics::spaghetti(
          store.weight_quartiles.all(), runtime::Span1<const float>(&no_reference, 1), years, 4,
          run.chron_first_year, "Years", "Biweights",
          run.saved_option == 0 ? "Biweights For Raw Data Chronology"
                                : "Biweights For Standard Chronology",
          legend, "", store.weight_quartiles.rows(), store.weight_quartiles.cols(), 1);
    }
  }

  // The whole-chronology mean is taken in the first attempt only, so retries shift by that same
  // value. A year at mean 0.97 and value -0.1 gives -0.07, which is set to 0.
  if (run.retry_count == 0)
    store.last_chronology_mean = stretch_mean(std_chron, 1, years, "the chronology");
  for (int j = 1; j <= years; ++j) {
    float v = std_chron(j) - store.last_chronology_mean + 1.0f;
    std_chron(j) = v < 0.0f ? 0.0f : v;
    run.rbar_results(j, 1) = std_chron(j);
    run.rbar_stats(j, 1) = static_cast<float>(run.sample_depth(j));
  }

  if (run.retry_count == 0) {
    leading_years(run);
    // In the first attempt the chronology is shifted again so that the years after the
    // single-series lead average 1. The result is saved as iteration 0.
    float m1 = stretch_mean(std_chron, store.lead_single + 1, store.span_single,
                            "the standard chronology");
    for (int j = 1; j <= years; ++j) {
      std_chron(j) = std_chron(j) - m1 + 1.0f;
      store.iteration0_chronology(j) = std_chron(j);
      run.iteration_chronologies(j, 1) = std_chron(j);
    }
  }
  lead_series(run);

  // In the first attempt m2 is 1 up to rounding, since nothing changed after the m1 shift. In
  // retries it is the only shift over this stretch. Negative values are set to 0 whatever
  // rescale_switch holds.
  float m2 =
      stretch_mean(std_chron, store.lead_single + 1, store.span_single, "the standard chronology");
  for (int j = 1; j <= years; ++j) {
    if (run.rescale_switch == 'y') std_chron(j) = std_chron(j) - m2 + 1.0f;
    if (std_chron(j) < 0.0f) std_chron(j) = 0.0f;
    store.previous_chronology(j) = std_chron(j);
    run.ssf_chronology(j, 1) = std_chron(j);
  }

  // The ones vector is both the second curve and the reference line, drawn with pen width 1.
  if (run.retry_count == 0) {
    runtime::Span1<float> ones = store.work_a.view();
    fill_line(ones, years, 1.0f);
    sfgraphics::plot1(std_chron, ones, years, run.chron_first_year, "Years", "Indices",
                      run.saved_option == 0 ? "Original Non-Variance Stabilized Raw Data Indices"
                                            : "Original Non-Variance Stabilized Standard Indices",
                      ones, "", "", 1);
  }

  // running_rbar_step returns the file prefix to keep and the number of accepted windows, which
  // decides whether stabilise_standard gets the chosen stabilisation option or none.
  if (run.rbar_on) {
    int segments = 0;
    run.file_prefix =
        running_rbar_step(RbarPass::standard, run.series_indices, run.rbar_results,
                          run.series_table, run.nser, run.rbar_table, run.rbar_stats,
                          run.rbar_window, run.curve_option, run.retry_count, run.prefix, segments);
    // Without an accepted window there is nothing to stabilise with: no spline stage either.
    int no_stabilisation = 0;
    if (segments == 0 && run.retry_count == 0) no_rbar_window_summary(run);
    stabilise_standard(run.rbar_results, run.stb_chronologies, std_chron, run.sample_depth, years,
                       run.chron_first_year, store.lead_single, store.span_single,
                       segments > 0 ? run.stabilization_option : no_stabilisation, run.curve_option,
                       run.retry_count, run.year_work2, run.year_iwork);
  }
  return true;
}

void sigfree(runtime::Mat<float>& series_values, runtime::Span1<float> year_work1,
             runtime::Span1<float> year_work2, runtime::Span1<int> year_iwork,
             float& friedman_alpha, runtime::Mat<float>& series_indices, int nser,
             runtime::Mat<float>& std_chronology, runtime::Mat<float>& std_chronology_saved,
             runtime::Mat<float>& ssf_chronology, runtime::Mat<float>& stb_chronologies,
             runtime::Span1<int> sample_depth, runtime::Mat<int>& series_table,
             runtime::Span1<const runtime::Text<8>> series_ids, int& curve_option, int mean_option,
             char refit_switch, char sf_rescale_switch, char diff_smooth_switch,
             float convergence_threshold, int mxy, int /*MAXNUM*/,
             runtime::Span1<const runtime::Text<100>> header_lines,
             runtime::Mat<float>& rbar_results, runtime::Mat<float>& rbar_table,
             runtime::Mat<float>& rbar_stats, int rbar_window, int& stabilization_option,
             const runtime::Text<50>& data_file_name, runtime::Text<80>& file_prefix,
             int rcs_redo_flag, runtime::Span1<const int> pith_offsets, int& rcs_window,
             int& rcs_change_flag, char rescale_switch, char median_switch,
             runtime::Span1<const float> curve_floor, int pith_file_flag, int& retry_count,
             char tweaks_answer, int residuals_flag, int power_flag, float convergence_constant,
             runtime::Mat<float>& iteration_chronologies, int& iteration, int spline_stiffness,
             int spline_end_option, EngineStore& store) {
  // Ends the program before any work when there are more series than MAXNUM.
  if (nser > MAXNUM) {
    runtime::stop(" *** fellstrand: more series than the engine can hold (3001) ***", 1);
  }
  // Aggregate initialisation: the values must follow EngineRun's member order, and the trailing
  // four values and the file prefix fill its remaining members.
  EngineRun run{series_values,
                year_work1,
                year_work2,
                year_iwork,
                friedman_alpha,
                series_indices,
                nser,
                std_chronology,
                std_chronology_saved,
                ssf_chronology,
                stb_chronologies,
                sample_depth,
                series_table,
                series_ids,
                curve_option,
                mean_option,
                refit_switch,
                sf_rescale_switch,
                diff_smooth_switch,
                convergence_threshold,
                mxy,
                header_lines,
                rbar_results,
                rbar_table,
                rbar_stats,
                rbar_window,
                stabilization_option,
                file_prefix,
                rcs_redo_flag,
                pith_offsets,
                rcs_window,
                rcs_change_flag,
                rescale_switch,
                median_switch,
                curve_floor,
                pith_file_flag,
                retry_count,
                tweaks_answer,
                residuals_flag,
                power_flag,
                convergence_constant,
                iteration_chronologies,
                iteration,
                spline_stiffness,
                spline_end_option,
                store,
                false,
                0,
                0,
                0,
                fellstrand_file_prefix(data_file_name.view())};
  // finish_run is reached only when the standard pass and the iterations both return true.
  if (!standard_pass(run)) return;
  if (!signal_free_iterations(run)) return;
  finish_run(run);
}

}  // namespace sigfree
