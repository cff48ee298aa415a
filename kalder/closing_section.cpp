/*
 * Ends a data set with the closing banner, the tab-delimited table and the summary plots and
 * spectra. table_variant chooses the store columns that the table writes.
 * summary_plots_and_spectra passes one more-plots flag, held in the run's option copy, by
 * reference through every plot call. Each plot depends on how the ones before left that flag, so
 * their order matters. The plots draw from tsi2's chronology columns and the stage tables, and use
 * year_work arrays as scratch for their splines.
 */
#include "kalder/closing_section.hpp"

#include <string>

#include "analyses/spectra.hpp"
#include "graphics/year_plot.hpp"
#include "kalder/phase_support.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/spline.hpp"

namespace kalder {

namespace {

namespace chron = toolkit::chron;
namespace unit = toolkit::unit;
using runtime::Span1;
using runtime::console::line;
using toolkit::tsi2;

// Values 2 and 3 ask for plots; any other value draws none.
bool plots_asked(int flag) { return flag == 2 || flag == 3; }

void smooth(RunState& run, int column, Span1<float> fit, int stiffness) {
  float spline_p = 0.0f;
  toolkit::spline(run.chron_years, tsi2.col(column), fit, spline_p, stiffness);
}

// Two chronologies (or series of the chronology store) with their splines over the years.
struct PairPlot {
  int first_column;
  int second_column;
  int stiffness;
  int plot_variant;
  const char* title1;
  const char* title2;
  const char* y_label1;
  const char* y_label2;
  int plot_kind;
};

void pair_plot(RunState& run, const PairPlot& p, int& more_plots) {
  // The two splines go into year_work1 and year_work2, overwriting whatever an earlier stage left
  // there.
  smooth(run, p.first_column, run.year_work1, p.stiffness);
  smooth(run, p.second_column, run.year_work2, p.stiffness);
  int curve_code = 0;
  graphics::crnplt1(tsi2.col(p.first_column), run.year_work1, run.year_work3,
                    tsi2.col(p.second_column), run.year_work2, run.year_work4, run.sample_depth,
                    run.chron_years, run.chron_first_year, p.plot_variant, run.prefix(), p.title1,
                    p.title2, "years", p.y_label1, "years", p.y_label2, p.plot_kind, more_plots,
                    run.params, curve_code);
}

struct RbarPlotStage {
  Stage stage;
  const char* title1;
  const char* title2;
  int plot_variant;
};

void running_rbar_plots(RunState& run, int& more_plots) {
  const RbarPlotStage all[4] = {
      {Stage::raw, " raw running rbar,", " raw running eps", 3},
      {Stage::transformed, " transform running rbar,", " transform running eps", 4},
      {Stage::index, " detrend running rbar,", " detrend running eps", 5},
      {Stage::residual, " residual running rbar,", " residual series running eps", 6},
  };
  // The raw stage is always drawn. The transformed stage needs a positive option word 3, the index
  // stage any detrending, and the residual stage an AR method as well.
  const bool drawn[4] = {true, run.options.word(3) > 0, run.options.word(4) != 0,
                         run.options.word(4) != 0 && run.options.word(9) != 0};
  // All stages take their first year from row 1 of the raw stage table.
  const int first_year = whole(run.stage_table(Stage::raw)(1, 1));
  for (int k = 0; k < 4; ++k) {
    if (!drawn[k]) continue;
    const RbarPlotStage& s = all[k];
    // Each stage is drawn with its own rows, so no row of another stage's count is shown.
    const int rows = run.stage_count(s.stage);
    // A stage with no rows is skipped, so crnplt1 never gets a zero length.
    if (rows < 1) continue;
    runtime::Mat<float>& table = run.stage_table(s.stage);
    runtime::Text<100> title(
        runtime::write_text("(a,1x,2i4)", s.title1, run.options.word(16), run.options.word(46)));
    int curve_code = 0;
    graphics::crnplt1(table.col(3), table.col(1), run.year_work1, table.col(6), table.col(5),
                      run.year_work2, run.sample_depth, rows, first_year, s.plot_variant,
                      run.prefix(), title.view(), s.title2, "years", "rbar (y)", "years", "eps (z)",
                      5, more_plots, run.params, curve_code);
  }
}

void summary_plots_and_spectra(RunState& run) {
  const RunOptionCopy& o = run.options;
  const int s = o.word(19);
  int& m = run.options.more_plots();
  m = s;
  const bool mean_chronology = o.word(12) != 0;
  // Splines for the chronology pairs take a tenth of the span as stiffness (300 years give 30).
  // The tree-age pair below takes a third (100).
  const int stiffness = run.chron_years / 10;
  if (plots_asked(s) && mean_chronology) {
    pair_plot(run,
              {chron::raw, chron::standard, stiffness, 1, " raw ring width chronology",
               " standard chronology", "measurements (y)", "indices (z)", 3},
              m);
  }
  if (o.word(4) != 0 && mean_chronology) {
    // After the first plot, the tests read m and not s, so a flag changed by a plot call governs
    // the plots that follow.
    if (o.word(9) != 0 && plots_asked(m)) {
      pair_plot(run,
                {chron::residual, chron::kal, stiffness, 2, " residual chronology",
                 " kalder chronology", "indices (y)", "indices (z)", 3},
                m);
    }
    // The spectra run whenever there is detrending and a mean chronology, whether or not plots are
    // asked.
    analyses::sfreq(toolkit::kMaxYears, tsi2.values.all(), run.chron_years, 3, chron::standard, s,
                    toolkit::commands.file_prefix().view(), unit::kScratch);
  }
  if (plots_asked(m) && mean_chronology && toolkit::tsi1.nser > 1 && run.rbar_count > 0) {
    pair_plot(run,
              {chron::aux1, chron::aux2, run.chron_years / 3, 1, " mean segment length",
               " mean tree age", "segment length (y)", "tree age (z)", 4},
              m);
  }

  // The running rbar plot flag asks for these plots even without summary plots.
  if (m < 2 && o.word(76) > 0) m = 2;
  if (!plots_asked(m)) return;
  if (toolkit::tsi1.nser == 1 || run.rbar_count < 2) {
    line();
    line(" *** no running rbar plotted ***");
    line(toolkit::tsi1.nser == 1 ? " *** only 1 series processed ***"
                                 : " *** number of segments is 1 ***");
    return;
  }
  // When the plots above left the flag below the option's value, it drops to 0 and the running
  // rbar plots are not drawn.
  if (m < s) m = 0;
  if (plots_asked(m)) running_rbar_plots(run, m);
}

}  // namespace

TableVariant table_variant(const RunOptionCopy& options) {
  const int first_detrending = options.word(4);
  const int ar_method = options.word(9);
  const int stand_dynamics = options.word(20);
  TableVariant v;
  // With no mean chronology (option word 12 at 0) the variant stays empty and no table is written.
  if (options.word(12) == 0) return v;
  const bool outliers_by_ar = ar_method == 2 || ar_method == 3;
  const std::vector<int> chronologies = {1, 2, 3, 4, 5, 6, 7};
  const std::vector<const char*> chronology_names = {"num", "seg", "age", "raw",
                                                     "std", "res", "kal"};
  v.columns = chronologies;
  v.names = chronology_names;
  auto add = [&v](std::initializer_list<int> columns, std::initializer_list<const char*> names) {
    v.columns.insert(v.columns.end(), columns);
    v.names.insert(v.names.end(), names);
  };
  // Outside regional curve standardization, AR outlier methods 2 and 3 add four AR outlier
  // columns. Otherwise stand dynamics 1 adds four others, and AR method 1 keeps only the seven
  // chronology columns. Any other case empties the variant. Under regional curve standardization,
  // AR method 1 adds five curve columns and methods 2 and 3 add nine; any other method empties the
  // variant.
  if (first_detrending != -2) {
    if (outliers_by_ar) {
      add({13, 14, 15, 16}, {"arnabs", "arpabs", "arnpct", "arppct"});
    } else if (stand_dynamics == 1) {
      add({13, 14, 15, 16}, {"ednabs", "edpabs", "ednpct", "edppct"});
    } else if (ar_method != 1) {
      v = TableVariant{};
    }
  } else if (outliers_by_ar) {
    add({8, 9, 10, 11, 12, 13, 14, 15, 16},
        {"rcs yr", "num", "rcs", "sig", "crv", "nabs", "pabs", "npct", "ppct"});
  } else if (ar_method == 1) {
    add({8, 9, 10, 11, 12}, {"rcs yr", "num", "rcs", "sig", "crv"});
  } else {
    v = TableVariant{};
  }
  return v;
}

void write_tab_table(const RunState& run) {
  const TableVariant v = table_variant(run.options);
  if (v.columns.empty()) return;
  const std::string tab(1, run.tab_char);
  std::string header = "year";
  for (const char* name : v.names) header += tab + name;
  runtime::write_record(unit::kTabTable, header);
  for (int t = 1; t <= run.chron_years; ++t) {
    // Each row is the year after a leading blank, the first column (the count) with no decimals,
    // and every other column with three decimals, all joined by the run's tab character.
    std::string row = runtime::write_text("(1x,i6)", run.chron_first_year + t - 1);
    row += tab + runtime::write_text("(f5.0)", tsi2(t, v.columns[0]));
    for (size_t k = 1; k < v.columns.size(); ++k) {
      row += tab + runtime::write_text("(f8.3)", tsi2(t, v.columns[k]));
    }
    runtime::write_record(unit::kTabTable, row);
  }
}

void closing_section(RunState& run) {
  write_banner(
      "|================ as zef ormandly would say, \"this is the end\" ================|");
  write_tab_table(run);
  summary_plots_and_spectra(run);
}

}  // namespace kalder
