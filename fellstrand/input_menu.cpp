#include "fellstrand/input_menu.hpp"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "fellstrand/format_help.hpp"
#include "fellstrand/limits.hpp"
#include "fellstrand/tucson.hpp"
#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "runtime/record_checks.hpp"
#include "runtime/stop.hpp"
#include "toolkit/text_routines.hpp"

namespace fellstrand {

namespace {

namespace console = runtime::console;

// fellstrand's prompts put "==> " at this column.
constexpr int kPromptColumn = 50;
constexpr int kNoFirstYear = 9999;
constexpr int kNoLastYear = -9999;
constexpr int kSixCharacters = 6;

// The first and last years of the series read so far; before the first series they are 9999 and
// -9999, the totals of an empty set.
struct YearRange {
  int first = kNoFirstYear;
  int last = kNoLastYear;
  bool any = false;

  void take(int ify, int ily) {
    first = any ? std::min(first, ify) : ify;
    last = any ? std::max(last, ily) : ily;
    any = true;
  }
};

// The totals row. Every year taken lies within the range of years (last_year), so the span of
// the whole range still fits an integer; loaddat compares it with the rows there are.
void write_totals(runtime::Mat<int>& series_table, int row, const YearRange& years) {
  static_assert(static_cast<long long>(sigfree::kLatestYear) - sigfree::kEarliestYear + 1 <=
                INT_MAX);
  series_table(row, 1) = years.first;
  series_table(row, 2) = years.last;
  series_table(row, 3) = years.last - years.first + 1;
}

// The arrays must be at least as large as the dimensions the caller names, since every limit is
// checked against those.
void check_dimensions(int mxy, int MAXNUM, runtime::Mat<float>& series_values,
                      runtime::Mat<int>& series_table,
                      runtime::Span1<runtime::Text<8>> series_ids) {
  if (mxy < 1 || MAXNUM < 2 || series_values.rows() < mxy || series_values.cols() < MAXNUM ||
      series_table.rows() < MAXNUM || series_table.cols() < 3 || series_ids.size() < MAXNUM) {
    runtime::stop(" *** loaddat: the series arrays are smaller than their dimensions ***", 1);
  }
}

void too_many_series(int MAXNUM) {
  runtime::write(runtime::kConsoleOut,
                 "(/1x,'The file holds more than',i5,' series, the most a data set can hold.')",
                 MAXNUM - 1);
}

void too_long(runtime::TextRef id, int series_no, long long length, int mxy) {
  runtime::write(runtime::kConsoleOut,
                 "(/1x,'Series ',a8,' Number:',i5,' holds',i10,' values;'/1x,"
                 "'a series can hold at most',i5,' values.')",
                 id.view(), series_no, length, mxy);
}

// The last year of a series, or false when its first or last year lies beyond the range of years
// (checked here, as the series is read, so that no span or age is computed from such a year).
bool last_year(long long ify, long long nyr, int& ily) {
  const long long last = ify + nyr - 1;
  if (ify < sigfree::kEarliestYear || last > sigfree::kLatestYear) return false;
  ily = static_cast<int>(last);
  return true;
}

void years_out_of_range(runtime::TextRef id, int series_no) {
  runtime::write(runtime::kConsoleOut,
                 "(/1x,'Series ',a8,' Number:',i5,' runs beyond the range of years;'/1x,"
                 "'years run from',i9,' to',i9,'.')",
                 id.view(), series_no, sigfree::kEarliestYear, sigfree::kLatestYear);
}

// A series without values would reach the curve fits empty; the file is refused instead.
void no_values(runtime::TextRef id, int series_no) {
  runtime::write(runtime::kConsoleOut, "(/1x,'Series ',a8,' Number:',i5,' holds no values.')",
                 id.view(), series_no);
}

// The calendar rows of the later stages hold the set's span; a longer span is refused.
bool span_fits(int nser, runtime::Mat<int>& series_table, int mxy) {
  if (nser < 1) return true;
  const long long span = static_cast<long long>(series_table(nser + 1, 2)) -
                         static_cast<long long>(series_table(nser + 1, 1)) + 1;
  if (span <= mxy) return true;
  runtime::write(runtime::kConsoleOut,
                 "(/1x,'The data set spans',i12,' years;'/1x,'a data set can span at most',i5,"
                 "' years.')",
                 span, mxy);
  return false;
}

// The menu's choice: a whole number typed afresh. Empty lines are passed over as a free-form read
// passes them, without the prompt again. False for an entry that is not a whole number (the [Q]uit
// the prompt offers, "/" included: a menu choice has no current value to keep), or the end of the
// input.
bool read_menu_choice(int& value) {
  for (;;) {
    const std::string answer = console::read_line();
    if (console::read_free_integer(answer, value)) return true;
    if (!runtime::trim(answer).empty() || console::input_ended()) return false;
    console::not_an_answer();
  }
}

void show_menu() {
  console::line();
  runtime::write(runtime::kConsoleOut, "(18x,a)", "__ Input Data Format Menu __");
  runtime::write(runtime::kConsoleOut, "(18x,a)", "_____________________________");
  console::line();
  runtime::write(runtime::kConsoleOut, "(18x,a)", "Raw ring-widths (Decade)  [1]");
  runtime::write(runtime::kConsoleOut, "(18x,a)", "Chronologies (Index)      [2]");
  runtime::write(runtime::kConsoleOut, "(18x,a)", "Single Column             [3]");
  runtime::write(runtime::kConsoleOut, "(18x,a)", "Multiple Columns          [4]");
  runtime::write(runtime::kConsoleOut, "(18x,a)", "Enter zer0 for HELP       [0]");
  runtime::write(runtime::kConsoleOut, "(18x,a)", "_____________________________");
  console::line();
  console::put(console::prompt_text(" Enter a value between [0-4] or [Q]uit", kPromptColumn));
}

// Asks how many header lines to skip and skips them. False when the file holds fewer lines.
bool skip_header_lines(int unit) {
  console::line();
  console::line(" Enter number of file header lines to skip");
  console::line(" before reading data or columns. If none then");
  const int count =
      console::ask_free_integer(" enter a zer[0] for none", nullptr, "", kPromptColumn);
  for (int k = 1; k <= count; ++k) {
    std::string skipped;
    if (runtime::read_record(unit, skipped) != runtime::IoStatus::ok) {
      runtime::write(runtime::kConsoleOut,
                     "(/1x,'The data file holds fewer than',i6,' lines to skip.')", count);
      return false;
    }
  }
  return true;
}

void header_line_defaults(runtime::Span1<runtime::Text<100>> header_lines) {
  static constexpr std::string_view kMissing[3] = {
      "1st itrdb line missing", "2nd itrdb line missing", "3rd itrdb line missing"};
  for (int k = 1; k <= std::min(3, header_lines.size()); ++k) {
    runtime::Text<100>& line = header_lines(k);
    if (!std::all_of(line.view().begin(), line.view().begin() + kSixCharacters,
                     [](char c) { return c == ' '; })) {
      continue;
    }
    line.set(1, 22, kMissing[k - 1]);
    line.set(59, 80, kMissing[k - 1]);
  }
}

// Reads the Tucson file series by series. Returns 1 when it was read to its end, 0 after a
// message on a failed read, 2 after a message on a file beyond the limits.
int read_tucson(int mxy, int MAXNUM, runtime::Mat<float>& series_values,
                runtime::Mat<int>& series_table, runtime::Span1<runtime::Text<8>> series_ids,
                int unit, int& nser, runtime::Span1<runtime::Text<100>> header_lines, bool index) {
  // A series is read into x and copied to its column once it is accepted, so that a refused
  // series leaves no values in the set. Only the values read are copied, so x is not preset; the
  // sample depths of an index file are not kept.
  runtime::Vec1<float> x = runtime::Vec1<float>::raw(mxy);
  runtime::Text<8> name;
  runtime::Text<100> title;
  YearRange years;
  int status = 0;
  nser = 0;
  for (;;) {
    ++nser;
    int first_year = 0;
    int n = 0;
    try {
      trrw(name, first_year, n, x, runtime::Span1<int>(), status, unit, 0, index ? "ir" : "mr",
           title, "", mxy, header_lines);
    } catch (const runtime::RecordRefusal& refusal) {
      // A record out of place: the file is not read, as at a line that cannot be read.
      console::line();
      console::line(" " + refusal.text());
      n = 0;
    }
    if (!index) header_line_defaults(header_lines);
    if (status == -999) {
      --nser;
      write_totals(series_table, nser + 1, years);
      return 1;
    }
    if (n <= 0) {
      console::line();
      console::line(" WARNING: Fatal error reading data from input file.");
      console::line("          Suggest checking file format and/or file type");
      console::line("          Unix/Dos/Mac?");
      console::pause(" Hit Return to Continue");
      --nser;
      return 0;
    }
    if (nser > MAXNUM - 1) {
      too_many_series(MAXNUM);
      --nser;
      return 2;
    }
    if (n > mxy) {
      too_long(name, nser, n, mxy);
      --nser;
      return 2;
    }
    int ily = 0;
    if (!last_year(first_year, n, ily)) {
      years_out_of_range(name, nser);
      --nser;
      return 2;
    }
    for (int r = 1; r <= n; ++r) series_values(r, nser) = x(r);
    series_ids(nser) = name.view();
    series_table(nser, 1) = first_year;
    series_table(nser, 2) = ily;
    series_table(nser, 3) = n;
    years.take(first_year, ily);
  }
}

// The most fields a row of the multiple-column layout can hold: the year and the most series.
constexpr size_t kMostRowFields = MAXNUM + 1;

// The fields of one line of the multiple-column layout, split as list-directed input splits a
// record: blanks, tabs and a comma separate them, a null value between two commas is an empty
// field, and a repeat count r*v stands for r fields. At most kMostRowFields + 1 fields are made,
// so that a repeat count of millions costs nothing: a longer row is refused by its length anyway.
std::vector<std::string> line_fields(const std::string& line) {
  // A first guess at the number of fields: the words plus the commas; doubled while it is filled.
  size_t room = 1;
  bool in_word = false;
  for (char c : line) {
    const bool separator = c == ' ' || c == '\t' || c == ',';
    if (c == ',' || (!separator && !in_word)) ++room;
    in_word = !separator;
  }
  const std::string unset(1, '\0');
  room = std::min(room, kMostRowFields + 1);
  for (;;) {
    std::vector<std::string> values(room, unset);
    std::vector<runtime::InItem> items;
    for (std::string& value : values) items.emplace_back(&value);
    runtime::read_list_text_items(line, items);
    size_t count = 0;
    for (size_t k = 0; k < values.size(); ++k) {
      if (values[k] != unset) count = k + 1;
    }
    if (count == room && room <= kMostRowFields) {
      room = std::min(room * 2, kMostRowFields + 1);
      continue;
    }
    values.resize(count);
    for (std::string& value : values) {
      if (value == unset) value.clear();
    }
    return values;
  }
}

// The next line of the file that is not blank, split into its fields; false at the end of the
// file. `line_number` is the number of that line in the file.
bool next_row(int unit, std::vector<std::string>& fields, int& line_number) {
  std::string record;
  do {
    if (runtime::read_record(unit, record) != runtime::IoStatus::ok) return false;
  } while (runtime::blank_line(record));
  line_number = runtime::unit_record_number(unit);
  fields = line_fields(record);
  return true;
}

// A row must hold one field per column: a shorter or longer one is reported by its line.
bool row_fits(const std::vector<std::string>& fields, int columns, int line_number) {
  if (static_cast<int>(fields.size()) == columns) return true;
  const bool beyond = fields.size() > kMostRowFields;
  const size_t shown = beyond ? kMostRowFields : fields.size();
  console::line();
  console::line(
      " Line " + toolkit::full_integer(line_number, 5) + " holds " + (beyond ? "more than " : "") +
      toolkit::full_integer(static_cast<long long>(shown), 5) +
      " fields; the file was said to have " + toolkit::full_integer(columns, 5) + " columns.");
  return false;
}

// A series of the multiple-column layout holds the sentinel between its first and last values.
// Its later values cannot be given their years by packing them, so the file is refused.
void code_inside_series(int unit, runtime::TextRef id, const runtime::Text<8>& year,
                        int line_number) {
  show_refusal(unit, line_number, id.trimmed(), "a value for " + year.trimmed(),
               "the missing-value code");
  console::line(" A series must run without gaps: fill the gap (for example with KALDER) or split");
  console::line(" the series.");
}

// A row after a series' first value whose year is not the next year of that series.
void year_out_of_turn(int unit, runtime::TextRef id, const runtime::Text<8>& year,
                      long long expected, int line_number) {
  show_refusal(unit, line_number, id.trimmed(), "the year " + std::to_string(expected),
               visible(year.trimmed()));
  console::line(" The years of the first column must follow one another without gaps.");
}

void not_read() {
  console::line();
  console::line(" Input data not read in successfully");
  console::pause("             Hit RETURN to Continue");
}

}  // namespace

void show_refusal(int unit, int line, std::string_view series, std::string_view expected,
                  std::string_view found) {
  const runtime::RecordRefusal refusal{runtime::unit_file_name(unit), line, std::string(series),
                                       std::string(expected), std::string(found)};
  console::line();
  console::line(" " + refusal.text());
}

std::string visible(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\t') {
      out += "<tab>";
    } else if (byte < 0x20 || byte >= 0x7f) {
      char code[8];
      std::snprintf(code, sizeof code, "<0x%02X>", byte);
      out += code;
    } else {
      out += c;
    }
  }
  return out;
}

runtime::IoStatus read_items_with_fields(int unit, const runtime::Format& format,
                                         const std::vector<runtime::InItem>& items,
                                         ReadFields& read) {
  read = ReadFields();
  read.first_line = runtime::unit_record_number(unit) + 1;
  std::vector<runtime::FieldTrace> trace;
  const runtime::IoStatus status = runtime::format_read(
      format, items,
      [&](std::string& record) {
        if (runtime::read_record(unit, record) != runtime::IoStatus::ok) return false;
        // A line of blanks and tabs is a blank line, whose fields are blank.
        if (runtime::blank_line(record)) record.clear();
        read.records.push_back(record);
        return true;
      },
      &trace);
  if (status != runtime::IoStatus::ok || trace.size() != items.size()) return status;

  // Each item's field as written, where the parsed format placed it (blanks in the format text
  // ignored, as the read ignores them), blank-padded to its width as the read pads a short record.
  for (const runtime::FieldTrace& field : trace) {
    const size_t record = static_cast<size_t>(field.record - 1);
    if (record >= read.records.size()) {
      read.fields.clear();
      read.lines.clear();
      return status;
    }
    std::string shown(runtime::traced_text(read.records[record], field));
    shown.resize(static_cast<size_t>(field.width), ' ');
    read.fields.push_back(std::move(shown));
    read.lines.push_back(read.first_line + field.record - 1);
  }
  return status;
}

void loaddat(int mxy, int MAXNUM, runtime::Mat<float>& series_values,
             runtime::Mat<int>& series_table, runtime::Span1<runtime::Text<8>> series_ids, int unit,
             int& nser, runtime::Span1<runtime::Text<100>> header_lines, int& load_error_flag) {
  check_dimensions(mxy, MAXNUM, series_values, series_table, series_ids);
  load_error_flag = 0;
  for (;;) {
    show_menu();
    int choice = 0;
    if (!read_menu_choice(choice)) {
      // Quitting: the driver offers to try again or to stop.
      load_error_flag = 1;
      return;
    }
    if (choice == 0) {
      console::not_an_answer();
      dathlp(unit, 0);
      continue;
    }
    if (choice < 1 || choice > 4) {
      runtime::write(runtime::kConsoleOut,
                     "(1x,'Entry',i12,' is not one of the choices 0 to 4 of the menu.')", choice);
      console::answer_refused();
      console::pause("             Hit RETURN to Continue");
      continue;
    }

    int outcome = 0;
    if (choice == 1 || choice == 2) {
      outcome = read_tucson(mxy, MAXNUM, series_values, series_table, series_ids, unit, nser,
                            header_lines, choice == 2);
      if (outcome == 0) {
        // The layout chosen does not read the file: refused.
        console::answer_refused();
        load_error_flag = 1;
        return;
      }
    } else if (skip_header_lines(unit)) {
      int success = 0;
      if (choice == 3) {
        rd1col(mxy, MAXNUM, unit, series_values, series_ids, series_table, nser, success);
      } else {
        rdmcol(mxy, MAXNUM, unit, series_values, series_ids, series_table, nser, success);
      }
      outcome = success;
    }
    if (outcome == 1 && span_fits(nser, series_table, mxy)) {
      console::line();
      // A file read to its end may still hold no series: that is said as it is, and why when its
      // lines end with a carriage return alone (it reads as one line).
      console::line(nser >= 1 ? " Input data read successfully"
                              : " No series were read from the data file.");
      if (nser < 1) {
        const std::string note = runtime::lone_carriage_returns_note(unit);
        if (!note.empty()) console::line(note);
      }
      return;
    }
    not_read();
    console::answer_refused();
    load_error_flag = 1;
    return;
  }
}

void rd1col(int mxy, int MAXNUM, int unit, runtime::Mat<float>& series_values,
            runtime::Span1<runtime::Text<8>> series_ids, runtime::Mat<int>& series_table, int& nser,
            int& success) {
  check_dimensions(mxy, MAXNUM, series_values, series_table, series_ids);
  YearRange years;
  nser = 1;
  success = 0;
  for (;;) {
    runtime::Text<8> id;
    const runtime::IoStatus id_status = runtime::read_list(unit, id);
    if (id_status == runtime::IoStatus::end) {
      nser -= 1;
      write_totals(series_table, nser + 1, years);
      success = 1;
      return;
    }
    const char* error = nullptr;
    if (nser > MAXNUM - 1) {
      too_many_series(MAXNUM);
      error = "";
    } else if (id_status != runtime::IoStatus::ok) {
      error = "Rd1col: Error reading series ID";
    } else {
      series_ids(nser) = id.view();
    }

    int ify = 0;
    if (error == nullptr && runtime::read_list(unit, ify) != runtime::IoStatus::ok) {
      error = "Rd1col: Error reading series IYR value";
    }

    long long m = 0;
    if (error == nullptr) {
      series_table(nser, 1) = ify;
      for (;;) {
        float value = 0.0f;
        const runtime::IoStatus status = runtime::read_list(unit, value);
        if (status == runtime::IoStatus::end) break;
        if (status == runtime::IoStatus::error) {
          // That line is the identifier line of the next series.
          runtime::backspace_unit(unit);
          break;
        }
        ++m;
        if (m <= mxy) series_values(static_cast<int>(m), nser) = value;
      }
      int ily = 0;
      if (m > mxy) {
        too_long(id, nser, m, mxy);
        error = "";
      } else if (m == 0) {
        no_values(id, nser);
        error = "";
      } else if (!last_year(ify, m, ily)) {
        years_out_of_range(id, nser);
        error = "";
      } else {
        series_table(nser, 2) = ily;
        series_table(nser, 3) = static_cast<int>(m);
        years.take(ify, ily);
      }
    }

    if (error != nullptr) {
      if (*error != '\0') runtime::write(runtime::kConsoleOut, "(1x,a)", error);
      runtime::write(runtime::kConsoleOut, "(8x,'Series: ',a8,' Number: ',i5)", id.view(), nser);
      console::pause(" Hit return to continue ");
      nser -= 1;
      success = 0;
      return;
    }
    ++nser;
  }
}

void rdmcol(int mxy, int MAXNUM, int unit, runtime::Mat<float>& series_values,
            runtime::Span1<runtime::Text<8>> series_ids, runtime::Mat<int>& series_table, int& nser,
            int& success) {
  check_dimensions(mxy, MAXNUM, series_values, series_table, series_ids);
  success = 0;
  nser = 0;

  console::line();
  console::line(" Enter the total number of columns in your file");
  int columns = 0;
  for (;;) {
    console::put(" [Program assumes Col_1 contains the X values] : ");
    const std::string answer = console::read_line();
    if (runtime::read_text(answer, "(i4)", columns) == runtime::IoStatus::ok) break;
    if (console::input_ended())
      runtime::stop(" *** input ended without an admissible answer ***", 1);
    console::answer_refused();
  }
  console::line();
  console::line(" Enter the sentinal value or character used to ");
  console::put(" pad the records [can not be spaces, if ******* enter *] : ");
  const runtime::Text<8> sentinel(console::read_line());
  // The prompt's promise: "*" stands for a field of asterisks, as a number too wide for its field
  // is written.
  const bool asterisks = sentinel.trimmed() == "*";
  auto absent = [&](const runtime::Text<8>& field) {
    if (field == sentinel) return true;
    if (!asterisks) return false;
    const std::string text = field.trimmed();
    return !text.empty() && text.find_first_not_of('*') == std::string::npos;
  };

  const int series_count = std::max(columns - 1, 0);
  if (series_count > MAXNUM - 1) {
    too_many_series(MAXNUM);
    return;
  }

  // The column-name line: the year column's label, then the identifiers. It and every data row
  // are read from a line of their own.
  std::vector<std::string> row;
  int line_number = 0;
  if (columns >= 1) {
    if (next_row(unit, row, line_number)) {
      if (!row_fits(row, columns, line_number)) return;
      for (int i = 1; i <= series_count; ++i) series_ids(i) = row[static_cast<size_t>(i)];
    }
  }

  // Every row of fields, kept as text, and the line of the file each row stands on.
  std::vector<runtime::Text<8>> fields;
  std::vector<int> row_lines;
  int rows = 0;
  if (columns >= 1) {
    while (next_row(unit, row, line_number)) {
      if (!row_fits(row, columns, line_number)) return;
      if (rows == mxy) {
        runtime::write(runtime::kConsoleOut,
                       "(/1x,'The file holds more than',i5,' rows of data, the most it can hold.')",
                       mxy);
        return;
      }
      ++rows;
      row_lines.push_back(line_number);
      for (const std::string& text : row) fields.emplace_back(text);
    }
  }
  auto field = [&](int r, int j) -> const runtime::Text<8>& {
    return fields[static_cast<size_t>(r - 1) * static_cast<size_t>(columns) +
                  static_cast<size_t>(j - 1)];
  };

  auto line_of = [&](int r) { return row_lines[static_cast<size_t>(r - 1)]; };

  YearRange years;
  for (int i = 1; i <= series_count; ++i) {
    const int j = i + 1;
    int p = 1;
    int ify = 0;
    // The first row after the series' first value that holds the sentinel.
    int gap_row = 0;
    for (int r = 1; r <= rows; ++r) {
      if (absent(field(r, j))) {
        if (p > 1 && gap_row == 0) gap_row = r;
        continue;
      }
      if (gap_row != 0) {
        code_inside_series(unit, series_ids(i), field(gap_row, 1), line_of(gap_row));
        return;
      }
      float value = 0.0f;
      if (runtime::read_list_text(field(r, j).view(), value) != runtime::IoStatus::ok) {
        console::line();
        console::line(" Error reading y values check sentinel if ******* enter *");
        return;
      }
      series_values(p, i) = value;
      if (p == 1 && runtime::read_list_text(field(r, 1).view(), ify) != runtime::IoStatus::ok) {
        console::line();
        console::line(" Error reading time steps");
        return;
      }
      // Each later value belongs to the year after the one before: a row whose year says
      // otherwise would move the series' later values to years that are not theirs. (A year
      // beyond the range of years is refused with the series' last year, below.)
      const long long expected = static_cast<long long>(ify) + p - 1;
      int year = 0;
      if (p > 1 && expected <= sigfree::kLatestYear &&
          (runtime::read_list_text(field(r, 1).view(), year) != runtime::IoStatus::ok ||
           year != expected)) {
        year_out_of_turn(unit, series_ids(i), field(r, 1), expected, line_of(r));
        return;
      }
      ++p;
    }
    if (p == 1) {
      // A column of sentinels alone has no first year to give its series.
      no_values(series_ids(i), i);
      return;
    }
    int ily = 0;
    if (!last_year(ify, p - 1, ily)) {
      years_out_of_range(series_ids(i), i);
      return;
    }
    series_table(i, 1) = ify;
    series_table(i, 2) = ily;
    series_table(i, 3) = p - 1;
    years.take(ify, ily);
  }
  nser = series_count;
  write_totals(series_table, nser + 1, years);
  success = 1;
}

}  // namespace fellstrand
