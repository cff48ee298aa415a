/*
 * Runs the raw-data phase of a data set. Per-data-set results in run are reset first. Then the
 * series file is read into the tsi1 store, which sets the chronology span, and in batch mode the
 * detail curves are taken. After the title and header lines are completed, the raw series are
 * saved, gaps are filled, releases are detected and the series are plotted, all as run.options
 * asks, and the raw stage is analysed. When option 3 is set, the store's series are transformed
 * and then saved, plotted and analysed again as the transformed stage. The raw analyses must run
 * before trnfrm, because the transformed stage is analysed on the same store.
 */
#include "kalder/raw_phase.hpp"

#include <string>

#include "analyses/release_detection.hpp"
#include "kalder/batch_detail.hpp"
#include "kalder/phase_support.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/record_checks.hpp"
#include "runtime/stop.hpp"
#include "series/gap_filling.hpp"
#include "series/reader.hpp"
#include "series/transform.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/data_set_files.hpp"

namespace kalder {

namespace {

namespace col = toolkit::col;
using runtime::console::line;
using toolkit::commands;
using toolkit::icom;
using toolkit::kMissing;
using toolkit::tsi1;

void read_data_set(RunState& run) {
  // A record of the series file that does not belong where it stands ends the data set: nothing
  // of the file is used.
  try {
    series::trread(
        tsi1.series_values, run.year_work1, run.valid_flags, tsi1.nser, tsi1.series_table,
        run.chron_name.ref(),
        runtime::Span1<runtime::Text<8>>(tsi1.series_id_store.data(), toolkit::kMaxSeries),
        toolkit::kMaxYears, toolkit::kMaxSeries, run.data_title.ref(), run.data_summary_stat,
        run.series_stats, run.gap_series_count);
  } catch (const runtime::RecordRefusal& refusal) {
    // The refusal's text and its line number in the series file go to end_data_set.
    runtime::end_data_set(" *** " + refusal.text() + " ***",
                          "series file refused at line " + std::to_string(refusal.line));
  }
  const int nser = tsi1.nser;
  // Row nser + 1 of the series table holds the span of the whole data set. For 1800 to 1999 that
  // gives chron_years = 200.
  run.chron_first_year = tsi1.series_table(nser + 1, col::ify);
  run.chron_last_year = tsi1.series_table(nser + 1, col::ily);
  run.chron_years = run.chron_last_year - run.chron_first_year + 1;
  // Every column of the chronology store starts the data set missing, the outlier columns too,
  // so that no table carries values of an earlier data set.
  for (int c = 1; c <= toolkit::Tsi2::kColumns; ++c) {
    // Only rows 1 to chron_years of each column are cleared, which are the rows this data set
    // uses.
    for (int t = 1; t <= run.chron_years; ++t) toolkit::tsi2(t, c) = kMissing;
  }
  // Alignment uses the series table that trread has just filled.
  series::align_calendar(tsi1.series_values, nser, tsi1.series_table);
}

void complete_title_and_headers(RunState& run) {
  // A title whose first six columns are blank counts as no title, and the prefix-based title
  // replaces it.
  if (run.data_title.sub(1, 6) == "      ") {
    run.data_title = run.prefix() + " -- no data title -- ";
  }
  static constexpr const char* kMissingLine[3] = {
      "1st itrdb line missing", "2nd itrdb line missing", "3rd itrdb line missing"};
  for (int k = 1; k <= 3; ++k) {
    runtime::TextRef header = commands.header_line(k);
    if (header.sub(1, 6) == "      ") {
      // Each placeholder is 22 characters long and fills both columns 1 to 22 and columns 59 to
      // 80.
      header.set(1, 22, kMissingLine[k - 1]);
      header.set(59, 80, kMissingLine[k - 1]);
    }
    // The copy is taken after the placeholders are written, so later saves and header restores
    // carry them too.
    run.saved_header_lines[static_cast<size_t>(k - 1)] = header.view();
  }
}

void fill_gaps(RunState& run) {
  // The gap-filled series are always saved: in the Tucson ring-width layout when no layout was
  // chosen.
  const bool none_chosen = run.options.word(18) == 0;
  if (none_chosen) {
    // Both icom(18) and the run copy are set, because save_series reads icom(18) while the rest of
    // the data set reads run.options.
    icom(18) = 1;
    run.options.word_ref(18) = 1;
  }
  line();
  line(" fill in missing data gaps now and save infilled data");
  series::fillin(tsi1.series_values, run.valid_flags, run.year_work1, run.year_work2,
                 run.year_work3, tsi1.nser, tsi1.series_table,
                 runtime::Span1<const runtime::Text<8>>(store_ids()), toolkit::kMaxYears,
                 toolkit::kMaxSeries);
  save_series(run, toolkit::files::gap_series.suffix, "gap", true);
  if (none_chosen) {
    // Both are put back to 0 afterwards, so the other saves of this data set still follow the "no
    // layout" choice.
    icom(18) = 0;
    run.options.word_ref(18) = 0;
  }
}

// A yes/no answer read as one character: true for "y" or "Y", false for an empty answer or "n"
// or "N"; any other answer asks again.
bool ask_yes_no(std::string_view question) {
  const std::string answer = runtime::console::ask_until(question, [](const std::string& a) {
    const char c = runtime::first_char(a);
    // The check looks only at the first character, so "yes" and "nope" are taken as well. A
    // leading blank counts as an empty answer.
    return c == ' ' || runtime::same_letter(c, 'y') || runtime::same_letter(c, 'n');
  });
  // Only a y gives true; an empty answer and an n both give false.
  return runtime::same_letter(runtime::first_char(answer), 'y');
}

// A whole number within lo..hi, asked until one comes.
int ask_in_range(std::string_view question, int lo, int hi) {
  return runtime::console::ask_free_integer(question,
                                            [lo, hi](int v) { return v >= lo && v <= hi; });
}

void detect_releases(RunState& run) {
  int plot_flag = run.options.word(140);
  for (int i = 1; i <= tsi1.nser; ++i) {
    // The settings are reset from the options for each series, so changes made at the prompts hold
    // only for the reruns of that one series.
    int window = run.options.word(50);
    int change_threshold = run.options.word(80);
    int se_threshold = run.options.word(110);
    std::string prefilter = "N";
    for (;;) {
      const int years = tsi1.series_table(i, col::ily) - tsi1.series_table(i, col::ify) + 1;
      // row0 is the store row of the series' first year. With the chronology starting in 1800 and
      // a series running from 1850 to 1900, row0 is 51, and 51 values are copied into
      // year_work1(1) to year_work1(51).
      const int row0 = tsi1.series_table(i, col::ify) - run.chron_first_year + 1;
      for (int j = 1; j <= years; ++j) run.year_work1(j) = tsi1.series_values(row0 + j - 1, i);
      // first_year and n are fresh copies on each pass, so a rerun starts from the series' own
      // span.
      int first_year = tsi1.series_table(i, col::ify);
      int n = years;
      analyses::nowacki(run.year_work1, tsi1.series_ids(i).view(), first_year, n, window,
                        change_threshold, se_threshold, prefilter, run.year_work2, run.year_work3,
                        run.year_work4, toolkit::kMaxYears, plot_flag);
      // Without plots each series gets a single pass, and no questions are asked.
      if (plot_flag <= 0) break;
      line();
      if (!ask_yes_no(" change release detection settings? y/<n>")) break;
      window = ask_in_range(" running mean window width (5-50)", 5, 50);
      change_threshold = ask_in_range(" percent growth change threshold (5-200)", 5, 200);
      se_threshold = ask_in_range(" standard error threshold (0-5)", 0, 5);
      prefilter = ask_yes_no(" prefilter with 3-point binomial? y/<n>") ? "Y" : "N";
    }
    runtime::console::note_progress();  // a series done: the run moves on
  }
}

bool all_series_plots_here(const RunState& run) {
  // The all-series plots appear in this phase only when option 12 is also 0.
  return summary_series_plots(run) && run.options.word(12) == 0;
}

// The series without a mean line.
void series_plot(std::string_view title, int plot_kind) {
  tsi1.work_series(1) = kMissing;
  all_series_plot(title, "measurements (y)", plot_kind);
}

}  // namespace

void raw_phase(RunState& run) {
  // Nothing of an earlier data set's analyses carries over.
  run.rbar_result = analyses::kNoRbar;
  run.rbar_count = 0;
  run.stage_rbar_count.fill(0);
  run.boot_lead = 0;
  run.boot_first_year = 0;
  run.boot_years = 0;
  run.second_pass_refits.clear();
  run.set_aside_code = 0;
  run.first_pass_shift.clear();
  write_banner("|======================== raw data statistical analyses =======================|");
  read_data_set(run);
  // In batch mode the detail curves are taken right after reading, while the store still holds the
  // raw series.
  if (commands.batch_mode()) take_detail_curves(run);
  complete_title_and_headers(run);

  // The raw save comes before gap filling, so the raw file keeps the gaps as they were read.
  if (run.options.word(18) > 0) save_series(run, toolkit::files::raw_series.suffix, "raw", true);
  // Gap filling runs only when the reader counted series with gaps.
  if (run.gap_series_count > 0) fill_gaps(run);
  const int stand_dynamics = run.options.word(20);
  // Release detection runs for stand dynamics options 2 and 3, and only when the store holds at
  // least one series.
  if ((stand_dynamics == 2 || stand_dynamics == 3) && tsi1.nser >= 1) detect_releases(run);
  if (all_series_plots_here(run)) series_plot("tree ring measurements", 1);
  analyse_stage(run, Stage::raw);

  if (run.options.word(3) > 0) {
    write_banner(
        "|==================== transformed data statistical analyses ===================|");
    series::trnfrm(tsi1.series_values, run.year_work1, run.year_work2, run.year_work3,
                   run.year_work4, run.year_work5, run.year_work6, tsi1.series_table, store_ids(),
                   tsi1.nser, run.series_stats);
    if (run.options.word(18) > 0)
      save_series(run, toolkit::files::transformed_series.suffix, "trn", true);
    if (all_series_plots_here(run)) series_plot("transformed measurements", 2);
    analyse_stage(run, Stage::transformed);
  }
}

}  // namespace kalder
