/*
 * Shared steps of the phases of a data set, all working on the tsi1 series store, the commands
 * block and the RunState they are given. Each stage has a row of texts, looked up through
 * RunState::stage_index, that gives its banner, its console line and the tag of its running rbar
 * file. analyse_stage runs rbar on the store first. Then, if both common-period years are set, it
 * runs the common-period analysis, and last the running rbar or a message saying no window fits.
 * save_series packs the saved header lines into one header and writes the store through
 * series::sis.
 */
#include "kalder/phase_support.hpp"

#include <algorithm>
#include <string>

#include "analyses/common_period.hpp"
#include "analyses/rbar.hpp"
#include "graphics/all_series_plot.hpp"
#include "kalder/chronology_files.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "series/saved_series.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/data_set_files.hpp"

namespace kalder {

namespace {

namespace unit = toolkit::unit;
namespace col = toolkit::col;
using toolkit::commands;
using toolkit::tsi1;

// The three texts of one stage.
struct StageText {
  const char* banner;
  const char* console_line;
  const char* rbar_stage;  // its running rbar file: toolkit::running_rbar_suffix
};

const StageText& stage_text(Stage stage) {
  static const StageText texts[4] = {
      {"|======================= raw data common period analyses ======================|",
       "calculate raw data chronology running rbar", "raw"},
      {"|================= transformed raw data common period analyses ================|",
       "calculate transformed data running rbar", "trn"},
      {"|==================== detrended data common period analyses ===================|",
       "calculate standard chronology running rbar", "ind"},
      {"|=================== prewhitened data common period analyses ==================|",
       "calculate residual chronology running rbar", "res"},
  };
  // The rows are indexed by stage_index (raw 0, transformed 1, index 2, residual 3), so their
  // order has to follow the Stage values 1 to 4.
  return texts[RunState::stage_index(stage)];
}

void common_period_analysis(RunState& run, Stage stage) {
  // The common period runs from option word 14 to option word 44.
  const int first = run.options.word(14);
  const int last = run.options.word(44);
  const int nser = tsi1.nser;
  // The mask is replaced by its saved copy, so what an earlier stage left in it is not carried
  // into this stage.
  commands.mask().assign(commands.saved_mask().view());
  analyses::stc(store_ids(), tsi1.series_table.all(), nser, commands.mask().view(),
                toolkit::kMaxSeries);
  // A series that misses part of the common period takes no part in the tree statistics.
  for (int i = 1; i <= nser; ++i) {
    // The overlap is the series' years inside the period. For a series of 1850 to 1990 and a
    // period of 1900 to 2000 it is 1990 - 1900 + 1 = 91, which is below 101, so the cpa column is
    // set to 0. A series wholly outside the period gives an overlap of 0 or less and is cleared
    // the same way.
    const int overlap = std::min(tsi1.series_table(i, col::ily), last) -
                        std::max(tsi1.series_table(i, col::ify), first) + 1;
    if (overlap < last - first + 1) tsi1.series_table(i, col::cpa) = 0;
  }
  write_banner(stage_text(stage).banner);
  float all_rbar = 0.0f;
  float bt_sdev = 0.0f;
  float eps = 0.0f;
  auto& m = run.corr_matrices;
  // The stage is passed as its Stage value, 1 to 4.
  analyses::comper(tsi1.series_values.all(), m[0].all(), m[1].all(), m[2].all(), m[3].all(),
                   run.year_work1, tsi1.series_table.all(), store_ids(),
                   runtime::Span1<runtime::Text<8>>(run.common_ids.data(), toolkit::kMaxSeries),
                   nser, toolkit::kMaxYears, toolkit::kMaxSeries, run.series_stats.all(), all_rbar,
                   bt_sdev, eps, static_cast<int>(stage));
}

}  // namespace

void write_banner(std::string_view banner) {
  runtime::write(unit::kGeneralOutput, "(a)", "");
  runtime::write(unit::kGeneralOutput, "(1x,a)", banner);
}

void restore_header_lines(const RunState& run) {
  for (int k = 1; k <= 3; ++k) {
    commands.header_line(k).fill(' ');
    commands.header_line(k).assign(run.saved_header_lines[static_cast<size_t>(k - 1)].view());
  }
}

void save_series(RunState& run, std::string_view suffix, std::string_view kind_text,
                 bool blank_marks) {
  // The layout is read from the live option block, not from run.options, so a caller can change
  // icom(18) for one save.
  const int layout = toolkit::icom(18);
  // The blanking changes run.saved_header_lines itself, so every later save and restore of this
  // data set sees the blanked columns.
  if (blank_marks && layout >= 1 && layout <= 3) {
    run.saved_header_lines[1].set(83, 85, "");
    run.saved_header_lines[2].set(83, 85, "");
  }
  runtime::Text<300> header;
  for (int k = 0; k < 3; ++k) {
    // Line k fills columns 100k+1 to 100k+100, so the three lines take columns 1 to 300 of the
    // header.
    header.set(100 * k + 1, 100 * k + 100, run.saved_header_lines[static_cast<size_t>(k)].view());
  }
  // The opened file's name is kept in run.last_output_name, where the chronology identifier is
  // taken from.
  run.last_output_name = series::open_saved_series(run.prefix(), suffix, header.ref());
  series::sis(tsi1.series_values, run.year_work1, tsi1.nser, tsi1.series_table, store_ids(),
              run.valid_flags, run.series_marks, run.data_title.ref(), toolkit::kMaxYears,
              toolkit::kMaxSeries, kind_text);
  runtime::close_unit(unit::kScratch);
}

void analyse_stage(RunState& run, Stage stage) {
  // With zero or one series nothing runs, and run.rbar_result keeps the value it had.
  if (tsi1.nser <= 1) return;
  analyses::rbar(tsi1.series_values.all(), tsi1.series_table.all(), store_ids(), tsi1.nser,
                 toolkit::kMaxYears, toolkit::kMaxSeries, unit::kGeneralOutput, run.rbar_result,
                 run.rbar_correlations);
  // A value of 0 for either common-period year means there is no common period.
  if (run.options.word(14) != 0 && run.options.word(44) != 0) common_period_analysis(run, stage);

  // Twice the window is taken in 64 bits: a window of any size the option holds is compared.
  const int window = run.options.word(16);
  // The chronology must be longer than twice the window. With a window of 50, 101 years run the
  // analysis and 100 years do not.
  if (window > 0 && run.chron_years > 2 * static_cast<long long>(window)) {
    runtime::console::line();
    runtime::console::line(" " + std::string(stage_text(stage).console_line));
    analyses::runr(tsi1.series_values.all(), tsi1.series_table.all(), run.chron_years, tsi1.nser,
                   run.stage_table(stage).all(), run.rbar_count, toolkit::kMaxYears,
                   toolkit::kMaxSeries);
    // The row count is copied into the stage's own slot, because rbar_count is overwritten by the
    // next stage.
    run.stage_count(stage) = run.rbar_count;
    write_running_rbar_file(run, toolkit::running_rbar_suffix(stage_text(stage).rbar_stage), stage);
  } else {
    // This branch takes both a window of 0 or less and a window too wide for the chronology.
    write_no_running_rbar(window);
  }
}

bool summary_series_plots(const RunState& run) {
  const int s = run.options.word(19);
  // Only option values 1 and 3 give plots; 0, 2 and any other value do not.
  return s == 1 || s == 3;
}

void all_series_plot(std::string_view title, std::string_view y_label, int plot_kind) {
  runtime::Text<40> plot_title(title);
  graphics::crnplt3(plot_title.ref(), "years", y_label, plot_kind);
}

runtime::Span1<const runtime::Text<8>> store_ids() {
  // The span covers the store's full capacity of kMaxSeries identifiers, not just the nser in use.
  return runtime::Span1<const runtime::Text<8>>(tsi1.series_id_store.data(), toolkit::kMaxSeries);
}

// The conversion truncates toward zero, so 12.9 gives 12 and -0.5 gives 0.
int whole(float value) { return static_cast<int>(value); }

}  // namespace kalder
