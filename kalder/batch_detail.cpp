#include "kalder/batch_detail.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kalder/log_files.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/record_checks.hpp"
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
  std::array<int, 10> row = run.set_up_settings;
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

// The series of the data file beyond the rows of a batch detail file that was read take the
// set-up's settings: said once, with the first of them.
void say_series_without_rows(const RunState& run) {
  const std::vector<toolkit::FileSeries>& file = toolkit::tsi1.file_series;
  if (!run.detail_read || run.detail_rows.size() >= file.size()) return;
  const size_t first = run.detail_rows.size() + 1;
  const size_t count = file.size() - run.detail_rows.size();
  const std::string where = " in the batch detail file " + detail_file_name(run);
  const std::string series =
      "series " + std::to_string(first) + ", " + file[first - 1].id.trimmed();
  say_in_both(" " + std::to_string(count) +
              (count == 1 ? " series has no row" + where + " and takes the log file's settings: "
                          : " series have no row" + where +
                                " and take the log file's settings, the first ") +
              series);
  runtime::write(toolkit::unit::kGeneralOutput, "(a)", "");
}

// A file that is not there: the set-up's settings for every series.
void report_missing() {
  runtime::console::line();
  runtime::console::line(" *** batch detail data file either not found or");
  runtime::console::line(" *** error in reading in data. defaults are used.");
}

// A file that is there but cannot be read: the line and what is wrong with it, and that the file
// is kept for the user to mend; the series of the rows read before that line take them, every
// other series the set-up's settings.
void report_unreadable(RunState& run, const std::string& name, int line, const std::string& why,
                       size_t rows_read) {
  run.detail_unreadable = true;
  say_in_both(" *** line " + std::to_string(line) + " of " + name + " cannot be read" + why +
              " ***");
  const std::string kept =
      " *** " + name + " is kept as it was, not written over; " +
      (rows_read == 0 ? std::string("the defaults are used ***")
                      : "the rows before line " + std::to_string(line) +
                            " are used, the defaults for the series after them ***");
  runtime::console::line(kept);
  runtime::write(toolkit::unit::kGeneralOutput, "(a,/)", kept);
}

constexpr int kRowColumns = 74;

// Reads a row of settings: its number, identifier and ten columns. A character that moves the
// fixed columns (a tab) or a field that is no number makes it no row: `why` then says what was
// found.
bool read_row(std::string_view text, DetailRow& row, std::string& why) {
  if (const int column = runtime::first_column_mover(text, kRowColumns); column > 0) {
    why = " as a row of series settings: found " + runtime::column_mover_found(text, column);
    return false;
  }
  int columns[10];
  if (runtime::read_text(text, kRowFormat, row.num, row.id, columns) == runtime::IoStatus::ok) {
    for (int c = 0; c < 10; ++c) row.columns[static_cast<size_t>(c)] = columns[c];
    return true;
  }
  // The first field that does not read as a number on its own.
  int first = 1;
  int width = 4;
  for (int field = 0; field <= 10; ++field) {
    if (field > 0) {
      first = 15 + 6 * (field - 1);
      width = 6;
    }
    const std::string_view part =
        static_cast<size_t>(first) <= text.size()
            ? text.substr(static_cast<size_t>(first - 1), static_cast<size_t>(width))
            : std::string_view();
    int value = 0;
    if (runtime::read_text(part, "(i" + std::to_string(width) + ")", value) !=
        runtime::IoStatus::ok) {
      why = " as a row of series settings: found a field that is no number in " +
            runtime::field_columns(first, width);
      return false;
    }
  }
  why = " as a row of series settings";
  return false;
}

// The rows read go to the series of the data file by position: row k to row k of the series
// table.
void take_rows(RunState& run, std::vector<DetailRow> rows) {
  using toolkit::tsi1;
  for (size_t k = 1; k <= rows.size(); ++k) {
    const DetailRow& row = rows[k - 1];
    tsi1.series_ids(static_cast<int>(k)) = row.id.view();
    for (int c = 1; c <= 10; ++c) {
      tsi1.series_table(static_cast<int>(k), c) = row.columns[static_cast<size_t>(c - 1)];
    }
  }
  run.detail_rows = std::move(rows);
}

}  // namespace

void reset_series_settings(RunState& run) {
  using toolkit::tsi1;
  namespace col = toolkit::col;
  std::array<int, 10>& settings = run.set_up_settings;
  settings.fill(0);
  settings[col::icu - 1] = 1;
  settings[col::ics - 1] = 1;
  settings[col::itn - 1] = toolkit::icom(3);
  // A batch run fits a series by the order setting of its row: one without a row takes the log
  // file's, as the general output says.
  if (toolkit::commands.batch_mode()) settings[col::ips - 1] = toolkit::icom(11);
  for (int i = 1; i <= toolkit::kMaxSeries; ++i) {
    for (int c = 1; c <= 10; ++c) tsi1.series_table(i, c) = settings[static_cast<size_t>(c - 1)];
    tsi1.series_table(i, col::cpa) = i;
    tsi1.series_ids(i) = "";
    run.pith_offsets(i) = 0;
  }
  run.detail_rows.clear();
  run.detail_read = false;
  run.detail_unreadable = false;
}

void write_batch_detail(RunState& run) {
  using toolkit::tsi1;
  const std::string name = run.output_name(toolkit::files::detail.suffix);
  // A file the set-up could not read is the user's to mend: the defaults this run took do not
  // replace it.
  if (run.detail_unreadable) {
    runtime::console::line();
    runtime::console::line(" batch detail file not saved: " + name + " is kept as it was");
    run.detail_file_kept = true;
    return;
  }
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
    report_missing();
    return;
  }
  // A file with nothing but blank lines (an empty file left by an editor or a failed copy) holds
  // no settings to keep: it is no file, and the data set writes it at its end.
  std::string record;
  bool filled = false;
  while (!filled && runtime::read_record(unit, record) == runtime::IoStatus::ok) {
    filled = !runtime::blank_line(record);
  }
  if (!filled) {
    runtime::close_unit(unit);
    report_missing();
    return;
  }
  runtime::rewind_unit(unit);
  runtime::console::line();
  runtime::console::line(" batch detail file opened:  " + name);
  runtime::write(toolkit::unit::kGeneralOutput, "(1x,a,t35,a)",
                 "batch detail file processed: ", name);
  runtime::write(toolkit::unit::kGeneralOutput, "(a)", "");

  // The legend and the heading: 8 lines, whatever they hold; but a row of settings as the 8th
  // means heading lines were deleted, and the rows before it would be lost to them.
  for (int line = 1; line <= 8; ++line) {
    if (runtime::read_record(unit, record) != runtime::IoStatus::ok) {
      runtime::close_unit(unit);
      report_unreadable(run, name, line, ": the file ends within its 8 heading lines", 0);
      return;
    }
  }
  DetailRow heading;
  std::string why;
  if (!runtime::blank_line(record) && read_row(record, heading, why) && heading.num != 0) {
    runtime::close_unit(unit);
    report_unreadable(run, name, 8,
                      ": expected the last of its 8 heading lines, found a row of series settings",
                      0);
    return;
  }

  std::vector<DetailRow> rows;
  int line = 8;
  while (runtime::read_record(unit, record) == runtime::IoStatus::ok) {
    ++line;
    if (runtime::blank_line(record)) continue;
    if (rows.size() == static_cast<size_t>(toolkit::kMaxSeries)) {
      runtime::console::line();
      runtime::console::line(" *** batch detail file holds more rows than the 1501 series");
      runtime::console::line(" *** kalder can take; the rows beyond are not read.");
      break;
    }
    DetailRow row;
    if (!read_row(record, row, why)) {
      // The rows read before it keep what they received; the row that does not read gives its
      // series nothing, so that no series takes half a row.
      runtime::close_unit(unit);
      report_unreadable(run, name, line, why, rows.size());
      take_rows(run, std::move(rows));
      return;
    }
    if (row.num != 0) {
      rows.push_back(row);
      continue;
    }
    // The row numbered 0 ends the rows and is no series' row; what follows it is not read.
    int after = 0;
    while (runtime::read_record(unit, record) == runtime::IoStatus::ok) {
      if (!runtime::blank_line(record)) ++after;
    }
    if (after > 0) {
      say_in_both(" *** line " + std::to_string(line) + " of " + name +
                  " is numbered 0, which ends the rows: the " + std::to_string(after) +
                  (after == 1 ? " line after it that is not blank is not read ***"
                              : " lines after it that are not blank are not read ***"));
      runtime::write(toolkit::unit::kGeneralOutput, "(a)", "");
    }
    break;
  }
  runtime::close_unit(unit);
  take_rows(run, std::move(rows));
  run.detail_read = true;
}

void take_detail_curves(RunState& run) {
  using toolkit::tsi1;
  say_rows_of_other_series(run);
  say_series_without_rows(run);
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
