/*
 * Tests standardize::sstat through the Sstat fixture. Each test fills the shared store with
 * load_store, then calls run_sstat with a printout level. run_sstat writes the report to out.txt
 * on unit kOut, fills the stats matrix, and returns the file's lines. The tests check headings and
 * fields by exact text and column, and read stats by row and column. With one series, row 1 holds
 * that series; with several, rows 1 to 8 follow the summary labels' order, and later rows hold the
 * largest values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/io.hpp"
#include "standardize/series_stats.hpp"
#include "support.hpp"

namespace {

using standardize_test::count_lines;
using standardize_test::count_of;
using standardize_test::SeriesData;

// The unit number that run_sstat both opens and closes, so every test writes to the same file.
constexpr int kOut = 11;
const std::string kTableHeading =
    " series   ident   frst   last   year    mean   stdev   skew   kurt   sens   ac(1)";
const std::string kSummaryBanner =
    " |---------------- summary of single tree-ring series statistics ---------------|";
const std::string kBanner =
    " |-------------------- statistics of single tree-ring series -------------------|";

// n values around `level`, alternating +-0.1 with a slow swing, so each series has spread.
std::vector<float> values(int n, float level) {
  std::vector<float> v;
  for (int k = 0; k < n; ++k) {
    // For example, values(4, 1.0f) gives 1.1, 0.91, 1.12 and 0.93: the alternation gives each
    // series a spread, and the k % 7 term keeps values from repeating exactly.
    v.push_back(level + (k % 2 == 0 ? 0.1f : -0.1f) + 0.01f * static_cast<float>(k % 7));
  }
  return v;
}

class Sstat : public standardize_test::StoreTest {
 protected:
  // Rebuilt zeroed for each test. It is read as stats(row, column) counting from 1, with
  // kMaxSeries rows and 12 columns.
  runtime::Mat<float> stats{toolkit::kMaxSeries, 12, 0.0f};

  std::vector<std::string> run_sstat(int printout) {
    open_output(kOut, "out.txt");
    toolkit::Tsi1& s = toolkit::tsi1;
    standardize::sstat(
        s.series_values, stats, s.series_table,
        runtime::Span1<runtime::Text<8>>(s.series_id_store.data(), toolkit::kMaxSeries), s.nser,
        toolkit::kMaxYears, toolkit::kMaxSeries, kOut, printout);
    // The unit is closed before the file is read back, so the next test can open the same unit
    // again.
    runtime::close_unit(kOut);
    return lines_of_file("out.txt");
  }
};

TEST_F(Sstat, SummaryOfThreeLengthsDescribesTheSeriesLengths) {
  // Lengths 100, 150 and 201: mean 150.33 (+0.5, truncated: 150), standard deviation 50.50,
  // median 150, hinges 125 and 175.5 (means of the first two and the last two sorted values),
  // interquartile range 50.5, minimum 100, maximum 201 (hand computation).
  load_store({{"A", 1800, values(100, 1.0f)},
              {"B", 1750, values(150, 1.0f)},
              {"C", 1700, values(201, 1.0f)}});
  const std::vector<std::string> lines = run_sstat(1);
  // Printout level 1 gives the summary alone: no per-series banner and no table heading.
  EXPECT_EQ(count_lines(lines, kBanner), 0);
  EXPECT_EQ(count_lines(lines, kTableHeading), 0);
  ASSERT_EQ(count_lines(lines, kSummaryBanner), 1);
  const char* labels[] = {"arithmetic mean",
                          "standard deviation",
                          "median (50th quantile)",
                          "interquartile range",
                          "minimum value",
                          "lower hinge (25th quantile)",
                          "upper hinge (75th quantile)",
                          "maximum value"};
  // Printed years are truncated: 150.33 gives 150, 50.50 gives 50, 125.0 gives 125 and 175.5 gives
  // 175.
  const int years[] = {150, 50, 150, 50, 100, 125, 175, 201};
  size_t at = 0;
  while (at < lines.size() && lines[at] != kSummaryBanner) ++at;
  ASSERT_LT(at + 10, lines.size());
  EXPECT_EQ(lines[at + 1], "");
  // The summary heading from column 33.
  EXPECT_EQ(lines[at + 2].find_first_not_of(' '), 32u);
  EXPECT_EQ(lines[at + 2].substr(32), "year    mean   stdev   skew   kurt   sens   ac(1)");
  for (int r = 0; r < 8; ++r) {
    const std::string& line = lines[at + 3 + static_cast<size_t>(r)];
    const size_t label_end = 1 + std::strlen(labels[r]);
    EXPECT_EQ(line[0], ' ');
    EXPECT_EQ(line.substr(1, label_end - 1), labels[r]);
    EXPECT_EQ(line.substr(label_end, 32 - label_end), std::string(32 - label_end, ' '));
    EXPECT_EQ(std::stoi(line.substr(32, 4)), years[r]) << labels[r];
    // The fields sum to 81 columns: a 32-column label, a year of 4, then 2 fields of 8, 3 of 7 and
    // a last one of 8.
    EXPECT_EQ(line.size(), 32u + 4 + 2 * 8 + 3 * 7 + 8);
  }
  // Single-precision moments of lengths near 150.
  EXPECT_NEAR(stats(2, 1), 50.50083, 1e-4);
  EXPECT_FLOAT_EQ(stats(4, 1), 50.5f);
}

TEST_F(Sstat, TableHeadingBeforeSeriesOneAndEveryTwentieth) {
  std::vector<SeriesData> data;
  for (int i = 1; i <= 45; ++i) data.push_back({"S" + std::to_string(i), 1900, values(30, 1.0f)});
  load_store(data);
  const std::vector<std::string> lines = run_sstat(2);
  EXPECT_EQ(count_lines(lines, kBanner), 1);
  // With 45 series at printout 2, three headings come before series 1, 20 and 40.
  EXPECT_EQ(count_lines(lines, kTableHeading), 3);
  // The headings stand right before series 1, 20 and 40.
  for (size_t k = 0; k + 1 < lines.size(); ++k) {
    if (lines[k] != kTableHeading) continue;
    const int series_no = std::stoi(lines[k + 1].substr(1, 5));
    EXPECT_TRUE(series_no == 1 || series_no == 20 || series_no == 40) << series_no;
  }
  EXPECT_EQ(count_lines(lines, kSummaryBanner), 1);
}

TEST_F(Sstat, OneSeriesHasItsTableLineAndNoSummary) {
  load_store({{"AB01", 1900, {1.0f, 2.0f, 3.0f, 4.0f}}});
  const std::vector<std::string> lines = run_sstat(2);
  EXPECT_EQ(count_lines(lines, kSummaryBanner), 0);
  // Mean 2.5, standard deviation sqrt(5/3) = 1.291, skewness 0, mean sensitivity
  // (1/1.5 + 1/2.5 + 1/3.5)/3 = 0.451 (hand computation).
  ASSERT_EQ(count_lines(lines, kTableHeading), 1);
  bool found = false;
  for (const std::string& line : lines) {
    // rfind at position 0 tests whether the line starts with series 1's number and identifier.
    if (line.rfind("     1  AB01", 0) != 0) continue;
    found = true;
    // Four values from 1900 give the last year 1903.
    EXPECT_EQ(line.substr(0, 52), "     1  AB01      1900   1903      4   2.500   1.291");
    EXPECT_EQ(line.substr(52, 7), "  0.000");
    EXPECT_EQ(line.substr(66, 7), "  0.451");
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(stats(1, 1), 4.0f);
  EXPECT_EQ(stats(1, 2), 2.5f);
  EXPECT_NEAR(stats(1, 3), std::sqrt(5.0 / 3.0), 1e-6);  // single-precision rounding
}

TEST_F(Sstat, RowsAfterTheSummaryHoldTheLargestValuesInOrder) {
  // Series i has 10 + i values around the level i, in shuffled order of levels.
  std::vector<SeriesData> data;
  const int order[] = {7, 2, 12, 5, 9, 1, 11, 4, 10, 3, 8, 6};
  for (int level : order) {
    data.push_back(
        {"S" + std::to_string(level), 1900, values(10 + level, static_cast<float>(level))});
  }
  load_store(data);
  run_sstat(1);
  // Twelve series with lengths 11 to 22 come in shuffled order. Rows 9 to 12 must hold the four
  // largest lengths, 19 to 22, in ascending order, with means near their levels 9 to 12.
  for (int r = 9; r <= 12; ++r) {
    EXPECT_EQ(stats(r, 1), static_cast<float>(10 + r)) << r;
    EXPECT_NEAR(stats(r, 2), static_cast<float>(r), 0.1f) << r;  // the level, within its wiggle
  }
  for (int c = 1; c <= 7; ++c) {
    // Each of columns 1 to 7 must be non-decreasing down rows 9 to 12.
    for (int r = 10; r <= 12; ++r) EXPECT_LE(stats(r - 1, c), stats(r, c)) << c << " " << r;
  }
  // The shortest series is level 1 (10 + 1 values) and the longest is level 12 (22 values).
  EXPECT_EQ(stats(5, 1), 11.0f);  // minimum length
  EXPECT_EQ(stats(8, 1), 22.0f);  // maximum length
  EXPECT_EQ(count_of(contents("out.txt"), "arithmetic mean"), 1);
}

}  // namespace
