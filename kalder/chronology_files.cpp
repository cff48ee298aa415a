/*
 * Writes the files that hold a data set's chronologies and their per-year statistics, all through
 * the runtime's numbered units. Each chronology goes twice: once to the data set's own chronology
 * or error file and once to the run-wide unit of its kind, both through write_series and the
 * tucson writer. The bootstrap and running rbar writers share the one scratch unit. Each opens it
 * with create_scratch and closes it before returning, so one file must be finished before the next
 * is begun.
 */
#include "kalder/chronology_files.hpp"

#include <string>

#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "series/tucson.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/data_set_files.hpp"
#include "toolkit/text_routines.hpp"

namespace kalder {

namespace {

namespace unit = toolkit::unit;
using toolkit::commands;

// Opens the scratch unit on a file of the data set as a new, empty file.
void create_scratch(const std::string& name) { runtime::create_file(unit::kScratch, name); }

// Hands the writer copies of the span, a zeroed counter and a blank title, so the run's chronology
// span is never changed by writing. The same sample depth goes with every series, the error series
// included.
void write_series(RunState& run, runtime::Span1<float> values, int unit_number,
                  std::string_view tag) {
  int first_year = run.chron_first_year;
  int n = run.chron_years;
  int counter = 0;
  runtime::Text<100> title;
  series::trrw(run.chron_name.ref(), first_year, n, values, run.sample_depth, counter, unit_number,
               0, commands.output_format_code().view(), title.ref(), tag, toolkit::kMaxYears,
               commands.at(88, 387));
}

}  // namespace

void write_chronology(RunState& run, ChronologyKind kind, runtime::Span1<float> chronology,
                      std::string_view tag) {
  const int k = static_cast<int>(kind);
  // Run-wide units are laid out by kind: chronologies at kFirstGeneric+0 to +3 and their error
  // files five units further on. For example, residual (k = 2) writes to kFirstGeneric+2 and its
  // errors to kFirstGeneric+7.
  const int generic = unit::kFirstGeneric + k;
  const int generic_error = unit::kFirstGeneric + 5 + k;
  // Only the "iw" format carries the header lines. The same three lines go to all four units, so
  // every file of the kind opens alike.
  if (commands.output_format_code().view() == "iw") {
    for (int line = 1; line <= 3; ++line) {
      runtime::TextRef header = commands.header_line(line);
      if (line > 1) header.set(83, 85, "");
      for (int u : {unit::kChronology, unit::kErrorFile, generic, generic_error}) {
        runtime::write_record(u, header.view());
      }
    }
  }
  // The chronology files get the caller's tag and the error files always get "err". That is how
  // the two series are told apart when they share a layout.
  write_series(run, chronology, unit::kChronology, tag);
  write_series(run, chronology, generic, tag);
  write_series(run, run.chron_error, unit::kErrorFile, "err");
  write_series(run, run.chron_error, generic_error, "err");
}

void write_bootstrap_file(RunState& run, std::string_view kind, int stiffness) {
  create_scratch(run.output_name(toolkit::bootstrap_suffix(kind)));
  // The header names the eight values of each row below: year, sample depth, chronology, the two
  // limits, and the three splines.
  runtime::write(unit::kScratch, "(a,a3,a,i5,a)", "  year    nc     ", kind, "    2.5%   97.5%",
                 stiffness, "spl    2.5%   97.5%");
  for (int t = 1; t <= run.chron_years; ++t) {
    // The year is counted from run.chron_first_year, so t = 1 is the first chronology year. The
    // sample depth is cut to a whole number from the float work column.
    runtime::write(unit::kScratch, "(2i6,6f8.3)", run.chron_first_year + t - 1,
                   static_cast<int>(toolkit::tsi2(t, toolkit::chron::work)),
                   toolkit::tsi1.work_series(t), run.boot_lower(t), run.boot_upper(t),
                   run.year_work1(t), run.year_work2(t), run.year_work3(t));
  }
  runtime::close_unit(unit::kScratch);
}

void write_running_rbar_file(RunState& run, std::string_view suffix, Stage stage) {
  const char tab = run.tab_char;
  create_scratch(run.output_name(suffix));
  const std::string t(1, tab);
  // The seven tab-separated names match columns 1 to 7 of the stage table, written in that order
  // on each row.
  runtime::write_record(unit::kScratch, "year" + t + "corrs" + t + "rbar" + t + "sdev" + t +
                                            "serr" + t + "eps " + t + "cores");
  runtime::Mat<float>& table = run.stage_table(stage);
  // Only the first run.stage_count(stage) rows are written; rows past that count in the table are
  // ignored.
  for (int r = 1; r <= run.stage_count(stage); ++r) {
    runtime::write(unit::kScratch, "(f7.0,a1,f7.0,a1,f8.4,a1,f8.4,a1,f8.4,a1,f8.4,a1,f7.2)",
                   table(r, 1), tab, table(r, 2), tab, table(r, 3), tab, table(r, 4), tab,
                   table(r, 5), tab, table(r, 6), tab, table(r, 7));
  }
  runtime::close_unit(unit::kScratch);
}

void write_no_running_rbar(int window) {
  const char* first = "no running rbar segments calculated: total chronology";
  const char* second = "length less then 2x the running window width: ";
  // The blank line and the indents set these two lines apart in the general output. The console
  // gets the same text with smaller indents.
  runtime::write(unit::kGeneralOutput, "(a)", "");
  runtime::write(unit::kGeneralOutput, "(14x,a)", first);
  runtime::write(unit::kGeneralOutput, "(15x,a,a)", second, toolkit::full_integer(window, 4));
  runtime::console::line();
  runtime::write(runtime::kConsoleOut, "(1x,a)", first);
  runtime::write(runtime::kConsoleOut, "(2x,a,a)", second, toolkit::full_integer(window, 4));
}

}  // namespace kalder
