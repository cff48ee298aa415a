#include "standardize/detrend.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "graphics/all_series_plot.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/text.hpp"
#include "series/saved_series.hpp"
#include "standardize/curve_options.hpp"
#include "standardize/curve_report.hpp"
#include "standardize/refit_dialogue.hpp"
#include "standardize/series_stats.hpp"
#include "toolkit/biweight.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/curve_fits.hpp"
#include "toolkit/data_set_files.hpp"
#include "toolkit/decadal_means.hpp"
#include "toolkit/spline.hpp"
#include "toolkit/text_routines.hpp"

namespace standardize {

namespace {

namespace console = runtime::console;
using runtime::Span1;
using toolkit::icom;
using toolkit::kMissing;
using toolkit::col::idt;
using toolkit::col::ify;
using toolkit::col::ily;

// The option values a pass works with, copied at its start.
struct PassOptions {
  int pass = 1;
  int option = 0;
  int curve_param = 0;
  int robust = 0;
  int index_option = 0;
  int printout = 0;
  int save = 0;
  int summary_plots = 0;
};

bool is_spline(int code) { return code >= 10 || code <= -10; }

// truncate(n |percent| / 100), exactly.
int percent_of(int n, int percent) {
  long long p = percent < 0 ? -static_cast<long long>(percent) : percent;
  return static_cast<int>(static_cast<long long>(n) * p / 100);
}

// The data set's file prefix, from the file prefix field.
std::string file_prefix() {
  return toolkit::kalder_file_prefix(toolkit::commands.file_prefix().view());
}

void write_table_heading(int unit) {
  runtime::write(unit, "(a)", "");
  runtime::write(unit, "(t2,a)",
                 "series   ident     option       a           b           c           d"
                 "          p");
}

// The curve table's line (or lines) of one fit of series i.
void write_table_line(int unit, int i, std::string_view id, int asked, int code, int window,
                      Span1<const float> params) {
  if (code == -3) {
    runtime::write(unit, "(t2,i5,3x,a8,i4,i5,11x,'median filter curve and window width')", i, id,
                   code, window);
  } else if (code == -4) {
    runtime::write(unit, "(t2,i5,3x,a8,i4,i5,11x,'lowess robust curve and window width')", i, id,
                   code, window);
  } else if (code == -5) {
    runtime::write(unit, "(t2,i5,3x,a8,i4,i5,11x,'friedman super smoother curve and alpha')", i, id,
                   code, window);
  } else if (is_spline(code)) {
    runtime::write(unit, "(t2,i5,3x,a8,i5,i5,9x,'smoothing spline curve and window width')", i, id,
                   code, static_cast<int>(params(7)));
  } else {
    if (code != asked) {
      runtime::write(unit, "(t2,i5,3x,a8,i7,3x,a,a,i5)", i, id, asked,
                     "--> curve fit option failed ", "and changed to: ", code);
    }
    const bool has_offset = code == 3 || code == 7 || code == 8;
    const int p = has_offset ? static_cast<int>(params(6)) : 0;
    runtime::write(unit, "(t2,i5,3x,a8,i7,1x,4f12.6,i8)", i, id, code, params(1), params(2),
                   params(3), params(5), p);
  }
}

// True when the curve fit left a failure mark (a spline's or the dispatcher's "no curve") in place
// of a curve.
bool fit_failed(Span1<const float> curve) {
  return toolkit::spline_marked(curve) || curve(1) == toolkit::kNoCurve;
}

// Exchanges every series' rows with its stretch of `kept` (series i at offset[i - 1]).
void exchange_with_store(std::vector<float>& kept, const std::vector<std::size_t>& offset) {
  toolkit::Tsi1& store = toolkit::tsi1;
  const int first_year = store.series_table(store.nser + 1, ify);
  for (int i = 1; i <= store.nser; ++i) {
    const int n = store.series_table(i, ily) - store.series_table(i, ify) + 1;
    Span1<float> rows = store.series_values.col(i, store.series_table(i, ify) - first_year + 1);
    for (int k = 1; k <= n; ++k) {
      std::swap(rows(k),
                kept[offset[static_cast<std::size_t>(i - 1)] + static_cast<std::size_t>(k - 1)]);
    }
  }
}

// When no series starts in the data set's first year any longer after first differences (called
// only when a series was differenced), the data set starts with the earliest first year of its
// series and every column moves up with it.
void follow_first_year() {
  toolkit::Tsi1& store = toolkit::tsi1;
  const int nser = store.nser;
  const int first = store.series_table(nser + 1, ify);
  const int last = store.series_table(nser + 1, ily);
  int earliest = store.series_table(1, ify);
  for (int i = 2; i <= nser; ++i) earliest = std::min(earliest, store.series_table(i, ify));
  const int d = earliest - first;
  if (d <= 0) return;
  const int years = last - first + 1;
  for (int i = 1; i <= nser; ++i) {
    Span1<float> column = store.series_values.col(i);
    for (int k = 1; k <= years - d; ++k) column(k) = column(k + d);
    for (int k = years - d + 1; k <= years; ++k) column(k) = kMissing;
  }
  store.series_table(nser + 1, ify) = earliest;
}

// The mean of the curves in every year of the data set, into work_series (-9.99 in a year
// without a curve): the arithmetic mean through biwgt.
void mean_of_curves(Span1<float> values, Span1<float> work, Span1<float> weights) {
  toolkit::Tsi1& store = toolkit::tsi1;
  const int nser = store.nser;
  const int years = store.series_table(nser + 1, ily) - store.series_table(nser + 1, ify) + 1;
  const int saved_option = icom(12);
  icom(12) = 1;
  for (int k = 1; k <= years; ++k) {
    int count = 0;
    for (int i = 1; i <= nser; ++i) {
      const float v = store.series_values(k, i);
      if (v != kMissing) values(++count) = v;
    }
    if (count == 0) {
      store.work_series(k) = kMissing;
      continue;
    }
    float bmean, bscale, se, eff;
    int iters;
    toolkit::biwgt(values, work, 7.5f, count, bmean, bscale, se, eff, iters, weights);
    store.work_series(k) = bmean;
  }
  icom(12) = saved_option;
}

// Writes the curves now in the store as the first or second growth curve file of the data set.
void save_curves(int pass, Span1<float> year_work1) {
  toolkit::Tsi1& store = toolkit::tsi1;
  toolkit::Commands& commands = toolkit::commands;
  const int layout = icom(18);
  if (layout >= 1 && layout <= 3) {
    const char* mark = pass == 1 ? " crv1" : " crv2";
    commands.header_line(2).set(80, 85, mark);
    commands.header_line(3).set(80, 85, mark);
  }
  series::open_saved_series(
      file_prefix(),
      (pass == 1 ? toolkit::files::first_curves : toolkit::files::second_curves).suffix,
      commands.at(88, 387));
  runtime::Vec1<int> flags(toolkit::kMaxYears, 0), marks(toolkit::kMaxSeries, 0);
  runtime::Text<100> title;
  series::sis(store.series_values, year_work1, store.nser, store.series_table,
              Span1<const runtime::Text<8>>(store.series_id_store.data(), toolkit::kMaxSeries),
              flags, marks, title, toolkit::kMaxYears, toolkit::kMaxSeries, "crv");
  runtime::close_unit(toolkit::unit::kScratch);
}

// The options of the pass named in icom(151), as they are at its start.
PassOptions pass_options() {
  PassOptions o;
  o.pass = icom(151);
  o.option = icom(3 + o.pass);
  o.curve_param = icom(33 + o.pass);
  o.robust = icom(6);
  o.index_option = icom(8);
  o.printout = icom(17);
  o.save = icom(18);
  o.summary_plots = icom(19);
  return o;
}

// The refit dialogue's view of the pass.
RefitPass refit_pass(const PassOptions& o) {
  RefitPass dialogue;
  dialogue.pass = o.pass;
  dialogue.pass_option = o.option;
  dialogue.second_option = icom(5);
  dialogue.interactive = icom(7);
  dialogue.plot_flag = icom(63 + o.pass);
  dialogue.slot_at_start = o.curve_param;
  return dialogue;
}

// A series' own curve: the refit kept for it in the batch detail file, which keeps no curve
// parameter. The parameter it is fitted with is the pass's (the log file's) where that serves the
// curve as the refit dialogue takes one, else the dialogue's default for a stiffness or an alpha;
// a smoother window of 2 or less has no default, and the series then follows the pass's curve.
struct OwnCurve {
  int code = 0;
  int param = 0;
  bool fitted = false;  // false: the series follows the pass's curve
};

OwnCurve own_curve(int code, int pass_param) {
  OwnCurve own{code, pass_param, true};
  switch (code) {
    case -6:
      if (pass_param < 5 || pass_param > toolkit::kMaxYears) own.param = kRefitStiffness;
      break;
    case -5:
      if (pass_param < 0 || pass_param > 9) own.param = kRefitAlpha;
      break;
    case -4:
    case -3:
      if (pass_param >= 0 && pass_param <= 2) own.fitted = false;
      own.param = std::max(pass_param, -100);
      break;
    default:
      break;
  }
  return own;
}

// The line said, on the console and in the general output file, for a series whose own curve
// needs a curve parameter: the parameter it was fitted with (`used`, as the fit resolved it) and
// the log file's, or why the own curve was not fitted.
void say_own_curve_parameter(std::string_view id, const OwnCurve& own, int pass_param, int used) {
  const char* kind = own.code == -6 ? "stiffness" : own.code == -5 ? "alpha" : "window";
  std::string text =
      " series " + runtime::trim_right(id) + ": own curve " + std::to_string(own.code);
  if (!own.fitted) {
    text += " not refitted: the log file's curve parameter " + std::to_string(pass_param) +
            " is no " + kind;
  } else if (used == pass_param) {
    text += std::string(" refitted with the log file's ") + kind + " " + std::to_string(used);
  } else {
    text += std::string(" refitted with ") + kind + " " + std::to_string(used) +
            " (the log file's curve parameter " + std::to_string(pass_param) + ")";
  }
  console::line(text);
  runtime::write(toolkit::logunits(3), "(a)", text);
}

// Whether a first-pass row holding `code` names a curve of the series' own: a code the refit
// dialogue offers, other than the pass's option.
bool holds_own_curve(int code, int option) { return refit_code_offered(code) && code != option; }

// The curve the pass starts series i with. In the first pass a row holding a code the refit
// dialogue offers, other than the pass's option, is the series' own curve (a refit kept in the
// batch detail file), fitted where own_curve allows. Every other row (0, the pass's option, -1,
// -2) follows the pass's curve and keeps its code, so that the file written back holds what it
// held. The second pass starts every series with its curve and leaves the row alone.
struct FirstCurve {
  int code = 0;
  int window = 0;
  bool own = false;  // the row holds an own curve
  OwnCurve own_choice;
};

FirstCurve first_curve_of(const PassOptions& o, int i) {
  const int row_code = toolkit::tsi1.series_table(i, idt);
  FirstCurve first{o.option, o.curve_param, false, {}};
  if (o.pass != 1) return first;
  if (!holds_own_curve(row_code, o.option)) return first;
  first.own = true;
  first.own_choice = own_curve(row_code, o.curve_param);
  if (first.own_choice.fitted) {
    first.code = first.own_choice.code;
    first.window = first.own_choice.param;
  }
  return first;
}

// The report of one fit of series i (identifier id, first year of the fit first_year): for a
// curve that cannot stand, the console message and the wait before its plot; otherwise the curve
// table's line (with its heading where one is due) and, at printout 4, the N-year means of the
// values before the fit, the curve and the indices. `listed` tells whether the series already has
// a line in the table.
void report_fit(const PassOptions& o, int i, const std::string& id, int first_year,
                const SeriesFit& fit, Span1<const float> before, Span1<const float> curve,
                Span1<const float> indices, Span1<const float> params, int interactive,
                bool& listed) {
  const int out = toolkit::logunits(3);
  if (fit.outcome == FitOutcome::failed) {
    // A fit that left its failure mark has no curve to show a year of; it cannot stand, as a
    // negative curve cannot, but it is no growth curve going below zero.
    console::line();
    console::line(
        runtime::write_text("(' *** series: ',a8,'  growth curve fit failed (option',"
                            "i5,') ***')",
                            id, fit.code));
    console::pause(" hit <ret> to display the dirty dog!");
    return;
  }
  if (fit.outcome == FitOutcome::not_above_zero) {
    console::line();
    console::line(" *** series: " + id + "  growth curve goes " + "negative! ***");
    runtime::write(runtime::kConsoleOut, "(1x,'year: ',i6,2x,f7.3)", first_year + fit.bad_point - 1,
                   curve(fit.bad_point));
    console::pause(" hit <ret> to display the dirty dog!");
    return;
  }
  if (o.printout > 1) {
    // The heading opens the table (before series 1's first line, not its refits' lines) and is
    // repeated before every twentieth series, or every line at printout 4.
    if ((i == 1 && !listed) || o.printout == 4 || i % 20 == 0) write_table_heading(out);
    write_table_line(out, i, id, fit.asked, fit.code, fit.window, params);
    listed = true;
  }
  if (o.printout == 4) {
    toolkit::pltdec1(before, curve, indices, fit.n, first_year, block_years(fit.n), out, 4,
                     interactive);
  }
}

}  // namespace

bool follows_own_curve(int code, int option, int pass_param) {
  return holds_own_curve(code, option) && own_curve(code, pass_param).fitted;
}

SeriesFit detrend_series(Span1<float> values, int n, int code, int window, int index_option,
                         Span1<float> curve, Span1<float> work2, Span1<float> work3,
                         Span1<float> start_curve, Span1<float> params) {
  SeriesFit fit;
  if (code == -3 || code == -4 || code <= -10) {
    if (window > n) window = n;
    if (window < 0) {
      window = percent_of(n, window);
      if (code == -3 && window % 2 == 0) --window;
    }
  }
  fit.asked = code;
  // The dispatcher records the code it fitted, shortens first differences by one value and may
  // make a median window odd.
  detrend1(values, curve, work2, work3, n, n, params, code, toolkit::kMaxYears, toolkit::kMaxSeries,
           window, 0);
  fit.code = code;
  fit.window = window;
  fit.n = n;
  if (code == -5) params(5) = static_cast<float>(window);
  if (code == 7 || code == 8) {
    for (int k = 1; k <= n; ++k) start_curve(k) = work3(k);
  } else {
    start_curve(1) = toolkit::kNoCurve;
  }
  if (code == -3 || code == -4) params(7) = static_cast<float>(window);
  if (is_spline(code)) params(7) = static_cast<float>(code > 0 ? code : percent_of(n, code));

  if (code == -1) {
    // The first difference of a year stands in that year: the series now begins one year later.
    // First differences have no positivity test.
    fit.shift = 1;
  } else if (fit_failed(curve)) {
    fit.outcome = FitOutcome::failed;
  } else if (const int j = first_not_above_zero(curve, n); j > 0) {
    fit.outcome = FitOutcome::not_above_zero;
    fit.bad_point = j;
  }
  if (fit.outcome != FitOutcome::stands) {
    params(7) = static_cast<float>(code);
    return fit;
  }

  Span1<float> series = values.from(1 + fit.shift);
  if (code == -1) {
    float m;
    toolkit::xmean(series, n, m);
    for (int k = 1; k <= n; ++k) series(k) = series(k) - m + 1.0f;
  } else {
    calind(series, curve, n, index_option);
  }
  return fit;
}

void detrend(Span1<float> detrend_work, Span1<float> year_work1, Span1<float> year_work2,
             Span1<float> year_work3, Span1<float> year_work4, Span1<float> params,
             Span1<int> valid_flags, runtime::Mat<float>& series_stats, ContinuedMark& continued,
             std::vector<SecondPassRefit>& second_pass_refits) {
  toolkit::Tsi1& store = toolkit::tsi1;
  runtime::Mat<int>& table = store.series_table;
  const int nser = store.nser;
  const int out = toolkit::logunits(3);

  const PassOptions o = pass_options();
  RefitPass dialogue = refit_pass(o);

  // The final curve of every series, kept at full precision for their mean, plot and file.
  const bool keep_curves = o.save > 0 || o.summary_plots == 1 || o.summary_plots == 3;
  std::vector<std::size_t> offset(static_cast<std::size_t>(std::max(nser, 0)), 0);
  std::vector<float> curves;
  if (keep_curves) {
    std::size_t total = 0;
    for (int i = 1; i <= nser; ++i) {
      offset[static_cast<std::size_t>(i - 1)] = total;
      total += static_cast<std::size_t>(table(i, ily) - table(i, ify) + 1);
    }
    curves.assign(total, kMissing);
  }

  const int first_year = table(nser + 1, ify);
  bool differenced = false;  // a series was fitted by first differences
  const char* which = o.pass == 1 ? "first" : "second";
  console::line();
  console::line(std::string(" ") + which + " detrending of individual tree-ring series");
  console::line();
  if (o.printout > 1) write_curve_legend(out, o.robust, CurveReport::detrending);

  for (int i = 1; i <= nser; ++i) {
    if (continued.set) {
      console::line();
      console::line(std::string(" ") + which + " detrending of individual tree-ring " +
                    "series continued");
      console::line();
    }
    continued.set = false;

    const std::string id = store.series_ids(i).str();
    const int first0 = table(i, ify);
    const int n0 = table(i, ily) - first0 + 1;
    const int r00 = first0 - first_year + 1;
    Span1<float> column = store.series_values.col(i);
    for (int k = 1; k <= n0; ++k) year_work1(k) = column(r00 + k - 1);

    const FirstCurve first_curve = first_curve_of(o, i);
    const OwnCurve& own_choice = first_curve.own_choice;
    int code = first_curve.code;
    int window = first_curve.window;
    const bool say_parameter = first_curve.own && own_choice.code >= -6 && own_choice.code <= -3;
    bool refit = false;
    bool listed = false;  // a line of this series is in the curve table
    SeriesFit fit;
    for (;;) {
      if (refit) {
        // Every refit starts from the series as it was before its first fit, in its own years.
        for (int k = 1; k <= n0; ++k) column(r00 + k - 1) = year_work1(k);
      }
      fit = detrend_series(column.from(r00), n0, code, window, o.index_option, detrend_work,
                           year_work2, year_work3, year_work4, params);
      table(i, ify) = first0 + fit.shift;
      differenced = differenced || fit.shift != 0;
      if (say_parameter && !refit)
        say_own_curve_parameter(id, own_choice, o.curve_param, fit.window);
      const bool negative = fit.outcome != FitOutcome::stands;
      if (negative) continued.set = true;
      // The values before fitting, and the indices (the values when the curve cannot stand), in
      // the years of the curve.
      Span1<const float> before = year_work1.from(1 + fit.shift);
      Span1<float> series = column.from(r00 + fit.shift);
      report_fit(o, i, id, table(i, ify), fit, before, detrend_work, series, params,
                 dialogue.interactive, listed);

      if (!dialogue_due(dialogue, negative, continued.set)) break;
      // The fit as the dialogue shows it: the curve, the indices and the work arrays the plot
      // draws from.
      const FittedSeries shown{.id = id,
                               .first_year = table(i, ify),
                               .n = fit.n,
                               .code = fit.code,
                               .negative = negative,
                               .failed = fit.outcome == FitOutcome::failed,
                               .continued = continued.set,
                               .values = before,
                               .curve = detrend_work,
                               .work = year_work3,
                               .indices = series,
                               .smooth = year_work2,
                               .start_curve = year_work4,
                               .valid_flags = valid_flags,
                               .params = params};
      const Refit choice = refit_dialogue(dialogue, shown);
      if (!choice.wanted) break;
      code = choice.code;
      window = choice.window;
      refit = true;
    }

    if (keep_curves) {
      for (int k = 1; k <= fit.n; ++k) {
        curves[offset[static_cast<std::size_t>(i - 1)] + static_cast<std::size_t>(k - 1)] =
            detrend_work(k);
      }
    }
    // The first pass keeps a series' own choice, the latest refit or the curve its row held,
    // for the batch detail file; the second pass's refits have no place there and are listed.
    if (o.pass == 1 && (refit || (first_curve.own && own_choice.fitted))) table(i, idt) = code;
    if (o.pass == 2 && refit) second_pass_refits.push_back({id, code});
    console::note_progress();  // a series detrended: the run moves on
  }

  if (differenced) follow_first_year();

  if (keep_curves) {
    exchange_with_store(curves, offset);
    if (o.summary_plots == 1 || o.summary_plots == 3) {
      mean_of_curves(year_work1, year_work2, year_work3);
      runtime::Text<40> title(o.pass == 1 ? "1st-detrending curves with mean"
                                          : "2nd-detrending curves with mean");
      graphics::crnplt3(title, "years", o.pass == 1 ? "measurements" : "indices",
                        o.pass == 1 ? 6 : 7);
    }
    if (o.save > 0) save_curves(o.pass, year_work1);
    exchange_with_store(curves, offset);
  }

  sstat(store.series_values, series_stats, table,
        Span1<runtime::Text<8>>(store.series_id_store.data(), toolkit::kMaxSeries), nser,
        toolkit::kMaxYears, toolkit::kMaxSeries, out, o.printout);
}

}  // namespace standardize
