#include "series/viewer.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "runtime/text.hpp"

namespace series {

namespace {

constexpr int kShownColumns = 80;
constexpr int kPage = 5;
constexpr std::string_view kRuler =
    "     .........1.........2.........3.........4.........5.........6.........7.........8";

void ruler() { runtime::console::line(kRuler); }

// A line as shown: its number in three columns and its first 80 columns, tabs as blanks once
// the file has shown a tab.
void show(int number, std::string line, bool tabs_as_blanks) {
  if (tabs_as_blanks) std::replace(line.begin(), line.end(), '\t', ' ');
  runtime::write(runtime::kConsoleOut, "(1x,i3,1x,a)", number, line);
}

void end_line(int count) {
  runtime::write(runtime::kConsoleOut, "(/1x,'end-of-snoop: ',i5,' lines read')", count);
}

char ask_letter(std::string_view prompt) {
  runtime::console::line();
  runtime::console::put(prompt);
  return runtime::first_char(runtime::console::read_aside());
}

}  // namespace

void snoop(int unit) {
  bool tab_seen = false;
  runtime::rewind_unit(unit);
  runtime::console::line();
  runtime::console::line(" snooping in the data file (first 80 characters/line):");
  ruler();

  for (;;) {
    int count = 0;
    char answer = ' ';
    std::array<std::string, kPage> last;  // the last five lines read, by count modulo 5
    std::string record;
    while (runtime::read_record(unit, record) == runtime::IoStatus::ok) {
      record.resize(kShownColumns, ' ');
      ++count;
      if (!tab_seen && record.find('\t') != std::string::npos) tab_seen = true;
      last[static_cast<size_t>(count % kPage)] = record;
      if (runtime::same_letter(answer, 'e')) continue;
      show(count, record, tab_seen);
      if (count % kPage != 0) continue;
      answer = ask_letter(" more <ret>, read to end <e>, return to main program <m> ");
      if (runtime::same_letter(answer, 'm')) {
        runtime::rewind_unit(unit);
        end_line(count);
        return;
      }
      if (!runtime::same_letter(answer, 'e')) ruler();
    }

    if (runtime::same_letter(answer, 'e')) {
      runtime::console::line();
      runtime::console::line(" last 5 lines in file (first 80 characters):");
      ruler();
      for (int number = count - kPage + 1; number <= count; ++number) {
        show(number, last[static_cast<size_t>(number % kPage)], tab_seen);
      }
    }
    runtime::rewind_unit(unit);
    end_line(count);
    // One blank line between the end line and the prompt: ask_letter writes it.
    answer = ask_letter(" more <ret> or return to main program <m> ");
    // With the console input closed, showing the file again could only repeat itself.
    if (runtime::same_letter(answer, 'm') || runtime::console::input_ended()) return;
  }
}

}  // namespace series
