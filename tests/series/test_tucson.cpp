#include <string>
#include <vector>

#include "runtime/array.hpp"
#include "runtime/io.hpp"
#include "runtime/text.hpp"
#include "series/tucson.hpp"
#include "support.hpp"
#include "toolkit/blocks.hpp"

namespace {

using runtime::Text;
using runtime::Vec1;
using series_test::SeriesFiles;

constexpr int kUnit = 10;
constexpr float kUntouched = 12345.0f;  // what the buffers hold before a call

// One reader's view of a Tucson file: the trrw arguments that persist between calls.
struct TucsonReader {
  Text<8> id;
  int first_year = 0;
  int n = 0;
  Vec1<float> x{toolkit::kMaxYears, kUntouched};
  Vec1<int> depths{toolkit::kMaxYears, -1};
  int counter = 0;
  Text<100> title;
  Text<300> header_lines;
  int year_limit = toolkit::kMaxYears;

  void next(std::string_view code, int echo_unit = 0) {
    series::trrw(id, first_year, n, x, depths, counter, kUnit, echo_unit, code, title, "   ",
                 year_limit, header_lines);
  }
  std::vector<float> values() const {
    return std::vector<float>(x.data(), x.data() + std::min(n, x.size()));
  }
  std::string header(int k) const {
    return runtime::trim_right(header_lines.view().substr(static_cast<size_t>(100 * (k - 1)), 100));
  }
};

// Values compared within 4 units in the last place of a float: every expected value below is
// the decimal number the file's integer stands for, worked out by hand.
void expect_values(const std::vector<float>& got, const std::vector<float>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << "value " << i + 1;
}

// Writes a series with trrw and gives back the file's lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

class Tucson : public SeriesFiles {
 protected:
  // Writes one series with the code to "out.txt" and returns its lines.
  std::vector<std::string> write_series(std::string_view code, std::string_view id, int first_year,
                                        std::vector<float> values, std::vector<int> depths = {0},
                                        std::string_view tag = "std") {
    open_output(kUnit + 4, "out.txt");
    write_to(kUnit + 4, code, id, first_year, values, depths, tag);
    runtime::close_unit(kUnit + 4);
    return lines_of(contents("out.txt"));
  }
  void write_to(int unit, std::string_view code, std::string_view id, int first_year,
                std::vector<float> values, std::vector<int> depths, std::string_view tag = "std") {
    Text<8> name(id);
    int n = static_cast<int>(values.size());
    int counter = 0;
    Text<100> title("not blank");
    Text<300> headers;
    if (depths.empty()) depths.push_back(0);
    series::trrw(name, first_year, n, runtime::Span1<float>(values.data(), n),
                 runtime::Span1<int>(depths.data(), static_cast<int>(depths.size())), counter, unit,
                 0, code, title, tag, toolkit::kMaxYears, headers);
    EXPECT_EQ(title.trimmed(), "");
  }
};

TEST(DecadePlace, NegativeYearsCountFromTheDecadeBelow) {
  EXPECT_EQ(series::decade_place(1873), 3);
  EXPECT_EQ(series::decade_place(-15), 5);
  EXPECT_EQ(series::decade_place(-10), 0);
  EXPECT_EQ(series::decade_place(-1), 9);
}

// A ring-width file by hand: three header lines, a series in hundredths, one in thousandths
// across 2000, a blank line and a text line between series, and series of long negative years in
// each of the three year layouts.
const char* const kRingWidths =
    "Tucson test site, ring widths\n"
    "Picea abies   1000 m\n"
    "Collector X\n"
    "ABC01   1873   123    45     0    -5  1000     2     3\n"
    "ABC01   1880    10    20   999\n"
    "XYZ02   1995  1234  1500     0  1000  2345\n"
    "XYZ02   2000    50 -9999\n"
    "\n"
    "Late text line before NEG\n"
    "NEG      -15   100   200   300   400   500\n"
    "NEG      -10   600 -9999\n"
    "LONGNEG-1005   111   222   333   444   555\n"
    "LONGNE -1000   666   999\n"
    "DEEP  -10000     7     8     9     1     2     3     4     5     6     0\n"
    "DEEP   -9990   999\n";

TEST_F(Tucson, RingWidthsInHundredthsAndThousandthsWithTheirYearLayouts) {
  open_input(kUnit, kRingWidths);
  TucsonReader r;

  r.next("mr");
  EXPECT_EQ(r.counter, 1);
  EXPECT_EQ(r.id.view(), "ABC01   ");
  EXPECT_EQ(r.first_year, 1873);
  expect_values(r.values(), {1.23f, 0.45f, 0.0f, -0.05f, 10.0f, 0.02f, 0.03f, 0.10f, 0.20f});
  EXPECT_EQ(r.title.trimmed(), "Tucson test site, ring widths");
  EXPECT_EQ(r.header(1), "Tucson test site, ring widths");
  EXPECT_EQ(r.header(2), "Picea abies   1000 m");
  EXPECT_EQ(r.header(3), "Collector X");
  EXPECT_NE(
      console().find("\n title of data:\n Tucson test site, ring widths\n Picea abies   1000 m\n"
                     " Collector X\n"),
      std::string::npos);

  r.next("mr");  // ends with -9999: thousandths; starts mid-decade, runs past 1999
  EXPECT_EQ(r.counter, 2);
  EXPECT_EQ(r.id.view(), "XYZ02   ");
  EXPECT_EQ(r.first_year, 1995);
  expect_values(r.values(), {1.234f, 1.5f, 0.0f, 1.0f, 2.345f, 0.05f});
  EXPECT_EQ(r.title.trimmed(), "");  // every call blanks its title
  EXPECT_EQ(r.header(1), "Tucson test site, ring widths");

  r.next("mr");  // the blank line is skipped, the text line is this call's title
  EXPECT_EQ(r.title.trimmed(), "Late text line before NEG");
  EXPECT_EQ(r.header(1), "Late text line before NEG");
  EXPECT_EQ(r.header(2), "Picea abies   1000 m");
  EXPECT_EQ(r.id.view(), "NEG     ");
  EXPECT_EQ(r.first_year, -15);  // place 5: five values on the first line
  expect_values(r.values(), {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f});

  r.next("mr");  // "-" in column 8, then in column 8 again for -1000
  EXPECT_EQ(r.id.view(), "LONGNEG ");
  EXPECT_EQ(r.first_year, -1005);
  expect_values(r.values(), {1.11f, 2.22f, 3.33f, 4.44f, 5.55f, 6.66f});

  r.next("mr");  // "-" in column 7: a6,i6
  EXPECT_EQ(r.id.view(), "DEEP    ");
  EXPECT_EQ(r.first_year, -10000);
  expect_values(r.values(), {0.07f, 0.08f, 0.09f, 0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f, 0.0f});
  EXPECT_EQ(r.counter, 5);

  r.next("mr");
  EXPECT_EQ(r.n, -999);
  EXPECT_EQ(r.counter, -999);
}

TEST_F(Tucson, IndexSeriesWithSampleDepthsEndAtTheFiller) {
  const std::string file =
      "IDX1  18739990  09990  09990  01000  51100  6 950  71020  8   0  9 999 101001 11  std\n"
      "IDX1  18801010 129990  09990  09990  09990  09990  09990  09990  09990  09990  0  std\n"
      "IDX2  19509995  0\n";
  open_input(kUnit, file);
  TucsonReader r;
  r.next("ir");
  EXPECT_EQ(r.id.view(), "IDX1    ");
  EXPECT_EQ(r.first_year, 1873);  // positions 1 to 3 of the first line are not read
  expect_values(r.values(), {1.0f, 1.1f, 0.95f, 1.02f, 0.0f, 0.999f, 1.001f, 1.01f});
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(r.depths(i), 4 + i);
  EXPECT_EQ(r.depths(9), -1);

  // A first value of 9990 or more: a chronology without values, refused at its line.
  const runtime::StopRequest stop = expect_stop([&] { r.next("ir"); });
  EXPECT_NE(stop.message.find(", line 3: series IDX2: expected an index for 1950, found the filler "
                              "9995 in columns 11-14"),
            std::string::npos)
      << stop.message;

  // The data-set reader passes "********" so that its flags are not overwritten by depths.
  runtime::rewind_unit(kUnit);
  TucsonReader flagged;
  flagged.id = "********";
  flagged.next("ir");
  EXPECT_EQ(flagged.n, 8);
  EXPECT_EQ(flagged.id.view(), "IDX1    ");
  EXPECT_EQ(flagged.depths(1), -1);
}

TEST_F(Tucson, TwentyFiveTextLinesAreTheLimitOfOneCall) {
  std::string text;
  for (int k = 1; k <= 25; ++k) text += "text line number " + std::to_string(k) + "\n";
  const std::string series = "ABC     1990   100   999\n";
  open_input(kUnit, text + series + text + "one text line too many\n" + series);
  TucsonReader r;
  r.next("mr");
  EXPECT_EQ(r.n, 1);
  EXPECT_EQ(r.header(3), "text line number 3");
  runtime::StopRequest stop = expect_stop([&] { r.next("mr"); });
  EXPECT_EQ(stop.message, "sbr trrw:  over 25 text lines");
  EXPECT_NE(stop.status, 0);
}

TEST_F(Tucson, ASeriesCutOffByTheEndOfTheFileIsDroppedAndReported) {
  ASSERT_EQ(runtime::open_unit(toolkit::unit::kGeneralOutput, "general.txt",
                               runtime::FileStatus::replace),
            0);
  open_input(kUnit,
             "FIRST   1990   100   999\n"
             "CUTOFF  1990   100   200   300   400   500   600   700   800   900   100\n"
             "CUTOFF  2000   100\n");
  TucsonReader r;
  r.next("mr");
  EXPECT_EQ(r.n, 1);
  r.next("mr");
  EXPECT_EQ(r.n, -999);
  EXPECT_EQ(r.counter, -999);
  const std::string report =
      " *** sbr trrw: series CUTOFF   ends at the end of the file without its stop marker: "
      "dropped ***";
  EXPECT_NE(console().find(report), std::string::npos) << console();
  runtime::close_unit(toolkit::unit::kGeneralOutput);
  EXPECT_EQ(contents("general.txt"), report + "\n");
}

// A line inside a series that starts with the series' identifier but does not read as its values
// (tabs between the fields, a letter in a value) would otherwise be taken as a text line, and
// every later value of the series would be dated ten years early: the file is refused, naming the
// file, the line and the series. Lines of other identifiers between series stay text lines.
TEST_F(Tucson, AnUnreadableLineOfTheSeriesBeingReadRefusesTheFile) {
  struct Case {
    std::string what;
    std::string code;
    std::string file;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"tabs between the fields of a ring-width line", "mr",
       "SAA01A  1706    94   180   123   128\n"
       "SAA01A\t1710\t179\t121\t148\t158\t107\t115\t148\t94\t110\t106\n"
       "SAA01A  1720   156   999\n",
       " *** data.txt, line 2: series SAA01A: expected the values of SAA01A 1710, found a tab in "
       "column 7 ***"},
      {"a letter in a value field", "mr",
       "ABC01   1873   123    45     0    -5  1000     2     3\n"
       "ABC01   1880    10    2O   999\n",
       " *** data.txt, line 2: series ABC01: expected the values of ABC01 1880, found a field that "
       "is "
       "no number in columns 19-24 ***"},
      {"an identifier that fills its field", "mr",
       "ABCDEFGH1873   123    45     0    -5  1000     2     3\n"
       "ABCDEFGH1880\t10   999\n",
       " *** data.txt, line 2: series ABCDEFGH: expected the values of ABCDEFGH 1880, found a tab "
       "in "
       "column 13 ***"},
      {"tabs in an index line", "ir",
       "Tucson index file\n"
       "IDX1  18739990  09990  09990  01000  51100  6 950  71020  8   0  9 999 101001 11  std\n"
       "IDX1\t1880\t1010\t12\t9990\t0\n",
       " *** data.txt, line 3: series IDX1: expected the values of IDX1 1880, found a tab in "
       "column 5 "
       "***"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    console_->clear_transcript();
    open_input(kUnit, c.file);
    TucsonReader r;
    EXPECT_EQ(test_support::expect_refusal([&] { r.next(c.code); }), c.message);
    EXPECT_EQ(console().find('\t'), std::string::npos) << "the line was not echoed as text";
    runtime::close_unit(kUnit);
  }

  // A line of another identifier inside a series is no line of that series: it stays a text line
  // (and the series goes on), as does any text line before a series' first data line.
  open_input(kUnit,
             "ABC01\theader with a tab\n"
             "ABC01   1873   123   999\n"
             "XYZ02   1995  1234  1500     0  1000  2345\n"
             "note\tbetween the lines\n"
             "XYZ02   2000    50 -9999\n");
  TucsonReader ok;
  ok.next("mr");
  EXPECT_EQ(ok.n, 1);
  ok.next("mr");
  EXPECT_EQ(ok.id.view(), "XYZ02   ");
  expect_values(ok.values(), {1.234f, 1.5f, 0.0f, 1.0f, 2.345f, 0.05f});
}

TEST_F(Tucson, ValuesBeyondTheYearLimitAreCountedNotStored) {
  open_input(kUnit,
             "LONG    1990   100   200   300   400   500   600   700   800   900   100\n"
             "LONG    2000   110 -9999\n");
  TucsonReader r;
  r.year_limit = 4;
  r.next("mr");
  EXPECT_EQ(r.n, 11);
  EXPECT_FLOAT_EQ(r.x(4), 0.4f);
  EXPECT_EQ(r.x(5), kUntouched);
}

TEST_F(Tucson, ASelfDescribingBlockGivesItsIdentifierAndValues) {
  std::string first = "BLOCK01 a series of any layout";
  first.resize(79, ' ');
  open_input(kUnit, "Title before the block\n" + first + "#\n" +
                        "n        3      1950  (3f6.2)\n"
                        "  1.25  2.50  3.75\n"
                        "NEXT    1990   100   999\n");
  ASSERT_EQ(runtime::open_unit(20, "echo.txt", runtime::FileStatus::replace), 0);
  TucsonReader r;
  r.next("mr", 20);
  EXPECT_EQ(r.id.view(), "BLOCK01 ");
  EXPECT_EQ(r.first_year, 1950);
  expect_values(r.values(), {1.25f, 2.5f, 3.75f});
  r.next("mr", 20);
  EXPECT_EQ(r.id.view(), "NEXT    ");
  runtime::close_unit(20);
  EXPECT_NE(contents("echo.txt").find("         title of data:  BLOCK01 a series of any layout"),
            std::string::npos);
}

TEST_F(Tucson, RingWidthLinesFollowTheDecades) {
  std::vector<float> v;
  for (int i = 1; i <= 17; ++i) v.push_back(static_cast<float>(111 * i) / 1000.0f);
  // 15 values from 1873: 7 on the first line, then 8 values and the marker (nine items, no tag);
  // 0.999 mm is written as 1000, since 999 is the stop marker of hundredths.
  EXPECT_EQ(write_series("mw", "ABC", 1873, std::vector<float>(v.begin(), v.begin() + 15)),
            (std::vector<std::string>{
                "ABC     1873   111   222   333   444   555   666   777",
                "ABC     1880   888  1000  1110  1221  1332  1443  1554  1665 -9999"}));
  // 17 values: the second line is full and tagged, the marker stands alone for 1890.
  EXPECT_EQ(write_series("mw", "ABC", 1873, v, {0}, "raw"),
            (std::vector<std::string>{
                "ABC     1873   111   222   333   444   555   666   777",
                "ABC     1880   888  1000  1110  1221  1332  1443  1554  1665  1776  1887  raw",
                "ABC     1890 -9999"}));
  EXPECT_TRUE(write_series("mw", "ABC", 1873, {}).empty());
}

TEST_F(Tucson, IndexLinesCarryDepthsFillersAndTheTag) {
  std::vector<float> v;
  std::vector<int> d;
  for (int i = 1; i <= 17; ++i) {
    v.push_back(static_cast<float>(1000 + 10 * i) / 1000.0f);
    d.push_back(i);
  }
  const std::vector<std::string> iw = {
      "CHRON118739990  09990  09990  01010  11020  21030  31040  41050  51060  61070  7  std",
      "CHRON118801080  81090  91100 101110 111120 121130 131140 141150 151160 161170 17  std",
      "CHRON118909990  09990  09990  09990  09990  09990  09990  09990  09990  09990  0  std"};
  EXPECT_EQ(write_series("iw", "CHRON1XY", 1873, v, d), iw);
  // The CRU layout: its header, the same value lines, and no all-filler line.
  EXPECT_EQ(write_series("cr", "CHRON1XY", 1873, v, d),
            (std::vector<std::string>{"CHRON118731889", iw[0], iw[1]}));
  // Depths whose first element is not above 0 are written as 1.
  std::vector<std::string> ones = write_series("iw", "X", 1880, {1.0f, 2.0f}, {0, 7});
  EXPECT_EQ(ones[0].substr(0, 24), "X     18801000  12000  1");

  // First year -15: values in positions 6 to 10, the next line for -10.
  std::vector<std::string> neg = write_series("iw", "N", -15, {1, 1, 1, 1, 1, 1}, {0});
  ASSERT_EQ(neg.size(), 2u);
  EXPECT_EQ(
      neg[0],
      "N      -159990  09990  09990  09990  09990  01000  11000  11000  11000  11000  1  std");
  EXPECT_EQ(neg[1].substr(0, 17), "N      -101000  1");
}

TEST_F(Tucson, LongNegativeYearsNarrowTheIdentifier) {
  std::vector<std::string> rw = write_series("mw", "LONGNAME", -1005, {1, 2, 3, 4, 5, 6}, {0});
  EXPECT_EQ(rw, (std::vector<std::string>{"LONGNAM-1005  1000  2000  3000  4000  5000",
                                          "LONGNA -1000  6000 -9999"}));
  rw = write_series("mw", "LONGNAME", -10000, {1}, {0});
  EXPECT_EQ(rw[0], "LONGNA-10000  1000 -9999");
  std::vector<std::string> ix = write_series("iw", "LONGNAME", -1001, {1}, {0});
  EXPECT_EQ(ix[0].substr(0, 10), "LONGN-1001");
  ix = write_series("iw", "LONGNAME", -1000, {1}, {0});
  EXPECT_EQ(ix[0].substr(0, 10), "LONG -1000");
}

// The identifier of the c-th series of a written file.
std::string series_name(char letter, size_t c) {
  std::string name(1, letter);
  name += std::to_string(c);
  return name;
}

// Written and read back: the reader recovers every year and value, in each year layout.
TEST_F(Tucson, WhatIsWrittenReadsBack) {
  struct Case {
    int first_year;
    int n;
  };
  const std::vector<Case> cases = {{1873, 15}, {1995, 10},  {-15, 12},
                                   {-1005, 9}, {-10003, 4}, {2001, 20}};
  open_output(kUnit + 4, "round.txt");
  std::vector<std::vector<float>> widths;
  std::vector<std::vector<float>> indices;
  for (size_t c = 0; c < cases.size(); ++c) {
    std::vector<float> v;
    std::vector<int> depths;
    for (int i = 1; i <= cases[c].n; ++i) {
      v.push_back(static_cast<float>(i * 37 % 500) / 100.0f);
      depths.push_back(i);
    }
    indices.push_back(v);
    write_to(kUnit + 4, "iw", series_name('I', c), cases[c].first_year, v, depths);
    v[1] = toolkit::kMissing;  // comes back as itself
    v[2] = 0.999f;             // written as 1000: comes back as 1.0
    write_to(kUnit + 4, "mw", series_name('S', c), cases[c].first_year, v, {0});
    v[2] = 1.0f;
    widths.push_back(v);
  }
  runtime::close_unit(kUnit + 4);
  ASSERT_EQ(runtime::open_unit(kUnit, "round.txt", runtime::FileStatus::old_file), 0);
  TucsonReader r;
  for (size_t c = 0; c < cases.size(); ++c) {
    r.next("ir");
    EXPECT_EQ(r.id.trimmed(), series_name('I', c));
    EXPECT_EQ(r.first_year, cases[c].first_year);
    expect_values(r.values(), indices[c]);
    for (int i = 1; i <= cases[c].n; ++i) EXPECT_EQ(r.depths(i), i);
    r.next("mr");
    EXPECT_EQ(r.id.trimmed(), series_name('S', c));
    EXPECT_EQ(r.first_year, cases[c].first_year);
    expect_values(r.values(), widths[c]);
    EXPECT_EQ(r.x(2), toolkit::kMissing);
  }
  r.next("mr");
  EXPECT_EQ(r.n, -999);
  EXPECT_EQ(console(), "");  // nothing to report, no text lines
}

TEST_F(Tucson, UnfitValuesAreReportedBySeriesAndYear) {
  ASSERT_EQ(runtime::open_unit(toolkit::unit::kGeneralOutput, "general.txt",
                               runtime::FileStatus::replace),
            0);
  std::vector<std::string> ix =
      write_series("iw", "BIG", 1990, {1.0f, 12.5f, toolkit::kMissing, 9.995f}, {1, 1000, 1, 1});
  EXPECT_EQ(
      ix[0],
      "BIG   19901000  1***********  19995  19990  09990  09990  09990  09990  09990  0  std");
  std::vector<std::string> rw = write_series("mw", "WIDE", 1990, {1000.0f, -9.999f}, {0});
  std::vector<std::string> late = write_series("mw", "LATE", 10000, {1.0f}, {0});
  EXPECT_EQ(late[0], "LATE    ****  1000 -9999");
  // -9.999 mm would be written as the stop marker -9999: it goes out as -10000 instead.
  EXPECT_EQ(rw[0], "WIDE    1990******-10000 -9999");
  runtime::close_unit(toolkit::unit::kGeneralOutput);
  const std::vector<std::string> reports = {
      " *** sbr trrw: series BIG      year   1991: value      12.500 does not fit its field and is "
      "written as asterisks ***",
      " *** sbr trrw: series BIG      year   1991: sample depth        1000 does not fit its field "
      "and is written as asterisks ***",
      " *** sbr trrw: series BIG      year   1992: value      -9.990 does not fit its field and is "
      "written as asterisks ***",
      " *** sbr trrw: series BIG      year   1993: value       9.995 would read back as the "
      "end-of-series filler ***",
      " *** sbr trrw: series WIDE     year   1990: value    1000.000 does not fit its field and is "
      "written as asterisks ***",
      " *** sbr trrw: series LATE    : line year       10000 does not fit its field and is written "
      "as asterisks ***"};
  EXPECT_EQ(lines_of(contents("general.txt")), reports);
  for (const std::string& line : reports) {
    EXPECT_NE(console().find(line + "\n"), std::string::npos) << line;
  }
}

TEST_F(Tucson, AnUnknownCodeStops) {
  runtime::StopRequest stop = expect_stop([&] { write_series("xx", "A", 1990, {1.0f}); });
  EXPECT_NE(stop.status, 0);
}

}  // namespace
