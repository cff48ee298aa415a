#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "runtime/array.hpp"
#include "runtime/io.hpp"
#include "runtime/text.hpp"
#include "series/reader.hpp"
#include "support.hpp"
#include "tests/support/data_sets.hpp"
#include "toolkit/blocks.hpp"

namespace {

using runtime::Text;
using series_test::SeriesFiles;
using toolkit::kMaxSeries;
using toolkit::kMaxYears;
using toolkit::kMissing;
using toolkit::tsi1;
namespace col = toolkit::col;

constexpr int kDataUnit = 10;
constexpr int kOutputUnit = 11;

// Counts the occurrences of a text.
int count_of(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class Reader : public SeriesFiles {
 protected:
  void SetUp() override {
    SeriesFiles::SetUp();
    toolkit::reset_blocks();
    open_output(kOutputUnit, "general.txt");
  }

  // Reads the data file text with the input format code into the series store.
  void read(const std::string& code, const std::string& text) {
    toolkit::commands.input_format_code().assign(code);
    open_input(kDataUnit, text);
    series::trread(tsi1.series_values, year_work1, valid_flags, tsi1.nser, tsi1.series_table,
                   chron_name, ids(), kMaxYears, kMaxSeries, data_title, data_summary_stat,
                   series_stats, gap_series_count);
  }
  static runtime::Span1<Text<8>> ids() {
    return runtime::Span1<Text<8>>(tsi1.series_id_store.data(), kMaxSeries);
  }
  std::string general_output() {
    runtime::close_unit(kOutputUnit);
    return contents("general.txt");
  }

  runtime::Vec1<float> year_work1{kMaxYears, 0.0f};
  runtime::Vec1<int> valid_flags{kMaxYears, 0};
  Text<8> chron_name;
  Text<100> data_title;
  float data_summary_stat = -1.0f;
  runtime::Mat<float> series_stats{kMaxSeries, 12, 0.0f};
  int gap_series_count = -1;
};

// Values in hundredths of a millimetre; the stored value is the float nearest to v / 100 (the
// compact reader scales by 10^-2 in double, the others divide), within 2 units in the last place.
void expect_column(int column, int first_row, const std::vector<int>& hundredths) {
  for (size_t k = 0; k < hundredths.size(); ++k) {
    EXPECT_FLOAT_EQ(tsi1.series_values(first_row + static_cast<int>(k), column),
                    static_cast<float>(hundredths[k]) / 100.0f)
        << "column " << column << " value " << k + 1;
  }
}

// Two series with staggered first years, A 1901-1905 and B 1903-1910, in every input format
// (both cases of the code), are stored from row 1 of their columns and then moved onto calendar
// rows of the data set 1901-1910.
TEST_F(Reader, EveryInputFormatStoresStaggeredSeriesAndAlignsThemToCalendarRows) {
  const std::vector<int> a = {100, 110, 120, 130, 140};
  const std::vector<int> b = {200, 210, 220, 230, 240, 250, 260, 270};
  for (const std::string code : {"mr", "MR", "ir", "IR", "cr", "CR", "cd", "CD"}) {
    SCOPED_TRACE(code);
    toolkit::reset_blocks();
    open_output(kOutputUnit, "general.txt");
    read(code, "Staggered test site\n" + test_support::series_in(code, "SERA", 1901, a) +
                   test_support::series_in(code, "SERB", 1903, b));
    ASSERT_EQ(tsi1.nser, 2);
    EXPECT_EQ(tsi1.series_ids(1).trimmed(), "SERA");
    EXPECT_EQ(tsi1.series_ids(2).trimmed(), "SERB");
    EXPECT_EQ(tsi1.series_table(1, col::ify), 1901);
    EXPECT_EQ(tsi1.series_table(1, col::ily), 1905);
    EXPECT_EQ(tsi1.series_table(2, col::ify), 1903);
    EXPECT_EQ(tsi1.series_table(2, col::ily), 1910);
    EXPECT_EQ(tsi1.series_table(3, col::ify), 1901);
    EXPECT_EQ(tsi1.series_table(3, col::ily), 1910);
    expect_column(1, 1, a);
    expect_column(2, 1, b);
    EXPECT_EQ(tsi1.series_values(6, 1), kMissing);
    EXPECT_EQ(tsi1.series_values(9, 2), kMissing);
    EXPECT_EQ(tsi1.series_values(1, 3), kMissing);
    EXPECT_EQ(gap_series_count, 0);
    // Summary rows of column 1 (present values 5 and 8) and the largest mean, B's 2.35.
    EXPECT_FLOAT_EQ(series_stats(1, 1), 6.5f);
    EXPECT_FLOAT_EQ(series_stats(5, 1), 5.0f);
    EXPECT_FLOAT_EQ(series_stats(8, 1), 8.0f);
    EXPECT_FLOAT_EQ(data_summary_stat, 2.35f);
    EXPECT_EQ(data_title.trimmed(), "Staggered test site");
    EXPECT_NE(general_output().find("\n                           --- no gaps in data found ---\n"),
              std::string::npos);

    series::align_calendar(tsi1.series_values, tsi1.nser, tsi1.series_table);
    expect_column(1, 1, a);
    EXPECT_EQ(tsi1.series_values(6, 1), kMissing);
    EXPECT_EQ(tsi1.series_values(1, 2), kMissing);
    EXPECT_EQ(tsi1.series_values(2, 2), kMissing);
    expect_column(2, 3, b);
    EXPECT_EQ(tsi1.series_values(11, 2), kMissing);
    runtime::close_all_units();
  }
}

// A data set clears only the store columns the data set before it used, and the store then holds
// -9.99 everywhere but in the new series, as if it had all been cleared; a matrix other than the
// run's store is cleared whole.
TEST_F(Reader, EachDataSetStartsFromAStoreOfMissingValues) {
  const std::vector<int> a = {100, 110, 120};
  read("mr", "First site\n" + test_support::series_in("mr", "SERA", 1901, a) +
                 test_support::series_in("mr", "SERB", 1901, a) +
                 test_support::series_in("mr", "SERC", 1901, a));
  ASSERT_EQ(tsi1.nser, 3);
  // Later steps of the data set may write anywhere in the columns of its series.
  for (int j = 1; j <= 3; ++j)
    for (int r = 1; r <= kMaxYears; r += 7) tsi1.series_values(r, j) = 5.0f;
  runtime::close_unit(kDataUnit);
  read("mr", "Second site\n" + test_support::series_in("mr", "SERD", 1950, {300, 310}));
  ASSERT_EQ(tsi1.nser, 1);
  expect_column(1, 1, {300, 310});
  int stale = 0;
  for (int j = 1; j <= 4; ++j)
    for (int r = j == 1 ? 3 : 1; r <= kMaxYears; ++r) stale += tsi1.series_values(r, j) != kMissing;
  EXPECT_EQ(stale, 0);

  runtime::close_unit(kDataUnit);
  runtime::Mat<float> other(kMaxYears, kMaxSeries, 7.0f);
  toolkit::commands.input_format_code().assign("mr");
  open_input(kDataUnit, "Third site\n" + test_support::series_in("mr", "SERE", 1950, {400}));
  int nser = 0;
  series::trread(other, year_work1, valid_flags, nser, tsi1.series_table, chron_name, ids(),
                 kMaxYears, kMaxSeries, data_title, data_summary_stat, series_stats,
                 gap_series_count);
  EXPECT_FLOAT_EQ(other(1, 1), 4.0f);
  EXPECT_EQ(other(2, 1), kMissing);
  EXPECT_EQ(other(kMaxYears, kMaxSeries), kMissing);
}

TEST_F(Reader, MixedCaseOrUnknownFormatCodesAreRefused) {
  for (const std::string code : {"Mr", "xx", "  "}) {
    const runtime::StopRequest stop =
        expect_stop([&] { read(code, test_support::tucson_rings("A", 1900, {100})); });
    EXPECT_NE(stop.status, 0);
    EXPECT_NE(console().find("unknown input format code \"" + code + "\""), std::string::npos);
  }
}

// The whole general output of a small Tucson data set with printout option 2, every line set by
// hand from the documented layouts. A is constant (1.00 in 1901-1904), so its deviation, skewness,
// kurtosis and autocorrelation are the no-value -99 and its sensitivity 0; B (1902-1907) holds
// 2.00 in its three present years and -0.50 in 1903, 1904 and 1907: 3 missing values in 2 gaps.
TEST_F(Reader, GeneralOutputOfATucsonDataSetWithGapsAndRawStatistics) {
  toolkit::icom(17) = 2;
  read("mr", "Test site title line\nsecond header line\nthird header line\n" +
                 test_support::tucson_rings("A", 1901, {100, 100, 100, 100}) +
                 test_support::tucson_rings("B", 1902, {200, -50, -50, 200, 200, -50}));
  ASSERT_EQ(tsi1.nser, 2);
  EXPECT_EQ(gap_series_count, 1);
  EXPECT_EQ(data_title.trimmed(), "Test site title line");
  EXPECT_EQ(toolkit::commands.header_line(2).trimmed(), "second header line");
  // Missing years keep the value that marked them.
  EXPECT_FLOAT_EQ(tsi1.series_values(2, 2), -0.5f);
  EXPECT_EQ(tsi1.series_values(7, 2), kMissing);
  EXPECT_FLOAT_EQ(data_summary_stat, 2.0f);

  const std::string rule(68, '-');
  const std::string expected =
      "\n"
      " |------------------- tree-ring series read in for processing ------------------|\n"
      "\n"
      "  data header lines:\n"
      "  Test site title line\n"
      "  second header line\n"
      "  third header line\n"
      "\n"
      " |------------ series gaps found based on any negative number found ------------|\n"
      "\n"
      "        series      ident      results of scans for gaps or missing values\n"
      "           2       B              missing values found:   3 in   2 gaps\n"
      "             / 1903  1904 / 1907  1907 /\n"
      "       " +
      rule +
      "\n"
      "\n"
      " |------------------ statistics of raw tree-ring measurements ------------------|\n"
      "\n"
      " series   ident   frst   last   year    mean   stdev   skew   kurt   sens   ac(1)\n"
      "     1   A        1901   1904      4   1.000 -99.000-99.000-99.000  0.000 -99.000\n"
      "     2   B        1902   1907      6   2.000 -99.000-99.000-99.000  0.000 -99.000\n"
      "\n"
      "       number of series read in:    2   from   1901  to   1907       7 years\n"
      "\n"
      " |---------------- summary of raw tree-ring series statistics ------------------|\n"
      "\n"
      "                                year    mean   stdev   skew   kurt   sens   ac(1)\n"
      " arithmetic mean                   4   1.500 -99.000-99.000-99.000  0.000 -99.000\n"
      " standard deviation                0   0.707 -99.000-99.000-99.000-99.000 -99.000\n"
      " median (50th quantile)            3   1.500 -99.000-99.000-99.000  0.000 -99.000\n"
      " interquartile range               1   1.000   0.000  0.000  0.000  0.000   0.000\n"
      " minimum value                     3   1.000 -99.000-99.000-99.000  0.000 -99.000\n"
      " lower hinge (25th quantile)       3   1.000 -99.000-99.000-99.000  0.000 -99.000\n"
      " upper hinge (75th quantile)       4   2.000 -99.000-99.000-99.000  0.000 -99.000\n"
      " maximum value                     4   2.000 -99.000-99.000-99.000  0.000 -99.000\n";
  EXPECT_EQ(general_output(), expected);
  EXPECT_NE(console().find("\n      2 series from   1901 to   1907       7 years\n"),
            std::string::npos);
}

// The statistics table repeats its column heading before series 1 and before every series whose
// number is a multiple of 20: before 1, 20 and 40 of 45 series, not before 21.
TEST_F(Reader, StatisticsHeadingRepeatsAtMultiplesOfTwenty) {
  toolkit::icom(17) = 2;
  std::string text;
  for (int i = 1; i <= 45; ++i) text += test_support::compact("S" + std::to_string(i), 1950, {100});
  read("cd", text);
  const std::string out = general_output();
  const std::string heading =
      "\n\n series   ident   frst   last   year    mean   stdev   skew   kurt   sens   ac(1)\n";
  EXPECT_EQ(count_of(out, heading), 3);
  EXPECT_NE(out.find(heading + "    20   S20"), std::string::npos);
  EXPECT_NE(out.find(heading + "    40   S40"), std::string::npos);
  EXPECT_NE(out.find("    19   S19 "), std::string::npos);
  EXPECT_EQ(out.find(heading + "    21   S21"), std::string::npos);
}

// A zero is a present value without a transformation and missing under every transformation
// option, as gap filling treats it; the note in the gap report appears exactly when it applies.
TEST_F(Reader, ZerosAreMissingUnderEveryTransformationOption) {
  for (int option = 0; option <= 5; ++option) {
    SCOPED_TRACE(option);
    toolkit::reset_blocks();
    open_output(kOutputUnit, "general.txt");
    toolkit::icom(3) = option;
    read("mr", test_support::tucson_rings("ZERO", 1950, {150, 0, 120}));
    EXPECT_EQ(gap_series_count, option > 0 ? 1 : 0);
    EXPECT_EQ(valid_flags(2), option > 0 ? 0 : 1);
    EXPECT_FLOAT_EQ(tsi1.series_values(2, 1), 0.0f);  // the value itself is kept
    const std::string out = general_output();
    const bool note = out.find(
                          "\n       *** when data are transformed, zeros are also treated as "
                          "missing ***\n") != std::string::npos;
    EXPECT_EQ(note, option > 0);
    EXPECT_EQ(out.find("missing values found:   1 in   1 gaps") != std::string::npos, option > 0);
    // One series: no summary, and the largest mean is the series' own (1.5 + 0 + 1.2) / 3 or,
    // without the zero, (1.5 + 1.2) / 2.
    EXPECT_FLOAT_EQ(data_summary_stat, option > 0 ? 1.35f : 0.9f);
    EXPECT_EQ(out.find("summary of raw"), std::string::npos);
    runtime::close_all_units();
  }
}

// Every gap is listed, four to a line, however many a series has: 5001 years with every other
// year missing have 2501 gaps of one year.
TEST_F(Reader, GapScanListsEveryGapOfALongSeries) {
  std::vector<float> x(kMaxYears);
  for (int i = 1; i <= kMaxYears; ++i) x[static_cast<size_t>(i - 1)] = i % 2 == 1 ? -1.0f : 1.0f;
  int n_missing = 0;
  Text<8> id("LONG");
  series::mia(runtime::Span1<const float>(x.data(), kMaxYears), id, 7, valid_flags, kMaxYears,
              n_missing, 1, 0, kOutputUnit);
  EXPECT_EQ(n_missing, 2501);
  EXPECT_EQ(valid_flags(1), 0);
  EXPECT_EQ(valid_flags(2), 1);
  EXPECT_EQ(valid_flags(kMaxYears), 0);
  const std::string out = general_output();
  EXPECT_EQ(out.substr(0, out.find('\n')),
            "           7       LONG           missing values found:2501 in2501 gaps");
  EXPECT_EQ(count_of(out, "\n             /"), 626);  // 625 full lines and one of a single gap
  EXPECT_NE(out.find("\n             /    1     1 /    3     3 /    5     5 /    7     7 /\n"),
            std::string::npos);
  EXPECT_NE(out.find("\n             / 5001  5001 /\n       ----"), std::string::npos);
}

TEST_F(Reader, GapScanOfACompleteSeriesPrintsNothing) {
  const std::vector<float> x = {0.5f, 0.0f, 2.0f};
  int n_missing = -1;
  Text<8> id("FULL");
  series::mia(runtime::Span1<const float>(x.data(), 3), id, 1, valid_flags, 3, n_missing, 1900, 0,
              kOutputUnit);
  EXPECT_EQ(n_missing, 0);
  EXPECT_EQ(valid_flags(2), 1);
  EXPECT_EQ(general_output(), "");
}

// A series of exactly 5001 values is read; one of 5002 ends the run with the length message.
TEST_F(Reader, SeriesLengthLimit) {
  read("cr", test_support::cru("LONG", 1, std::vector<int>(kMaxYears, 100)));
  EXPECT_EQ(tsi1.nser, 1);
  EXPECT_EQ(tsi1.series_table(1, col::ily), kMaxYears);
  EXPECT_FLOAT_EQ(tsi1.series_values(kMaxYears, 1), 1.0f);
  runtime::close_unit(kDataUnit);  // the general output stays open for the next read

  const runtime::StopRequest stop = expect_stop(
      [&] { read("mr", test_support::tucson_rings("LONG", 1, std::vector<int>(5002, 100))); });
  EXPECT_NE(stop.status, 0);
  EXPECT_NE(
      console().find(
          "\n *** series read in exceeds maximum allowable length: LONG       5002 >  5001 max "
          "***\n"),
      std::string::npos);
}

// 1501 series are read; a 1502nd ends the run with the series message.
TEST_F(Reader, SeriesCountLimit) {
  std::string text;
  for (int i = 1; i <= kMaxSeries; ++i)
    text += test_support::compact("S" + std::to_string(i), 1900 + i % 7, {100 + i % 5});
  read("cd", text);
  EXPECT_EQ(tsi1.nser, kMaxSeries);
  EXPECT_EQ(tsi1.series_ids(kMaxSeries).trimmed(), "S1501");
  EXPECT_EQ(tsi1.series_table(kMaxSeries + 1, col::ify), 1900);
  EXPECT_EQ(tsi1.series_table(kMaxSeries + 1, col::ily), 1906);
  runtime::close_unit(kDataUnit);  // the general output stays open for the next read

  const runtime::StopRequest stop =
      expect_stop([&] { read("cd", text + test_support::compact("ONEMORE", 1900, {100})); });
  EXPECT_NE(stop.status, 0);
  EXPECT_NE(console().find("\n *** number of series exceeds maximum allowed: 1501 max ***\n"),
            std::string::npos);
}

// The data set's span may reach 5001 years, and the last series then ends in row 5001 of the
// calendar layout; a span of 5002 years ends the run after the counts are written.
TEST_F(Reader, DataSetSpanLimit) {
  read("mr", test_support::tucson_rings("EARLY", 1000, {100, 110, 120}) +
                 test_support::tucson_rings("LATE", 5998, {200, 210, 220}));
  ASSERT_EQ(tsi1.nser, 2);
  series::align_calendar(tsi1.series_values, tsi1.nser, tsi1.series_table);
  EXPECT_FLOAT_EQ(tsi1.series_values(kMaxYears, 2), 2.2f);
  EXPECT_FLOAT_EQ(tsi1.series_values(kMaxYears - 2, 2), 2.0f);
  EXPECT_EQ(tsi1.series_values(kMaxYears - 3, 2), kMissing);
  runtime::close_unit(kDataUnit);  // the general output stays open for the next read

  const runtime::StopRequest stop = expect_stop([&] {
    read("mr", test_support::tucson_rings("EARLY", 999, {100, 110, 120}) +
                   test_support::tucson_rings("LATE", 5998, {200, 210, 220}));
  });
  EXPECT_NE(stop.status, 0);
  EXPECT_NE(console().find("\n *** total series length exceeds maximum allowable length:   5002 >"
                           "   5001 max ***\n"),
            std::string::npos);
  EXPECT_NE(general_output().find("number of series read in:    2"), std::string::npos);
}

// Years run from -9999999 to 99999999, what the eight-column year fields of the compact and
// self-describing layouts hold; a series running beyond that ends the run as it is read.
TEST_F(Reader, SeriesBeyondTheRangeOfYearsEndsTheRun) {
  read("cd", test_support::compact("EDGE", 99999997, {100, 110, 120}));
  EXPECT_EQ(tsi1.series_table(1, col::ily), 99999999);
  runtime::close_all_units();
  open_output(kOutputUnit, "general.txt");

  const runtime::StopRequest stop = expect_stop([&] {
    read("cd", test_support::compact("LATE1", 99999999, {100, 110, 120}));
  });
  EXPECT_NE(stop.status, 0);
  EXPECT_NE(console().find("\n *** series LATE1    runs from   99999999 to  100000001: years must"
                           " lie within -9999999 and 99999999 ***\n"),
            std::string::npos)
      << console();
}

// The data set's first and last year come from its series alone, wherever they lie: a data set
// wholly before -9999 (Tucson's six-column years) or wholly after 9999 (compact headers) keeps
// its own span, and after the calendar re-layout its first value stands in row 1.
TEST_F(Reader, DataSetsBeyondFourDigitYearsKeepTheirSpan) {
  struct Case {
    std::string code;
    std::string text;
    int first;
    int last;
  };
  const std::vector<Case> cases = {
      // a6,i6: "-" in column 7; -10500 and -10480 have place 0, ten values to a first line.
      {"mr",
       "DEEP1 -10500   100   110   120   130   999\n"
       "DEEP2 -10480   200   210   999\n",
       -10500, -10479},
      {"cd", test_support::compact("LATE1", 12001, {100, 110, 120}), 12001, 12003},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    toolkit::reset_blocks();
    open_output(kOutputUnit, "general.txt");
    read(c.code, c.text);
    EXPECT_EQ(tsi1.series_table(tsi1.nser + 1, col::ify), c.first);
    EXPECT_EQ(tsi1.series_table(tsi1.nser + 1, col::ily), c.last);
    series::align_calendar(tsi1.series_values, tsi1.nser, tsi1.series_table);
    EXPECT_FLOAT_EQ(tsi1.series_values(1, 1), 1.0f);
    EXPECT_NE(console().find(test_support::right(c.last - c.first + 1, 8) + " years\n"),
              std::string::npos);
    runtime::close_all_units();
  }
}

TEST_F(Reader, NoSeriesKeptEndsTheRun) {
  // Lines ended by a carriage return alone read as one title line, or as a header line with its
  // values on it: the message says why, in every layout, and only for such a file.
  const std::string lone = "its lines end with a carriage return alone";
  const std::string rings = test_support::tucson_rings("ONE", 1900, {100, 110, 120});
  const std::string not_text(
      "\x7f"
      "ELF\x02\x01\r\0\0\x03\r\x01\x02 abc\r\0\n",
      20);
  struct Case {
    std::string what;
    std::string code;
    std::string text;
    bool lone_carriage_returns;
    std::string first_words = " *** nc .le. 0 after reading tree-ring data\n";
  };
  const std::vector<Case> cases = {
      {"a title line alone", "mr", "only a title line\n", false},
      {"a title line ended by a carriage return and a line feed", "mr", "only a title\r\n", false},
      {"a title line ended by two carriage returns and a line feed", "mr", "only a title\r\r\n",
       false},
      {"a file that is not text, with carriage returns", "mr", not_text, false},
      {"ring widths with carriage returns alone", "mr", "Site\r" + rings, true},
      {"indices with carriage returns alone", "ir",
       "Site\r" + test_support::tucson_index("ONE", 1900, {1000, 1100, 1200}), true},
      {"a CRU series with carriage returns alone", "cr",
       test_support::cru("ONE", 1900, {100, 110, 120}), true,
       " *** error reading tree-ring data in uea cru data format: series ONE"},
      {"a compact series with carriage returns alone", "cd",
       test_support::compact("ONE", 1900, {100, 110, 120}), true,
       " *** error reading data in sbr cdf: "},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.what);
    if (c.lone_carriage_returns) std::replace(c.text.begin(), c.text.end(), '\n', '\r');
    toolkit::reset_blocks();
    open_output(kOutputUnit, "general.txt");
    const size_t before = console().size();
    const runtime::StopRequest stop = expect_stop([&] { read(c.code, c.text); });
    const std::string said = console().substr(before);
    EXPECT_NE(stop.status, 0);
    EXPECT_NE(said.find(c.first_words), std::string::npos) << said;
    EXPECT_EQ(said.find(lone) != std::string::npos, c.lone_carriage_returns) << said;
    runtime::close_all_units();
  }
}

// Batch mode keeps the k-th series of the file when icu of row k is 1, moving row k's settings
// (yfp to ics, not cpa) up to its store row.
TEST_F(Reader, BatchModeDropsSeriesNotFlaggedForUse) {
  toolkit::commands.batch_answer().assign("Y");
  for (int k = 1; k <= 3; ++k) {
    for (int c = col::yfp; c <= col::cpa; ++c) tsi1.series_table(k, c) = 10 * k + c;
    tsi1.series_table(k, col::icu) = k == 2 ? 0 : 1;
  }
  read("mr", test_support::tucson_rings("FIRST", 1900, {100, 100}) +
                 test_support::tucson_rings("SECOND", 1890, {300}) +
                 test_support::tucson_rings("THIRD", 1905, {200, 200, 200}));
  ASSERT_EQ(tsi1.nser, 2);
  EXPECT_EQ(tsi1.series_ids(2).trimmed(), "THIRD");
  EXPECT_EQ(tsi1.series_table(2, col::ify), 1905);
  EXPECT_EQ(tsi1.series_table(2, col::ily), 1907);
  for (int c = col::yfp; c <= col::ics; ++c) {
    if (c != col::icu) {
      EXPECT_EQ(tsi1.series_table(2, c), 30 + c) << "column " << c;
    }
  }
  EXPECT_EQ(tsi1.series_table(2, col::icu), 1);
  EXPECT_EQ(tsi1.series_table(2, col::cpa), 20 + col::cpa);
  EXPECT_EQ(tsi1.series_table(1, col::yfp), 10 + col::yfp);
  EXPECT_EQ(tsi1.series_table(3, col::ify), 1900);  // the dropped series is not in the span
  EXPECT_EQ(tsi1.series_table(3, col::ily), 1907);
  expect_column(2, 1, {200, 200, 200});
}

// A series without values in the index, CRU or compact layout is reported by identifier and
// skipped (a ring-width series without values is refused as a record out of place); it keeps its
// number in the file, so in batch mode the next series still takes row 3 of the detail file.
// A CRU or compact header whose values are none. (In the Tucson layouts a series without values is
// a slip, refused at its line.)
TEST_F(Reader, SeriesWithoutValuesAreReportedAndSkipped) {
  const std::vector<std::pair<std::string, std::string>> empty = {
      {"cr", "EMPTY 19501949\n"},
      {"cd", test_support::compact("EMPTY", 1950, {})},
  };
  for (const auto& [code, series] : empty) {
    SCOPED_TRACE(code);
    toolkit::reset_blocks();
    open_output(kOutputUnit, "general.txt");
    toolkit::commands.batch_answer().assign("y");
    for (int k = 1; k <= 3; ++k) {
      tsi1.series_table(k, col::icu) = 1;
      tsi1.series_table(k, col::yfp) = 100 * k;
    }
    read(code, test_support::series_in(code, "FIRST", 1951, {100, 110}) + series +
                   test_support::series_in(code, "LAST", 1952, {120, 130}));
    ASSERT_EQ(tsi1.nser, 2);
    EXPECT_EQ(tsi1.series_ids(2).trimmed(), "LAST");
    EXPECT_EQ(tsi1.series_table(2, col::yfp), 300);
    EXPECT_EQ(tsi1.series_table(3, col::ify), 1951);
    EXPECT_EQ(tsi1.series_table(3, col::ily), 1953);
    const std::string message = " *** series EMPTY    has no values and is skipped ***";
    EXPECT_NE(console().find(message), std::string::npos);
    EXPECT_NE(general_output().find(message), std::string::npos);
    runtime::close_all_units();
  }
}

// When the series read with the first kept one met no title (the series before it were dropped),
// the data set keeps the file's first title.
TEST_F(Reader, TitleOfADataSetWhoseFirstSeriesIsDropped) {
  toolkit::commands.batch_answer().assign("y");
  tsi1.series_table(1, col::icu) = 0;
  tsi1.series_table(2, col::icu) = 1;
  read("mr", "The site title\n" + test_support::tucson_rings("FIRST", 1900, {100}) +
                 test_support::tucson_rings("SECOND", 1900, {100}));
  ASSERT_EQ(tsi1.nser, 1);
  EXPECT_EQ(data_title.trimmed(), "The site title");
}

// The calendar re-layout moves each column down by its offset from the data set's first year,
// last value first (so a shift shorter than the series overwrites nothing unread), and blanks
// the rows above.
TEST_F(Reader, CalendarLayoutShiftsEachSeriesByItsOffset) {
  tsi1.nser = 3;
  const int spans[3][2] = {{1850, 1852}, {1851, 1856}, {1855, 1855}};
  for (int i = 1; i <= 3; ++i) {
    tsi1.series_table(i, col::ify) = spans[i - 1][0];
    tsi1.series_table(i, col::ily) = spans[i - 1][1];
    for (int r = 1; r <= spans[i - 1][1] - spans[i - 1][0] + 1; ++r) {
      tsi1.series_values(r, i) = static_cast<float>(100 * i + r);
    }
  }
  tsi1.series_table(4, col::ify) = 1850;
  tsi1.series_table(4, col::ily) = 1856;
  series::align_calendar(tsi1.series_values, tsi1.nser, tsi1.series_table);
  const float want[3][8] = {
      {101, 102, 103, kMissing, kMissing, kMissing, kMissing, kMissing},
      {kMissing, 201, 202, 203, 204, 205, 206, kMissing},
      {kMissing, kMissing, kMissing, kMissing, kMissing, 301, kMissing, kMissing}};
  for (int i = 1; i <= 3; ++i) {
    for (int r = 1; r <= 8; ++r) EXPECT_EQ(tsi1.series_values(r, i), want[i - 1][r - 1]) << i << r;
  }
}

TEST_F(Reader, CalendarLayoutRefusesASeriesOutsideTheDataSet) {
  tsi1.nser = 1;
  tsi1.series_table(1, col::ify) = 1800;
  tsi1.series_table(1, col::ily) = 1810;
  tsi1.series_table(2, col::ify) = 1805;
  const runtime::StopRequest stop = expect_stop(
      [&] { series::align_calendar(tsi1.series_values, tsi1.nser, tsi1.series_table); });
  EXPECT_NE(stop.status, 0);
  EXPECT_NE(console().find("does not fit the data set"), std::string::npos);
}

// ---- records that do not belong to the series being read ----

using test_support::block;
using test_support::lines_of;
using test_support::values_from;

// A malformed copy of a fixture: the edit of its lines (0-based) and the refusal it must meet.
struct Malformed {
  std::string what;
  std::function<void(std::vector<std::string>&)> edit;
  std::string message;
};

// Helpers of the edits.
auto repeat_line(size_t k) {
  return [k](std::vector<std::string>& lines) {
    lines.insert(lines.begin() + static_cast<long>(k) + 1, lines[k]);
  };
}
auto swap_lines(size_t k) {
  return [k](std::vector<std::string>& lines) { std::swap(lines[k], lines[k + 1]); };
}
auto set_column(size_t k, size_t column, std::string text) {
  return
      [k, column, text](std::vector<std::string>& lines) { lines[k].replace(column - 1, 1, text); };
}

class ForeignRecords : public Reader {
 protected:
  void start_afresh() {
    runtime::close_all_units();
    toolkit::reset_blocks();
    console_->clear_transcript();
    open_output(kOutputUnit, "general.txt");
  }
  // Reads each malformed copy of the fixture: the data set is refused with the message (naming
  // the file, the line and the series).
  void expect_refusals(const std::string& code, const std::string& fixture,
                       const std::vector<Malformed>& cases) {
    // The fixture itself reads without a word.
    start_afresh();
    ASSERT_FALSE(test_support::run_to_stop([&] { read(code, fixture); })) << console();
    EXPECT_EQ(tsi1.nser, 2);
    EXPECT_EQ(console().find("***"), std::string::npos) << console();
    for (const Malformed& c : cases) {
      SCOPED_TRACE(c.what);
      start_afresh();
      std::vector<std::string> lines = lines_of(fixture);
      c.edit(lines);
      std::string text;
      for (const std::string& line : lines) text += line + "\n";
      EXPECT_EQ(test_support::expect_refusal([&] { read(code, text); }), c.message);
    }
  }
};

// Two short series, SAA01A 1706-1722 and SAA01B 1708-1721. The table of records out of place that
// every reader of both programs refuses is tests/readers/test_records_out_of_place.cpp.
const std::vector<int> kSeriesA = values_from(101, 17);
const std::vector<int> kSeriesB = values_from(201, 14);

// A series of these layouts that ends at the end of the file without its stop marker or filler
// keeps its report: dropped, by name; the data set ends there.
TEST_F(ForeignRecords, ALastSeriesWithoutItsEndAtTheEndOfTheFileIsDroppedByName) {
  read("mr", "Test site\n" + test_support::tucson_rings("SAA01A", 1706, kSeriesA) +
                 "SAA01B  1708   201   202\n");
  EXPECT_EQ(tsi1.nser, 1);
  EXPECT_NE(console().find(" *** sbr trrw: series SAA01B   ends at the end of the file without its "
                           "stop marker: dropped ***"),
            std::string::npos)
      << console();
}

// A CRU value line holds the identifier in columns 1-6 and the year in 7-10 (fewer identifier
// columns only for years from -1000 down, which a four-column header year never reaches): an
// identifier with a minus sign in column 5 or 6 is part of the identifier, not the sign of a year.
TEST_F(ForeignRecords, CruIdentifiersWithAMinusSignReadByTheirFixedColumns) {
  const std::string cru = "Test site\n" + test_support::cru("SAA0-1", 1706, kSeriesA) +
                          test_support::cru("SAA01-", 1708, kSeriesB);
  ASSERT_EQ(lines_of(cru)[2].substr(0, 10), "SAA0-11700");
  read("cr", cru);
  ASSERT_EQ(tsi1.nser, 2) << console();
  EXPECT_EQ(console().find("***"), std::string::npos) << console();
  EXPECT_EQ(tsi1.series_ids(1).trimmed(), "SAA0-1");
  EXPECT_EQ(tsi1.series_ids(2).trimmed(), "SAA01-");
  expect_column(1, 1, kSeriesA);
  expect_column(2, 1, kSeriesB);

  const std::string at = " *** data.txt, line ";
  expect_refusals("cr", cru,
                  {{"two decade lines swapped", swap_lines(3),
                    at + "4: series SAA0-1: expected SAA0-1 1710, found SAA0-1 1720 ***"},
                   {"a value line of another series", set_column(7, 6, "C"),
                    at + "8: series SAA01-: expected SAA01- 1710, found SAA01C 1710 ***"},
                   {"a decade line given twice", repeat_line(7),
                    at + "9: series SAA01-: expected SAA01- 1720, found SAA01- 1710 ***"}});
}

// A block whose header line does not read (a tab in it) is taken by the layout as comment lines
// of the next block, so its series is skipped: the block is named on the console and in the
// general output file.
TEST_F(ForeignRecords, ABlockSkippedForWantOfAHeaderIsNamed) {
  std::vector<std::string> lines =
      lines_of(block("SAA01A", 1706, kSeriesA) + block("SAA01B", 1708, kSeriesB) +
               block("SAA01C", 1710, kSeriesB));
  lines[7][2] = '\t';
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  read("mr", text);
  ASSERT_EQ(tsi1.nser, 2);
  EXPECT_EQ(tsi1.series_ids(2).trimmed(), "SAA01C");
  const std::string message =
      " *** data.txt, line 7: series SAA01B: expected its block's header line (count, first year, "
      "format), found the next block at line 12: block skipped ***\n";
  EXPECT_NE(console().find(message), std::string::npos) << console();
  EXPECT_NE(general_output().find(message), std::string::npos);
}

// Between a block's first line and its header the layout takes every line as a comment, one with
// "#" in column 80 too. Only lines that hold series' values there (the block's own, or the decade
// lines of a series) mean that a block's series is not read: then the block and every such decade
// series are named; a comment line marked like a block's first line reads without a word.
TEST_F(ForeignRecords, SeriesInsideABlockWithoutAHeaderAreNamedAndOnlyThey) {
  const auto text_of = [](const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  };
  std::string marked_comment = "SAA01A  a comment line, also marked";
  marked_comment.resize(79, ' ');
  marked_comment += "#";
  std::vector<std::string> commented = lines_of(
      "Test site\n" + block("SAA01A", 1706, kSeriesA) +
      test_support::tucson_rings("SAA01D", 1706, kSeriesA) + block("SAA01B", 1708, kSeriesB));
  commented.insert(commented.begin() + 2, marked_comment);

  // SAA01A's header (line 3) holds a tab; SAA01D's decade lines (lines 8-10) follow its values.
  std::vector<std::string> spoiled = lines_of("Test site\n" + block("SAA01A", 1706, kSeriesA) +
                                              test_support::tucson_rings("SAA01D", 1706, kSeriesA) +
                                              block("SAA01B", 1708, kSeriesB));
  spoiled[2][2] = '\t';
  // The same, SAA01B first, and SAA01D's decade lines running to the end of the file.
  std::vector<std::string> spoiled_last =
      lines_of("Test site\n" + block("SAA01B", 1708, kSeriesB) + block("SAA01A", 1706, kSeriesA) +
               test_support::tucson_rings("SAA01D", 1706, kSeriesA));
  spoiled_last[7][2] = '\t';

  const std::string at = " *** data.txt, line ";
  struct Case {
    std::string what;
    std::string text;
    std::vector<std::string> ids;  // the series read
    std::vector<std::string> messages;
  };
  const std::vector<Case> cases = {
      {"a comment line marked like a block's first line",
       text_of(commented),
       {"SAA01A", "SAA01D", "SAA01B"},
       {}},
      {"decade lines after a block whose header does not read",
       text_of(spoiled),
       {"SAA01B"},
       {at + "2: series SAA01A: expected its block's header line (count, first year, format), "
             "found the next block at line 11: block skipped ***",
        at + "8: series SAA01D: expected decade lines outside a block, found them inside the "
             "block at line 2, which has no header line: series skipped ***"}},
      {"decade lines to the end of the file after a block whose header does not read",
       text_of(spoiled_last),
       {"SAA01B"},
       {" *** sbr trrw: series SAA01A   has no header line before the end of the file: "
        "dropped ***",
        at + "13: series SAA01D: expected decade lines outside a block, found them inside the "
             "block at line 7, which has no header line: series skipped ***"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start_afresh();
    ASSERT_FALSE(test_support::run_to_stop([&] { read("mr", c.text); })) << console();
    ASSERT_EQ(tsi1.nser, static_cast<int>(c.ids.size())) << console();
    for (size_t k = 0; k < c.ids.size(); ++k) {
      EXPECT_EQ(tsi1.series_ids(static_cast<int>(k) + 1).trimmed(), c.ids[k]);
    }
    const std::string general = general_output();
    if (c.messages.empty()) {
      EXPECT_EQ(console().find("***"), std::string::npos) << console();
      EXPECT_EQ(general.find("***"), std::string::npos) << general;
    }
    for (const std::string& message : c.messages) {
      EXPECT_NE(console().find(message + "\n"), std::string::npos) << console();
      EXPECT_NE(general.find(message + "\n"), std::string::npos) << general;
    }
  }
}

// Under BZ the user has chosen that blanks in a field read as zeros: a blank field is a zero then,
// in a block and in a compact series alike (both formats fit in eight columns, here one value to
// a line); a field past the end of a short line is not in the line and still is a missing value,
// and without BZ a blank field is refused.
TEST_F(ForeignRecords, UnderBlanksAsZerosABlankFieldIsAZero) {
  // Five values, 1950-1954: 101, a blank field (the line as given), "  1 2 " (1020 under BZ), 104
  // and 105.
  const auto values = [](const std::string& blank_line) {
    return "   101\n" + blank_line + "\n  1 2 \n   104\n   105\n";
  };
  std::string first = "SAA01A   blanks are zeros";
  first.resize(79, ' ');
  const std::string block_head = "Test site\n" + first + "#\nn        5      1950  ";
  // The compact header: count, first year, identifier, exponent -2 and the format.
  std::string compact_head = "       5=n    1950=i SAA01A";
  compact_head.resize(68, ' ');
  compact_head += " -2";
  struct Case {
    std::string what;
    std::string code;
    std::string text;
    std::string refusal;  // empty: read, with 10.20 mm for 1952
  };
  const std::string at = " *** data.txt, line ";
  const std::vector<Case> cases = {
      {"a block under BZ", "mr", block_head + "(bzf6.0)\n" + values("      "), ""},
      {"a compact series under BZ", "cd", compact_head + "(bzf6.0)~\n" + values("      "), ""},
      {"a block without BZ", "mr", block_head + "(f6.0)\n" + values("      "),
       at + "5: series SAA01A: expected a value for 1951, found a blank line ***"},
      {"a compact series without BZ", "cd", compact_head + "(f6.0)  ~\n" + values("      "),
       at + "3: series SAA01A: expected a value for 1951, found a blank line ***"},
      {"a block under BZ with an empty line", "mr", block_head + "(bzf6.0)\n" + values(""),
       at + "5: series SAA01A: expected a value for 1951, found a blank line ***"},
      {"a compact series under BZ with an empty line", "cd",
       compact_head + "(bzf6.0)~\n" + values(""),
       at + "3: series SAA01A: expected a value for 1951, found a blank line ***"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start_afresh();
    if (c.refusal.empty()) {
      ASSERT_FALSE(test_support::run_to_stop([&] { read(c.code, c.text); })) << console();
      ASSERT_EQ(tsi1.nser, 1);
      EXPECT_EQ(console().find("***"), std::string::npos) << console();
      EXPECT_EQ(tsi1.series_table(1, col::ify), 1950);
      EXPECT_FLOAT_EQ(tsi1.series_values(3, 1), c.code == "cd" ? 10.20f : 1020.0f);
      EXPECT_FLOAT_EQ(tsi1.series_values(4, 1), c.code == "cd" ? 1.04f : 104.0f);
    } else {
      EXPECT_EQ(test_support::expect_refusal([&] { read(c.code, c.text); }), c.refusal);
    }
  }
}

}  // namespace
