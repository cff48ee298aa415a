#include <string>

#include "runtime/io.hpp"
#include "series/viewer.hpp"
#include "support.hpp"

namespace {

using series_test::SeriesFiles;

constexpr int kUnit = 15;

const std::string kRuler =
    "     .........1.........2.........3.........4.........5.........6.........7.........8\n";
const std::string kMore = "\n more <ret>, read to end <e>, return to main program <m> ";
const std::string kAgain = "\n more <ret> or return to main program <m> ";

// A file of numbered lines "line k".
std::string numbered_lines(int count) {
  std::string text;
  for (int k = 1; k <= count; ++k) text += "line " + std::to_string(k) + "\n";
  return text;
}

// A line as the viewer shows it: a blank, the number in three columns, a blank and the first 80
// columns of the line, padded with blanks.
std::string shown(int number, std::string line) {
  std::string label = std::to_string(number);
  if (label.size() > 3) label = "***";
  line.resize(80, ' ');
  return " " + std::string(3 - label.size(), ' ') + label + " " + line + "\n";
}

std::string shown_lines(int first, int last) {
  std::string text;
  for (int k = first; k <= last; ++k) text += shown(k, "line " + std::to_string(k));
  return text;
}

std::string end_line(int count) {
  std::string number = std::to_string(count);
  return "\n end-of-snoop: " + std::string(5 - number.size(), ' ') + number + " lines read\n";
}

const std::string kOpening = "\n snooping in the data file (first 80 characters/line):\n" + kRuler;

class Viewer : public SeriesFiles {
 protected:
  void view(const std::string& file, const std::string& answers) {
    console_->answers(answers);
    open_input(kUnit, file);
    series::snoop(kUnit);
  }
  // The unit is rewound on return: the next read is the first line.
  std::string next_line() {
    std::string record;
    EXPECT_EQ(runtime::read_record(kUnit, record), runtime::IoStatus::ok);
    return record;
  }
};

// Twelve lines paged with empty answers: five lines, the prompt, the ruler, five lines, the
// prompt, the ruler, two lines, the end line, one blank line and the final prompt.
TEST_F(Viewer, PagesFiveLinesAtATime) {
  view(numbered_lines(12), "\n\nm\n");
  EXPECT_EQ(console(), kOpening + shown_lines(1, 5) + kMore + kRuler + shown_lines(6, 10) + kMore +
                           kRuler + shown_lines(11, 12) + end_line(12) + kAgain);
  EXPECT_EQ(next_line(), "line 1");
}

// "e" after five lines of forty: nothing more until the end, then the last five lines.
TEST_F(Viewer, ReadToTheEndShowsTheLastFiveLines) {
  view(numbered_lines(40), "E\nm\n");
  EXPECT_EQ(console(), kOpening + shown_lines(1, 5) + kMore +
                           "\n last 5 lines in file (first 80 characters):\n" + kRuler +
                           shown_lines(36, 40) + end_line(40) + kAgain);
}

TEST_F(Viewer, ReturnAtAPagePromptRewinds) {
  view(numbered_lines(12), "M\n");
  EXPECT_EQ(console(), kOpening + shown_lines(1, 5) + kMore + end_line(5));
  EXPECT_EQ(next_line(), "line 1");
}

// Any answer but "m" at the final prompt shows the file again from line 1, without the opening.
TEST_F(Viewer, TheFileCanBeShownAgain) {
  view(numbered_lines(3), "x\nm\n");
  const std::string pass = shown_lines(1, 3) + end_line(3) + kAgain;
  EXPECT_EQ(console(), kOpening + pass + pass);
}

// A closed input returns at the end of the file instead of showing it again and again.
TEST_F(Viewer, ClosedInputReturnsAtTheEnd) {
  view(numbered_lines(7), "");
  EXPECT_EQ(console(), kOpening + shown_lines(1, 5) + kMore + kRuler + shown_lines(6, 7) +
                           end_line(7) + kAgain);
  EXPECT_EQ(next_line(), "line 1");
}

// From the first line with a tab on, tabs are shown as blanks; a line is cut at column 80.
TEST_F(Viewer, TabsAndLongLines) {
  const std::string long_line = std::string(79, 'x') + "yz";
  view("a\tb\n" + long_line + "\n", "m\n");
  EXPECT_EQ(console(), kOpening + shown(1, "a b") + shown(2, std::string(79, 'x') + "y") +
                           end_line(2) + kAgain);
}

// Line numbers from 1000 on do not fit three columns.
TEST_F(Viewer, LineNumbersBeyondThreeColumnsAreAsterisks) {
  view(numbered_lines(1001), "e\nm\n");
  EXPECT_NE(console().find(shown(999, "line 999") + shown(1000, "line 1000") +
                           shown(1001, "line 1001") + end_line(1001)),
            std::string::npos);
  EXPECT_NE(console().find(" *** line 1000"), std::string::npos);
}

}  // namespace
