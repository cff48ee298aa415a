#include "kalder/batch_detail.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "kalder/log_files.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "standardize/detrend.hpp"
#include "standardize/refit_dialogue.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/data_set_files.hpp"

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
  return runtime::file_name(run.prefix(), toolkit::files::detail.suffix);
}

// Row k of the file as written: its number, its identifier and its ten columns.
void write_row(int k, std::string_view id, const std::array<int, 10>& row) {
  runtime::write(kWriteUnit, kRowFormat, k, id, row);
}

// The row of series i of the store: its columns, with the first year moved back by the years the
// first detrending moved it (first differences begin a series one year later).
std::array<int, 10> used_row(const RunState& run, int i) {
  std::array<int, 10> row{};
  for (int c = 1; c <= 10; ++c) row[static_cast<size_t>(c - 1)] = toolkit::tsi1.series_table(i, c);
  if (static_cast<size_t>(i) <= run.first_pass_shift.size()) {
    row[toolkit::col::ify - 1] -= run.first_pass_shift[static_cast<size_t>(i - 1)];
  }
  return row;
}

// The settings that the set-up gave the k-th series of the data file: the batch detail file's
// row k as read, or the defaults for a series beyond its rows or in an interactive run.
std::array<int, 10> set_up_row(const RunState& run, int k) {
  if (toolkit::commands.batch_mode() && static_cast<size_t>(k) <= run.detail_rows.size()) {
    return run.detail_rows[static_cast<size_t>(k - 1)].columns;
  }
  std::array<int, 10> row{};
  row[toolkit::col::itn - 1] = run.options.word(3);
  row[toolkit::col::icu - 1] = 1;
  row[toolkit::col::ics - 1] = 1;
  row[toolkit::col::cpa - 1] = k;
  return row;
}

// The rows of the batch detail file go to the series of the data file by position. A row naming
// another series than the one it goes to (a file of another data set, or of an older copy of the
// data file) is said once: the first such row, both identifiers and how many rows differ.
void say_rows_of_other_series(const RunState& run) {
  const std::vector<toolkit::FileSeries>& file = toolkit::tsi1.file_series;
  int differ = 0;
  size_t first = 0;
  for (size_t k = 1; k <= std::min(run.detail_rows.size(), file.size()); ++k) {
    const DetailRow& row = run.detail_rows[k - 1];
    if (row.num == 0) break;  // the row that ends the list
    if (row.id.trimmed() == file[k - 1].id.trimmed()) continue;
    if (++differ == 1) first = k;
  }
  if (differ == 0) return;
  const std::string named = run.detail_rows[first - 1].id.trimmed();
  say_in_both(" *** row " + std::to_string(first) + " of " + detail_file_name(run) + " names " +
              (named.empty() ? "no series" : named) + " but goes to series " +
              std::to_string(first) + " of the data file, " + file[first - 1].id.trimmed() + ": " +
              std::to_string(differ) +
              (differ == 1 ? " row names another series than the one it goes to ***"
                           : " rows name another series than the one they go to ***"));
  runtime::write(toolkit::unit::kGeneralOutput, "(a)", "");
}

void report_unreadable() {
  runtime::console::line();
  runtime::console::line(" *** batch detail data file either not found or");
  runtime::console::line(" *** error in reading in data. defaults are used.");
}

}  // namespace

void write_batch_detail(RunState& run) {
  using toolkit::tsi1;
  const std::string name = run.output_name(toolkit::files::detail.suffix);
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
  // A row for every series of the data file, in file order, so that a batch run from the file
  // gives each series its own settings again: a series the run used has its row from the series
  // table, one it left out (or that had no values) its settings as the set-up had them.
  const std::vector<toolkit::FileSeries>& file = tsi1.file_series;
  if (file.empty()) {
    for (int i = 1; i <= tsi1.nser; ++i) write_row(i, tsi1.series_ids(i), used_row(run, i));
  }
  for (size_t k = 1; k <= file.size(); ++k) {
    const toolkit::FileSeries& series = file[k - 1];
    if (series.column > 0) {
      write_row(static_cast<int>(k), tsi1.series_ids(series.column), used_row(run, series.column));
      continue;
    }
    std::array<int, 10> row = set_up_row(run, static_cast<int>(k));
    row[toolkit::col::ify - 1] = series.first_year;
    row[toolkit::col::ily - 1] = series.last_year;
    if (row[toolkit::col::icu - 1] != 1) row[toolkit::col::icu - 1] = 0;
    write_row(static_cast<int>(k), series.id, row);
  }
  runtime::console::line();
  runtime::console::line(" batch detail file saved: " + name);
  runtime::close_unit(kWriteUnit);
}

void read_batch_detail(RunState& run) {
  using toolkit::tsi1;
  const int unit = toolkit::unit::kScratch;
  const std::string name = run.output_name(toolkit::files::detail.suffix);
  run.detail_rows.clear();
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
    DetailRow& kept = run.detail_rows.emplace_back();
    kept.num = num;
    kept.id = ident;
    for (int c = 1; c <= 10; ++c) kept.columns[static_cast<size_t>(c - 1)] = row[c - 1];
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
  say_rows_of_other_series(run);
  // The common period's tree number goes with its row too, as the other settings do, so that a
  // series left out moves no number onto the series after it in the file written back (the
  // common period analysis numbers the trees anew).
  for (size_t k = 1; k <= tsi1.file_series.size(); ++k) {
    const int column = tsi1.file_series[k - 1].column;
    if (column < 1) continue;
    tsi1.series_table(column, toolkit::col::cpa) =
        set_up_row(run, static_cast<int>(k))[toolkit::col::cpa - 1];
  }
  const int option = run.options.word(4);
  const int nser = tsi1.nser;
  if (option == -2 || nser < 1) return;
  const auto row_code = [](int i) -> int& { return tsi1.series_table(i, toolkit::col::idt); };
  const std::string name = detail_file_name(run);

  // A file written before own curves were kept records the last detrending's code in every row.
  const int second = run.options.word(5);
  bool every_row_second = second != option && standardize::refit_code_offered(second);
  for (int i = 1; i <= nser; ++i) every_row_second = every_row_second && row_code(i) == second;
  if (every_row_second) {
    run.set_aside_code = second;
    for (int i = 1; i <= nser; ++i) row_code(i) = 0;
    say_in_both(" *** " + name + " holds the log file's second detrending option " +
                std::to_string(second) +
                " in every row: a record of an earlier run, not followed; the log file's option "
                "is used ***");
    runtime::write(toolkit::unit::kGeneralOutput, "(a)", "");
    return;
  }
  std::vector<int> own;
  int log_curve = 0;
  for (int i = 1; i <= nser; ++i) {
    if (standardize::follows_own_curve(row_code(i), option, toolkit::icom(34))) own.push_back(i);
    if (row_code(i) == option) ++log_curve;
  }
  if (!own.empty()) {
    say_in_both(" " + std::to_string(own.size()) +
                " series follow their own curve from the batch detail file " + name);
    for (int i : own) {
      runtime::write(
          toolkit::unit::kGeneralOutput, "(a)",
          " series " + tsi1.series_ids(i).trimmed() + ": own curve " + std::to_string(row_code(i)));
    }
    runtime::write(toolkit::unit::kGeneralOutput, "(a)", "");
  }
  // The file keeps a curve code but no curve parameter: a row holding the log file's curve is
  // fitted with the log file's stiffness, alpha or window, whatever the run that wrote it used.
  if (log_curve > 0 && option >= -6 && option <= -3) {
    const char* kind = option == -6 ? "stiffness" : option == -5 ? "alpha" : "window";
    const std::string text =
        " " + std::to_string(log_curve) + (log_curve == 1 ? " series holds" : " series hold") +
        " the log file's curve " + std::to_string(option) + " in the batch detail file " + name +
        ": fitted with the log file's " + kind + " " + std::to_string(toolkit::icom(34));
    runtime::console::line();
    runtime::console::line(text);
    // Under the list of own curves, which ends with an empty line, or after one of its own.
    runtime::write(toolkit::unit::kGeneralOutput, own.empty() ? "(/,a,/)" : "(a,/)", text);
  }
}

void first_detrending_done(RunState& run) {
  using toolkit::tsi1;
  run.first_pass_shift.assign(static_cast<size_t>(tsi1.nser), 0);
  for (const toolkit::FileSeries& series : tsi1.file_series) {
    if (series.column < 1 || series.column > tsi1.nser) continue;
    run.first_pass_shift[static_cast<size_t>(series.column - 1)] =
        tsi1.series_table(series.column, toolkit::col::ify) - series.first_year;
  }
  if (run.set_aside_code == 0) return;
  // A series refitted in the detrending holds its refit; every other row gets its code back.
  for (int i = 1; i <= tsi1.nser; ++i) {
    int& code = tsi1.series_table(i, toolkit::col::idt);
    if (code == 0) code = run.set_aside_code;
  }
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
