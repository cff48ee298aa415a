/*
 * Builds a data set's chronologies up to the standard one, working on the shared series store
 * (tsi1, tsi2) and on the RunState arrays. The run order is raw_chronology, then detrending, then
 * standard_chronology. Each stage leaves in run.sample_depth, the bootstrap fields and the
 * year_work arrays what the next stage and the file writers read. The bootstrap helpers depend on
 * this order. bootstrap_window sets the window that spline_limits and fill_years_without_limits
 * read. They expect tsi1.work_series to hold the chronology being bootstrapped. Option words taken
 * from run.options decide every branch. The pass word icom(151) tells later phases which
 * detrending stage was reached.
 */
#include "kalder/chronology_phase.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "chronology/mean_chronology.hpp"
#include "graphics/year_plot.hpp"
#include "kalder/batch_detail.hpp"
#include "kalder/chronology_files.hpp"
#include "kalder/options_query.hpp"
#include "kalder/phase_support.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "standardize/detrend.hpp"
#include "standardize/rcs.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/data_set_files.hpp"
#include "toolkit/spline.hpp"

namespace kalder {

namespace {

namespace chron = toolkit::chron;
namespace col = toolkit::col;
using runtime::Span1;
using runtime::console::line;
using toolkit::commands;
using toolkit::icom;
using toolkit::kMissing;
using toolkit::tsi1;
using toolkit::tsi2;

// The kind letter ('n' raw, 's' standard) and the store column pick which chronology robsum
// builds. The error series, both limits and the per-year flags come back in the run arrays that
// the bootstrap helpers read next.
void build_chronology(RunState& run, char kind, int column) {
  chronology::robsum(run.sample_depth, tsi2.col(chron::aux1), tsi2.col(chron::aux2),
                     tsi2.col(column), run.year_work1, run.year_work2, run.year_work3,
                     run.year_work4, run.year_work5, run.data_summary_stat, run.rbar_result, kind,
                     run.chron_error, run.boot_lower, run.boot_upper, run.boot_flags);
}

// The limits as the mean chronology gave them, kept so that smoothing them again with another
// stiffness starts from them and not from the filled-in values of the pass before.
struct Limits {
  std::vector<float> lower;
  std::vector<float> upper;
};

// Copies years 1 to run.chron_years. restore_limits reads back the same count, so the span must
// not change between the two calls.
Limits keep_limits(const RunState& run) {
  Limits kept;
  for (int t = 1; t <= run.chron_years; ++t) {
    kept.lower.push_back(run.boot_lower(t));
    kept.upper.push_back(run.boot_upper(t));
  }
  return kept;
}

void restore_limits(RunState& run, const Limits& kept) {
  for (int t = 1; t <= run.chron_years; ++t) {
    run.boot_lower(t) = kept.lower[static_cast<size_t>(t - 1)];
    run.boot_upper(t) = kept.upper[static_cast<size_t>(t - 1)];
  }
}

// The limits as the mean chronology gave them, smoothed, and the years without limits filled.
void smooth_limits(RunState& run, const Limits& kept, int stiffness) {
  // Restoring first matters. fill_years_without_limits overwrites the limits of flagged years with
  // the chronology, so a second stiffness would otherwise smooth those filled values.
  restore_limits(run, kept);
  spline_limits(run, stiffness);
  fill_years_without_limits(run, LimitsMissing::flagged);
}

struct PlotTexts {
  const char* title1;
  const char* title2;
  const char* y_label1;
  const char* y_label2;
};

// The chronology with its limits and their splines over the bootstrap window.
void bootstrap_plot(RunState& run, const PlotTexts& texts, int plot_variant) {
  // Without this check, r0 and n below would describe an empty or negative range.
  if (run.boot_years <= 0) return;  // no year has limits: nothing to draw
  // run.boot_lead counts the leading years without limits, so the window's first row is one past
  // it; with a lead of 3, drawing starts at row 4.
  const int r0 = run.boot_lead + 1;
  const int n = run.boot_years;
  int curve_code = 0;
  graphics::crnplt1(tsi1.work_series.from(r0), run.boot_lower.from(r0), run.boot_upper.from(r0),
                    run.year_work1.from(r0), run.year_work2.from(r0), run.year_work3.from(r0),
                    run.sample_depth.from(r0), n, run.boot_first_year, plot_variant, run.prefix(),
                    texts.title1, texts.title2, "years", texts.y_label1, "years", texts.y_label2, 9,
                    run.options.more_plots(), run.params, curve_code);
}

bool ask_change_spline() {
  const std::string answer =
      runtime::console::ask_until(" change the spline? y/<n>", [](const std::string& a) {
        const char c = runtime::first_char(a);
        return c == ' ' || runtime::same_letter(c, 'y') || runtime::same_letter(c, 'n');
      });
  // Only an answer starting with y or Y asks for a new stiffness. A blank or n keeps the current
  // one, and the validator above refuses any other answer.
  return runtime::same_letter(runtime::first_char(answer), 'y');
}

// A whole number of years, 5 or more; a smaller one is refused with a message.
int ask_stiffness() {
  return runtime::console::ask_free_integer(
      " enter the new spline smoothing in years", [](int years) {
        // Both bounds come from named constants. A value outside them prints the matching message
        // and is asked for again.
        if (years >= kLeastBootstrapStiffness && years <= kGreatestStiffness) return true;
        line();
        line(years < kLeastBootstrapStiffness ? " --> spline cutoff must be .ge. 5 years"
                                              : " --> spline cutoff must be .le. " +
                                                    std::to_string(kGreatestStiffness) + " years");
        line();
        return false;
      });
}

// The bootstrap limits of the raw chronology: the window, the splines and, while the bootstrap
// plots are asked, the plot and the chance to smooth with another stiffness; then the file.
void raw_bootstrap(RunState& run) {
  bootstrap_window(run);
  const Limits kept = keep_limits(run);
  // The stiffness is a reference into the run's option copy, so a new value chosen here stays for
  // the later chronologies' bootstraps. It is also mirrored into icom(102) so the command block
  // agrees.
  int& stiffness = run.options.word_ref(102);
  for (;;) {
    smooth_limits(run, kept, stiffness);
    // Sample depth is read back each pass from the work column, where raw_chronology stored it as
    // a float. The plot and the file then use the whole-number counts.
    for (int t = 1; t <= run.chron_years; ++t) {
      run.sample_depth(t) = whole(tsi2(t, chron::work));
    }
    // Without a year of limits there is nothing to draw, and no spline to judge.
    if (run.options.word(42) < 1 || run.boot_years <= 0) break;
    bootstrap_plot(run,
                   {" raw ring width bootstrap", " splined raw bootstrap", "measurements (y)",
                    "measurements (z)"},
                   1);
    line();
    if (!ask_change_spline()) break;
    stiffness = ask_stiffness();
    icom(102) = stiffness;
  }
  write_bootstrap_file(run, "raw", stiffness);
}

void raw_chronology(RunState& run) {
  // The input format code "n " and the robsum kind 'n' mark this as the raw chronology. The header
  // lines are restored before the banner so this section's output starts from the saved text.
  commands.input_format_code().assign("n ");
  restore_header_lines(run);
  write_banner("|======================== raw data chronology statistics ======================|");
  build_chronology(run, 'n', chron::raw);
  for (int t = 1; t <= run.chron_years; ++t) {
    // The raw chronology is copied into tsi1.work_series, which the spline and plot helpers read
    // as the chronology. The sample depth is kept as a float in the work column for later stages.
    tsi1.work_series(t) = tsi2(t, chron::raw);
    tsi2(t, chron::work) = static_cast<float>(run.sample_depth(t));
  }
  if (run.options.word(72) == 1) raw_bootstrap(run);
  const bool transformed = run.options.word(3) != 0;
  if (summary_series_plots(run)) {
    all_series_plot(
        transformed ? "transformed measurements with mean" : "tree ring measurements with mean",
        "measurements (y)", transformed ? 2 : 1);
  }
  // The chronology identifier: the first six characters of the output file name built last,
  // which begins with the file prefix.
  run.chron_name.set(1, 6, run.last_output_name);
  // A positive option word 3 tags the lines "trn", otherwise they are tagged "raw".
  write_chronology(run, ChronologyKind::raw, tsi2.col(chron::raw),
                   run.options.word(3) > 0 ? "trn" : "raw");
}

// After a detrending pass the data set may start later (first differences): the chronology span
// follows the store, the raw chronology moves up with it, and the bootstrap window keeps its
// calendar years within the new span.
void follow_first_year(RunState& run) {
  const int nser = tsi1.nser;
  // The store's first year sits in row nser+1 of the series table. For example, a chronology at
  // 1900 and a store now at 1901 give d = 1. The raw column moves up one year and its last year
  // becomes missing. The span then starts at 1901 with run.chron_years recomputed from the
  // unchanged last year.
  const int d = tsi1.series_table(nser + 1, col::ify) - run.chron_first_year;
  if (d <= 0) return;
  for (int t = 1; t <= run.chron_years - d; ++t) {
    tsi2(t, chron::raw) = tsi2(t + d, chron::raw);
  }
  for (int t = std::max(run.chron_years - d + 1, 1); t <= run.chron_years; ++t) {
    tsi2(t, chron::raw) = kMissing;
  }
  run.chron_first_year += d;
  run.chron_years = run.chron_last_year - run.chron_first_year + 1;

  // With that example, a window from 1900 over 50 years ends in 1949. It becomes first year 1901,
  // lead 0 and 49 years, and it is clamped to 0 years if nothing remains.
  if (run.boot_years > 0) {
    const int first = std::max(run.boot_first_year, run.chron_first_year);
    const int last = std::min(run.boot_first_year + run.boot_years - 1, run.chron_last_year);
    run.boot_first_year = first;
    run.boot_lead = first - run.chron_first_year;
    run.boot_years = std::max(last - first + 1, 0);
  }
}

void detrending(RunState& run) {
  write_banner("|================== detrended data curve fits and statistics ==================|");
  // Option word 4 at -2 selects regional curve standardization. It replaces both detrending
  // passes, its sample depth comes back through the work column, and it returns before the pass
  // loop.
  if (run.options.word(4) == -2) {
    restore_header_lines(run);
    standardize::rcs(tsi2.values, run.detrend_work, run.sample_depth, run.series_stats,
                     run.year_work1, run.year_work2, run.year_work3, run.year_work4, run.year_work5,
                     run.data_summary_stat, run.pith_offsets, run.data_title.ref(), run.chron_error,
                     run.boot_lower, run.boot_upper);
    for (int t = 1; t <= run.chron_years; ++t) {
      run.sample_depth(t) = whole(tsi2(t, chron::work));
    }
    if (run.options.word(18) > 0)
      save_series(run, toolkit::files::rcs_second_indices.suffix, "ind ", false);
    analyse_stage(run, Stage::index);
    return;
  }
  const int passes = run.options.word(5) != 0 ? 2 : 1;
  // One continued mark is shared by both passes, so the second pass sees what the first left in
  // it.
  standardize::ContinuedMark continued;
  for (int pass = 1; pass <= passes; ++pass) {
    // The pass word is 1 or 2 during a pass and passes+1 afterwards, giving 2 or 3 for the later
    // phases.
    icom(151) = pass;
    write_banner(
        pass == 1
            ? "|------------------------ results of first detrending -------------------------|"
            : "|------------------------ results of second detrending ------------------------|");
    restore_header_lines(run);
    standardize::detrend(run.detrend_work, run.year_work1, run.year_work2, run.year_work3,
                         run.year_work4, run.params, run.valid_flags, run.series_stats, continued,
                         run.second_pass_refits);
    // Only the first pass calls first_detrending_done. Both passes then realign the span, since
    // either may start the store later.
    if (pass == 1) first_detrending_done(run);
    follow_first_year(run);
    if (summary_series_plots(run) && run.options.word(12) == 0) {
      tsi1.work_series(1) = kMissing;
      all_series_plot("tree ring indices", "indices (y)", 3);
    }
    if (run.options.word(18) > 0)
      save_series(
          run,
          pass == 1 ? toolkit::files::first_indices.suffix : toolkit::files::second_indices.suffix,
          "ind ", true);
  }
  icom(151) = passes + 1;
  analyse_stage(run, Stage::index);
}

void standard_chronology(RunState& run) {
  commands.input_format_code().assign("s ");
  restore_header_lines(run);
  write_banner("|======================== standard chronology statistics ======================|");
  build_chronology(run, 's', chron::standard);
  for (int t = 1; t <= run.chron_years; ++t) {
    tsi2(t, chron::work) = static_cast<float>(run.sample_depth(t));
    // A year without samples gets an index of 1.0, so the standard chronology has a value in every
    // year.
    if (run.sample_depth(t) == 0) tsi2(t, chron::standard) = 1.0f;
    tsi1.work_series(t) = tsi2(t, chron::standard);
  }
  // The window is not recomputed here; the splines use the run.boot_lead and run.boot_years left
  // by the raw bootstrap and follow_first_year. The stiffness is the one kept in option word 102.
  if (run.options.word(72) == 1) {
    spline_limits(run, run.options.word(102));
    fill_years_without_limits(run, LimitsMissing::flagged);
    finish_bootstrap(run, "std");
  }
  if (summary_series_plots(run)) {
    all_series_plot("tree ring indices with mean", "indices (y)", 2);
  }
  write_chronology(run, ChronologyKind::standard, tsi2.col(chron::standard), "std");
}

}  // namespace

void bootstrap_window(RunState& run) {
  int lead = 0;
  while (lead < run.chron_years && run.boot_flags(lead + 1) == 0) ++lead;
  int years = run.chron_years - lead;
  while (years > 0 && run.boot_flags(lead + years) == 0) --years;
  run.boot_lead = lead;
  run.boot_first_year = run.chron_first_year + lead;
  run.boot_years = years;
}

void spline_limits(RunState& run, int stiffness) {
  for (int t = 1; t <= run.chron_years; ++t) {
    // Zeroing first leaves 0 in the limit splines outside the window, since only the window's rows
    // are splined below.
    run.year_work2(t) = 0.0f;
    run.year_work3(t) = 0.0f;
  }
  float spline_p = 0.0f;
  // spline_p is passed by reference to every call, so each later call receives what the one before
  // left in it.
  toolkit::spline(run.chron_years, tsi1.work_series, run.year_work1, spline_p, stiffness);
  if (run.boot_years > 0) {
    const int r0 = run.boot_lead + 1;
    toolkit::spline(run.boot_years, run.boot_lower.from(r0), run.year_work2.from(r0), spline_p,
                    stiffness);
    toolkit::spline(run.boot_years, run.boot_upper.from(r0), run.year_work3.from(r0), spline_p,
                    stiffness);
  }
}

void fill_years_without_limits(RunState& run, LimitsMissing missing) {
  // With LimitsMissing::outside_window, years up to run.boot_lead and past its end count as
  // without limits. A negative year count is treated as 0, so the window then ends at the lead.
  const int window_end = run.boot_lead + std::max(run.boot_years, 0);
  for (int t = 1; t <= run.chron_years; ++t) {
    const bool without = missing == LimitsMissing::flagged ? run.boot_flags(t) == 0
                                                           : t <= run.boot_lead || t > window_end;
    if (without) {
      // Such a year gets limits equal to the chronology and limit splines equal to the
      // chronology's spline. The plot and file then show no band there.
      run.year_work2(t) = run.year_work3(t) = run.year_work1(t);
      run.boot_lower(t) = run.boot_upper(t) = tsi1.work_series(t);
    }
  }
}

void finish_bootstrap(RunState& run, std::string_view kind) {
  if (run.options.word(42) > 0) {
    const std::string k(kind);
    // The strings are kept alive until bootstrap_plot returns, because PlotTexts holds only their
    // c_str pointers.
    const std::string title1 = " " + k + " ring width bootstrap";
    const std::string title2 = " splined " + k + " bootstrap";
    bootstrap_plot(run, {title1.c_str(), title2.c_str(), "indices (y)", "indices (z)"}, 2);
  }
  write_bootstrap_file(run, kind, run.options.word(102));
}

void chronology_phase(RunState& run) {
  const bool mean_chronology = run.options.word(12) != 0;
  if (mean_chronology) raw_chronology(run);
  // The pass word is reset after the raw chronology. A data set with no detrending (option word 4
  // at 0) returns here with it still 0.
  icom(151) = 0;
  if (run.options.word(4) == 0) return;
  detrending(run);
  if (mean_chronology) standard_chronology(run);
}

}  // namespace kalder
