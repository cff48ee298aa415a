// One call of the signal-free engine seen from inside: the arguments of `sigfree` gathered by
// reference with the values its set-up derives, and the three stretches of the call (set-up and
// standard pass, the iterations, the finishing steps) that work on them.
#pragma once

#include <string>
#include <vector>

#include "runtime/array.hpp"
#include "runtime/text.hpp"
#include "sigfree/engine.hpp"
#include "sigfree/regional_curve.hpp"

namespace sigfree {

struct EngineRun {
  runtime::Mat<float>& series_values;
  runtime::Span1<float> year_work1;
  runtime::Span1<float> year_work2;
  runtime::Span1<int> year_iwork;
  float& friedman_alpha;
  runtime::Mat<float>& series_indices;
  int nser;
  runtime::Mat<float>& std_chronology;
  runtime::Mat<float>& std_chronology_saved;
  runtime::Mat<float>& ssf_chronology;
  runtime::Mat<float>& stb_chronologies;
  runtime::Span1<int> sample_depth;
  runtime::Mat<int>& series_table;
  runtime::Span1<const runtime::Text<8>> series_ids;
  int& curve_option;
  int mean_option;
  char refit_switch;
  char sf_rescale_switch;
  char diff_smooth_switch;
  float convergence_threshold;
  int mxy;
  runtime::Span1<const runtime::Text<100>> header_lines;
  runtime::Mat<float>& rbar_results;
  runtime::Mat<float>& rbar_table;
  runtime::Mat<float>& rbar_stats;
  int rbar_window;
  int& stabilization_option;
  runtime::Text<80>& file_prefix;
  int rcs_redo_flag;
  runtime::Span1<const int> pith_offsets;
  int& rcs_window;
  int& rcs_change_flag;
  char rescale_switch;
  char median_switch;
  runtime::Span1<const float> curve_floor;
  int pith_file_flag;
  int& retry_count;
  char tweaks_answer;
  int residuals_flag;
  int power_flag;
  float convergence_constant;
  runtime::Mat<float>& iteration_chronologies;
  int& iteration;
  int spline_stiffness;
  int spline_end_option;
  EngineStore& store;

  // Derived by the set-up.
  bool rbar_on = false;
  int saved_option = 0;  // the curve option code as the engine received it
  int chron_first_year = 0;
  int chron_years = 0;
  std::string prefix;  // the data file name up to its first "."
};

// The regional-curve store of the run lives in the engine's storage.
RegionalCurves& regional_curves(EngineStore& store);

// Set-up and standard pass, up to the start of the iterations. False when the user asked for a
// different regional-curve detrending (the engine then returns at once).
bool standard_pass(EngineRun& run);
// The signal-free iterations up to convergence, the iteration limit or a retry request. False
// when the engine is to return to the driver for a retry.
bool signal_free_iterations(EngineRun& run);
// The outcome line (and the advice after the iteration limit) on the console and, in capitals,
// in the summary output file.
void report_outcome(EngineRun& run);
// Final chronology, outcome report, final scaling, stabilisation and closing plots.
void finish_run(EngineRun& run);
// In the summary output file, in capitals after an empty line: why no running RBAR window was
// accepted and that the chronology is not stabilised (the console shows the same from the
// running RBAR step).
void no_rbar_window_summary(const EngineRun& run);

// Mean and standard deviation of x over rows first..first+count-1; stops the program with a
// message naming `what` when the stretch is empty.
void stretch_mean_sd(runtime::Span1<const float> x, int first, int count, const char* what,
                     float& mean, float& sd);
// The same, mean only.
float stretch_mean(runtime::Span1<const float> x, int first, int count, const char* what);

// Presets the weight summary and builds the mean chronology of data into location and scale.
void mean_chronology(EngineRun& run, const runtime::Mat<float>& data, runtime::Span1<float> chron,
                     runtime::Span1<float> chron_scale, int mean_type);

// Writes text in capitals to the summary output file.
void summary_in_capitals(std::string text);

// Writes text on the console and, in capitals, to the summary output file.
void both_lines(const std::string& text);

// Says on the console and in the summary output file (once per series and attempt) that the
// curve option `code` gave series i of n values no curve and the mean line stood in.
void report_curve_fallback(EngineRun& run, int i, int code, int n);

// Stops the run with a message naming them when some years of the data set are left without
// any series' index (the regional curve at or below 0 at every ring of those years): the mean
// chronology is not defined there.
void check_every_year_has_an_index(EngineRun& run);

// Ages or years as a list of ranges: 3, 4, 5, 9 gives "3-5, 9".
std::string age_ranges(const std::vector<int>& ages);
// Warns on the console and in the summary output file, naming the biological ages of the data
// set at which the regional curve rc_fit is at or below 0 (each list of ages once per attempt):
// the indices of the rings at those ages are missing (see calind_positive).
void warn_regional_curve_at_or_below_zero(EngineRun& run, runtime::Span1<const float> rc_fit);

// A text with an integer written into positions first..last (right-aligned).
std::string with_number(std::string text, int first, int last, int value);

}  // namespace sigfree
