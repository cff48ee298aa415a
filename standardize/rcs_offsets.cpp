#include "standardize/rcs_offsets.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "kalder/help_pages.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/run_files.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "series/viewer.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/text_routines.hpp"

namespace standardize {

namespace console = runtime::console;
using toolkit::col::idt;
using toolkit::col::ify;
using toolkit::col::ily;
using toolkit::col::yfp;

namespace {

constexpr int kTitleShown = 40;
// What a pith offset file is among the files the run reads.
constexpr std::string_view kPithOffsetFile = "a pith offset file";
// The smallest pith offset starts from this value, so a data set whose offsets all exceed it
// keeps leading ages without series.
constexpr int kOffsetCeiling = 9999;

int general_output() { return toolkit::logunits(3); }
int scratch_unit() { return toolkit::logunits(6); }

// Writes a console line and, when the general output file is open, the same line there.
void report(std::string_view text) {
  console::line(text);
  if (runtime::unit_is_open(general_output())) runtime::write_record(general_output(), text);
}

// The reformat question: true when the user wants the file reformatted.
bool ask_reformat() {
  static constexpr std::string_view kLines[] = {
      "reformat the data? this act might be useful if the",
      "pith offset data are stored columnwise, are in some ",
      "column other than column #1, and are left-justified",
      "in that column. in this case, you can not use either",
      "the formated or free format read option. also, if",
      "your data are in the form of the number of the first",
      "cambial age years present, you will want to reformat",
      "the data as well because the program assumes that",
      "the pith offset data are the number of years missing.",
      "in any case, do not worry about doing this. if you",
      "reformat the data, your original file will be saved.",
  };
  console::line();
  for (std::string_view text : kLines) console::line(" " + std::string(text));
  console::line();
  char answer = runtime::first_char(console::ask(" so, again, reformat the data? y/<n>"));
  return runtime::same_letter(answer, 'y');
}

// The name under which the original pith offset file is saved: the documented "_save" name, or
// the first free numbered one when an earlier reformat has saved a file under it.
std::string save_name(std::string_view file_name) {
  std::string base = runtime::file_name(file_name, "_save");
  if (!runtime::file_exists(base)) return base;
  for (int k = 2;; ++k) {
    std::string name = base + std::to_string(k);
    if (!runtime::file_exists(name)) return name;
  }
}

// The format question; returns false for free form. An answer that is not a valid format is
// refused with a message and asked again: the end of input then ends the data set, as free form
// is not the format the user meant.
bool ask_format(runtime::Format& format) {
  for (;;) {
    runtime::Text<60> text(console::ask(" data format (h to help, <ret> = free form)"));
    std::string typed = runtime::trim(text.view());
    if (typed.empty()) return false;
    if (typed.size() == 1 && runtime::same_letter(typed[0], 'h')) {
      console::not_an_answer();
      series::snoop(scratch_unit());
      continue;
    }
    try {
      format = runtime::Format::parse(typed);
      return true;
    } catch (const runtime::FormatError&) {
      console::line();
      console::line(" *** not a valid read format: " + typed);
      console::answer_refused();
    }
  }
}

// The pith offset dialogue: the offsets from a file, or all 0 without one.
void offsets_from_file(runtime::Span1<int> pith_offsets, int nser,
                       runtime::Span1<const runtime::Text<8>> series_ids, int printout) {
  // The name is used whole, whatever its length. Only "/" alone leaves the program and only "0"
  // alone (or an answer that starts with a blank) means no file: "0ld/offsets.txt" and
  // "/data/offsets.txt" are file names. Once a file is refused or not found, the end of input
  // ends the data set: no file is not what the user asked for.
  std::string name;
  for (;;) {
    console::line();
    console::line(" open rcs pith offset file:");
    name = runtime::trim_right(console::ask(" file name (/ to exit, 0 = none)"));
    if (toolkit::exit_answer(name)) {
      runtime::end_data_set("", "left at the pith offset file question", 0);
    }
    if (name.empty() || name[0] == ' ' || runtime::trim(name) == "0") {
      for (int i = 1; i <= nser; ++i) pith_offsets(i) = 0;
      return;
    }
    // A result of this run (written already, or to be written later) holds no pith offsets of
    // the user's, and reading it would not keep it from being replaced.
    if (const std::string written = runtime::what_the_run_writes(name); !written.empty()) {
      console::line();
      console::line(" *** " + name + " is " + written +
                    ", written by this run: give the pith offsets in another file ***");
      console::answer_refused();
      continue;
    }
    // Nor does a file the run reads as anything but pith offsets (a data file, the list, a log or
    // batch detail file), which a reformat would replace. A pith offset file of an earlier data
    // set is read again.
    if (const std::string read = runtime::what_the_run_reads(name);
        !read.empty() && read != kPithOffsetFile) {
      console::line();
      console::line(" *** " + name + " is " + read +
                    ", read by this run: give the pith offsets in another file ***");
      console::answer_refused();
      continue;
    }
    if (runtime::open_unit(scratch_unit(), name, runtime::FileStatus::old_file) == 0) break;
    console::line();
    console::line(" *** error opening rcs pith offset file: " + name);
    console::answer_refused();
  }
  runtime::note_file_read(name, kPithOffsetFile);

  kalder::helpm(8);
  series::snoop(scratch_unit());
  if (ask_reformat()) reformat_pith_offset_file(name, pith_offsets);

  runtime::Format format;
  bool typed = ask_format(format);
  int count = read_pith_offset_file(scratch_unit(), typed ? &format : nullptr, pith_offsets);

  console::line();
  runtime::write(runtime::kConsoleOut, "(1x,a,i5)", "pith offset values read: ", count);
  if (count != nser) {
    console::line();
    console::line(" *** pith offset values read .ne. number of series. oops!");
    runtime::end_data_set("", "pith offset count does not match the series");
  }
  if (printout > 1) {
    runtime::write_record(general_output(), "");
    runtime::write(general_output(), "(t10,a,a)",
                   "rcs pith offset file processed:  ", runtime::Text<30>(name).view());
    runtime::write_record(general_output(), "");
    write_pith_offset_table(general_output(), pith_offsets, nser, series_ids);
  }
  runtime::close_unit(scratch_unit());
}

}  // namespace

void rcs_pith_offsets(runtime::Span1<int> pith_offsets, int nser, runtime::Mat<int>& series_table,
                      runtime::Span1<const runtime::Text<8>> series_ids, int printout) {
  char answer = toolkit::commands.batch_answer()(1);
  if (!runtime::same_letter(answer, 'n')) {
    for (int i = 1; i <= nser; ++i) pith_offsets(i) = series_table(i, yfp);
    if (printout > 1) {
      runtime::write_record(general_output(), "");
      runtime::write(general_output(), "(t17,a,a)", "rcs pith offset data read in from ",
                     "batch detail file");
      runtime::write_record(general_output(), "");
      write_pith_offset_table(general_output(), pith_offsets, nser, series_ids);
    }
    return;
  }
  offsets_from_file(pith_offsets, nser, series_ids, printout);
}

int read_pith_offset_file(int unit, const runtime::Format* format,
                          runtime::Span1<int> pith_offsets) {
  int count = 0;
  bool title_seen = false;
  for (;;) {
    int value = 0;
    runtime::IoStatus status =
        format != nullptr ? runtime::read(unit, *format, value) : runtime::read_list(unit, value);
    if (status == runtime::IoStatus::end) break;
    if (status == runtime::IoStatus::error) {
      if (!title_seen) {
        title_seen = true;
        runtime::backspace_unit(unit);
        std::string title;
        runtime::read_record(unit, title);
        title.resize(kTitleShown, ' ');
        console::line();
        console::line(" *** pith offset title:");
        console::line(" " + title);
        continue;
      }
      console::line();
      console::line(" *** error reading rcs pith offset file");
      console::line(" *** error in line number: " + toolkit::full_integer(count, 4));
      runtime::close_unit(unit);
      runtime::end_data_set("", "pith offset file cannot be read");
    }
    ++count;
    if (count <= pith_offsets.size()) pith_offsets(count) = value;
  }
  return count;
}

bool reformat_pith_offset_file(std::string_view file_name, runtime::Span1<int> row_buffer) {
  const int unit = scratch_unit();
  // Every answer is in before the user's file is touched, so that a run left inside these
  // questions leaves the file as it was.
  const int max_columns = row_buffer.size();
  int columns = console::ask_free_integer(" how many columns in file",
                                          [&](int v) { return v >= 1 && v <= max_columns; });
  int column = console::ask_free_integer(" which column has the pith offset data?",
                                         [&](int v) { return v >= 1 && v <= columns; });
  console::line(" is each listed pith offset value the");
  console::line("       number of years missing         (1)");
  console::line("               or the");
  int kind = console::ask_free_integer("   first cambial age year present?     (2)",
                                       [](int v) { return v == 1 || v == 2; });

  // The values are taken before anything is copied or written: a table in which no record reads
  // leaves the user's file as it was, with no copy beside it.
  runtime::Span1<int> row = row_buffer.sub(1, columns);
  std::vector<int> values;
  runtime::rewind_unit(unit);
  for (std::string record; runtime::read_record(unit, record) == runtime::IoStatus::ok;) {
    // A record that does not hold that many integers (a header line) is skipped.
    if (runtime::read_list_text(record, row) != runtime::IoStatus::ok) continue;
    values.push_back(row(column) - (kind == 2 ? 1 : 0));
  }
  if (values.empty()) {
    runtime::close_unit(unit);
    console::line();
    console::line(" *** no record of " + std::string(file_name) + " holds " +
                  std::to_string(columns) + (columns == 1 ? " whole number" : " whole numbers") +
                  " (a record with text in any column is skipped): the file is left as it was ***");
    runtime::end_data_set("", "no record of the pith offset file holds the columns given");
  }

  // The original is copied as it is on the disk, line ends and all, and the copy is whole before
  // the user's file is replaced.
  std::string saved = save_name(file_name);
  std::error_code failure;
  if (!std::filesystem::copy_file(std::string(file_name), saved, failure)) {
    console::line();
    console::line(" *** cannot save the pith offset file as: " + saved);
    console::line(" *** the file is not reformatted");
    runtime::rewind_unit(unit);
    return false;
  }
  console::line();
  console::line(" your original file is saved as " + saved);

  runtime::close_unit(unit, runtime::CloseStatus::remove);
  if (runtime::open_unit(unit, file_name, runtime::FileStatus::unknown) != 0) {
    console::line();
    console::line(" *** cannot write the reformatted pith offset file: " + std::string(file_name));
    console::line(" *** its data are kept in: " + saved);
    runtime::end_data_set("", "pith offset file cannot be rewritten");
  }
  for (int value : values) runtime::write(unit, "(i5)", value);
  console::line();
  runtime::write(runtime::kConsoleOut, "(1x,a,i5,a)",
                 "reformatted pith offset data: ", static_cast<int>(values.size()), " values");
  console::line();
  console::line("   *** read them in free format mode ***");
  runtime::rewind_unit(unit);
  return true;
}

void write_pith_offset_table(int unit, runtime::Span1<const int> pith_offsets, int nser,
                             runtime::Span1<const runtime::Text<8>> series_ids) {
  long long sum = 0;
  for (int i = 1; i <= nser; ++i) sum += pith_offsets(i);
  if (sum < 1) {
    runtime::write(unit, "(t21,a)", "***   all pith offset data are zero   ***");
    return;
  }
  for (int first = 1; first <= nser; first += 8) {
    int last = std::min(nser, first + 7);
    std::vector<std::string_view> ids;
    std::vector<int> offsets;
    for (int i = first; i <= last; ++i) {
      ids.push_back(series_ids(i).view());
      offsets.push_back(pith_offsets(i));
    }
    runtime::write(unit, "('  id: ',8(1x,a8))", ids);
    runtime::write(unit, "(3x,8i9)", offsets);
  }
}

void check_pith_offsets(runtime::Span1<const int> pith_offsets, int nser,
                        const runtime::Mat<int>& series_table,
                        runtime::Span1<const runtime::Text<8>> series_ids, int year_limit) {
  long long m = kOffsetCeiling;
  for (int i = 1; i <= nser; ++i) m = std::min<long long>(m, pith_offsets(i));
  for (int i = 1; i <= nser; ++i) {
    long long p = pith_offsets(i);
    long long n = static_cast<long long>(series_table(i, ily)) - series_table(i, ify) + 1;
    std::string id(series_ids(i).view());
    if (p < 0) {
      report("");
      report(runtime::write_text("(1x,a,a8,a,i11)", "*** rcs pith offset of series ", id,
                                 " is negative: ", p));
      report(" *** a pith offset is the number of rings missing between the pith and the first");
      report(" *** measured ring; it cannot be below 0");
    } else if (p - m + n > year_limit) {
      report("");
      report(runtime::write_text("(1x,a,a8,a,i11)", "*** rcs pith offset of series ", id,
                                 " is too large: ", p));
      report(runtime::write_text("(1x,a,i11,a,i5,a)", "*** its last ring would stand at age ",
                                 p - m + n, " of at most ", year_limit, " ages"));
    } else {
      continue;
    }
    runtime::end_data_set(" *** rcs pith offsets refused ***", "pith offsets refused");
  }
}

void rcs_align(runtime::Mat<float>& series_values, int nser, runtime::Mat<int>& series_table,
               runtime::Span1<const int> pith_offsets, int detrending_option,
               runtime::Span1<float> year_work1, RcsAlignment& alignment) {
  const int rows = nser + 2;
  alignment.saved_table = runtime::Mat<int>(rows, series_table.cols());
  for (int c = 1; c <= series_table.cols(); ++c) {
    for (int r = 1; r <= rows; ++r) alignment.saved_table(r, c) = series_table(r, c);
  }
  int m = kOffsetCeiling;
  for (int i = 1; i <= nser; ++i) m = std::min(m, pith_offsets(i));
  int length = -9999;
  const int first_year = series_table(nser + 1, ify);
  for (int i = 1; i <= nser; ++i) {
    const int p = pith_offsets(i);
    const int n = series_table(i, ily) - series_table(i, ify) + 1;
    const int c = series_table(i, ify) - first_year;
    for (runtime::Mat<int>* table : {&series_table, &alignment.saved_table}) {
      (*table)(i, idt) = detrending_option;
      (*table)(i, yfp) = p;
    }
    series_table(i, ify) = p - m + 1;
    series_table(i, ily) = p - m + n;
    length = std::max(length, p - m + n);
    for (int k = 1; k <= n; ++k) {
      year_work1(k) = series_values(c + k, i);
      series_values(c + k, i) = toolkit::kMissing;
    }
    for (int k = 1; k <= n; ++k) series_values(p - m + k, i) = year_work1(k);
  }
  for (int i = 1; i <= nser; ++i) {
    series_table(i, ify) += m;
    series_table(i, ily) += m;
  }
  alignment.m = m;
  alignment.length = length;
  alignment.first_year = first_year;
  alignment.last_year = series_table(nser + 1, ily);
  for (runtime::Mat<int>* table : {&series_table, &alignment.saved_table}) {
    for (int r = nser + 1; r <= nser + 2; ++r) {
      (*table)(r, ify) = m + 1;
      (*table)(r, ily) = m + length;
    }
  }
}

void rcs_restore_calendar(runtime::Mat<float>& series_values, int nser,
                          runtime::Mat<int>& series_table, runtime::Span1<const int> pith_offsets,
                          runtime::Span1<float> year_work1, RcsAlignment& alignment) {
  runtime::Mat<int>& saved = alignment.saved_table;
  saved(nser + 1, ify) = alignment.first_year;
  saved(nser + 1, ily) = alignment.last_year;
  for (int c = 1; c <= series_table.cols(); ++c) {
    for (int r = 1; r <= nser + 2; ++r) series_table(r, c) = saved(r, c);
  }
  const int m = alignment.m;
  const int first_year = series_table(nser + 1, ify);
  for (int i = 1; i <= nser; ++i) {
    const int p = pith_offsets(i);
    const int n = series_table(i, ily) - series_table(i, ify) + 1;
    for (int k = 1; k <= n; ++k) year_work1(k) = series_values(p - m + k, i);
    for (int r = 1; r <= p - m + n; ++r) series_values(r, i) = toolkit::kMissing;
    const int c = series_table(i, ify) - first_year;
    for (int k = 1; k <= n; ++k) series_values(c + k, i) = year_work1(k);
  }
}

}  // namespace standardize
