#include "fellstrand/pith_offsets.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "fellstrand/driver.hpp"
#include "fellstrand/input_menu.hpp"
#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "runtime/run_files.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "toolkit/text_routines.hpp"

namespace fellstrand {

namespace {

namespace console = runtime::console;

constexpr int kPromptColumn = 50;
constexpr int kTitleWidth = 80;

[[noreturn]] void too_many_offsets() {
  console::line();
  console::line("          The number of pith offset values read exceeds the");
  console::line("          the dimensions of the array in which they are stored");
  console::line();
  console::line("          This is a fatal error, there is no recovery ");
  console::line("          Program Terminating ");
  runtime::stop("", 1);
}

enum class Outcome { done, read_error };

// Why a number that runs on past column 4 is refused by the four-column reading, and the readings
// that take it: the field holds digits, so the refusal alone would not say what is wrong.
void explain_run_on() {
  console::line(
      " The number runs on past column 4 into column 5: method 1 reads columns 1-4 only.");
  console::line(" Method 2 with a wider format, for example (i5), reads wider offsets; where");
  console::line(" columns 1-4 hold the whole offset and column 5 begins another field, method 2");
  console::line(" with the format (i4) reads columns 1-4 alone.");
}

// Whether the text holds a digit in the column, counted from 1.
bool is_digit(const std::string& text, size_t column) {
  return column <= text.size() && text[column - 1] >= '0' && text[column - 1] <= '9';
}

// Reads the offsets after the h title lines of the open file into pith_offsets(1), (2), ... and
// counts in `offsets_held` the lines up to the last one that is not blank. With
// `whole_in_four_columns`, a number that runs on past column 4 is refused: the field would keep
// only its first digits. A format the user typed reads the width the user chose.
Outcome read_offsets(int MAXNUM, int unit, const runtime::Format& format, int h,
                     bool whole_in_four_columns, runtime::Span1<int> pith_offsets,
                     int& pith_file_flag, int& offsets_held) {
  for (int i = 1; i <= h; ++i) {
    std::string line;
    // A file that ends among its title lines holds no offsets.
    if (runtime::read_record(unit, line) != runtime::IoStatus::ok) break;
    if (static_cast<int>(line.size()) > kTitleWidth) line.resize(kTitleWidth);
    runtime::write(runtime::kConsoleOut, "(1x,i2,'Title Line: ',a)", i, line);
  }
  pith_file_flag = 1;
  offsets_held = 0;
  int count = 0;
  for (;;) {
    int offset = 0;
    ReadFields read;
    const runtime::IoStatus status = read_items_with_fields(unit, format, {&offset}, read);
    if (status == runtime::IoStatus::end) return Outcome::done;
    // The offset of line k belongs to series k: a refusal names the line and the series' number.
    auto refuse = [&](int line, const std::string& found) {
      show_refusal(unit, line, "number " + std::to_string(count + 1),
                   "an offset in the field of " + format.text(), found);
    };
    // A read that gives no field text cannot be checked: it is a line that does not read.
    if (status == runtime::IoStatus::error || read.fields.empty()) {
      if (!read.records.empty()) {
        refuse(read.first_line + static_cast<int>(read.records.size()) - 1,
               "\"" + visible(runtime::trim_right(read.records.back())) + "\"");
      }
      return Outcome::read_error;
    }
    // A blank line is the offset 0 of its series; a blank field on a line that holds text
    // elsewhere would read as 0 and lose the offset written beside the field, and a number that
    // runs on past the four columns would lose its last digits.
    const std::string& first = read.record_of(0);
    const bool runs_on = whole_in_four_columns && is_digit(first, 4) && is_digit(first, 5);
    if ((runtime::blank(read.fields[0]) && !runtime::blank_line(first)) || runs_on) {
      refuse(read.lines[0], "\"" + visible(runtime::trim_right(first)) + "\"");
      if (runs_on) explain_run_on();
      return Outcome::read_error;
    }
    ++count;
    // Blank lines after the last offset end the file; among offsets each one is an offset 0.
    if (std::any_of(read.records.begin(), read.records.end(),
                    [](const std::string& record) { return !runtime::blank_line(record); })) {
      offsets_held = count;
    }
    if (count >= MAXNUM) too_many_offsets();
    if (count <= pith_offsets.size()) pith_offsets(count) = offset;
  }
}

// The lines that refuse a pith offset file which is a result of the run; none for any other file.
std::vector<std::string> result_refusal(const std::string& name,
                                        const std::vector<ResultFile>& later_results) {
  std::string what = runtime::what_the_run_writes(name);
  std::string fate;
  if (!what.empty()) {
    fate = what_becomes_of(what);
  } else {
    for (const ResultFile& file : later_results) {
      if (!runtime::same_file_place(name, file.name)) continue;
      what = file.what;
      fate = "the run may write it anew: copy it under another name to read it.";
      break;
    }
  }
  if (what.empty()) return {};
  return {"          File > " + name + " < is " + what + " of this run:", "          " + fate};
}

}  // namespace

PithFile pithy(int MAXNUM, int unit, runtime::Span1<int> pith_offsets, int& pith_file_flag,
               runtime::TextRef data_file_name, const std::vector<ResultFile>& later_results) {
  console::line();
  if (console::ask_letter(" Use a pith offset file? [T]rue or <[F]>alse", "TF", 'F',
                          kPromptColumn) == 'F') {
    for (int k = 1; k <= std::min(MAXNUM, pith_offsets.size()); ++k) pith_offsets(k) = 0;
    pith_file_flag = 0;
    return {};
  }

  // The name is used whole, whatever its length; only "/" alone leaves the program.
  std::string name;
  for (;;) {
    console::line();
    console::line(" NOTE: the order of pith offsets must follow the order");
    console::line(" of the file raw ring width records: " + data_file_name.trimmed());
    console::line();
    name = runtime::trim_right(
        console::ask(" Okay? So enter pith offset file name here", kPromptColumn));
    if (toolkit::exit_answer(name)) runtime::stop("", 0);
    if (runtime::file_exists(name)) {
      const std::vector<std::string> refusal = result_refusal(name, later_results);
      if (refusal.empty()) {
        runtime::note_file_read(name, "the pith offset file");
        break;
      }
      // Read now, the file would be written over by the run later, or it has been already: its
      // offsets are not what the user meant, or are gone.
      console::line();
      console::line();
      for (const std::string& text : refusal) console::line(text);
      console::answer_refused();
      console::pause("          Hit return to enter a new file name or / to quit program.");
      continue;
    }
    // A name not found (an empty one at the end of input among them) is refused.
    console::answer_refused();
    console::line();
    console::line();
    console::line("          File > " + runtime::Text<25>(name).str() + " < not found");
    console::pause("          Hit return to enter a new file name or / to quit program.");
  }

  for (;;) {
    console::line();
    console::line();
    console::line(" Select method to read the offset information:");
    console::line(" Single column offset i.e.  <i4>   [1]");
    console::line(" User defined fortran format       [2]");
    const int option =
        console::ask_free_integer(" Enter option number", nullptr, "", kPromptColumn);
    console::line();
    const int h = console::ask_free_integer(" Enter number of header lines to skip [none=0]",
                                            nullptr, "", kPromptColumn);

    runtime::Text<40> format_text("(i4)");
    if (option == 2) {
      console::line();
      console::line(" Enter format to read just the ");
      console::line(" offset values (within parentheses)");
      format_text = console::ask(" [e.g.,(2x,i3)]", kPromptColumn);
    } else if (option != 1) {
      console::line();
      console::line("          Please enter 1 or 2 ");
      console::answer_refused();
      console::pause("          Hit RETURN and try again.");
      continue;
    }

    if (runtime::open_unit(unit, name, runtime::FileStatus::old_file) != 0) {
      runtime::stop(" *** pithy: the pith offset file " + name + " cannot be read ***", 1);
    }
    console::line();
    console::line(" Reading offset file: " + name);

    Outcome outcome = Outcome::read_error;
    int offsets_held = 0;
    try {
      const runtime::Format format = runtime::Format::parse(format_text.trimmed());
      outcome = read_offsets(MAXNUM, unit, format, h, option == 1, pith_offsets, pith_file_flag,
                             offsets_held);
    } catch (const runtime::FormatError&) {
      // A format that is no format reads no line: the same choice as a line that does not read.
      outcome = Outcome::read_error;
    }
    if (outcome == Outcome::done) {
      runtime::close_unit(unit);
      return {name, offsets_held};
    }

    // The method or format chosen does not read the file: refused.
    console::answer_refused();
    console::line();
    console::line("          There was an error reading the pith offset ");
    console::line("          values in file  : " + name);
    console::line("          Do you want to try again? or quit?");
    console::put("          enter [\\] to quit  : ");
    const char reply = runtime::first_char(console::read_line());
    runtime::close_unit(unit);
    if (reply == '\\') {
      console::line("          Program Terminating ");
      runtime::stop("", 1);
    }
  }
}

}  // namespace fellstrand
