/*
 * Exercises the reader rinfrn and the writer trrw on the text series layout. In that layout each
 * series has a header line giving its first and last year, then data lines of identifier and year
 * followed by ten value/depth fields. CruReader keeps rinfrn's arguments between calls, so each
 * next() reads the following series, and its arrays start at sentinel values that show which slots
 * the reader wrote. The writer tests write to unit 20 and close it, then compare the file text or
 * reopen it for reading.
 */
#include <string>
#include <vector>

#include "runtime/array.hpp"
#include "runtime/io.hpp"
#include "runtime/text.hpp"
#include "series/cru.hpp"
#include "series/tucson.hpp"
#include "support.hpp"
#include "toolkit/blocks.hpp"

namespace {

using runtime::Text;
using runtime::Vec1;
using series_test::SeriesFiles;

constexpr int kUnit = 10;
// Fill value for x: a slot still holding it was never written by the reader.
constexpr float kUntouched = 12345.0f;

// Bundles every argument rinfrn takes; counter, title and the arrays carry over from one next() to
// the next.
struct CruReader {
  Text<8> id;
  int first_year = 0;
  int n = 0;
  Vec1<float> x{toolkit::kMaxYears, kUntouched};
  // -1 marks a depth the reader did not set.
  Vec1<int> depths{toolkit::kMaxYears, -1};
  int counter = 0;
  Text<100> title;
  // Values past this many years still count in n but are not stored.
  int year_limit = toolkit::kMaxYears;

  void next() { series::rinfrn(id, first_year, n, x, depths, counter, kUnit, title, year_limit); }
};

class Cru : public SeriesFiles {};

// A CRU file by hand: a title and three text lines, a series 1873-1889 whose first line holds
// three leading fillers, and a series from -15 with five.
const char* const kCruFile =
    "CRU test chronology\n"
    "second text\n"
    "third text line\n"
    "fourth text line\n"
    "SITEAB18731889\n"
    "SITEAB18739990  09990  09990  01007  11014  21021  31028  41035  51042  61049  7     \n"
    "SITEAB18801056  81063  91070 101077 111084 121091 131098 141105 151112 161119 17     \n"
    "NEGS   -15 -10\n"
    "NEGS   -159990  09990  09990  09990  09990  0 100  1 200  2 300  3 400  4 500  5     \n"
    "NEGS   -10 600  69990  09990  09990  09990  09990  09990  09990  09990  09990  0     \n";

TEST_F(Cru, SeriesAreReadInHundredthsAfterTheirLeadingPairs) {
  open_input(kUnit, kCruFile);
  CruReader r;
  r.next();
  EXPECT_EQ(r.counter, 1);
  EXPECT_EQ(r.id.view(), "SITEAB  ");
  EXPECT_EQ(r.first_year, 1873);
  // 1873 to 1889 inclusive is 17 years; the three 9990 fillers before 1007 take no place in x.
  ASSERT_EQ(r.n, 17);
  // Field 1000 + 7i reads as (1000 + 7i) / 100 with depth i (hand-made fixture).
  for (int i = 1; i <= 17; ++i) {
    // For example, i = 1 gives field 1007, so 10.07 with depth 1, and i = 17 gives field 1119, so
    // 11.19.
    EXPECT_FLOAT_EQ(r.x(i), static_cast<float>(1000 + 7 * i) / 100.0f) << i;
    EXPECT_EQ(r.depths(i), i);
  }
  // Nothing past n is written.
  EXPECT_EQ(r.x(18), kUntouched);
  EXPECT_EQ(r.title.trimmed(), "CRU test chronology");
  // Only the first series brings the title and its console echo; the second read leaves the title
  // blank.
  EXPECT_EQ(console(), "\n title of data:\n CRU test chronology\n");

  r.next();
  EXPECT_EQ(r.id.view(), "NEGS    ");
  EXPECT_EQ(r.first_year, -15);
  ASSERT_EQ(r.n, 6);
  EXPECT_EQ(r.title.trimmed(), "");
  for (int i = 1; i <= 6; ++i) {
    // Fields 100 to 600 in hundredths give 1.0 to 6.0; the five fillers on the -15 line come
    // before the first value.
    EXPECT_FLOAT_EQ(r.x(i), static_cast<float>(i));
    EXPECT_EQ(r.depths(i), i);
  }
  r.next();
  // At end of input both n and counter are set to -999.
  EXPECT_EQ(r.n, -999);
  EXPECT_EQ(r.counter, -999);
}

TEST_F(Cru, ASixthTextLineStops) {
  open_input(kUnit, std::string("one\ntwo\nthree\nfour\nfive\nsix\n") + kCruFile);
  CruReader r;
  // Six lines ahead of the fixture's own four text lines are too many before a header, so the run
  // stops with a nonzero status.
  runtime::StopRequest stop = expect_stop([&] { r.next(); });
  EXPECT_NE(stop.status, 0);
  EXPECT_NE(console().find("\n *** too many read errors in rinfrn\n"), std::string::npos);
}

TEST_F(Cru, BlankLinesAreSkippedAndBlankYearsAreNoHeader) {
  // A blank line would read as a header of years 0 to 0, a short title line likewise. A line of
  // blanks and tabs is a blank line too, not the title.
  open_input(kUnit,
             "\n"
             " \t\n"
             "MYSITE\n"
             "X     19901991\n"
             "X     1990 123  1 456  2\n"
             "\n");
  CruReader r;
  r.next();
  EXPECT_EQ(r.title.trimmed(), "MYSITE");
  EXPECT_EQ(r.id.view(), "X       ");
  ASSERT_EQ(r.n, 2);
  EXPECT_FLOAT_EQ(r.x(1), 1.23f);
  EXPECT_FLOAT_EQ(r.x(2), 4.56f);
  r.next();
  EXPECT_EQ(r.n, -999);
}

TEST_F(Cru, UnreadableValueLinesStopWithTheLine) {
  open_input(kUnit,
             "BAD   19901991\n"
             "BAD   1990abcd  1 456  2\n");
  CruReader r;
  // The message names the series by its line identifier and quotes the whole line.
  expect_stop([&] { r.next(); });
  EXPECT_EQ(console(),
            "\n *** error reading tree-ring data in uea cru data format: series BAD   \n"
            " line: BAD   1990abcd  1 456  2\n");
}

TEST_F(Cru, ValuesBeyondTheYearLimitAreCountedNotStored) {
  open_input(kUnit,
             "LONG  19901999\n"
             "LONG  1990 100  1 200  1 300  1 400  1 500  1 600  1 700  1 800  1 900  1 999  1\n");
  CruReader r;
  // With room for four years, all ten values of 1990-1999 count in n, but only 100 to 400 (1.0 to
  // 4.0) are stored.
  r.year_limit = 4;
  r.next();
  EXPECT_EQ(r.n, 10);
  EXPECT_FLOAT_EQ(r.x(4), 4.0f);
  EXPECT_EQ(r.x(5), kUntouched);
  EXPECT_EQ(r.depths(5), -1);
}

// The writer's records against the layout; read back, the values come in ten times as large.
TEST_F(Cru, WrittenRecordsFollowTheLayoutAndReadBackTenfold) {
  open_output(20, "cru.txt");
  std::vector<float> v = {1.0f, 1.5f, 0.75f};
  std::vector<int> d = {4, 5, 6};
  // On output the identifier is cut to six characters, or to five when the year needs five
  // columns, as in the -1005 record.
  Text<8> id("CHRONXYZ");
  Text<100> title;
  Text<300> headers;
  int first_year = 1998;
  int n = 3;
  int counter = 0;
  series::trrw(id, first_year, n, runtime::Span1<float>(v.data(), 3),
               runtime::Span1<int>(d.data(), 3), counter, 20, 0, "cr", title, "crn",
               toolkit::kMaxYears, headers);
  first_year = -1005;
  series::trrw(id, first_year, n, runtime::Span1<float>(v.data(), 3),
               runtime::Span1<int>(d.data(), 3), counter, 20, 0, "cr", title, "crn",
               toolkit::kMaxYears, headers);
  runtime::close_unit(20);
  // Data lines are laid out by decade. 1998 is eight places into 1990-1999, so eight fillers
  // precede 1000 4, and -1005 is five places into -1010 to -1001. Values go out in thousandths, so
  // 1.5 becomes 1500.
  EXPECT_EQ(
      contents("cru.txt"),
      "CHRONX19982000\n"
      "CHRONX19989990  09990  09990  09990  09990  09990  09990  09990  01000  41500  5  crn\n"
      "CHRONX2000 750  69990  09990  09990  09990  09990  09990  09990  09990  09990  0  crn\n"
      "CHRONX-1005-1003\n"
      "CHRON-10059990  09990  09990  09990  09990  01000  41500  5 750  69990  09990  0  crn\n");
}

TEST_F(Cru, AWrittenSeriesReadsBackTenfold) {
  open_output(20, "cru.txt");
  std::vector<float> v = {1.0f, 1.5f, 0.75f, 1.25f};
  std::vector<int> d = {4, 5, 6, 7};
  Text<8> id("CHRONXYZ");
  Text<100> title;
  Text<300> headers;
  int first_year = 1997;
  int n = 4;
  int counter = 0;
  series::trrw(id, first_year, n, runtime::Span1<float>(v.data(), 4),
               runtime::Span1<int>(d.data(), 4), counter, 20, 0, "cr", title, "crn",
               toolkit::kMaxYears, headers);
  runtime::close_unit(20);
  // Reopen the written file on the reader's unit.
  ASSERT_EQ(runtime::open_unit(kUnit, "cru.txt", runtime::FileStatus::old_file), 0);
  CruReader r;
  r.next();
  EXPECT_EQ(r.id.view(), "CHRONX  ");
  EXPECT_EQ(r.first_year, 1997);
  ASSERT_EQ(r.n, 4);
  for (int i = 1; i <= 4; ++i) {
    // Written in thousandths and read in hundredths, so 1.5 comes back as 15.0.
    EXPECT_FLOAT_EQ(r.x(i), 10.0f * v[static_cast<size_t>(i - 1)]);
    EXPECT_EQ(r.depths(i), d[static_cast<size_t>(i - 1)]);
  }
  r.next();
  EXPECT_EQ(r.n, -999);
}

}  // namespace
