#include "kalder/batch_detail.hpp"

#include <string>

#include "kalder/log_files.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "standardize/detrend.hpp"
#include "toolkit/blocks.hpp"

namespace kalder {

namespace {

constexpr int kWriteUnit = 15;
constexpr const char* kRowFormat = "(i4,2x,a8,10i6)";

void report_unreadable() {
  runtime::console::line();
  runtime::console::line(" *** batch detail data file either not found or");
  runtime::console::line(" *** error in reading in data. defaults are used.");
}

}  // namespace

void write_batch_detail(RunState& run) {
  using toolkit::tsi1;
  const std::string name = run.output_name("_detail.txt");
  // A batch run's own settings file, or one a user edited, is not replaced by defaults nobody
  // gave; the data set is done all the same, and the run goes on.
  if (const std::string kept = kept_at_end_of_input(name); !kept.empty()) {
    runtime::console::line();
    runtime::console::line(kept);
    runtime::write_record(toolkit::unit::kGeneralOutput, "");
    runtime::write_record(toolkit::unit::kGeneralOutput, kept);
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
  const bool first_differences = run.options.word(4) == -1;
  for (int i = 1; i <= tsi1.nser; ++i) {
    if (first_differences && !standardize::fitted_with_own_curve(
                                 tsi1.series_table(i, toolkit::col::idt), toolkit::icom(34))) {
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
  const std::string name = run.output_name("_detail.txt");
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

}  // namespace kalder
