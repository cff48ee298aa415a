// The pith offset file: the answers that skip it, the two ways of reading it, title lines, the
// limit of the array, and the ways the dialogue recovers from a missing file, a wrong method or a
// line that does not read.
#include <string>
#include <utility>
#include <vector>

#include "fellstrand/pith_offsets.hpp"
#include "input_test_support.hpp"

namespace fellstrand_input_test {
namespace {

constexpr int kUnit = 70;
constexpr int kSeries = 6;  // MAXNUM of these tests: at most 5 offsets

class PithOffsets : public InputFiles {
 protected:
  PithOffsets() : offsets_(kSeries, -7) {}

  void run(const std::string& typed) {
    answers(typed);
    runtime::Text<50> data_name("site.rwl");
    file_ = fellstrand::pithy(kSeries, kUnit, offsets_, flag_, data_name);
  }

  runtime::Vec1<int> offsets_;
  int flag_ = -1;
  fellstrand::PithFile file_;
};

TEST_F(PithOffsets, AnswersThatTakeNoFile) {
  for (std::string answer : {"", "f", "F", " t"}) {
    SCOPED_TRACE("answer \"" + answer + "\"");
    offsets_.fill(-7);
    flag_ = -1;
    run(answer + "\n");
    EXPECT_EQ(flag_, 0);
    for (int k = 1; k <= kSeries; ++k) EXPECT_EQ(offsets_(k), 0);
  }
  EXPECT_NE(console().find("\n Use a pith offset file? [T]rue or <[F]>alse     ==> "),
            std::string::npos)
      << console();
}

TEST_F(PithOffsets, FourColumnsAfterTitleLines) {
  // A blank line reads as 0 and 12 in columns 3-4 as 12. A line of blanks and tabs is a blank
  // line, among the offsets and after the last; the ones after it are no offsets.
  make_file("pith.txt", "Offsets of Hollow Creek\n  12\n \t\n   5\n\t\n");
  run("t\npith.txt\n1\n1\n");
  EXPECT_EQ(flag_, 1);
  EXPECT_EQ(file_.offsets, 3);
  const std::vector<int> expected = {12, 0, 5, 0, -7, -7};
  for (int k = 1; k <= kSeries; ++k) EXPECT_EQ(offsets_(k), expected[static_cast<size_t>(k - 1)]);
  EXPECT_NE(console().find(" of the file raw ring width records: site.rwl\n"), std::string::npos);
  EXPECT_NE(
      console().find("\n Reading offset file: pith.txt\n  1Title Line: Offsets of Hollow Creek\n"),
      std::string::npos)
      << console();
  EXPECT_FALSE(runtime::unit_is_open(kUnit));
}

TEST_F(PithOffsets, UserFormat) {
  make_file("pith.txt", "ab 10\ncd  3\n");
  run("t\npith.txt\n2\n0\n(2x,i3)\n");
  EXPECT_EQ(flag_, 1);
  EXPECT_EQ(offsets_(1), 10);
  EXPECT_EQ(offsets_(2), 3);
  EXPECT_EQ(offsets_(3), -7);

  // A typed format reads the width the user chose, even where more digits follow its field.
  // Blanks inside a format are ignored: (i5 2.2) is I52.2, (i4 .2) is I4.2.
  make_file("pith.txt", "  78\n  147\n");
  for (const auto& [format, second] :
       {std::pair{"(i5)", 147}, std::pair{"(i4)", 14}, std::pair{"(i5 2.2)", 147},
        std::pair{"(i4 .2)", 14}, std::pair{"(i 5.2)", 147}}) {
    SCOPED_TRACE(format);
    offsets_.fill(-7);
    console_->clear_transcript();
    run(std::string("t\npith.txt\n2\n0\n") + format + "\n");
    EXPECT_EQ(offsets_(1), 78);
    EXPECT_EQ(offsets_(2), second);
    EXPECT_EQ(file_.offsets, 2);
    EXPECT_EQ(console().find("There was an error reading"), std::string::npos) << console();
  }
}

TEST_F(PithOffsets, AnOffsetOutsideItsFieldIsRefused) {
  // The field is blank while the line holds the offset elsewhere: it would read as 0.
  struct Case {
    std::string method;  // the answers from the method on
    std::string file;
    std::string refusal;  // the refusal and the lines that follow it
  };
  const std::vector<Case> cases = {
      {"1\n0\n", "  12\n    7\n",
       "line 2: series number 2: expected an offset in the field of (i4), found \"    7\""},
      {"2\n1\n(2x,i3)\n", "title\nab 10\nab\t  3\nab   4\n",
       "line 3: series number 2: expected an offset in the field of (2x,i3), found \"ab<tab>  3\""},
      {"2\n0\n(2x,i3)\n", "ab 10\nab    3\n",
       "line 2: series number 2: expected an offset in the field of (2x,i3), found \"ab    3\""},
      // The number runs on past column 4: the field would keep only its first digits (14). What
      // is wrong, and the readings that take the line, are said.
      {"1\n1\n", "title\n  78\n  147\n",
       "line 3: series number 2: expected an offset in the field of (i4), found \"  147\"\n"
       " The number runs on past column 4 into column 5: method 1 reads columns 1-4 only.\n"
       " Method 2 with a wider format, for example (i5), reads wider offsets; where\n"
       " columns 1-4 hold the whole offset and column 5 begins another field, method 2\n"
       " with the format (i4) reads columns 1-4 alone."},
      // A tab inside the field of an offset stays refused.
      {"1\n0\n", "  12\n 3\t\n",
       "line 2: series number 2: expected an offset in the field of (i4), found \" 3<tab>\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    make_file("pith.txt", c.file);
    console_->clear_transcript();
    expect_stop([&] { run("t\npith.txt\n" + c.method + "\\\n"); });
    EXPECT_NE(console().find("\n pith.txt, " + c.refusal +
                             "\n\n"
                             "          There was an error reading the pith offset \n"),
              std::string::npos)
        << console();
  }
}

TEST_F(PithOffsets, FileWithoutOffsetsChangesNone) {
  make_file("pith.txt", "title only\n");
  run("t\npith.txt\n1\n1\n");
  EXPECT_EQ(flag_, 1);
  for (int k = 1; k <= kSeries; ++k) EXPECT_EQ(offsets_(k), -7);
}

TEST_F(PithOffsets, MissingFileAndWrongMethodAreAskedAgain) {
  make_file("pith.txt", "4\n");
  run("t\nnone.txt\n\npith.txt\n3\n0\n\n1\n0\n");
  EXPECT_EQ(offsets_(1), 4);
  EXPECT_NE(console().find("\n\n          File > none.txt                  < not found\n"
                           "          Hit return to enter a new file name or / to quit program.\n"),
            std::string::npos)
      << console();
  EXPECT_NE(
      console().find("\n          Please enter 1 or 2 \n          Hit RETURN and try again.\n"),
      std::string::npos);
}

TEST_F(PithOffsets, OnlyTOrFAnswerTheFileQuestion) {
  // "no" neither takes a file nor skips one: the question comes again.
  run("no\nf\n");
  EXPECT_EQ(flag_, 0);
  EXPECT_NE(console().find(" Please answer T or F"), std::string::npos);
}

TEST_F(PithOffsets, EndOfInputStopsAtOnce) {
  // At the file name, and at the method and header-line questions ("/" there is asked again).
  for (const char* typed : {"t\nnone.txt\n", "t\n", "t\npith.txt\n/\n"}) {
    SCOPED_TRACE(typed);
    make_file("pith.txt", "4\n");
    console_->clear_transcript();
    const runtime::StopRequest stop = expect_stop([&] { run(typed); });
    EXPECT_NE(stop.status, 0);
    const std::string out = console();
    const size_t first = out.find("< not found");
    EXPECT_TRUE(first == std::string::npos ||
                out.find("< not found", first + 1) == std::string::npos)
        << out;
  }
}

TEST_F(PithOffsets, SlashForTheFileNameStops) {
  expect_stop([&] { run("t\n/\n"); });
  expect_stop([&] { run("t\n  /  \n"); });
}

TEST_F(PithOffsets, AbsoluteAndLongNamesAreReadWhole) {
  // A name that begins with "/" is a file name; a name longer than any name field is not cut.
  const std::string long_name(70, 'p');
  for (const std::string& name :
       {std::string("/proc/self/cwd/pith.txt"), long_name + ".txt", "./" + long_name + ".txt"}) {
    SCOPED_TRACE(name);
    make_file(name.front() == '/' ? "pith.txt" : name.substr(name.find('p')), "8\n9\n");
    console_->clear_transcript();
    run("t\n" + name + "\n1\n0\n");
    EXPECT_EQ(flag_, 1);
    EXPECT_EQ(offsets_(1), 8);
    EXPECT_EQ(offsets_(2), 9);
    EXPECT_NE(console().find(" Reading offset file: " + name + "\n"), std::string::npos);
  }
}

TEST_F(PithOffsets, ReadErrorOffersAnotherMethodAndReadsAgainFromTheFirst) {
  // The letters do not read with (i4), after "1 5" was read as 15; with (2x,i3) the offsets are
  // read again from the first, which becomes 5.
  make_file("pith.txt", "1 5\nxx 22\n");
  run("t\npith.txt\n1\n0\n\n2\n0\n(2x,i3)\n");
  EXPECT_EQ(offsets_(1), 5) << "overwritten by the second reading";
  EXPECT_EQ(offsets_(2), 22);
  EXPECT_NE(console().find("          There was an error reading the pith offset \n"
                           "          values in file  : pith.txt\n"
                           "          Do you want to try again? or quit?\n"
                           "          enter [\\] to quit  : "),
            std::string::npos)
      << console();

  console_->clear_transcript();
  expect_stop([&] { run("t\npith.txt\n1\n0\n\\\n"); });
  EXPECT_NE(console().find("Program Terminating"), std::string::npos);
  EXPECT_FALSE(runtime::unit_is_open(kUnit));
}

TEST_F(PithOffsets, BadUserFormatIsAReadError) {
  make_file("pith.txt", "  11\n");
  run("t\npith.txt\n2\n0\n(2q,i3)\n\n1\n0\n");
  EXPECT_EQ(offsets_(1), 11);
  EXPECT_NE(console().find("There was an error reading the pith offset"), std::string::npos);
}

TEST_F(PithOffsets, FormatsOfCountlessEditsAreReadErrors) {
  // Each repeat count is allowed; their product is not, and the format is refused at once.
  for (const char* format : {"(10000(10000(10000(1X))),I4)", "(10000(10000(1X)),I4)"}) {
    make_file("pith.txt", "  11\n");
    console_->clear_transcript();
    run(std::string("t\npith.txt\n2\n0\n") + format + "\n\n1\n0\n");
    EXPECT_EQ(offsets_(1), 11) << format;
    EXPECT_NE(console().find("There was an error reading the pith offset"), std::string::npos)
        << format;
  }
}

TEST_F(PithOffsets, AsManyOffsetsAsSeriesSlotsStopTheProgram) {
  // MAXNUM 6 holds five offsets; the sixth stops the run.
  make_file("five.txt", "1\n2\n3\n4\n5\n");
  run("t\nfive.txt\n1\n0\n");
  EXPECT_EQ(offsets_(5), 5);
  EXPECT_EQ(offsets_(6), -7);

  make_file("six.txt", "1\n2\n3\n4\n5\n6\n");
  console_->clear_transcript();
  runtime::StopRequest stop = expect_stop([&] { run("t\nsix.txt\n1\n0\n"); });
  EXPECT_NE(stop.status, 0);
  EXPECT_NE(console().find("\n          The number of pith offset values read exceeds the\n"
                           "          the dimensions of the array in which they are stored\n\n"
                           "          This is a fatal error, there is no recovery \n"
                           "          Program Terminating \n"),
            std::string::npos)
      << console();
}

}  // namespace
}  // namespace fellstrand_input_test
