#include "standardize/rcs.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "chronology/mean_chronology.hpp"
#include "graphics/all_series_plot.hpp"
#include "graphics/year_plot.hpp"
#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "standardize/curve_dialogue.hpp"
#include "standardize/curve_options.hpp"
#include "standardize/curve_report.hpp"
#include "standardize/rcs_files.hpp"
#include "standardize/rcs_offsets.hpp"
#include "standardize/series_stats.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/data_set_files.hpp"
#include "toolkit/decadal_means.hpp"
#include "toolkit/statistics.hpp"
#include "toolkit/text_routines.hpp"

namespace standardize {

namespace {

namespace console = runtime::console;
using toolkit::tsi1;
namespace col = toolkit::col;
namespace chron_col = toolkit::chron;

// The code of regional curve standardization, kept in params(7) of every regional curve.
constexpr float kRcsCode = -2.0f;
constexpr float kNoStartCurve = -999.0f;
constexpr int kDefaultStiffness = 10;

int general_output() { return toolkit::logunits(3); }

// A dialogue line from column 2.
void say(std::string_view text) { console::line(" " + std::string(text)); }
bool is_spline_code(int code) { return code > 9 || code < -9; }

void option_list() {
  console::line();
  say("you can change the current curve fit with any one of the following options:");
  console::line();
  list_curve_options();
}

// The codes the change dialogue takes.
bool offered_code(int code) {
  return (code >= -6 && code <= -3) || (code >= 1 && code <= 8) || is_spline_code(code);
}

// The new curve option, asked until an offered code comes; "h" shows the list again.
int ask_new_option() {
  int code = 0;
  option_list();
  for (;;) {
    console::line();
    const std::string answer = console::ask(prompt("enter new option (h for help)"));
    if (console::read_free_integer(answer, code) && offered_code(code)) return code;
    option_list();
    if (runtime::same_letter(runtime::first_char(answer), 'h')) {
      console::not_an_answer();
    } else {
      console::answer_refused();
    }
  }
}

// The starting stiffness of an age-dependent spline; it is kept in icom(35) for the rest of the
// run.
int ask_stiffness() {
  int stiffness = kDefaultStiffness;
  ask_block({"", prompt("Age-dependent spline starting stiffness"),
             prompt("is needed. Must be .ge. 5. Hit <RET> for")},
            prompt("a default of 10 years or enter you own."), [&](const std::string& answer) {
              const std::string text = answer.substr(0, 6);
              const char first = runtime::first_char(text);
              if (first == '/') runtime::end_data_set("", "left at the stiffness question", 0);
              if (first == ' ') {
                stiffness = kDefaultStiffness;
                return true;
              }
              if (!console::answer_fits(answer, 6)) return false;
              int value = 0;
              if (!console::read_free_integer(text, value) || value < 5) return false;
              stiffness = value;
              return true;
            });
  toolkit::icom(35) = stiffness;
  return stiffness;
}

void say_negative(int age, float value) {
  console::line();
  say("*** rcs growth curve goes negative! ***");
  console::line(runtime::write_text("(1x,'year: ',i6,2x,f7.3)", age, value));
  console::pause(" hit <ret> to display the dirty dog!");
}

void report_heading(int robust) {
  const int unit = general_output();
  write_curve_legend(unit, robust, CurveReport::regional_curve);
  runtime::write_record(unit, "");
  runtime::write(unit, "(t2,a)",
                 "series   ident     option       a           b           c           d         p");
}

void report_row(int code, int param, runtime::Span1<const float> params) {
  const int unit = general_output();
  const char* text = nullptr;
  if (code == -3) text = "median smoothed rcs curve and window width";
  if (code == -4) text = "lowess smoothed rcs curve and window width";
  if (code == -5) text = "friedman variable span smoothed rcs curve";
  if (code == -6) text = "reruzu age-dependent spline rcs curve";
  if (is_spline_code(code)) text = "spline smoothed rcs curve and window width";
  if (text != nullptr) {
    runtime::write(unit, "(t2,'  all',3x,'  rcs ',i5,i7,8x,a)", code, param, text);
    return;
  }
  const int p = (code == 3 || code == 7 || code == 8) ? static_cast<int>(params(6)) : 0;
  runtime::write(unit, "(t2,'  all',3x,'  rcs ',i8,2x,4f12.6,i7)", code, params(1), params(2),
                 params(3), params(5), p);
}

// The report of a fit whose curve is above zero: its row in the general output file (printout
// above 1) and, with printout 4, the table of N-year means of the mean, the curve and the
// indices.
void report_fit(const RegionalCurveFit& fit, runtime::Span1<const float> params,
                runtime::Span1<const float> mean, runtime::Span1<const float> curve,
                runtime::Span1<const float> indices, int length, int printout, int interactive) {
  if (printout > 1) report_row(fit.option, fit.param, params);
  if (printout == 4) {
    toolkit::pltdec1(mean, curve, indices, length, 1, block_years(length), general_output(), 4,
                     interactive);
  }
}

// The shortest fitting length at which the curve of `code` (with its converted parameter
// `param`) is fitted at all: a spline takes at least four values and a period of a year or more,
// a median smoother its whole window, a smoother or a line two values, and a curve of three to
// five coefficients as many values. Codes that make no curve at any length take 1: their fit
// fails the test of the curve.
int shortest_fit_length(int code, int param) {
  if (code >= 10) return 4;
  if (code <= -10) return std::max(4, (100 - code - 1) / -code);
  switch (code) {
    case -6:
      return 4;
    case -5:
    case -4:
      return 2;
    case -3:
      return std::max(param, 1);
    case -1:
      return 5;
    case 1:
    case 2:
    case 4:
    case 5:
      return 2;
    case 3:
      return 3;
    case 7:
      return 5;
    case 8:
      return 4;
    default:
      return 1;
  }
}

// The new fitting length, 1 to `length`; one below the shortest length the curve takes is refused
// with that length.
int ask_fit_length(int length, int shortest, int code) {
  int n_fit = 0;
  for (;;) {
    console::line(runtime::write_text("(1x,a,i4,a)", "new length must be <", length, " years"));
    const std::string typed = console::ask(prompt("please enter the new rcs curve length"));
    if (console::read_free_integer(typed, n_fit) && n_fit >= 1 && n_fit <= length) {
      if (n_fit >= shortest) return n_fit;
      say("*** curve option " + std::to_string(code) + " takes a length of at least " +
          std::to_string(shortest) + " years");
    }
    console::answer_refused();
  }
}

}  // namespace

RcsOptions RcsOptions::take() {
  RcsOptions o;
  o.first_option = toolkit::icom(4);
  o.curve_option = toolkit::icom(5);
  o.robust = toolkit::icom(6);
  o.interactive = toolkit::icom(7);
  o.index = toolkit::icom(8);
  o.mean_option = toolkit::icom(12);
  o.printout = toolkit::icom(17);
  o.save = toolkit::icom(18);
  o.summary_plots = toolkit::icom(19);
  o.curve_param = toolkit::icom(35);
  o.mean_plot = toolkit::icom(42);
  o.plot_flag = toolkit::icom(64);
  o.bootstrap = toolkit::icom(72);
  o.boot_stiffness = toolkit::icom(102);
  return o;
}

int rcs_curve_parameter(int code, int param, int length) {
  if (is_spline_code(code)) param = code;
  if (code == -3 || code == -4 || code < -9) {
    if (param > length) param = length;
    if (param < 0) {
      param =
          static_cast<int>(static_cast<long long>(length) * -static_cast<long long>(param) / 100);
      if (code == -3 && param % 2 == 0) --param;
    }
  }
  return param;
}

namespace {

// The mean into year_work1 and indices, and the curve of the option fitted to its first
// fit_length ages by the curve-option dispatcher, over whatever `curve` holds: the codes that
// evaluate their curve at every age replace all `length` ages, the others only those fitted.
RegionalCurveFit dispatch_fit(runtime::Span1<const float> mean, int length, int fit_length,
                              int option, int param, int first_option, runtime::Span1<float> params,
                              runtime::Span1<float> curve, runtime::Span1<float> indices,
                              runtime::Span1<float> year_work1, runtime::Span1<float> year_work2,
                              runtime::Span1<float> year_work3) {
  RegionalCurveFit fit;
  fit.option = option;
  fit.param = param;
  fit.fit_length = fit_length;
  for (int a = 1; a <= length; ++a) {
    year_work1(a) = mean(a);
    indices(a) = mean(a);
  }
  int n = fit_length;
  detrend1(indices, curve, year_work2, year_work3, length, n, params, fit.option,
           toolkit::kMaxYears, toolkit::kMaxSeries, fit.param, first_option);
  params(7) = kRcsCode;
  return fit;
}

}  // namespace

RegionalCurveFit fit_regional_curve(runtime::Span1<const float> mean, int length, int fit_length,
                                    int option, int param, int index_option, int first_option,
                                    runtime::Span1<float> params, runtime::Span1<float> curve,
                                    runtime::Span1<float> indices, runtime::Span1<float> year_work1,
                                    runtime::Span1<float> year_work2,
                                    runtime::Span1<float> year_work3) {
  for (int a = 1; a <= length; ++a) curve(a) = 0.0f;
  RegionalCurveFit fit = dispatch_fit(mean, length, fit_length, option, param, first_option, params,
                                      curve, indices, year_work1, year_work2, year_work3);
  fit.first_not_positive = first_not_above_zero(curve, length);
  if (!fit.above_zero()) {
    fit.value_there = curve(fit.first_not_positive);
    return fit;
  }
  calind(indices, curve, length, index_option);
  return fit;
}

namespace {

// The truncation question; only "y" or "Y" truncates.
bool truncation_asked() {
  console::line();
  const char answer =
      runtime::first_char(console::ask(prompt("truncate rcs calculation length? y/<n>/h")));
  return runtime::same_letter(answer, 'y');
}

// The change question, asked until it is answered by y, n, h or blank; blank is "n".
bool change_asked() {
  const std::string answer =
      console::ask_until(prompt("change curve fit? y/<n>/h"), [](const std::string& a) {
        const char c = runtime::first_char(a);
        return c == ' ' || runtime::same_letter(c, 'y') || runtime::same_letter(c, 'n') ||
               runtime::same_letter(c, 'h');
      });
  const char change = runtime::first_char(answer);
  return change != ' ' && !runtime::same_letter(change, 'n');
}

// The curve in use: that of the last full fit, or of the last truncated fit that stood, with its
// choices, its parameter record, its values by age and the indices of the mean about it.
struct CurveInUse {
  int option = 0, param = 0, fit_length = 0;
  bool negative = false;  // not above zero at some age
  std::vector<float> params, values, indices;
};

// The regional curve as its dialogue works on it. The curve's choices are in `curve`, its values
// by age in detrend_work and the indices of the mean about it in work_series, where the plot
// draws them; the curve in use is kept beside them, for a truncated fit to be made over and to
// stand again after one that failed.
class CurveDialogue {
 public:
  CurveDialogue(const RcsOptions& options, runtime::Span1<const float> mean, int length,
                runtime::Span1<float> detrend_work, runtime::Span1<float> year_work1,
                runtime::Span1<float> year_work2, runtime::Span1<float> year_work3,
                runtime::Span1<float> year_work4, runtime::Span1<float> work_series,
                runtime::Span1<const int> sample_depth, RegionalCurve& curve)
      : options_(options),
        mean_(mean),
        L_(length),
        values_(detrend_work),
        indices_(work_series),
        year_work1_(year_work1),
        year_work2_(year_work2),
        year_work3_(year_work3),
        year_work4_(year_work4),
        sample_depth_(sample_depth),
        curve_(curve),
        params_(curve.params) {
    curve_.option = options.curve_option;
    curve_.param = (curve_.option == -3 || curve_.option == -4 || curve_.option == -6)
                       ? options.curve_param
                       : 0;
    curve_.plot_flag = options.plot_flag;
  }

  // The plot and the questions are due when the options ask for them, the plots go on, or some
  // fitted curve was not above zero.
  bool due() const {
    return options_.interactive == 2 || curve_.plot_flag == 1 || negative_seen_ ||
           options_.summary_plots == 2 || options_.summary_plots == 3;
  }
  // Whether the curve in use is not above zero at some age.
  bool negative() const { return negative_; }

  void fit_all_ages();
  void plot();
  bool truncate();
  void take_new_option();

 private:
  void keep_in_use();
  void restore_in_use();

  const RcsOptions& options_;
  runtime::Span1<const float> mean_;
  int L_;
  runtime::Span1<float> values_, indices_;
  runtime::Span1<float> year_work1_, year_work2_, year_work3_, year_work4_;
  runtime::Span1<const int> sample_depth_;
  RegionalCurve& curve_;
  runtime::Span1<float> params_;
  bool negative_ = false;
  bool negative_seen_ = false;  // some fitted curve was not above zero
  CurveInUse in_use_;
};

// The curve of the option fitted to all ages, with its parameter converted for them; one that is
// not above zero is announced, one that is is reported. It becomes the curve in use either way.
void CurveDialogue::fit_all_ages() {
  curve_.param = rcs_curve_parameter(curve_.option, curve_.param, L_);
  const RegionalCurveFit fit = fit_regional_curve(
      mean_, L_, L_, curve_.option, curve_.param, options_.index, options_.first_option, params_,
      values_, indices_, year_work1_, year_work2_, year_work3_);
  curve_.option = fit.option;
  curve_.param = fit.param;
  curve_.fit_length = fit.fit_length;
  negative_ = !fit.above_zero();
  if (negative_) {
    negative_seen_ = true;
    say_negative(fit.first_not_positive, fit.value_there);
  }
  keep_in_use();
  if (fit.above_zero()) {
    report_fit(fit, params_, year_work1_, values_, indices_, L_, options_.printout,
               options_.interactive);
  }
}

// The mean, the curve and the indices of the mean, with the line at 1.
void CurveDialogue::plot() {
  for (int a = 1; a <= L_; ++a) {
    year_work2_(a) = 1.0f;
    year_work1_(a) = mean_(a);
  }
  year_work4_(1) = kNoStartCurve;
  graphics::crnplt1(year_work1_, values_, year_work3_, indices_, year_work2_, year_work4_,
                    sample_depth_, L_, 1, 1, toolkit::commands.file_prefix().view(),
                    " rcs growth trend", " rcs residuals", "years", "measurements (y)", "years",
                    "indices (z)", 6, curve_.plot_flag, params_, curve_.option);
}

// The truncation of the fitting length, once the user has asked for it: the length, at least the
// shortest the curve takes (a curve that takes more ages than there are is not truncated), and
// the fit to that many leading ages over the curve in use (the smoothers and splines give only
// the ages fitted, the later ages stay as that curve has them), tested over every age like any
// other fit. One that passes is recorded in the general output file, without a report row or an
// N-year table, becomes the curve in use and is shown. One that fails is announced and shown and
// never stands: the curve in use stands again, and false tells that the question comes again.
bool CurveDialogue::truncate() {
  const int shortest = shortest_fit_length(curve_.option, curve_.param);
  if (shortest > L_) {
    say("*** curve option " + std::to_string(curve_.option) + " takes a length of at least " +
        std::to_string(shortest) + " years: the curve is not truncated");
    return true;
  }
  const int n_fit = ask_fit_length(L_, shortest, curve_.option);
  std::copy(in_use_.values.begin(), in_use_.values.end(), values_.begin());
  const RegionalCurveFit fit =
      dispatch_fit(mean_, L_, n_fit, curve_.option, curve_.param, options_.first_option, params_,
                   values_, indices_, year_work1_, year_work2_, year_work3_);
  curve_.option = fit.option;
  curve_.param = fit.param;
  curve_.fit_length = fit.fit_length;
  const int bad = first_not_above_zero(values_, L_);
  negative_ = bad != 0;
  if (negative_) {
    // The length typed is refused: the truncation question that comes again must not keep the
    // untruncated curve for the user at the end of input.
    console::answer_refused();
    negative_seen_ = true;
    say_negative(bad, values_(bad));
    plot();
    restore_in_use();
    return false;
  }
  runtime::write(general_output(), "(t17,a,i5)",
                 "*** rcs curve and data truncated for fitting at age: ", n_fit);
  calind(indices_, values_, L_, options_.index);
  keep_in_use();
  plot();
  return true;
}

// Another curve option and its parameter, asked for; the series to fit is the mean again.
void CurveDialogue::take_new_option() {
  int& code = curve_.option;
  int& param = curve_.param;
  code = ask_new_option();
  param = 0;
  if (code == -5) param = negative_seen_ ? 5 : ask_alpha();
  if (code == -3 || code == -4) param = ask_window(code, L_, PercentWindow::made_odd);
  if (code == -6) param = ask_stiffness();
  for (int a = 1; a <= L_; ++a) indices_(a) = year_work1_(a);
}

void CurveDialogue::keep_in_use() {
  in_use_ = {curve_.option,
             curve_.param,
             curve_.fit_length,
             negative_,
             std::vector<float>(params_.begin(), params_.end()),
             std::vector<float>(values_.begin(), values_.begin() + L_),
             std::vector<float>(indices_.begin(), indices_.begin() + L_)};
}

void CurveDialogue::restore_in_use() {
  curve_.option = in_use_.option;
  curve_.param = in_use_.param;
  curve_.fit_length = in_use_.fit_length;
  negative_ = in_use_.negative;
  std::copy(in_use_.params.begin(), in_use_.params.end(), params_.begin());
  std::copy(in_use_.values.begin(), in_use_.values.end(), values_.begin());
  std::copy(in_use_.indices.begin(), in_use_.indices.end(), indices_.begin());
}

}  // namespace

void regional_curve(const RcsOptions& options, runtime::Mat<float>& chron,
                    runtime::Span1<float> detrend_work, runtime::Span1<float> year_work1,
                    runtime::Span1<float> year_work2, runtime::Span1<float> year_work3,
                    runtime::Span1<float> year_work4, runtime::Span1<float> work_series,
                    runtime::Span1<const int> sample_depth, int length, RegionalCurve& curve) {
  const int unit = general_output();
  runtime::write_record(unit, "");
  runtime::write(unit, "(t2,a)", std::string(80, '='));
  curve.params.view().fill(0.0f);
  console::line();
  say("regional curve estimation");
  if (options.printout > 1) report_heading(options.robust);

  CurveDialogue dialogue(options, chron.col(chron_col::rcs_mean), length, detrend_work, year_work1,
                         year_work2, year_work3, year_work4, work_series, sample_depth, curve);
  // The curve of all ages; then, while they are due, its plot, the truncation and the change of the
  // curve, which fits all ages again. A curve in use that is not above zero is kept only at the
  // terminate question, where "n" brings the dialogue back.
  dialogue.fit_all_ages();
  for (;;) {
    if (dialogue.due()) {
      dialogue.plot();
      while (truncation_asked() && !dialogue.truncate()) {
        // The truncated fit failed and has been shown; the curve in use stands again.
      }
    }
    if (dialogue.due() && change_asked()) {
      dialogue.take_new_option();
      dialogue.fit_all_ages();
      continue;
    }
    if (dialogue.negative()) {
      confirm_termination(false);
      continue;
    }
    break;
  }

  for (int a = 1; a <= length; ++a) chron(a, chron_col::rcs_curve) = detrend_work(a);
  curve.plot_flag = options.plot_flag;
}

RcsSeriesLevels rcs_series_indices(runtime::Mat<float>& series_values, int nser,
                                   const runtime::Mat<int>& series_table,
                                   runtime::Span1<const int> pith_offsets, int m,
                                   runtime::Span1<const float> curve, int index_option) {
  RcsSeriesLevels levels{runtime::Vec1<float>(nser, 0.0f), runtime::Vec1<float>(nser, 0.0f)};
  for (int i = 1; i <= nser; ++i) {
    const int n = series_table(i, col::ily) - series_table(i, col::ify) + 1;
    const int r0 = pith_offsets(i) - m + 1;
    runtime::Span1<float> values = series_values.col(i, r0);
    if (index_option == 2) {
      float adev = 0, var = 0, skew = 0, kurt = 0, msens = 0, ac1 = 0;
      toolkit::moment(values, n, levels.mean(i), adev, levels.sdev(i), var, skew, kurt, msens, ac1);
    }
    calind(values, curve.from(r0), n, index_option);
  }
  return levels;
}

void rcs(runtime::Mat<float>& chron_work, runtime::Span1<float> detrend_work,
         runtime::Span1<int> sample_depth, runtime::Mat<float>& series_stats,
         runtime::Span1<float> year_work1, runtime::Span1<float> year_work2,
         runtime::Span1<float> year_work3, runtime::Span1<float> year_work4,
         runtime::Span1<float> year_work5, float data_summary_stat,
         runtime::Span1<int> pith_offsets, runtime::TextRef data_title,
         runtime::Span1<float> chron_error, runtime::Span1<float> boot_lower,
         runtime::Span1<float> boot_upper) {
  const RcsOptions options = RcsOptions::take();
  const int nser = tsi1.nser;
  runtime::Span1<const runtime::Text<8>> ids(tsi1.series_id_store.data(), nser);
  runtime::Span1<float> work_series = tsi1.work_series;

  // Steps 1 and 2: the pith offsets, checked against the store, and the alignment.
  rcs_pith_offsets(pith_offsets, nser, tsi1.series_table, ids, options.printout);
  check_pith_offsets(pith_offsets, nser, tsi1.series_table, ids, tsi1.series_values.rows());
  RcsAlignment alignment;
  rcs_align(tsi1.series_values, nser, tsi1.series_table, pith_offsets, options.first_option,
            year_work1, alignment);
  const int L = alignment.length;
  const int m = alignment.m;

  // Step 3: the aligned measurements.
  if (options.save >= 1) {
    // The aligned measurements' file is named by the prefix without ".txt", unlike the others.
    save_rcs_series(toolkit::kalder_file_prefix(rcs_prefix()), toolkit::files::rcs_aligned.suffix,
                    "raw", options.save, year_work1, data_title);
  }

  // Step 4: the age-aligned mean.
  runtime::Vec1<int> boot_flags(boot_lower.size(), 0);
  chronology::robsum(sample_depth, chron_work.col(chron_col::aux1), chron_work.col(chron_col::aux2),
                     chron_work.col(chron_col::rcs_mean), year_work1, year_work2, year_work3,
                     year_work4, year_work5, data_summary_stat, 0.0f, 'b', chron_error, boot_lower,
                     boot_upper, boot_flags);
  for (int a = 1; a <= L; ++a) {
    year_work1(a) = chron_work(a, chron_col::rcs_mean);
    work_series(a) = chron_work(a, chron_col::rcs_mean);
  }
  // Step 5: all aligned series with their mean.
  if (options.summary_plots == 1 || options.summary_plots == 3) {
    runtime::Text<60> title("rcs-aligned data with mean");
    graphics::crnplt3(title, "years", "measurements", 5);
  }
  for (int a = 1; a <= L; ++a) {
    chron_work(a, chron_col::rcs_age) = static_cast<float>(a);
    chron_work(a, chron_col::rcs_spread) = year_work3(a);
    chron_work(a, chron_col::rcs_depth) = static_cast<float>(sample_depth(a));
  }

  // Steps 6 and 7: the bootstrap limits and the chronology files.
  if (options.bootstrap == 1) {
    rcs_bootstrap(work_series, boot_lower, boot_upper, boot_flags, year_work1, year_work2,
                  year_work3, sample_depth, L, options.boot_stiffness, options.mean_plot,
                  options.summary_plots);
  }
  write_rcs_chronologies(data_title, chron_work.col(chron_col::rcs_mean), chron_error, sample_depth,
                         L);

  // Step 8: the regional curve.
  RegionalCurve curve;
  regional_curve(options, chron_work, detrend_work, year_work1, year_work2, year_work3, year_work4,
                 work_series, sample_depth, L, curve);

  // Step 9: every series against the curve at its own ages.
  const RcsSeriesLevels levels = rcs_series_indices(tsi1.series_values, nser, tsi1.series_table,
                                                    pith_offsets, m, detrend_work, options.index);

  // Step 10: the aligned indices.
  if (options.save >= 1) {
    save_rcs_series(rcs_prefix(), toolkit::files::rcs_indices.suffix, "ind", options.save,
                    year_work1, data_title);
  }

  // Steps 11 and 12: back to calendar years, and the plot of every series.
  rcs_restore_calendar(tsi1.series_values, nser, tsi1.series_table, pith_offsets, year_work1,
                       alignment);
  for (int i = 1; i <= nser && curve.plot_flag == 1; ++i) {
    plot_rcs_series(i, pith_offsets(i) - m + 1, detrend_work, options.index, levels.mean(i),
                    levels.sdev(i), year_work1, year_work2, year_work3, year_work4, sample_depth,
                    curve.params, curve.option, curve.plot_flag);
    console::note_progress();  // a series plotted: the run moves on
  }

  // Step 13: the statistics of the indices.
  runtime::Span1<runtime::Text<8>> all_ids(tsi1.series_id_store.data(), nser);
  sstat(tsi1.series_values, series_stats, tsi1.series_table, all_ids, nser, toolkit::kMaxYears,
        toolkit::kMaxSeries, general_output(), options.printout);
}

}  // namespace standardize
