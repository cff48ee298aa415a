// Reading fellstrand's data set through the input data format menu: hand-made files of each
// layout, the limits of the arrays and their messages, and files that break their layout.
#include <cstdio>
#include <string>
#include <vector>

#include "fellstrand/input_menu.hpp"
#include "input_test_support.hpp"
#include "tests/support/stop_capture.hpp"

namespace fellstrand_input_test {
namespace {

constexpr float kRelative = 1e-6f;
constexpr int kDataUnit = 10;
// Rows enough for the series of the tables of misplaced records.
constexpr int kRoomyRows = 40;

// A file with a record out of place, and the refusal it must meet.
struct Misplaced {
  std::string what;
  std::string file;
  std::string refusal;  // "line <n>: series <id>: expected ..., found ..."
};

class InputMenu : public InputFiles {
 protected:
  // Reads the file through the menu with the answers given; small dimensions by default.
  DataSet load(const std::string& file, const std::string& typed, int mxy = 12, int MAXNUM = 4) {
    DataSet d(mxy, MAXNUM);
    open_input(kDataUnit, file);
    answers(typed);
    fellstrand::loaddat(d.mxy, d.MAXNUM, d.series_values, d.series_table, d.series_ids, kDataUnit,
                        d.nser, d.header_lines, d.load_error_flag);
    runtime::close_unit(kDataUnit);
    return d;
  }

  // Each file must be refused with the file, the line and the series named, through the reader's
  // failure, and must not be taken as a data set.
  void expect_refusals(const std::vector<Misplaced>& cases, const std::string& typed) {
    for (const Misplaced& c : cases) {
      SCOPED_TRACE(c.what);
      console_->clear_transcript();
      DataSet d = load(c.file, typed, kRoomyRows);
      EXPECT_EQ(d.load_error_flag, 1);
      EXPECT_NE(console().find("\n data.txt, " + c.refusal + "\n"), std::string::npos) << console();
      EXPECT_EQ(console().find("Input data read successfully"), std::string::npos);
    }
  }
};

// Checks series i of the set: identifier, years, length and values.
void expect_series(DataSet& d, int i, const std::string& id, int ify,
                   const std::vector<float>& values) {
  SCOPED_TRACE("series " + id);
  const int n = static_cast<int>(values.size());
  EXPECT_EQ(d.series_ids(i).trimmed(), id);
  EXPECT_EQ(d.series_table(i, 1), ify);
  EXPECT_EQ(d.series_table(i, 2), ify + n - 1);
  EXPECT_EQ(d.series_table(i, 3), n);
  for (int r = 1; r <= n; ++r) {
    const float v = values[static_cast<size_t>(r - 1)];
    EXPECT_NEAR(d.series_values(r, i), v, std::abs(v) * kRelative) << "row " << r;
  }
  if (n < d.mxy) {
    EXPECT_EQ(d.series_values(n + 1, i), -999.0f) << "nothing after the series";
  }
}

void expect_totals(DataSet& d, int first, int last) {
  EXPECT_EQ(d.series_table(d.nser + 1, 1), first);
  EXPECT_EQ(d.series_table(d.nser + 1, 2), last);
  EXPECT_EQ(d.series_table(d.nser + 1, 3), last - first + 1);
}

// ---- the menu and the Tucson layouts ----

TEST_F(InputMenu, RingWidthFileWithoutHeaderLinesGetsTheMissingLineMarks) {
  DataSet d = load(
      "AAA     1958   120   130\n"
      "AAA     1960 -9999\n"
      "BBB     1955   150   250   350   999\n",
      "1\n");
  EXPECT_EQ(d.load_error_flag, 0);
  ASSERT_EQ(d.nser, 2);
  expect_series(d, 1, "AAA", 1958, {0.12f, 0.13f});
  expect_series(d, 2, "BBB", 1955, {1.5f, 2.5f, 3.5f});
  expect_totals(d, 1955, 1959);
  const char* ordinal[] = {"1st", "2nd", "3rd"};
  for (int k = 1; k <= 3; ++k) {
    const std::string mark = std::string(ordinal[k - 1]) + " itrdb line missing";
    EXPECT_EQ(std::string(d.header_lines(k).sub(1, 22)), mark);
    EXPECT_EQ(std::string(d.header_lines(k).sub(23, 58)), std::string(36, ' '));
    EXPECT_EQ(std::string(d.header_lines(k).sub(59, 80)), mark);
  }
  EXPECT_NE(console().find("\n Input data read successfully\n"), std::string::npos);
  EXPECT_NE(console().find("                  Raw ring-widths (Decade)  [1]\n"), std::string::npos);
  EXPECT_NE(console().find(" Enter a value between [0-4] or [Q]uit           ==> "),
            std::string::npos)
      << console();
}

TEST_F(InputMenu, IndexFileKeepsItsHeaderLinesAndNoneAreInvented) {
  DataSet d = load(
      "CHR1  1950 900  31100  3 950  29990  09990  09990  09990  09990  09990  09990  0  stdcrn\n",
      "2\n");
  EXPECT_EQ(d.load_error_flag, 0);
  ASSERT_EQ(d.nser, 1);
  expect_series(d, 1, "CHR1", 1950, {0.9f, 1.1f, 0.95f});
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(d.header_lines(k).trimmed(), "");
}

TEST_F(InputMenu, RingWidthSeriesWithoutStopMarkerIsDroppedFromTheSet) {
  DataSet d = load(
      "Hollow Creek spruce\n"
      "AAA     1950   100   200 -9999\n"
      "BBB     1940   100   200   300   400   500   600   700   800   900   100\n",
      "1\n");
  EXPECT_EQ(d.load_error_flag, 0);
  ASSERT_EQ(d.nser, 1);
  expect_totals(d, 1950, 1951);
  EXPECT_EQ(d.header_lines(1).trimmed(), "Hollow Creek spruce");
  EXPECT_EQ(d.series_values(1, 2), -999.0f) << "the dropped series leaves its column missing";
  // The dropped series is named.
  EXPECT_NE(console().find(" *** trrw: series BBB      ends at the end of the file without its "
                           "stop marker: dropped ***"),
            std::string::npos)
      << console();
}

TEST_F(InputMenu, ALineOfTheSeriesThatCannotBeReadRefusesTheFile) {
  const std::string full = "   100   200   300   400   500   600   700   800   900   100\n";
  struct Case {
    std::string choice;
    std::string file;
    std::string named;  // the line, the series and the field the message names
  };
  const std::vector<Case> cases = {
      {"1\n", "title\nAAA     1950" + full + "AAA     1960   1a1   200 -9999\n",
       "line 3: series AAA: expected the values of AAA 1960, found a field that is no number in "
       "columns 13-18"},
      // Tabs are not expanded.
      {"1\n", "AAA     1950" + full + "AAA     1960\t100\t200\t-9999\n",
       "line 2: series AAA: expected the values of AAA 1960, found a tab in column 13"},
      {"2\n",
       "CHR1  1950 900  31100  3 950  2 950  2 950  2 950  2 950  2 950  2 950  2 950  2  std\n"
       "CHR1  1960 9x0  39990  09990  09990  09990  09990  09990  09990  09990  09990  0  std\n",
       "line 2: series CHR1: expected the values of CHR1 1960, found a field that is no number in "
       "columns 11-14"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    console_->clear_transcript();
    DataSet d = load(c.file, c.choice);
    EXPECT_EQ(d.load_error_flag, 1);
    EXPECT_NE(console().find("\n data.txt, " + c.named + "\n"), std::string::npos) << console();
    EXPECT_NE(console().find(" WARNING: Fatal error reading data from input file."),
              std::string::npos);
  }
  // Lines that do not carry the series' identifier are title lines, as before: the series goes
  // on with its next data line.
  console_->clear_transcript();
  DataSet d = load("AAA     1950" + full +
                       "a note on AAA\nBBB     1960   1a1\nAAA1    1960   1a1\n"
                       "AAA     1960   100 -9999\n",
                   "1\n");
  EXPECT_EQ(d.load_error_flag, 0);
  ASSERT_EQ(d.nser, 1);
  EXPECT_EQ(d.series_table(1, 3), 11);
}

TEST_F(InputMenu, FileWithoutSeriesIsReadAsAnEmptySet) {
  // Said as it is, not as a success; and why, when the file's lines end with a carriage return
  // alone (it reads as one title line).
  const std::string lone = "its lines end with a carriage return alone";
  struct Case {
    std::string what;
    std::string file;
    bool lone_carriage_returns;
  };
  const std::vector<Case> cases = {
      {"an empty file", "", false},
      {"a title ended by a carriage return and a line feed", "Site\r\n", false},
      {"a title ended by two carriage returns and a line feed", "Site\r\r\n", false},
      {"a file that is not text, with carriage returns",
       std::string("\x7f"
                   "ELF\x02\x01\r\0\0\x03\r\x01\x02 abc\r\0\n",
                   20),
       false},
      {"ring widths with carriage returns alone",
       "Site\rAAA     1950   100   110 -9999\rBBB     1950   120 -9999\r", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    console_->clear_transcript();
    DataSet d = load(c.file, "1\n");
    EXPECT_EQ(d.load_error_flag, 0);
    EXPECT_EQ(d.nser, 0);
    EXPECT_EQ(d.series_table(1, 1), 9999);
    EXPECT_EQ(d.series_table(1, 2), -9999);
    EXPECT_NE(console().find("\n No series were read from the data file.\n"), std::string::npos);
    EXPECT_EQ(console().find("Input data read successfully"), std::string::npos);
    EXPECT_EQ(console().find(lone) != std::string::npos, c.lone_carriage_returns) << console();
  }
}

TEST_F(InputMenu, EmptySeriesIsAFatalReadingErrorInBothTucsonLayouts) {
  struct Case {
    std::string choice;
    std::string file;
  };
  const std::vector<Case> cases = {
      {"1\n", "AAA     1950   100   999\nEMPTY   1950 -9999\n"},
      // The chronology's label is taken as its first year, so the filler in field 1 ends it.
      {"2\n",
       "CHR1  1950 900  31100  3 950  29990  09990  09990  09990  09990  09990  09990  0  std\n"
       "CHR2  19509990  09990  09990  0 900  31100  3 950  29990  09990  09990  09990  0  std\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    console_->clear_transcript();
    DataSet d = load(c.file, c.choice + "\n");
    EXPECT_EQ(d.load_error_flag, 1) << d.nser << console();
    EXPECT_NE(console().find("\n WARNING: Fatal error reading data from input file.\n"
                             "          Suggest checking file format and/or file type\n"
                             "          Unix/Dos/Mac?\n Hit Return to Continue\n"),
              std::string::npos)
        << console();
  }
}

TEST_F(InputMenu, MenuAnswers) {
  // 7 is no choice: a warning, a pause and the menu again; 0 shows the help, which 0 leaves.
  DataSet d = load("AAA     1950   100   999\n", "7\n\n0\n0\n1\n");
  EXPECT_EQ(d.load_error_flag, 0);
  EXPECT_EQ(d.nser, 1);
  EXPECT_NE(console().find("             Hit RETURN to Continue"), std::string::npos);
  EXPECT_NE(console().find("Input Format Help Menu"), std::string::npos);

  // An entry that is not a whole number quits ("/" too: a menu choice has no value to keep): the
  // driver is told the set was not read.
  for (const char* entry : {"Q\n", "/\n"}) {
    SCOPED_TRACE(entry);
    console_->clear_transcript();
    DataSet quit = load("AAA     1950   100   999\n", entry);
    EXPECT_EQ(quit.load_error_flag, 1);
    EXPECT_EQ(quit.nser, 0);
    EXPECT_EQ(console().find("Input data read successfully"), std::string::npos);
    EXPECT_EQ(console().find("Input Format Help Menu"), std::string::npos);
  }
}

// The end of input at the menu's first asking quits; after a choice refused (and its pause,
// answered or not, and empty lines passed over) it ends the run: the layout the user was choosing
// is not given up for them.
TEST_F(InputMenu, EndOfInputAtTheMenuQuitsUnlessAChoiceWasRefused) {
  for (const char* typed : {"", "7\n", "7\n\n", "7\n\n\n\n"}) {
    SCOPED_TRACE(typed);
    const auto stop = test_support::run_to_stop([&] { load("AAA     1950   100   999\n", typed); });
    EXPECT_EQ(stop.has_value(), *typed != '\0');
    if (stop) {
      EXPECT_EQ(stop->message, " *** input ended without an admissible answer ***");
    }
  }
  DataSet d = load("AAA     1950   100   999\n", "");
  EXPECT_EQ(d.load_error_flag, 1);
}

// ---- records that do not belong to the series being read ----

// A ring-width line: the identifier in columns 1-8, the year in 9-12, the values in 6 columns each.
std::string ring_line(const std::string& id, int year, const std::vector<int>& values) {
  char field[16];
  std::snprintf(field, sizeof field, "%-8s%4d", id.c_str(), year);
  std::string line = field;
  for (int v : values) {
    std::snprintf(field, sizeof field, "%6d", v);
    line += field;
  }
  return line + "\n";
}

// An index line: the identifier in columns 1-6, the year in 7-10, then (index, depth) pairs in
// 4 and 3 columns, after `fillers` pairs of the filler 9990 and before the fillers that complete
// the ten.
std::string index_line(const std::string& id, int year, int fillers, const std::vector<int>& values,
                       int closing_fillers = -1) {
  char field[16];
  std::snprintf(field, sizeof field, "%-6s%4d", id.c_str(), year);
  std::string line = field;
  auto pair = [&](int v, int depth) {
    std::snprintf(field, sizeof field, "%4d%3d", v, depth);
    line += field;
  };
  for (int k = 0; k < fillers; ++k) pair(9990, 0);
  for (int v : values) pair(v, 3);
  const int closing =
      closing_fillers >= 0 ? closing_fillers : 10 - fillers - static_cast<int>(values.size());
  for (int k = 0; k < closing; ++k) pair(9990, 0);
  return line + "\n";
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

const std::vector<int> kDecade1960 = {140, 150, 160, 170, 180, 190, 200, 210, 220, 230};

// Two short ring-width series: AAA 1958-1970 in hundredths, BBB 1962-1970 in thousandths.
std::vector<std::string> two_ring_series() {
  return {ring_line("AAA", 1958, {120, 130}), ring_line("AAA", 1960, kDecade1960),
          ring_line("AAA", 1970, {240, 999}),
          ring_line("BBB", 1962, {100, 110, 120, 130, 140, 150, 160, 170}),
          ring_line("BBB", 1970, {180, -9999})};
}

TEST_F(InputMenu, RingWidthRecordsOutOfPlaceAreRefused) {
  const std::vector<std::string> good = two_ring_series();
  // The records out of place are refused in the words of kalder's reader: the shared table is
  // tests/readers/test_records_out_of_place.cpp.
  expect_refusals(
      {{"a line given twice", joined({good[0], good[1], good[1], good[2], good[3], good[4]}),
        "line 3: series AAA: expected AAA 1970, found AAA 1960"}},
      "1\n");
  EXPECT_NE(console().find(" WARNING: Fatal error reading data from input file."),
            std::string::npos);

  // The file itself reads, with or without a byte-order mark before its first line, which is
  // then no title line.
  for (const std::string& mark : {std::string(), std::string("\xEF\xBB\xBF")}) {
    SCOPED_TRACE(mark.empty() ? "no byte-order mark" : "a byte-order mark");
    console_->clear_transcript();
    DataSet d = load(mark + joined(good), "1\n", kRoomyRows);
    EXPECT_EQ(d.load_error_flag, 0);
    ASSERT_EQ(d.nser, 2);
    expect_series(d, 1, "AAA", 1958,
                  {1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f, 1.8f, 1.9f, 2.0f, 2.1f, 2.2f, 2.3f, 2.4f});
    expect_series(d, 2, "BBB", 1962,
                  {0.1f, 0.11f, 0.12f, 0.13f, 0.14f, 0.15f, 0.16f, 0.17f, 0.18f});
    EXPECT_EQ(console().find("title of data"), std::string::npos) << console();
  }
}

TEST_F(InputMenu, IndexRecordsOutOfPlaceAreRefused) {
  // IDXA 1957-1971, IDXB 1965-1979 with its closing line of fillers.
  const std::vector<int> decade = {1000, 1010, 1020, 1030, 1040, 1050, 1060, 1070, 1080, 1090};
  const std::vector<std::string> good = {
      index_line("IDXA", 1957, 7, {900, 1100, 950}), index_line("IDXA", 1960, 0, decade),
      index_line("IDXA", 1970, 0, {990, 1010}),      index_line("IDXB", 1965, 5, {1, 2, 3, 4, 5}),
      index_line("IDXB", 1970, 0, decade),           index_line("IDXB", 1980, 10, {})};
  console_->clear_transcript();
  DataSet d = load(joined(good), "2\n", kRoomyRows);
  EXPECT_EQ(d.load_error_flag, 0);
  ASSERT_EQ(d.nser, 2);
  EXPECT_EQ(d.series_table(1, 3), 15);
  EXPECT_EQ(d.series_table(2, 1), 1965);
  EXPECT_EQ(d.series_table(2, 3), 15);
}

// A block line with '#' in column 80.
std::string block_start(const std::string& title) {
  std::string line = title;
  line.resize(79, ' ');
  return line + "#\n";
}

TEST_F(InputMenu, BlockValuesLeftBlankAreRefusedAndASkippedBlockIsNamed) {
  const std::vector<std::string> good = {block_start("BLKA"),
                                         "n        3      1901  (3f6.2)\n",
                                         "  1.10  2.20  3.30\n",
                                         block_start("BLKB"),
                                         "n        7      1950  (3f6.2)\n",
                                         "  1.00  2.00  3.00\n",
                                         "  4.00  5.00  6.00\n",
                                         "  7.00\n"};
  const std::vector<Misplaced> cases = {
      {"a line of values cut short",
       joined({good[0], good[1], good[2], good[3], good[4], good[5], "  4.00\n", good[7]}),
       "line 7: series BLKB: expected a value for 1954, found a blank field"},
      {"a blank line among the values",
       joined({good[0], good[1], good[2], good[3], good[4], good[5], "\n", good[6], good[7]}),
       "line 7: series BLKB: expected a value for 1953, found a blank line"},
  };
  expect_refusals(cases, "1\n");

  // A count line that cannot be read passes its block over, by the layout's rule: the block is
  // named, and the next one is read.
  console_->clear_transcript();
  DataSet d = load(joined({good[0], "n\t3\t1901\t(3f6.2)\n", good[2], good[3], good[4], good[5],
                           good[6], good[7]}),
                   "1\n");
  EXPECT_EQ(d.load_error_flag, 0);
  ASSERT_EQ(d.nser, 1);
  expect_series(d, 1, "BLKB", 1950, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f});
  EXPECT_NE(console().find("\n data.txt, line 1: series BLKA: expected a count line of the "
                           "block, found none before the next block in line 4; the block is "
                           "skipped\n"),
            std::string::npos)
      << console();

  // Title lines run up to the count line, "#" lines and free comment lines among them: the block
  // is read, and nothing is said to be skipped.
  console_->clear_transcript();
  DataSet titled = load(
      joined({block_start("Hollow Creek pines, cored 1998"), "free comment line of the block\n",
              block_start("BLKA"), good[1], good[2], good[3], good[4], good[5], good[6], good[7]}),
      "1\n", 60);  // 1901 to 1956
  EXPECT_EQ(titled.load_error_flag, 0);
  ASSERT_EQ(titled.nser, 2);
  expect_series(titled, 1, "BLKA", 1901, {1.1f, 2.2f, 3.3f});
  expect_series(titled, 2, "BLKB", 1950, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f});
  EXPECT_EQ(console().find("skipped"), std::string::npos) << console();

  // A block whose count line is lost behind a comment line is passed over, and named, all the
  // same.
  console_->clear_transcript();
  DataSet lost = load(joined({good[0], "free comment line of the block\n", "n  three  1901\n",
                              good[2], good[3], good[4], good[5], good[6], good[7]}),
                      "1\n");
  EXPECT_EQ(lost.load_error_flag, 0);
  ASSERT_EQ(lost.nser, 1);
  expect_series(lost, 1, "BLKB", 1950, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f});
  EXPECT_NE(console().find("\n data.txt, line 1: series BLKA: expected a count line of the "
                           "block, found none before the next block in line 5; the block is "
                           "skipped\n"),
            std::string::npos)
      << console();
}

// ---- the limits ----

TEST_F(InputMenu, TucsonFileBeyondTheLimitsIsRefused) {
  std::string thirteen = "LONG    1950";
  for (int k = 0; k < 10; ++k) thirteen += "   100";
  thirteen += "\nLONG    1960   100   100   100   999\n";
  struct Case {
    std::string what;
    std::string file;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"a series of 13 values in 12 rows", thirteen,
       " Series LONG     Number:    1 holds        13 values;\n"
       " a series can hold at most   12 values."},
      {"four series where three fit",
       "A       1950   100   999\nB       1950   100   999\n"
       "C       1950   100   999\nD       1950   100   999\n",
       " The file holds more than    3 series, the most a data set can hold."},
      {"a span of 13 years in 12 rows", "A       1950   100   999\nB       1962   100   999\n",
       " The data set spans          13 years;\n a data set can span at most   12 years."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    console_->clear_transcript();
    DataSet d = load(c.file, "1\n\n");
    EXPECT_EQ(d.load_error_flag, 1);
    EXPECT_NE(console().find(c.message), std::string::npos) << console();
    EXPECT_NE(console().find("\n Input data not read in successfully\n"
                             "             Hit RETURN to Continue\n"),
              std::string::npos);
    for (int i = 1; i <= d.nser; ++i) EXPECT_LE(d.series_table(i, 3), d.mxy);
  }
  // Three series and twelve years fit exactly.
  console_->clear_transcript();
  DataSet fits =
      load("A       1950   100   999\nB       1955   100   999\nC       1961   100   999\n", "1\n");
  EXPECT_EQ(fits.load_error_flag, 0);
  EXPECT_EQ(fits.nser, 3);
  expect_totals(fits, 1950, 1961);
}

// ---- the single-column layout ----

TEST_F(InputMenu, SingleColumnSeriesFollowOneAnother) {
  // Two header lines skipped; empty lines passed over; only the first number of a line taken; the
  // last series runs to the end of the file.
  DataSet d = load(
      "header one\nheader two\n"
      "abscdef\n1771\n0.1\n\n0.2 9.9\n0.3\n"
      "\n"
      "bbscdef_longer\n"
      "1772\n1.5\n2.5\n",
      "3\n2\n");
  EXPECT_EQ(d.load_error_flag, 0);
  ASSERT_EQ(d.nser, 2);
  expect_series(d, 1, "abscdef", 1771, {0.1f, 0.2f, 0.3f});
  expect_series(d, 2, "bbscdef_", 1772, {1.5f, 2.5f});
  expect_totals(d, 1771, 1773);
  EXPECT_NE(console().find(" enter a zer[0] for none                         ==> "),
            std::string::npos)
      << console();
}

TEST_F(InputMenu, SingleColumnIdentifierThatReadsAsANumberJoinsTheSeriesBefore) {
  DataSet d = load("abc\n1900\n0.5\n1234\n1901\n0.7\n", "3\n0\n");
  EXPECT_EQ(d.load_error_flag, 0);
  ASSERT_EQ(d.nser, 1);
  expect_series(d, 1, "abc", 1900, {0.5f, 1234.0f, 1901.0f, 0.7f});
}

TEST_F(InputMenu, SingleColumnErrors) {
  struct Case {
    std::string what;
    std::string file;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"an unreadable first year", "abc\n1900\n0.5\nxyz\nyear\n0.7\n",
       " Rd1col: Error reading series IYR value\n        Series: xyz      Number:     2\n"},
      {"the file ends after an identifier", "abc\n1900\n0.5\nxyz\n",
       " Rd1col: Error reading series IYR value\n        Series: xyz      Number:     2\n"},
      {"a series without values", "abc\n1900\nxyz\n1901\n0.7\n",
       " Series abc      Number:    1 holds no values."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    console_->clear_transcript();
    DataSet d = load(c.file, "3\n0\n\n\n");
    EXPECT_EQ(d.load_error_flag, 1);
    EXPECT_NE(console().find(c.message), std::string::npos) << console();
    EXPECT_NE(console().find(" Hit return to continue \n\n Input data not read in successfully\n"
                             "             Hit RETURN to Continue\n"),
              std::string::npos)
        << console();
  }
}

TEST_F(InputMenu, SingleColumnLimits) {
  std::string long_series = "abc\n1900\n";
  for (int k = 1; k <= 13; ++k) long_series += "1.0\n";
  DataSet d = load(long_series, "3\n0\n\n\n");
  EXPECT_EQ(d.load_error_flag, 1);
  EXPECT_NE(console().find(" Series abc      Number:    1 holds        13 values;"),
            std::string::npos)
      << console();
  EXPECT_EQ(d.series_values(12, 1), 1.0f);

  console_->clear_transcript();
  DataSet many = load("a\n1\n1\nb\n1\n1\nc\n1\n1\nd\n1\n1\n", "3\n0\n\n\n");
  EXPECT_EQ(many.load_error_flag, 1);
  EXPECT_NE(console().find(" The file holds more than    3 series"), std::string::npos);

  console_->clear_transcript();
  DataSet shorter = load("a\n1900\n1\n", "3\n5\n\n");
  EXPECT_EQ(shorter.load_error_flag, 1);
  EXPECT_NE(console().find(" The data file holds fewer than     5 lines to skip."),
            std::string::npos);
}

// ---- years beyond the program's range, in every layout ----

TEST_F(InputMenu, YearsBeyondTheRangeOfYearsAreRefusedWhenRead) {
  // Years run from -9999999 to 99999999, the widest year field of the layouts; a year beyond that
  // would otherwise overflow the set's span (the smallest year against the largest).
  struct Case {
    std::string what;
    std::string file;
    std::string typed;
    std::string series;
  };
  const std::vector<Case> cases = {
      {"one column, the smallest whole number as first year", "a\n-2147483648\n1\nb\n2000\n1\n",
       "3\n0\n\n\n", "a        Number:    1"},
      {"one column, a last year beyond the range", "a\n99999999\n1\n2\n", "3\n0\n\n\n",
       "a        Number:    1"},
      {"many columns, a last year beyond the range", "Y A\n99999999 1\n1 2\n", "4\n0\n2\n-9\n\n",
       "A        Number:    1"},
      {"the user-defined block, a last year beyond the range",
       "title" + std::string(74, ' ') + "#\nn        2  99999999  (2f5.0)\n   1.   2.\n", "1\n\n",
       "title    Number:    1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    console_->clear_transcript();
    DataSet d = load(c.file, c.typed);
    EXPECT_EQ(d.load_error_flag, 1);
    EXPECT_NE(console().find(" Series " + c.series +
                             " runs beyond the range of years;\n"
                             " years run from -9999999 to 99999999."),
              std::string::npos)
        << console();
    EXPECT_NE(console().find("\n Input data not read in successfully\n"), std::string::npos);
  }
  // The ends of the range are years like any other.
  console_->clear_transcript();
  DataSet ends = load("a\n-9999999\n1\n", "3\n0\n\n");
  EXPECT_EQ(ends.load_error_flag, 0);
  expect_totals(ends, -9999999, -9999999);
}

// ---- the multiple-column layout ----

TEST_F(InputMenu, MultipleColumnsWithASentinel) {
  // The sentinel -9.9 is compared as text: -9.90 is the value -9.9. Sentinels before a series'
  // first value and after its last leave it shorter; a field is cut to 8 characters.
  DataSet d = load(
      "  year   A01  B02  C03\n"
      "  1941   -9.9  1.0  -9.9\n"
      "  1942   2.0  -9.90  -9.9\n"
      "  1943   4.0  3.0  123.45678\n"
      "  1944   -9.9  -9.9  -9.9\n",
      "4\n0\n4\n-9.9\n");
  EXPECT_EQ(d.load_error_flag, 0);
  ASSERT_EQ(d.nser, 3);
  expect_series(d, 1, "A01", 1942, {2.0f, 4.0f});
  expect_series(d, 2, "B02", 1941, {1.0f, -9.9f, 3.0f});
  expect_series(d, 3, "C03", 1943, {123.4567f});
  expect_totals(d, 1941, 1943);
}

TEST_F(InputMenu, MultipleColumnsWithAsterisksAndBlankLines) {
  // "*" stands for a field of asterisks; blank lines between the rows are passed over.
  DataSet d = load(
      "YEAR X1 X2\n"
      "1944 ******* 0.5\n"
      "\n"
      "1945 0.7 0.8\n"
      "1946 0.9 ***\n"
      "\n",
      "4\n0\n3\n*\n");
  EXPECT_EQ(d.load_error_flag, 0);
  ASSERT_EQ(d.nser, 2);
  expect_series(d, 1, "X1", 1945, {0.7f, 0.9f});
  expect_series(d, 2, "X2", 1944, {0.5f, 0.8f});
}

// Each row is read from its own line: a line with fewer or more fields than the stated number of
// columns would otherwise be joined with the next (or lose fields) and put values out of step.
TEST_F(InputMenu, MultipleColumnRowsOfTheWrongWidthAreRefusedByLine) {
  struct Case {
    std::string what;
    std::string file;
    std::string typed;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"rows of 3 fields where 5 columns are stated",
       "YEAR A B C D\n1950 1.0 2.0\n1951 3.0 4.0\n1952 5.0 6.0\n", "4\n0\n5\n-9\n",
       " Line     2 holds     3 fields; the file was said to have     5 columns."},
      {"a row with one field more", "Y A\n1950 1.0\n1951 1.0 2.0\n", "4\n0\n2\n-9\n",
       " Line     3 holds     3 fields; the file was said to have     2 columns."},
      {"a short last row", "Y A B\n1950 1.0 2.0\n1951 1.0\n", "4\n0\n3\n-9\n",
       " Line     3 holds     2 fields; the file was said to have     3 columns."},
      {"a short column-name line after two header lines", "head\nhead\nY A\n1950 1.0 2.0\n",
       "4\n2\n3\n-9\n", " Line     3 holds     2 fields; the file was said to have     3 columns."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    console_->clear_transcript();
    DataSet d = load(c.file, c.typed + "\n", 12, 8);
    EXPECT_EQ(d.load_error_flag, 1);
    EXPECT_EQ(d.nser, 0);
    EXPECT_NE(console().find(c.message + "\n"), std::string::npos) << console();
    EXPECT_NE(console().find("\n Input data not read in successfully\n"), std::string::npos);
  }
}

TEST_F(InputMenu, MultipleColumnsWithOneColumnHaveNoSeries) {
  DataSet d = load("YEAR\n1950\n1951\n", "4\n0\n1\n*\n");
  EXPECT_EQ(d.load_error_flag, 0);
  EXPECT_EQ(d.nser, 0);
}

TEST_F(InputMenu, MultipleColumnErrorsAndLimits) {
  struct Case {
    std::string what;
    std::string file;
    std::string columns;
    std::string message;
  };
  std::string thirteen_rows = "Y A\n";
  for (int k = 0; k < 13; ++k) thirteen_rows += std::to_string(1900 + k) + " 1.0\n";
  const std::vector<Case> cases = {
      {"a field that is neither sentinel nor number", "Y A\n1950 abc\n", "2",
       "\n Error reading y values check sentinel if ******* enter *\n"},
      {"a year that is not a whole number", "Y A\n1950.5 1.0\n", "2",
       "\n Error reading time steps\n"},
      {"a column of sentinels alone", "Y A B\n1950 1.0 -9\n", "3",
       " Series B        Number:    2 holds no values."},
      // The years of a series are never packed: a gap inside it refuses the file.
      {"the sentinel between two values of a series",
       "Y A B\n1899 1.0 2.0\n1900 1.0 -9\n1901 1.0 3.0\n", "3",
       "\n data.txt, line 3: series B: expected a value for 1900, found the missing-value code\n"},
      {"a year missing from the year column", "Y A\n1899 1.0\n1901 2.0\n", "2",
       "\n data.txt, line 3: series A: expected the year 1900, found 1901\n"},
      {"a later year that is no number", "Y A\n1899 1.0\nzzzz 2.0\n", "2",
       "\n data.txt, line 3: series A: expected the year 1900, found zzzz\n"},
      {"13 rows where 12 fit", thirteen_rows, "2",
       " The file holds more than   12 rows of data, the most it can hold."},
      {"four series where three fit", "Y A B C D\n1950 1 1 1 1\n", "5",
       " The file holds more than    3 series"},
      // A repeat count far beyond any row's length is refused without making every field.
      {"a repeat count of ten million fields", "Y A\n1950 9999999*1.0\n", "2",
       " Line     2 holds more than  3002 fields; the file was said to have     2 columns."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    console_->clear_transcript();
    DataSet d = load(c.file, "4\n0\n" + c.columns + "\n-9\n\n");
    EXPECT_EQ(d.load_error_flag, 1);
    EXPECT_NE(console().find(c.message), std::string::npos) << console();
    EXPECT_NE(console().find("\n Input data not read in successfully\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace fellstrand_input_test
