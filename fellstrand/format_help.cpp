/*
 * Shows the data file's input format help: a menu of example layouts for four file types, and a
 * pager that lists the data file's own lines. dathlp shows the menu until the answer starts with a
 * blank or 0. Digits 1 to 4 print fixed example pages, each ending with a pause. Any answer that
 * is not a digit hands the unit to snoop, which pages through the file five lines at a time and
 * rewinds the unit before each of its returns, so the unit is left at its first record.
 */
#include "fellstrand/format_help.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/io.hpp"

namespace fellstrand {

namespace {

namespace console = runtime::console;

// Characters of a file line the listing shows, matching the ruler, which marks columns 1 to 100.
constexpr int kShownWidth = 100;
// Lines per page of the listing, and also how many last lines the "e" choice shows.
constexpr int kPage = 5;

// Each nonempty text gets a leading blank so it starts in column 2; an empty text gives a blank
// line.
void lines(std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) console::line(text.empty() ? "" : " " + std::string(text));
}

// Closing line and pause shared by the examples; the multiple column example writes its own after
// example 1 and uses this one after example 2.
void end_of_example() {
  lines({"und so veite, und so veite, ... "});
  console::pause(" <Hit Return to continue>");
}

// In the decade layout each line holds a series id, the line's first year and up to ten values; a
// series' last line ends with -9999 after its final value.
void ring_width_example() {
  lines({"rrw - decade format", "", "Example:", "HBM01A  1937   201   187   165",
         "HBM01A  1940   176   198   164   188   214   148   188    66   150    88",
         "HBM01A  1950   102   131   155   140   169   122   133   117   161   145",
         "HBM01A  1960   139   112   127   146   108   129   113   130   121   100",
         "HBM01A  1970    96   113   118    92   133   104   121    85   117   102",
         "HBM01A  1980   127    98   112   124   106    95   114   131    88   109",
         "HBM01A  1990   118   104    97   122   131   117    83   126   111   142",
         "HBM01A  2000   178    62   236 -9999",
         "HBM01B  1740   211   240   198   226   187   243   219   205   190   234",
         "HBM01B  1750   201   187   176   213   198   165   182   207   193   174",
         "HBM01B  1760   168   190   177   159   186   171   162   180   155   169",
         "HBM01B  1770   160   148   171   152   139   166   158   144   150   137",
         "HBM01B  1780   149   132   141   155   128   137   146   130   126   143",
         "HBM01B  1790   156 -9999"});
  end_of_example();
}

// One decade line of the index layout: the values (thousandths) and depths of fields 1 to 10.
std::string index_line(std::string_view id, int year, const int (&values)[10],
                       const int (&depths)[10], std::string_view tag) {
  // The a6 field takes the id as six characters, the year fills i4, each value i4 and its depth
  // i3, then two blanks and the tag; e.g. "tst1a", 1953, first pair 9990 and 0 gives "tst1a
  // 19539990  0...".
  const runtime::Text<6> name(id);
  std::vector<runtime::OutItem> items{name.view(), static_cast<long long>(year)};
  for (int k = 0; k < 10; ++k) {
    items.emplace_back(static_cast<long long>(values[k]));
    items.emplace_back(static_cast<long long>(depths[k]));
  }
  items.emplace_back(tag);
  // The format has no slash, so the write gives one record, which is the whole line.
  return runtime::format_write(runtime::cached_format("(a6,i4,10(i4,i3),2x,a)"), items)
      .records.front();
}

void index_example() {
  // Pads each title so the header text follows 35 blanks after the data title.
  const std::string fill(35, ' ');
  lines({"chronology - index format", "", "Example:"});
  // Two example files, raw then std, each with three header lines followed by its decade lines.
  for (std::string_view tag : {"raw", "std"}) {
    const std::string title =
        std::string(tag == "raw" ? "tst1a.raw" : "tst1b.std") + " -- no data title --" + fill;
    lines({title + "1st itrdb line missing", title + "2nd itrdb line missing",
           title + "3rd itrdb line missing"});
    if (tag == "raw") {
      lines({index_line("tst1a", 1953, {9990, 9990, 9990, 984, 962, 1027, 1063, 974, 1004, 998},
                        {0, 0, 0, 3, 3, 3, 3, 3, 3, 3}, tag),
             index_line("tst1a", 1960, {1021, 987, 944, 1065, 1012, 979, 1038, 992, 1001, 966},
                        {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, tag),
             index_line("tst1a", 1970, {1043, 958, 1020, 9990, 9990, 9990, 9990, 9990, 9990, 9990},
                        {3, 3, 3, 0, 0, 0, 0, 0, 0, 0}, tag)});
    } else {
      lines({index_line("tst1b", 1880, {1011, 993, 975, 1024, 1008, 961, 989, 1032, 1017, 976},
                        {2, 2, 3, 3, 3, 3, 3, 3, 3, 3}, tag),
             index_line("tst1b", 1890, {998, 1041, 9990, 9990, 9990, 9990, 9990, 9990, 9990, 9990},
                        {3, 3, 0, 0, 0, 0, 0, 0, 0, 0}, tag)});
    }
  }
  end_of_example();
}

void single_column_example() {
  lines({"Single Column", "",     "Example:", "abscdef", "1771", "0.1",  "0.2",  "0.15", "0.31",
         "...",           "..",   "bbscdef",  "1772",    "0.2",  "0.25", "0.18", "...",  "..",
         "cbscdef",       "1773", "0.3",      "0.12",    "0.22", "...",  ".."});
  end_of_example();
}

void multiple_column_example() {
  lines({"Multiple Columns",
         "",
         "This format requires you to provide the total number ",
         "of columns in your file (e.g., 6 in the examples below)",
         "along with the sentinel value or character string used ",
         "as a spacer to keep the rows correctly aligned by year. ",
         "",
         "Example 1:  Sentinel = ******* ",
         "",
         " YEAR   HKTC01A  HKTC01B  HKTC01C  HKTC01D  HKTC25A ",
         " 1944   *******  *******    1.212  *******  ******* ",
         " 1945   *******    0.871    1.034  *******  ******* ",
         " 1946     1.103    0.954    0.988  *******    0.762 ",
         " 1947     0.986    1.112    1.076    0.893    0.845 ",
         " 1948     1.054    0.932    0.941    1.021    0.913 ",
         " 1949     0.912    1.007    1.118    0.976    1.064 ",
         " 1950     1.131    0.898    0.962    1.087    0.958 ",
         " 1951     0.957    1.043    1.003    0.915    1.102 ",
         " 1952     1.012    0.976    0.894    1.042    0.987 ",
         " 1953     0.934    1.084    1.057    0.968    0.931 ",
         " 1954     1.076    0.913    0.979    1.013    1.046 ",
         " 1955     0.991    1.026    1.035    0.947    0.972 ",
         " 1956     1.047    0.962    0.921    1.064    1.018 ",
         " 1957     0.968    1.051    1.084    0.989    0.954 ",
         " ....   ......  .......  .......  .......  .......  ",
         "und so veite, und so veite, ... "});
  // Example 1 has its own closing line, so this pause only separates it from example 2.
  console::pause("  <Hit Return to continue>");
  lines({"Example 2:  Sentinel = -9.9 ", "",
         "  year   HKTC01A  HKTC01B  HKTC01C  HKTC01D  HKTC25A ",
         "  1941      -9.9     -9.9    0.973     -9.9     -9.9 ",
         "  1942      -9.9    1.046    1.021     -9.9     -9.9 ",
         "  1943     0.958    0.991    0.947     -9.9    1.083 ",
         "  1944     1.024    0.937    1.062    0.981    0.964 ",
         "  1945     0.987    1.072    0.998    1.036    0.912 ",
         "  1946     1.061    0.954    0.931    0.962    1.027 ",
         "  1947     0.943    1.018    1.087    1.009    0.985 ",
         "  1948     1.015    0.969    0.956    1.074    1.041 ",
         "  1949     0.976    1.033    1.012    0.928    0.957 ",
         "  1950     1.038    0.947    0.975    1.051    1.009 ",
         "  1951     0.962    1.059    1.044    0.983    0.938 ",
         "  1952     1.027    0.981    0.918    1.016    1.066 ",
         "  1953     0.951    1.012    1.053    0.957    0.992 ",
         "  ....   ......  .......  .......  .......  .......  "});
  end_of_example();
}

void ruler() {
  console::line(
      "     .........1.........2.........3.........4.........5.........6.........7........."
      "8.........9.........10");
}

// One line of the file as the listing shows it: its first 100 characters, tabs as blanks.
void show_line(int count, std::string text) {
  // Longer lines are cut to the ruler's width, and tabs become single blanks so the text stays
  // under the ruler's columns.
  if (static_cast<int>(text.size()) > kShownWidth) text.resize(kShownWidth);
  std::replace(text.begin(), text.end(), '\t', ' ');
  // The line number goes in an i3 field before the text.
  runtime::write(runtime::kConsoleOut, "(1x,i3,1x,a)", count, text);
}

void end_line(int count) {
  // The leading slash puts a blank line before the count.
  runtime::write(runtime::kConsoleOut, "(/1x,'end-of-snoop: ',i5,' lines read')", count);
}

}  // namespace

// Shows the menu again after every example until the answer ends help; the second argument is
// ignored.
void dathlp(int unit, int /*unused*/) {
  console::line();
  console::line(" Select a file type to see an example.");
  for (;;) {
    console::line();
    lines({"_____   Input Format Help Menu    _____", "Raw ring-widths (mm-decade)          [1] ",
           "Chronologies (index-decade)          [2] ", "Single Column                        [3]",
           "Multiple Columns                     [4]", "Enter zero when finished             [0]",
           "Enter H for further help", std::string(40, '_')});
    console::put(" Enter a value between  [0-4]       : ");
    const char c = runtime::first_char(console::read_aside());
    // A blank or 0 as the first character leaves the help.
    if (c == ' ' || c == '0') return;
    // Any non-digit answer, such as the H the menu offers, opens the file listing; the menu comes
    // back when it returns.
    if (c < '0' || c > '9') {
      snoop(unit);
      continue;
    }
    console::line();
    switch (c) {
      case '1':
        ring_width_example();
        break;
      case '2':
        index_example();
        break;
      case '3':
        single_column_example();
        break;
      case '4':
        multiple_column_example();
        break;
      // Digits 5 to 9 are refused and the menu is shown again.
      default:
        console::line(" You must enter a value between 0 and 4");
        console::line();
        break;
    }
  }
}

// Each pass of the outer loop lists the file from its first record, pausing every kPage lines.
void snoop(int unit) {
  for (;;) {
    runtime::rewind_unit(unit);
    console::line();
    console::line(" snooping in the data file (first 100 characters/line):");
    ruler();
    int count = 0;
    char answer = ' ';
    std::string line;
    while (runtime::read_record(unit, line) == runtime::IoStatus::ok) {
      ++count;
      // After "e" the remaining lines are only counted, so count reaches the file's total.
      if (answer == 'e') continue;
      show_line(count, line);
      if (count % kPage != 0) continue;
      console::line();
      console::put(" more <ret>, read to end <e>, return to main program <m> ");
      const std::string reply = console::read_aside();
      // An empty reply counts as "more".
      answer = reply.empty() ? ' ' : reply[0];
      // "m" rewinds the unit and reports the lines read so far, not the file's total.
      if (answer == 'm') {
        runtime::rewind_unit(unit);
        end_line(count);
        return;
      }
      // Any reply other than "e" or "m" shows the next page under a fresh ruler.
      if (answer != 'e') {
        ruler();
        answer = ' ';
      }
    }
    // For "e" the file is read again from the start to show only its last kPage lines: with 12
    // lines, k = 8 to 12 are shown; with fewer than 5, all of them.
    if (answer == 'e') {
      console::line();
      console::line(" the last five lines of the file:");
      ruler();
      runtime::rewind_unit(unit);
      for (int k = 1; k <= count; ++k) {
        // Stops if the second reading gives fewer records than the first.
        if (runtime::read_record(unit, line) != runtime::IoStatus::ok) break;
        if (k > count - kPage) show_line(k, line);
      }
    }
    // Leaves the unit at its first record before asking whether to list again.
    runtime::rewind_unit(unit);
    end_line(count);
    console::line();
    console::put(" more <ret> or return to main program <m> ");
    const std::string reply = console::read_aside();
    // Any reply other than "m" lists the file again from the top; the end of input also returns,
    // so the loop cannot repeat without input.
    if ((!reply.empty() && reply[0] == 'm') || console::input_ended()) return;
  }
}

}  // namespace fellstrand
