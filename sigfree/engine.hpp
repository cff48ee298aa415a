// The signal-free engine of fellstrand: one call builds the standard chronology of the prepared
// data set and then the signal-free chronology by iterated refits, up to convergence, the
// iteration limit, or a request to the driver to run again with a constant added to the data.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace sigfree {

struct RegionalCurves;

// The unit on which the driver keeps the summary output file open for the whole run; the engine
// appends its convergence report and messages to it.
constexpr int kSummaryUnit = 12;

// Units of the engine's three series files of one pass (data, curves, indices). The standard
// files are closed before the signal-free files are opened, so both passes share them.
constexpr int kDataFileUnit = 41;
constexpr int kCurvesFileUnit = 42;
constexpr int kIndexFileUnit = 43;

// Highest signal-free iteration of one attempt.
constexpr int kMaxIterations = 100;

// How the iterations of the attempt that finishes a run ended: the criterion fell to the
// threshold, the iteration limit was reached, or the criterion rose again after the last retry.
enum class RunOutcome { converged, iteration_limit, not_converged };

// The engine's own storage. It lives as long as the run (the driver owns one and hands the same
// one to every call of `sigfree`), so that the values of a run's first attempt (retry_count 0)
// serve its retries: the spread of each series' standard indices, the leading-year counts, the
// iteration-0 chronology and the chronology mean of the last iteration. Its arrays are sized to
// the data set on the first call that needs them (years x series), so a small data set runs in
// little memory; nothing is allocated per iteration.
struct EngineStore {
  // Per year: mean segment length and mean approximate tree age of the series present.
  runtime::Vec1<float> segment_length_chronology;
  runtime::Vec1<float> tree_age_chronology;
  // Per-year biweight weight summary of the last mean chronology (first four columns).
  runtime::Mat<float> weight_quartiles;
  // Per series: mean of its measurements (for the lead series, of its rings after the leading
  // single-series years).
  runtime::Vec1<float> series_means;
  // Fit option each series ended with in iteration k, in column k + 1 (column 1 = standard pass).
  runtime::Mat<int> fit_option_record;
  // Standard pass on series rows, without the convergence constant: measurements, curves, indices.
  runtime::Mat<float> std_raw;
  runtime::Mat<float> std_curves;
  runtime::Mat<float> std_indices;
  // Per series: standard deviation of its standard indices (first attempt).
  runtime::Vec1<float> std_index_sd;
  // Mean over all years of the chronology as the mean-chronology routine last returned it.
  float last_chronology_mean = 0.0f;
  // Leading-year counts (first attempt): years of depth 1 and of depth 5 or less from the start,
  // the years after them, and the one series that covers the leading single-series years.
  int lead_single = 0;
  int lead_low = 0;
  int span_single = 0;
  int span_low = 0;
  int lead_series = 0;
  int lead_series_span = 0;
  // The normalised standard chronology of the first attempt, and the chronology the current
  // iteration started from.
  runtime::Vec1<float> iteration0_chronology;
  runtime::Vec1<float> previous_chronology;
  // Last iteration on series rows, without the convergence constant: signal-free series, curves,
  // indices.
  runtime::Mat<float> final_sf_raw;
  runtime::Mat<float> final_sf_curves;
  runtime::Mat<float> final_sf_index;
  // Last iteration's indices after the spread adjustment, on calendar rows.
  runtime::Mat<float> final_sf_indices;
  // Per iteration k (row k): unweighted mean, unweighted median, weighted mean, weighted median.
  runtime::Mat<float> convergence_record;
  float best_statistics[4] = {9999.0f, 9999.0f, 9999.0f, 9999.0f};
  float criterion = 0.0f;
  float previous_criterion = 0.0f;
  // Column k: previous minus new chronology of iteration k; reused by the closing plots.
  runtime::Mat<float> iteration_differences;
  // retry_count as it stood when the iterations ended, and how they ended.
  int saved_retry_count = 0;
  RunOutcome outcome = RunOutcome::converged;
  // Per series: 1 once the attempt has said that its curve option gave no curve and the mean
  // line stood in (said once per series and attempt, not in every iteration).
  runtime::Vec1<int> fallback_said;
  // The lists of biological ages the attempt has named in its warnings about a regional curve at
  // or below 0, so that a curve that stays so is not warned about again in every iteration.
  std::set<std::string> rc_warned_ages;
  // The regional curves of the run (made on the first run that uses the regional curve).
  std::unique_ptr<RegionalCurves> regional;
  // Work vectors of one year or one series.
  runtime::Vec1<float> work_a;
  runtime::Vec1<float> work_b;
  runtime::Vec1<float> work_c;
  runtime::Vec1<float> work_d;

  EngineStore();
  ~EngineStore();
  EngineStore(EngineStore&&) noexcept;
  EngineStore& operator=(EngineStore&&) noexcept;

  // Sizes the arrays for chron_years years and nser series (keeps them when large enough).
  void reserve(int chron_years, int nser);
};

// Builds the standard and signal-free chronologies of one attempt (see the argument list in the
// order the driver passes it). Series and chronology arrays are 1-based with row 1 the series'
// first ring (series rows) or the data set's first year (calendar rows); -999.0 marks a missing
// value. On return retry_count is 0 (finished), 1 to 10 (run again with the next constant) or
// 11 (gave up); rcs_change_flag 1 asks for the regional-curve menu and a new attempt.
// `store` is the engine's own storage, kept by the driver from one call to the next.
void sigfree(runtime::Mat<float>& series_values, runtime::Span1<float> year_work1,
             runtime::Span1<float> year_work2, runtime::Span1<int> year_iwork,
             float& friedman_alpha, runtime::Mat<float>& series_indices, int nser,
             runtime::Mat<float>& std_chronology, runtime::Mat<float>& std_chronology_saved,
             runtime::Mat<float>& ssf_chronology, runtime::Mat<float>& stb_chronologies,
             runtime::Span1<int> sample_depth, runtime::Mat<int>& series_table,
             runtime::Span1<const runtime::Text<8>> series_ids, int& curve_option, int mean_option,
             char refit_switch, char sf_rescale_switch, char diff_smooth_switch,
             float convergence_threshold, int mxy, int MAXNUM,
             runtime::Span1<const runtime::Text<100>> header_lines,
             runtime::Mat<float>& rbar_results, runtime::Mat<float>& rbar_table,
             runtime::Mat<float>& rbar_stats, int rbar_window, int& stabilization_option,
             const runtime::Text<50>& data_file_name, runtime::Text<80>& file_prefix,
             int rcs_redo_flag, runtime::Span1<const int> pith_offsets, int& rcs_window,
             int& rcs_change_flag, char rescale_switch, char median_switch,
             runtime::Span1<const float> curve_floor, int pith_file_flag, int& retry_count,
             char tweaks_answer, int residuals_flag, int power_flag, float convergence_constant,
             runtime::Mat<float>& iteration_chronologies, int& iteration, int spline_stiffness,
             int spline_end_option, EngineStore& store);

}  // namespace sigfree
