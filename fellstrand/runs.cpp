/*
 * Drives the signal-free engine over the prepared series and writes the chronologies it yields.
 * engine_runs rebuilds the measurements from the untouched copy on each pass, power-transforms
 * them when asked, and calls the engine. It repeats on retries with a larger constant, or after
 * the settings are reopened for the regional curve; the curve option as chosen is kept in
 * EngineResults. final_chronologies then restores the standard chronology and its span.
 * write_column_chronology writes the table and packs the well-replicated years into series_values,
 * and write_spectra must follow it to use that count and those rows; write_tucson_chronology
 * writes the four Tucson blocks.
 */
#include "fellstrand/runs.hpp"

#include <cmath>
#include <string>
#include <string_view>

#include "fellstrand/power_transform.hpp"
#include "fellstrand/result_files.hpp"
#include "fellstrand/tucson.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "sfgraphics/spectra_plot.hpp"
#include "sigfree/engine.hpp"
#include "sigfree/series_files.hpp"
#include "toolkit/spectrum.hpp"

namespace fellstrand {

using runtime::kConsoleOut;
using sigfree::kMissing;
using sigfree::MAXNUM;
using sigfree::mxy;

namespace {

// Rows of the spectrum table.
constexpr int kSpectrumRows = 3001;
// Sample depth from which a year enters the spectra.
constexpr float kSpectrumDepth = 5.0f;
// The constant added to all measurements per retry.
constexpr float kConstantStep = 0.1f;
// The lower bound of every fitted curve value before a run.
constexpr float kCurveFloor = 0.02f;

// Rebuilds the measurements of every series from the prepared copy plus the constant, on series
// rows; the rows the engine's calendar shift may have filled after them become missing again.
void rebuild(RunStorage& run, EngineResults& results) {
  // Row nser + 1 of the table holds the chronology's first and last year, so each series column is
  // cleared to the chronology's full length.
  const int chron_years = run.series_table(run.nser + 1, 2) - run.series_table(run.nser + 1, 1) + 1;
  for (int i = 1; i <= run.nser; ++i) {
    // A series with first year 1900 and last year 1949 fills rows 1..50.
    const int n = run.series_table(i, 2) - run.series_table(i, 1) + 1;
    for (int r = 1; r <= n; ++r) {
      // Starting from the copy keeps a pass from adding its constant or power transform on top of
      // the last pass's. At retry 2, a value of 1.35 becomes 1.55.
      run.series_values(r, i) = run.original_values(r, i) + results.convergence_constant;
    }
    for (int r = n + 1; r <= chron_years; ++r) run.series_values(r, i) = kMissing;
    // Each pass starts with the floor at 0.02 for every series, whatever the previous pass left.
    results.curve_floor(i) = kCurveFloor;
  }
}

void report_constant(const RunStorage& run, const EngineResults& results) {
  const char* const text = "CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE(?): ";
  // The leading slash puts an empty line before the first report only; each retry prints one line
  // under it.
  const char* const format = run.retry_count == 0 ? "(/,1x,a,t63,f8.3)" : "(1x,a,t63,f8.3)";
  runtime::write(kConsoleOut, format, text, results.convergence_constant);
  runtime::write(kSummaryUnit, format, text, results.convergence_constant);
  if (run.power_flag != 0) {
    runtime::write(kSummaryUnit, "(1x,a,t63,f8.3)",
                   "THE MEAN ADAPTIVE POWER TRANSFORM POWER APPLIED IS: ", results.mean_power);
  }
  if (run.retry_count == 0) runtime::write(kConsoleOut, "(/,1x,a)", "OKAY, LET US BEGIN:");
}

}  // namespace

// Every year table gets mxy rows here, along with its fixed column count (101 for
// iteration_chronologies), and every series' curve floor starts at 0.02.
EngineResults::EngineResults()
    : std_chronology(mxy, 2, 0.0f),
      std_chronology_saved(mxy, 2, 0.0f),
      ssf_chronology(mxy, 2, 0.0f),
      stb_chronologies(mxy, 2, 0.0f),
      sample_depth(mxy, 0),
      rbar_results(mxy, 3, 0.0f),
      rbar_table(mxy, 7, 0.0f),
      rbar_stats(mxy, 5, 0.0f),
      iteration_chronologies(mxy, 101, 0.0f),
      curve_floor(MAXNUM, kCurveFloor) {}

void engine_runs(RunStorage& run, EngineSettings& s, EngineResults& results) {
  for (;;) {
    // Retry 0 adds nothing, retry 3 adds 0.3, and retry 10 adds the most, 1.0.
    results.convergence_constant = static_cast<float>(run.retry_count) * kConstantStep;
    rebuild(run, results);
    // slpt1 transforms series_values in place, which is why the rebuild must come first; its plot
    // appears on the first pass only.
    if (run.power_flag != 0) {
      if (run.retry_count == 0) {
        runtime::write(kSummaryUnit, "(/,1x,a)",
                       "THE SERIES HAVE HAD ADAPTIVE POWER TRANSFORMATIONS APPLIED");
      }
      slpt1(mxy, MAXNUM, run.series_values, run.series_table, run.nser, results.mean_power,
            run.retry_count);
    }
    report_constant(run, results);
    // Before each call, retries included, column 3 of every series is set back to column 2, the
    // last year.
    for (int i = 1; i <= run.nser; ++i) run.series_table(i, 3) = run.series_table(i, 2);
    // Taken before the engine runs: retries and the chronology writers go by this value.
    results.saved_curve_option = s.curve_option;

    sigfree::sigfree(run.series_values, run.year_work1, run.year_work2, run.year_iwork,
                     s.friedman_alpha, run.series_indices, run.nser, results.std_chronology,
                     results.std_chronology_saved, results.ssf_chronology, results.stb_chronologies,
                     results.sample_depth, run.series_table, run.series_ids.view(), s.curve_option,
                     s.mean_option, s.refit_switch, s.sf_rescale_switch, s.diff_smooth_switch,
                     s.convergence_threshold, mxy, MAXNUM, run.header_lines.view(),
                     results.rbar_results, results.rbar_table, results.rbar_stats, s.rbar_window,
                     s.stabilization_option, run.data_file_name, run.file_prefix, s.rcs_redo_flag,
                     s.pith_offsets.view(), s.rcs_window, results.rcs_change_flag, s.rescale_switch,
                     s.median_switch, results.curve_floor.view(), s.pith_file_flag, run.retry_count,
                     s.tweaks_answer, run.residuals_flag, run.power_flag,
                     results.convergence_constant, results.iteration_chronologies,
                     results.iteration, s.spline_stiffness, s.spline_end_option, results.store);

    // The engine asked for the regional curve. Setting the retry count back to 0 brings the
    // constant back to 0 and the first-pass output back, and the dialogue opens again with option
    // -2.
    if (results.rcs_change_flag != 0) {
      run.retry_count = 0;
      s.curve_option = -2;
      settings_dialogue(s, run, true);
      // Starting the dialogue over and leaving the regional curve answers the request: a run
      // without the regional curve cannot take it back, so it must not bring the menu back.
      if (s.rcs_redo_flag == 0) results.rcs_change_flag = 0;
      continue;
    }
    // The loop repeats only while the engine leaves the count between 1 and 10. A count of 0 or
    // above 10 ends the runs with the last pass's results.
    if (run.retry_count >= 1 && run.retry_count <= 10) {
      // The engine rewrites the option during a run (0 becomes 6 for the iterations, a failed
      // regional-curve fit falls back to a line); a retry repeats the run as it was chosen.
      s.curve_option = results.saved_curve_option;
      continue;
    }
    return;
  }
}

void final_chronologies(RunStorage& run, EngineSettings& s, EngineResults& results) {
  // The writers below take the option as it was chosen, not as the engine left it.
  s.curve_option = results.saved_curve_option;
  run.chron_first_year = run.series_table(run.nser + 1, 1);
  run.chron_last_year = run.series_table(run.nser + 1, 2);
  run.chron_years = run.chron_last_year - run.chron_first_year + 1;
  // Both columns, the chronology and the column the table shows as Sig, come from the saved copy
  // over the chronology's years.
  for (int c = 1; c <= 2; ++c) {
    for (int r = 1; r <= run.chron_years; ++r) {
      results.std_chronology(r, c) = results.std_chronology_saved(r, c);
    }
  }
}

int write_column_chronology(RunStorage& run, EngineResults& results) {
  runtime::create_file(kColumnChronologyUnit, column_chronology_file_name(run.data_file_name));
  runtime::write_record(
      kColumnChronologyUnit,
      results.saved_curve_option == 0
          ? "  Year  SSize  RawCrn  AdjCrn  RawSig  AdjSig  RawSee  AdjSee  RawStb  AdjStb"
          : "  Year  SSize  StdCrn  SsfCrn  StdSig  SsfSig  StdSee  SsfSee  StdStb  SsfStb");
  // n counts the years packed below. Years under depth 5 are skipped, so the packed rows are
  // contiguous even where the years are not.
  int n = 0;
  for (int r = 1; r <= run.chron_years; ++r) {
    const float depth = static_cast<float>(results.sample_depth(r));
    // A year without series has no standard error: it gets the missing value.
    const float std_error =
        depth > 0.0f ? results.std_chronology(r, 2) / std::sqrt(depth) : kMissing;
    const float ssf_error =
        depth > 0.0f ? results.ssf_chronology(r, 2) / std::sqrt(depth) : kMissing;
    runtime::write(kColumnChronologyUnit, "(i6,i6,1x,8f8.3)", run.chron_first_year + r - 1,
                   results.sample_depth(r), results.std_chronology(r, 1),
                   results.ssf_chronology(r, 1), results.std_chronology(r, 2),
                   results.ssf_chronology(r, 2), std_error, ssf_error,
                   results.stb_chronologies(r, 1), results.stb_chronologies(r, 2));
    if (depth >= kSpectrumDepth) {
      ++n;
      // This writes over the first two series' measurements. write_spectra reads rows 1..n of both
      // columns, so it must come after this call and before anything rebuilds the series.
      run.series_values(n, 1) = results.stb_chronologies(r, 1);
      run.series_values(n, 2) = results.stb_chronologies(r, 2);
    }
  }
  runtime::close_unit(kColumnChronologyUnit);
  return n;
}

void write_tucson_chronology(RunStorage& run, EngineResults& results) {
  runtime::create_file(kTucsonChronologyUnit, tucson_chronology_file_name(run.data_file_name));
  runtime::Text<8> title = chronology_title(run.data_file_name.view());
  // Option 0 names the blocks raw and adjusted; any other option names them standard and
  // signal-free.
  const bool raw = results.saved_curve_option == 0;
  const char* const tags[4] = {raw ? "rawcrn" : "stdcrn", raw ? "adjcrn" : "ssfcrn",
                               raw ? "rawstb" : "stdstb", raw ? "adjstb" : "ssfstb"};
  runtime::Span1<float> columns[4] = {results.std_chronology.col(1), results.ssf_chronology.col(1),
                                      results.stb_chronologies.col(1),
                                      results.stb_chronologies.col(2)};
  runtime::Text<8> no_title;
  for (int block = 0; block < 4; ++block) {
    run.header_lines(2).set(83, 88, tags[block]);
    run.header_lines(3).set(83, 88, tags[block]);
    for (int k = 1; k <= 3; ++k) {
      runtime::write_record(kTucsonChronologyUnit, run.header_lines(k).view());
    }
    // Passed as copies, so the run's own span is kept whatever trrw does with them.
    int first_year = run.chron_first_year;
    int years = run.chron_years;
    int status = 0;
    const std::string tag(run.header_lines(3).sub(83, 88));
    trrw(title, first_year, years, columns[block], results.sample_depth, status,
         kTucsonChronologyUnit, 0, "iw", no_title, tag, mxy, run.header_lines);
  }
  runtime::close_unit(kTucsonChronologyUnit);
}

void write_spectra(RunStorage& run, EngineResults& results, int n) {
  const std::string name = spectra_file_name(run.data_file_name);
  // A chronology of 300 packed years gets 100 lags and 101 frequencies; one of 1200 gets 240 lags.
  const int lags = n >= 1001 ? n / 5 : n / 3;
  const bool raw = results.saved_curve_option == 0;

  runtime::Mat<float> table(kSpectrumRows, 3, 0.0f);
  runtime::Vec1<int> options(6, 0);
  options(1) = 0;
  options(2) = n;
  options(3) = 1;
  options(4) = lags;
  runtime::Vec1<float> parameters(2, 0.0f);
  parameters(1) = 1.0f;
  runtime::Vec1<float> stats(2, 0.0f);
  // Sized at least 1, so that n below 3 (no lags) still gives arrays with a row.
  runtime::Vec1<float> acov(lags > 0 ? lags : 1, 0.0f);
  runtime::Vec1<float> freq(lags + 1 > 0 ? lags + 1 : 1, 0.0f);
  runtime::Vec1<float> power(lags + 1 > 0 ? lags + 1 : 1, 0.0f);
  runtime::Span1<float> none;
  int low_count = 0;
  int ier = toolkit::spec_code::ok;
  // The two columns are the stabilized chronologies packed by write_column_chronology. A failure
  // on either one stops both plots and the table rows.
  for (int k = 1; k <= 2 && ier == toolkit::spec_code::ok; ++k) {
    for (int t = 1; t <= n; ++t) run.year_work1(t) = run.series_values(t, k);
    toolkit::ftfreq(run.year_work1, options, parameters, stats, acov, freq, power, none, none, none,
                    none, none, ier);
    if (ier != toolkit::spec_code::ok) break;
    low_count = 0;
    for (int j = 1; j <= lags + 1; ++j) {
      table(j, 1) = freq(j);
      table(j, k + 1) = power(j);
      // Frequencies up to 0.1 are counted for the >10Yr plot; the count from the last pass is the
      // one kept.
      if (freq(j) <= 0.1f) ++low_count;
    }
  }

  if (ier == toolkit::spec_code::ok) {
    sfgraphics::plt6(kSpectrumRows, kSpectrumRows, 3, lags + 1, table.all(),
                     raw ? "RAW Power Spectrum" : "STD Power Spectrum",
                     raw ? "ADJ Power Spectrum" : "SSF Power Spectrum");
    // The second plot takes the first low_count rows of the same table.
    sfgraphics::plt6(kSpectrumRows, kSpectrumRows, 3, low_count, table.all(),
                     raw ? "RAW >10Yr Spectrum" : "STD >10Yr Spectrum",
                     raw ? "ADJ >10Yr Spectrum" : "SSF >10Yr Spectrum");
  } else {
    // Too few years of sample depth 5 or more for a spectrum: the file keeps its header only.
    runtime::write(kConsoleOut, "(/,1x,a,i5,a)", "Only ", n,
                   " years have a sample depth of 5 or more: no spectra computed.");
  }

  // The file is created even when no spectrum was computed, so the recorded spectra file exists
  // after every run.
  runtime::create_file(kSpectraUnit, name);
  runtime::write_record(kSpectraUnit, raw ? " FREQUENCY   POWER_RAW_CRN   POWER_ADJ_CRN"
                                          : " FREQUENCY   POWER_STD_CRN   POWER_SSF_CRN");
  if (ier == toolkit::spec_code::ok) {
    for (int r = 1; r <= lags + 1; ++r) {
      runtime::write(kSpectraUnit, "(f9.5,f14.5,f16.5)", table(r, 1), table(r, 2), table(r, 3));
    }
  }
  runtime::close_unit(kSpectraUnit);
}

}  // namespace fellstrand
