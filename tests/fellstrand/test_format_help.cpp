// The input format help menu and the data file viewer.
#include <string>

#include "fellstrand/format_help.hpp"
#include "input_test_support.hpp"

namespace fellstrand_input_test {
namespace {

// Unit number under which each test opens its input file; the same number is passed to dathlp and
// snoop, and read back in the rewind check.
constexpr int kUnit = 10;

// Adds two helpers to the InputFiles fixture: one builds file contents whose lines can be
// recognised in the console output, the other counts how often a text appears in that output.
class FormatHelp : public InputFiles {
 protected:
  static std::string numbered_lines(int count) {
    std::string text;
    for (int k = 1; k <= count; ++k) text += "line " + std::to_string(k) + "\n";
    return text;
  }
  static int occurrences(const std::string& text, const std::string& what) {
    int count = 0;
    // The search restarts one character past each match, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
      ++count;
    }
    return count;
  }
};

TEST_F(FormatHelp, MenuAnswers) {
  open_input(kUnit, numbered_lines(2));
  // 12 reads as 1; 5 is refused; 3 and 4 show their screens (4 pauses twice); empty leaves.
  answers("12\n\n5\n3\n\n4\n\n\n\n");
  fellstrand::dathlp(kUnit, 0);
  const std::string out = console();
  EXPECT_NE(out.find("\n Select a file type to see an example.\n"), std::string::npos);
  EXPECT_NE(out.find(" rrw - decade format\n"), std::string::npos);
  EXPECT_NE(out.find(" HBM01A  1940   176   198   164   188   214   148   188    66   150    88\n"),
            std::string::npos);
  EXPECT_NE(out.find(" HBM01B  1790   156 -9999\n"), std::string::npos);
  EXPECT_NE(out.find("\n You must enter a value between 0 and 4\n\n"), std::string::npos);
  EXPECT_NE(out.find(" cbscdef\n 1773\n"), std::string::npos);
  EXPECT_NE(out.find(" Example 2:  Sentinel = -9.9 \n"), std::string::npos);
  EXPECT_EQ(occurrences(out, "und so veite, und so veite, ... \n <Hit Return to continue>\n"), 3);
  // Five prompts, one for each of the answers 12, 5, 3 and 4 and one for the final empty answer.
  EXPECT_EQ(occurrences(out, " Enter a value between  [0-4]       : "), 5);
  // No numeric answer reaches the data file viewer.
  EXPECT_EQ(out.find("snooping"), std::string::npos);
}

TEST_F(FormatHelp, IndexExampleLinesReadInTheIndexLayout) {
  open_input(kUnit, "");
  answers("2\n\n0\n");
  fellstrand::dathlp(kUnit, 0);
  const std::string out = console();
  // The index example is printed with its fields packed as in the index layout: identifier, year,
  // then value and depth pairs with the 9990 filler.
  EXPECT_NE(out.find(" tst1a 19539990  09990  09990  0 984  3"), std::string::npos) << out;
  EXPECT_NE(out.find("9990  0  std\n"), std::string::npos);
  EXPECT_NE(out.find(" tst1a.raw -- no data title --"), std::string::npos);
}

TEST_F(FormatHelp, LetterRunsTheViewer) {
  open_input(kUnit, numbered_lines(2));
  answers("H\n\n0\n");
  fellstrand::dathlp(kUnit, 0);
  EXPECT_NE(console().find(" snooping in the data file (first 100 characters/line):\n"),
            std::string::npos);
}

TEST_F(FormatHelp, ShortFileIsListedWithoutMorePrompt) {
  std::string long_line(120, 'x');
  // The 120-character line begins with a tab. The viewer shows the tab as one blank and cuts the
  // line at 100 characters, leaving the blank and 99 'x'.
  long_line[0] = '\t';
  open_input(kUnit, "first\n" + long_line + "\nthird\n");
  answers("m\n");
  fellstrand::snoop(kUnit);
  const std::string ruler =
      "     .........1.........2.........3.........4.........5.........6.........7.........8"
      ".........9.........10\n";
  // With only three lines there is no first page to fill, so the viewer offers only "more" or "m",
  // without "read to end".
  EXPECT_EQ(console(), "\n snooping in the data file (first 100 characters/line):\n" + ruler +
                           "   1 first\n   2  " + std::string(99, 'x') + "\n   3 third\n" +
                           "\n end-of-snoop:     3 lines read\n\n"
                           " more <ret> or return to main program <m> ");
  // Reading the unit again returns the first record, so the viewer leaves the file rewound for the
  // caller.
  std::string first;
  ASSERT_EQ(runtime::read_record(kUnit, first), runtime::IoStatus::ok);
  EXPECT_EQ(first, "first") << "left rewound";
}

TEST_F(FormatHelp, ReadToEndShowsTheLastFiveLines) {
  open_input(kUnit, numbered_lines(12));
  answers("e\nm\n");
  fellstrand::snoop(kUnit);
  const std::string out = console();
  EXPECT_NE(out.find("   5 line 5\n\n more <ret>, read to end <e>, return to main program <m> "),
            std::string::npos);
  EXPECT_EQ(out.find("   6 line 6\n"), std::string::npos);
  const size_t last =
      out.find("   8 line 8\n   9 line 9\n  10 line 10\n  11 line 11\n  12 line 12\n");
  EXPECT_NE(last, std::string::npos) << out;
  EXPECT_LT(out.find(" the last five lines of the file:"), last);
  EXPECT_NE(out.find("\n end-of-snoop:    12 lines read\n"), std::string::npos);
}

TEST_F(FormatHelp, ReturnAtAPromptPagesOnAndMStopsAtOnce) {
  open_input(kUnit, numbered_lines(12));
  answers("\nm\n");
  fellstrand::snoop(kUnit);
  const std::string out = console();
  EXPECT_NE(out.find("  10 line 10\n"), std::string::npos);
  EXPECT_EQ(out.find("  11 line 11\n"), std::string::npos);
  EXPECT_NE(out.find("\n end-of-snoop:    10 lines read\n"), std::string::npos);
  EXPECT_EQ(occurrences(out, ".........10\n"), 2) << "the ruler again after a page";
}

TEST_F(FormatHelp, LineNumbersBeyondThreeDigitsAreAsterisks) {
  open_input(kUnit, numbered_lines(1000));
  answers("e\nm\n");
  fellstrand::snoop(kUnit);
  // The line number field holds three digits after a leading blank; 1000 overflows it and prints
  // as asterisks.
  EXPECT_NE(console().find(" 999 line 999\n *** line 1000\n"), std::string::npos);
}

TEST_F(FormatHelp, EndOfInputLeavesTheViewer) {
  open_input(kUnit, numbered_lines(7));
  // No answers at all: the end of input at the prompt leaves the viewer, and the count still
  // reports all 7 lines.
  answers("");
  fellstrand::snoop(kUnit);
  EXPECT_NE(console().find("end-of-snoop:     7 lines read"), std::string::npos);
}

}  // namespace
}  // namespace fellstrand_input_test
