#include "kalder/batch_detail.hpp"

#include <string>
#include <vector>

#include "kalder/data_set_files.hpp"
#include "kalder/log_files.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "standardize/detrend.hpp"
#include "toolkit/blocks.hpp"

namespace kalder {

namespace {

constexpr int kWriteUnit = 15;
constexpr const char* kRowFormat = "(i4,2x,a8,10i6)";

// A line on the console (after an empty line) and in the general output file.
void say_in_both(const std::string& text) {
  runtime::console::line();
  runtime::console::line(text);
  runtime::write(toolkit::unit::kGeneralOutput, "(/,a)", text);
}

// The batch detail file's name as the messages give it. Not run_state's output_name: the name
// built last gives the chronology its identifier.
std::string detail_file_name(const RunState& run) {
  return runtime::file_name(run.prefix(), files::detail.suffix);
}

void report_unreadable() {
  runtime::console::line();
  runtime::console::line(" *** batch detail data file either not found or");
  runtime::console::line(" *** error in reading in data. defaults are used.");
}

}  // namespace

void write_batch_detail(RunState& run) {
  using toolkit::tsi1;
  const std::string name = run.output_name(files::detail.suffix);
  // A batch run's own settings file, or one a user edited, is not replaced by defaults nobody
  // gave; the data set is done all the same, and the run goes on.
  if (const std::string kept = kept_at_end_of_input(name); !kept.empty()) {
    say_in_both(kept);
    run.detail_file_kept = true;
    return;
  }
  runtime::create_file(kWriteUnit, name);
  runtime::write(kWriteUnit, "(1x,a,t37,a)", "num = number of series",
                 "ident = series identification");
  runtime::write(kWriteUnit, "(1x,a,t39,a)", "ify = first year of time series",
                 "ily = last year of time series");
  runtime::write(kWriteUnit, "(1x,a,t39,a)", "yfp = years from pith for rcs",
                 "itn = transform (>3 = power*1000)");
  runtime::write(kWriteUnit, "(1x,a,t39,a)", "idt = series detrending options",
                 "ips = series ar model order options");
  runtime::write(kWriteUnit, "(1x,a,t39,a)", "isb = stabilize variance options",
                 "icu = use (1) or do not use (0)");
  runtime::write(kWriteUnit, "(1x,a,t39,a)", "ics = save (1) or do not save (0)",
                 "cpa = common period analysis series");
  runtime::write(kWriteUnit, "(19x,a)", "-- do not delete these lines --");
  runtime::write(kWriteUnit, "(a)",
                 " num  ident      ify   ily   yfp   itn   idt   ips   isb   icu   ics   cpa");
  // First differences moved the first year of every series that followed them one year later; a
  // series fitted with its own curve kept its years.
  const int option = run.options.word(4);
  for (int i = 1; i <= tsi1.nser; ++i) {
    if (option == -1 && !standardize::follows_own_curve(tsi1.series_table(i, toolkit::col::idt),
                                                        option, toolkit::icom(34))) {
      tsi1.series_table(i, toolkit::col::ify) -= 1;
    }
    int row[10];
    for (int c = 1; c <= 10; ++c) row[c - 1] = tsi1.series_table(i, c);
    runtime::write(kWriteUnit, kRowFormat, i, tsi1.series_ids(i), row);
  }
  runtime::console::line();
  runtime::console::line(" batch detail file saved: " + name);
  runtime::close_unit(kWriteUnit);
}

void read_batch_detail(RunState& run) {
  using toolkit::tsi1;
  const int unit = toolkit::unit::kScratch;
  const std::string name = run.output_name(files::detail.suffix);
  if (runtime::open_unit(unit, name, runtime::FileStatus::old_file) != 0) {
    report_unreadable();
    return;
  }
  runtime::console::line();
  runtime::console::line(" batch detail file opened:  " + name);
  runtime::write(toolkit::unit::kGeneralOutput, "(1x,a,t35,a)",
                 "batch detail file processed: ", name);
  runtime::write(toolkit::unit::kGeneralOutput, "(a)", "");

  std::string skipped;
  for (int k = 1; k <= 8; ++k) {
    if (runtime::read_record(unit, skipped) != runtime::IoStatus::ok) {
      runtime::close_unit(unit);
      report_unreadable();
      return;
    }
  }
  for (int k = 1;; ++k) {
    std::string record;
    if (runtime::read_record(unit, record) != runtime::IoStatus::ok) break;
    if (k > toolkit::kMaxSeries) {
      runtime::console::line();
      runtime::console::line(" *** batch detail file holds more rows than the 1501 series");
      runtime::console::line(" *** kalder can take; the rows beyond are not read.");
      break;
    }
    // A row in error keeps the fields read before its bad field and its defaults behind it.
    int num = 0;
    runtime::Text<8> ident = tsi1.series_ids(k);
    int row[10];
    for (int c = 1; c <= 10; ++c) row[c - 1] = tsi1.series_table(k, c);
    runtime::IoStatus status = runtime::read_text(record, kRowFormat, num, ident, row);
    tsi1.series_ids(k) = ident.view();
    for (int c = 1; c <= 10; ++c) tsi1.series_table(k, c) = row[c - 1];
    if (status == runtime::IoStatus::error) {
      runtime::close_unit(unit);
      report_unreadable();
      return;
    }
    if (num == 0) break;
  }
  runtime::close_unit(unit);
}

void take_detail_curves(RunState& run) {
  using toolkit::tsi1;
  const int option = run.options.word(4);
  const int nser = tsi1.nser;
  if (option == -2 || nser < 1) return;
  const auto row_code = [](int i) -> int& { return tsi1.series_table(i, toolkit::col::idt); };
  const std::string name = detail_file_name(run);

  bool every_row = true;
  bool another_code = false;
  for (int i = 1; i <= nser; ++i) {
    every_row = every_row && row_code(i) != 0;
    another_code = another_code || (row_code(i) != 0 && row_code(i) != option);
  }
  if (every_row && another_code) {
    for (int i = 1; i <= nser; ++i) row_code(i) = 0;
    say_in_both(" *** " + name +
                " holds a curve code in every row: a record of an earlier run, not followed; the "
                "log file's option is used ***");
    runtime::write(toolkit::unit::kGeneralOutput, "(a)", "");
    return;
  }
  std::vector<int> own;
  for (int i = 1; i <= nser; ++i) {
    if (standardize::follows_own_curve(row_code(i), option, toolkit::icom(34))) own.push_back(i);
  }
  if (own.empty()) return;
  say_in_both(" " + std::to_string(own.size()) +
              " series follow their own curve from the batch detail file " + name);
  for (int i : own) {
    runtime::write(
        toolkit::unit::kGeneralOutput, "(a)",
        " series " + tsi1.series_ids(i).trimmed() + ": own curve " + std::to_string(row_code(i)));
  }
  runtime::write(toolkit::unit::kGeneralOutput, "(a)", "");
}

void say_second_pass_refits(const RunState& run) {
  if (run.second_pass_refits.empty()) return;
  const std::string name = detail_file_name(run);
  for (const standardize::SecondPassRefit& refit : run.second_pass_refits) {
    say_in_both(" series " + runtime::trim_right(refit.id) + ": refit " +
                std::to_string(refit.code) + " of the second detrending is not kept in " + name +
                ", which keeps the first detrending's own curves only");
  }
}

}  // namespace kalder
