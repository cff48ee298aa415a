// The censoring rules: which series stay, in which order, what is cleared behind them, the new
// totals and the report lines.
#include <string>
#include <vector>

#include "driver_test_support.hpp"
#include "fellstrand/censoring.hpp"

namespace {

using fellstrand_driver_test::DriverTest;
using fellstrand_driver_test::SeriesSpec;
using sigfree::kMissing;
using sigfree::MAXNUM;
using sigfree::mxy;

// Fixture for the censoring routines. Each works in place on the run's values, series count, table
// and identifiers, and prints its report to the console.
class Censoring : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    reset();
  }
  // Five series: lengths 31, 51, 21, 61, 41; first years 1850..1910.
  void reset() {
    // Clearing the transcript lets a test that calls reset again compare the console against one
    // routine's report alone.
    console_->clear_transcript();
    load(run_, {years_series("A", 1860, 1890), years_series("B", 1850, 1900),
                years_series("C", 1900, 1920), years_series("D", 1880, 1940),
                years_series("E", 1910, 1950)});
  }
  // Identifiers of the kept series in slot order, with trailing blanks cut.
  std::vector<std::string> ids() {
    std::vector<std::string> out;
    for (int i = 1; i <= run_.nser; ++i) out.push_back(run_.series_ids(i).trimmed());
    return out;
  }
  // Every kept series still holds, from row 1, the values of its own years.
  void expect_values_follow_years() {
    // years_series stores year - 1000, so row r of series i must hold first year + r - 1 - 1000. A
    // series cut at its front must therefore have its values moved up to row 1.
    for (int i = 1; i <= run_.nser; ++i) {
      const int n = run_.series_table(i, 3);
      EXPECT_EQ(n, run_.series_table(i, 2) - run_.series_table(i, 1) + 1);
      for (int r = 1; r <= n; ++r) {
        ASSERT_EQ(run_.series_values(r, i),
                  static_cast<float>(run_.series_table(i, 1) + r - 1000 - 1))
            << "series " << i << " row " << r;
      }
    }
  }
  // Rows 1-101 cover the full 1850-1950 span of the loaded set, so no value of a removed series
  // can be left behind.
  void expect_cleared(int from, int to) {
    for (int j = from; j <= to; ++j) {
      EXPECT_EQ(run_.series_ids(j).trimmed(), "") << j;
      for (int r = 1; r <= 101; ++r) ASSERT_EQ(run_.series_values(r, j), kMissing) << j << " " << r;
    }
  }
  fellstrand::RunStorage run_;
};

// Expected sets: length 41 keeps B (51), D (61) and E (exactly 41). Before 1860 keeps the series
// starting in or before 1860, A (1860) and B (1850). After 1900 keeps the series starting in or
// after 1900, C (1900) and E (1910). Each totals row holds the span of the kept series.
TEST_F(Censoring, EachRuleKeepsItsSeriesInOrderAndClearsTheRest) {
  struct Case {
    const char* rule;
    int value;
    std::vector<std::string> kept;
    int first, last;
  };
  const std::vector<Case> cases = {
      {"length", 41, {"B", "D", "E"}, 1850, 1950},
      {"before", 1860, {"A", "B"}, 1850, 1900},
      {"after", 1900, {"C", "E"}, 1900, 1950},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    reset();
    // Copied into a non-const int because cenbyify and cenayify take the year by reference and may
    // set it to 0.
    int year = c.value;
    const std::string rule = c.rule;
    if (rule == "length") {
      fellstrand::cenbyseg(c.value, run_.series_values, run_.nser, run_.series_table,
                           run_.series_ids, mxy, MAXNUM);
    } else if (rule == "before") {
      fellstrand::cenbyify(year, run_.series_values, run_.nser, run_.series_table, run_.series_ids,
                           mxy, MAXNUM);
    } else {
      fellstrand::cenayify(year, run_.series_values, run_.nser, run_.series_table, run_.series_ids,
                           mxy, MAXNUM);
    }
    EXPECT_EQ(ids(), c.kept);
    expect_values_follow_years();
    // The slots behind the kept series, up to the five loaded, must be emptied.
    expect_cleared(run_.nser + 1, 5);
    const int k = run_.nser;
    // Row nser+1 of the table is the totals row: first year, last year and years spanned.
    EXPECT_EQ(run_.series_table(k + 1, 1), c.first);
    EXPECT_EQ(run_.series_table(k + 1, 2), c.last);
    EXPECT_EQ(run_.series_table(k + 1, 3), c.last - c.first + 1);
  }
}

// After 1900 keeps C and E, so NS is 2 and the span becomes 1900-1950.
TEST_F(Censoring, ReportLinesAndTheShortenedSpan) {
  int year = 1900;
  fellstrand::cenayify(year, run_.series_values, run_.nser, run_.series_table, run_.series_ids, mxy,
                       MAXNUM);
  // List-directed line: new last year, new first year, new span. The old span 1850-1950 is 101
  // years, the new one 1900-1950 is 51: shortened by 50.
  const std::string expected =
      "        1950        1900          51\n"
      "\n"
      " Total chronology length shortened:     50  years\n"
      "\n"
      "                                 NS   IFY   ILY   NYR\n"
      " Min starting year series:        2  1900  1950    51  Years total time span\n";
  EXPECT_EQ(console(), expected);
}

// Length 1 is met by every series. Every first year is at or before 1910 (E starts exactly in
// 1910), so both rules keep all five.
TEST_F(Censoring, ARuleEverySeriesMeetsChangesNothingAndPrintsNoShortenedLine) {
  fellstrand::cenbyseg(1, run_.series_values, run_.nser, run_.series_table, run_.series_ids, mxy,
                       MAXNUM);
  int year = 1910;
  fellstrand::cenbyify(year, run_.series_values, run_.nser, run_.series_table, run_.series_ids, mxy,
                       MAXNUM);
  EXPECT_EQ(year, 1910);  // a series starting in the year entered stays
  EXPECT_EQ(ids(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  expect_values_follow_years();
  // With all five kept, the totals row stays in slot 6 with the full 1850-1950 span.
  EXPECT_EQ(run_.series_table(6, 1), 1850);
  EXPECT_EQ(run_.series_table(6, 2), 1950);
  EXPECT_EQ(console().find("shortened"), std::string::npos);
}

// No series starts in or before 1849, and none starts in or after 1911 (the latest is E in 1910).
// Each routine then sets the year to 0, prints nothing and keeps all five series.
TEST_F(Censoring, NoQualifyingSeriesSetsTheYearToZeroAndLeavesTheSet) {
  int year = 1849;
  fellstrand::cenbyify(year, run_.series_values, run_.nser, run_.series_table, run_.series_ids, mxy,
                       MAXNUM);
  EXPECT_EQ(year, 0);
  year = 1911;
  fellstrand::cenayify(year, run_.series_values, run_.nser, run_.series_table, run_.series_ids, mxy,
                       MAXNUM);
  EXPECT_EQ(year, 0);
  EXPECT_EQ(run_.nser, 5);
  expect_values_follow_years();
  EXPECT_EQ(console(), "");
}

// Only series covering all of 1880-1890 stay: A (1860-1890), B (1850-1900) and D (1880-1940). C
// and E start too late. The span drops from 101 to 11 years, so it is shortened by 90.
TEST_F(Censoring, CommonPeriodCutsTheCoveringSeriesToIt) {
  fellstrand::cenbycom(1880, 1890, run_.series_values, run_.nser, run_.series_table,
                       run_.series_ids, mxy, MAXNUM);
  EXPECT_EQ(ids(), (std::vector<std::string>{"A", "B", "D"}));
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(run_.series_table(i, 1), 1880);
    EXPECT_EQ(run_.series_table(i, 2), 1890);
    EXPECT_EQ(run_.series_table(i, 3), 11);
  }
  expect_values_follow_years();
  // Rows after the period, down to the end of the uncut series (D had 61 rings), are missing.
  for (int r = 12; r <= 61; ++r) EXPECT_EQ(run_.series_values(r, 3), kMissing) << r;
  expect_cleared(4, 5);
  // With three series kept, slot 4 is the totals row, holding the common period.
  EXPECT_EQ(run_.series_table(4, 1), 1880);
  EXPECT_EQ(run_.series_table(4, 3), 11);
  EXPECT_NE(console().find(" Total chronology length shortened:     90  years"), std::string::npos);
  EXPECT_NE(console().find(" Max starting year series:        3  1880  1890    11"),
            std::string::npos);
}

// Unlike the rules tested above, cenbycom prints the shortened line even when the span does not
// change.
TEST_F(Censoring, CommonPeriodOverTheWholeSpanStillPrintsTheShortenedLine) {
  load(run_, {years_series("A", 1900, 1950), years_series("B", 1900, 1950)});
  fellstrand::cenbycom(1900, 1950, run_.series_values, run_.nser, run_.series_table,
                       run_.series_ids, mxy, MAXNUM);
  EXPECT_EQ(run_.nser, 2);
  expect_values_follow_years();
  EXPECT_NE(console().find(" Total chronology length shortened:      0  years"), std::string::npos);
}

}  // namespace
