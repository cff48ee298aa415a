// Pith offsets of regional curve standardization: the batch settings, the pith offset file with
// its title line, unreadable lines and count check, the reformat step, the checks against the
// store, and the alignment by cambial age with its return to calendar years.
#include <filesystem>
#include <string>
#include <vector>

#include "rcs_support.hpp"
#include "runtime/array.hpp"
#include "runtime/format.hpp"
#include "standardize/rcs_offsets.hpp"
#include "toolkit/blocks.hpp"

namespace {

using rcs_test::contains;
using rcs_test::lines_of;
using runtime::Mat;
using runtime::Span1;
using runtime::Text;
using runtime::Vec1;
using standardize::RcsAlignment;
namespace col = toolkit::col;
constexpr float kMissing = toolkit::kMissing;

// The snoop answer that returns from the viewer at the end of a short file.
const std::string kLeaveViewer = "m";

class PithOffsets : public rcs_test::RcsFixture {
 protected:
  void SetUp() override {
    RcsFixture::SetUp();
    const char* names[] = {"abc01a", "abc02b", "abc03a", "abc04a", "abc05b",
                           "abc06a", "abc07a", "abc08b", "abc09a"};
    ids_.resize(9);
    for (int i = 0; i < 9; ++i) ids_[static_cast<size_t>(i)] = names[i];
    table_ = Mat<int>(11, 10, 0);
  }
  Span1<const Text<8>> ids() { return Span1<const Text<8>>(ids_.data(), nser_); }
  void use_series(int nser) {
    nser_ = nser;
    for (int i = 1; i <= nser; ++i) {
      table_(i, col::ify) = 1900 + i;
      table_(i, col::ily) = 1950;
    }
  }
  // The pith offsets obtained in interactive mode with the given answers.
  void interactive(const std::vector<std::string>& typed, int printout = 1) {
    toolkit::commands.batch_answer().assign("n");
    answers(typed);
    standardize::rcs_pith_offsets(offsets_, nser_, table_, ids(), printout);
  }

  std::vector<Text<8>> ids_;
  Mat<int> table_;
  int nser_ = 3;
  Vec1<int> offsets_{toolkit::kMaxSeries, -1};
};

TEST_F(PithOffsets, BatchModeTakesTheDetailSettingsAndListsThem) {
  use_series(9);
  for (int i = 1; i <= 9; ++i) table_(i, col::yfp) = 10 * i;
  toolkit::commands.batch_answer().assign("y");
  open_general_output();
  standardize::rcs_pith_offsets(offsets_, 9, table_, ids(), 2);
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(offsets_(i), 10 * i);
  // Identifier lines "('  id: ',8(1x,a8))" and offset lines "(3x,8i9)", eight series a pair.
  std::vector<std::string> expected = {
      "",
      std::string(16, ' ') + "rcs pith offset data read in from batch detail file",
      "",
      "  id:  abc01a   abc02b   abc03a   abc04a   abc05b   abc06a   abc07a   abc08b  ",
      "          10       20       30       40       50       60       70       80",
      "  id:  abc09a  ",
      "          90",
  };
  EXPECT_EQ(lines_of(general_output()), expected);
  EXPECT_TRUE(console().empty());
}

TEST_F(PithOffsets, AllZeroOffsetsAreReportedByOneLine) {
  use_series(3);
  toolkit::commands.batch_answer().assign(" ");  // anything but n is batch mode
  open_general_output();
  standardize::rcs_pith_offsets(offsets_, 3, table_, ids(), 2);
  EXPECT_EQ(lines_of(general_output()).back(),
            std::string(20, ' ') + "***   all pith offset data are zero   ***");
}

TEST_F(PithOffsets, NoFileMeansZeroOffsets) {
  for (std::string answer : {"", "0", " 0 ", "  abc.txt"}) {
    SCOPED_TRACE(answer);
    use_series(3);
    offsets_.fill(-1);
    open_general_output();
    interactive({answer}, 2);
    EXPECT_EQ(offsets_(1), 0);
    EXPECT_EQ(offsets_(3), 0);
    EXPECT_EQ(offsets_(4), -1);
    EXPECT_TRUE(general_output().empty());
    EXPECT_TRUE(answers_used_up());
  }
}

TEST_F(PithOffsets, SlashEndsTheProgram) {
  auto stop = run([&] { interactive({"/"}); });
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->status, 0);
}

// Every other answer is a file name, used whole: one starting with "0" or "/", and one longer
// than the name field (60 characters) that the dialogue once had.
TEST_F(PithOffsets, AnyOtherAnswerIsAFileNameUsedWhole) {
  const std::string long_name = std::string(70, 'p') + ".txt";
  const std::string absolute = (std::filesystem::current_path() / "pith.txt").string();
  for (const std::string& name : {std::string("0ld.txt"), absolute, long_name}) {
    SCOPED_TRACE(name);
    use_series(2);
    write_file(name, "4\n7\n");
    interactive({name + "  ", kLeaveViewer, "", ""});
    EXPECT_EQ(offsets_(1), 4);
    EXPECT_EQ(offsets_(2), 7);
    EXPECT_TRUE(answers_used_up());
    EXPECT_FALSE(contains(console(), "*** error opening"));
  }
}

// A missing file is named and asked for again; the file found is shown, not reformatted and read
// in free form: its title line is shown by its first 40 characters, blank lines are skipped and
// only the first value of a line counts.
TEST_F(PithOffsets, FileWithTitleLineIsReadInFreeForm) {
  use_series(3);
  write_file("pith.txt",
             "pith offsets of the abc site, measured by counting the rings to the pith\n"
             "  5\n\n2  99\n 10\n");
  open_general_output();
  interactive({"nofile.txt", "pith.txt", kLeaveViewer, "", ""}, 2);
  EXPECT_EQ(offsets_(1), 5);
  EXPECT_EQ(offsets_(2), 2);
  EXPECT_EQ(offsets_(3), 10);
  EXPECT_TRUE(answers_used_up());
  std::string shown = console();
  EXPECT_TRUE(contains(shown, "\n *** error opening rcs pith offset file: nofile.txt\n"));
  EXPECT_TRUE(contains(shown, "the rcs pith offset file is optional."));  // help page 8
  EXPECT_TRUE(contains(shown, " snooping in the data file"));
  EXPECT_TRUE(
      contains(shown, "\n *** pith offset title:\n pith offsets of the abc site, measured b\n"));
  EXPECT_TRUE(contains(shown, "\n pith offset values read:     3\n"));
  std::vector<std::string> out = lines_of(general_output());
  ASSERT_EQ(out.size(), 5u);
  // The first 30 characters of the 60-character name, blanks included.
  EXPECT_EQ(out[1], std::string(9, ' ') + "rcs pith offset file processed:  pith.txt" +
                        std::string(22, ' '));
  EXPECT_EQ(out[4], "           5        2       10");
}

TEST_F(PithOffsets, TypedFormatReadsABlankRecordAsZero) {
  use_series(3);
  write_file("pith.txt", "    5\n\n   10\n");
  interactive({"pith.txt", kLeaveViewer, "n", "(i5)"});
  EXPECT_EQ(offsets_(1), 5);
  EXPECT_EQ(offsets_(2), 0);
  EXPECT_EQ(offsets_(3), 10);
}

TEST_F(PithOffsets, TypedFormatOfCountlessEditsIsAskedAgain) {
  use_series(3);
  write_file("pith.txt", "    5\n    2\n   10\n");
  interactive({"pith.txt", kLeaveViewer, "n", "(10000(10000(10000(1X))),I4)", "(i5)"});
  EXPECT_EQ(offsets_(3), 10);
  EXPECT_TRUE(contains(console(), " *** not a valid read format: (10000(10000(10000(1X))),I4)\n"));
  EXPECT_TRUE(answers_used_up());
}

TEST_F(PithOffsets, InvalidTypedFormatIsAskedAgain) {
  use_series(3);
  write_file("pith.txt", "5\n2\n10\n");
  interactive({"pith.txt", kLeaveViewer, "", "(i5", "h", kLeaveViewer, ""});
  EXPECT_EQ(offsets_(3), 10);
  EXPECT_TRUE(contains(console(), " *** not a valid read format: (i5\n"));
  // "h" shows the file once more.
  std::string shown = console();
  size_t first = shown.find(" snooping in the data file");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(shown.find(" snooping in the data file", first + 1), std::string::npos);
  EXPECT_TRUE(answers_used_up());
}

// Where the file name or its read format is asked for again because the one given was not found
// or refused, the end of input ends the data set: no file, or free form, would drop what the
// user asked for. An empty line or "0" typed there keeps its meaning, and so does the end of input
// at the first asking of either question.
TEST_F(PithOffsets, EndOfInputWhereAFileOrItsFormatIsAskedAgainEndsTheDataSet) {
  struct Case {
    std::vector<std::string> typed;
    bool ends;
    int offsets[3];  // when the dialogue returns
  };
  const std::vector<Case> cases = {
      {{"nofile.txt"}, true, {}},
      {{"nofile.txt", ""}, false, {0, 0, 0}},
      {{"nofile.txt", "0"}, false, {0, 0, 0}},
      {{"pith.txt", kLeaveViewer, "", "(i5"}, true, {}},
      {{"pith.txt", kLeaveViewer, "", "(i5", "h", kLeaveViewer}, true, {}},
      {{"pith.txt", kLeaveViewer, "", "(i5", ""}, false, {5, 2, 10}},
      {{}, false, {0, 0, 0}},
      {{"pith.txt", kLeaveViewer, ""}, false, {5, 2, 10}},
  };
  for (const Case& c : cases) {
    std::string typed;
    for (const std::string& answer : c.typed) typed += "\"" + answer + "\" ";
    SCOPED_TRACE(typed);
    use_series(3);
    offsets_.fill(-1);
    write_file("pith.txt", "5\n2\n10\n");
    auto stop = run([&] { interactive(c.typed); });
    EXPECT_EQ(stop.has_value(), c.ends) << console();
    if (stop) {
      EXPECT_EQ(stop->status, 1);
      EXPECT_EQ(stop->message, " *** input ended without an admissible answer ***");
    } else if (!c.ends) {
      for (int i = 1; i <= 3; ++i) EXPECT_EQ(offsets_(i), c.offsets[i - 1]) << i;
    }
  }
}

TEST_F(PithOffsets, CountThatDoesNotMatchTheSeriesStops) {
  use_series(3);
  write_file("pith.txt", "5\n2\n");
  auto stop = run([&] { interactive({"pith.txt", kLeaveViewer, "", "", ""}); });
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->status, 1);
  EXPECT_TRUE(contains(console(),
                       "\n pith offset values read:     2\n"
                       "\n *** pith offset values read .ne. number of series. oops!\n"));
}

// One unreadable record anywhere is the title; a second stops with the number of values read.
TEST_F(PithOffsets, SecondUnreadableRecordStops) {
  write_file("pith.txt", "5\ntitle in the middle\n2\nnot a number\n10\n");
  ASSERT_EQ(runtime::open_unit(14, "pith.txt", runtime::FileStatus::old_file), 0);
  auto stop = run([&] { standardize::read_pith_offset_file(14, nullptr, offsets_); });
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->status, 1);
  EXPECT_TRUE(contains(console(), "\n *** pith offset title:\n title in the middle"));
  EXPECT_TRUE(contains(console(),
                       "\n *** error reading rcs pith offset file\n"
                       " *** error in line number:    2\n"));
  EXPECT_FALSE(runtime::unit_is_open(14));
}

// A file longer than the offset table is counted to its end but stored only as far as the table
// goes.
TEST_F(PithOffsets, LongFileNeverWritesPastTheTable) {
  write_file("pith.txt", "1\n2\n3\n4\n5\n");
  ASSERT_EQ(runtime::open_unit(14, "pith.txt", runtime::FileStatus::old_file), 0);
  Vec1<int> table(2, -1);
  EXPECT_EQ(standardize::read_pith_offset_file(14, nullptr, table), 5);
  EXPECT_EQ(table(1), 1);
  EXPECT_EQ(table(2), 2);
}

// Three columns, the second holding first cambial ages: every data row gives its second value
// less 1; header and comment lines are skipped; the user's file is saved byte for byte (its
// carriage returns too) under a name that is said each time; unreadable or out-of-range answers
// are asked again.
TEST_F(PithOffsets, ReformatConvertsFirstCambialAgesAndSavesTheOriginal) {
  use_series(3);
  const std::string long_comment = "# " + std::string(130, 'x') + " end";
  const std::string original =
      "tree  first-age  height\r\n" + long_comment + "\n1 6 99\r\n2   3   98\n3 11 97\n";
  write_file("pith.txt", original);
  interactive({"pith.txt", kLeaveViewer, "y", "0", "abc", "3", "4", "2", "3", "2", ""});
  EXPECT_EQ(offsets_(1), 5);
  EXPECT_EQ(offsets_(2), 2);
  EXPECT_EQ(offsets_(3), 10);
  EXPECT_EQ(contents("pith.txt"), "    5\n    2\n   10\n");
  EXPECT_EQ(contents("pith.txt_save"), original);
  std::string shown = console();
  EXPECT_TRUE(contains(shown,
                       "   first cambial age year present?     (2)  ==> \n"
                       " your original file is saved as pith.txt_save\n"
                       "\n reformatted pith offset data:     3 values\n"
                       "\n   *** read them in free format mode ***\n"));
  EXPECT_TRUE(answers_used_up());

  // A second reformat of the reformatted file keeps the saved original.
  interactive({"pith.txt", kLeaveViewer, "y", "1", "1", "1", ""});
  EXPECT_EQ(offsets_(3), 10);
  EXPECT_EQ(contents("pith.txt_save"), original);
  EXPECT_EQ(contents("pith.txt_save2"), "    5\n    2\n   10\n");
  EXPECT_TRUE(contains(console(), " your original file is saved as pith.txt_save2\n"));
}

// Input that ends at any of the reformat questions leaves the user's file as it was, and saves
// nothing.
TEST_F(PithOffsets, InputEndingInTheReformatQuestionsLeavesTheFileAsItWas) {
  use_series(3);
  const std::string original = "a 6\r\nb 3\r\nc 11\r\n";
  const std::vector<std::string> questions = {"3", "2", "2"};
  for (size_t answered = 0; answered < questions.size(); ++answered) {
    SCOPED_TRACE(answered);
    write_file("pith.txt", original);
    std::vector<std::string> typed = {"pith.txt", kLeaveViewer, "y"};
    typed.insert(typed.end(), questions.begin(), questions.begin() + answered);
    auto stop = run([&] { interactive(typed); });
    ASSERT_TRUE(stop);
    EXPECT_EQ(contents("pith.txt"), original);
    EXPECT_FALSE(std::filesystem::exists("pith.txt_save"));
  }
}

// A table in which no record holds as many whole numbers as the columns given (the data bank's
// layout, a quoted identifier beside each offset) gives no value: the file is left byte for byte,
// nothing is saved beside it, the reason is said and the data set ends. One record that reads is
// enough for the reformat.
TEST_F(PithOffsets, ReformatThatFindsNoValueLeavesTheFileAsItWas) {
  use_series(3);
  const std::string original = "\"series\" \"pith.offset\"\r\n\"01A\" 79\r\n\"01B\" 92\r\n";
  write_file("pith.txt", original);
  auto stop = run([&] { interactive({"pith.txt", kLeaveViewer, "y", "2", "2", "1"}); });
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->status, 1);
  EXPECT_EQ(contents("pith.txt"), original);
  EXPECT_FALSE(std::filesystem::exists("pith.txt_save"));
  EXPECT_TRUE(contains(console(),
                       "\n *** no record of pith.txt holds 2 whole numbers (a record with text in "
                       "any column is skipped): the file is left as it was ***\n"));
  EXPECT_FALSE(contains(console(), "saved as"));

  use_series(1);
  write_file("pith.txt", original + "3 15\r\n");
  interactive({"pith.txt", kLeaveViewer, "y", "2", "2", "1", ""});
  EXPECT_EQ(contents("pith.txt"), "   15\n");
  EXPECT_EQ(contents("pith.txt_save"), original + "3 15\r\n");
}

TEST_F(PithOffsets, NegativeOffsetIsRefused) {
  use_series(3);
  std::vector<int> offsets = {4, -1, 0};
  auto stop = run([&] {
    standardize::check_pith_offsets(Span1<const int>(offsets.data(), 3), 3, table_, ids(), 5001);
  });
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->status, 1);
  EXPECT_TRUE(
      contains(console(), "*** rcs pith offset of series abc02b   is negative:          -1"));
}

// Series 2 of 1902-1950 (49 rings) fits the 60 rows of the store with an offset up to 11.
TEST_F(PithOffsets, OffsetThatPushesASeriesPastTheStoreIsRefused) {
  use_series(3);
  std::vector<int> offsets = {0, 11, 0};
  Span1<const int> p(offsets.data(), 3);
  EXPECT_FALSE(run([&] { standardize::check_pith_offsets(p, 3, table_, ids(), 60); }));
  offsets[1] = 12;
  auto stop = run([&] { standardize::check_pith_offsets(p, 3, table_, ids(), 60); });
  ASSERT_TRUE(stop);
  EXPECT_TRUE(contains(console(), "*** its last ring would stand at age          61 of at most"));
}

// Three series on calendar rows of a data set of 1900-1920: series 1 of 1900-1909 with a missing
// year inside, series 2 of 1905-1920, series 3 of 1902-1906.
class Alignment : public rcs_test::RcsFixture {
 protected:
  void SetUp() override {
    RcsFixture::SetUp();
    values_ = Mat<float>(30, 3, kMissing);
    table_ = Mat<int>(5, 10, 0);
    const int first[] = {1900, 1905, 1902};
    const int last[] = {1909, 1920, 1906};
    for (int i = 1; i <= 3; ++i) {
      table_(i, col::ify) = first[i - 1];
      table_(i, col::ily) = last[i - 1];
      table_(i, col::itn) = 7;
      table_(i, col::icu) = 1;
      table_(i, col::idt) = 5;
      for (int y = first[i - 1]; y <= last[i - 1]; ++y) {
        values_(y - 1899, i) = static_cast<float>(100 * i + y - first[i - 1] + 1);
      }
    }
    values_(4, 1) = kMissing;
    table_(4, col::ify) = 1900;
    table_(4, col::ily) = 1920;
  }
  Mat<float> values_;
  Mat<int> table_;
  Vec1<float> work_{30, 0.0f};
};

TEST_F(Alignment, OffsetsPlaceSeriesByCambialAgeAndTheRoundTripRestoresThem) {
  Mat<float> calendar_values(30, 3);
  Mat<int> calendar_table(5, 10);
  for (int i = 1; i <= 3; ++i)
    for (int r = 1; r <= 30; ++r) calendar_values(r, i) = values_(r, i);
  for (int c = 1; c <= 10; ++c)
    for (int r = 1; r <= 5; ++r) calendar_table(r, c) = table_(r, c);

  std::vector<int> offsets = {5, 2, 10};
  Span1<const int> p(offsets.data(), 3);
  RcsAlignment alignment;
  standardize::rcs_align(values_, 3, table_, p, -2, work_, alignment);

  // m = 2: series 2 from row 1 (age 3), series 1 from row 4 (age 6), series 3 from row 9
  // (age 11); L = 16 (series 2: 0 + 16 rings).
  EXPECT_EQ(alignment.m, 2);
  EXPECT_EQ(alignment.length, 16);
  const int first_row[] = {4, 1, 9};
  const int rings[] = {10, 16, 5};
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    const int r0 = first_row[i - 1];
    const int n = rings[i - 1];
    for (int r = 1; r <= 30; ++r) {
      float expected = kMissing;
      if (r >= r0 && r < r0 + n) expected = static_cast<float>(100 * i + r - r0 + 1);
      if (i == 1 && r == r0 + 3) expected = kMissing;  // the missing ring moves with its series
      EXPECT_EQ(values_(r, i), expected) << "row " << r;
    }
    EXPECT_EQ(table_(i, col::ify), offsets[static_cast<size_t>(i - 1)] + 1);
    EXPECT_EQ(table_(i, col::ily), offsets[static_cast<size_t>(i - 1)] + n);
    EXPECT_EQ(table_(i, col::yfp), offsets[static_cast<size_t>(i - 1)]);
    EXPECT_EQ(table_(i, col::idt), -2);
  }
  for (int r = 4; r <= 5; ++r) {
    EXPECT_EQ(table_(r, col::ify), 3);
    EXPECT_EQ(table_(r, col::ily), 18);
  }

  standardize::rcs_restore_calendar(values_, 3, table_, p, work_, alignment);
  for (int i = 1; i <= 3; ++i)
    for (int r = 1; r <= 30; ++r) EXPECT_EQ(values_(r, i), calendar_values(r, i)) << r << "," << i;
  for (int r = 1; r <= 4; ++r) {
    for (int c = 1; c <= 10; ++c) {
      int expected = calendar_table(r, c);
      if (r <= 3 && c == col::yfp) expected = offsets[static_cast<size_t>(r - 1)];
      if (r <= 3 && c == col::idt) expected = -2;
      EXPECT_EQ(table_(r, c), expected) << r << "," << c;
    }
  }
  EXPECT_EQ(table_(5, col::ify), 3);
  EXPECT_EQ(table_(5, col::ily), 18);
}

// Without offsets every series starts in row 1 (age 1) and the curve is as long as the longest
// series.
TEST_F(Alignment, ZeroOffsetsStartEverySeriesAtAgeOne) {
  std::vector<int> offsets = {0, 0, 0};
  RcsAlignment alignment;
  standardize::rcs_align(values_, 3, table_, Span1<const int>(offsets.data(), 3), -2, work_,
                         alignment);
  EXPECT_EQ(alignment.m, 0);
  EXPECT_EQ(alignment.length, 16);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(values_(1, i), static_cast<float>(100 * i + 1));
  EXPECT_EQ(table_(5, col::ify), 1);
  EXPECT_EQ(table_(5, col::ily), 16);
}

}  // namespace
