#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/array.hpp"
#include "runtime/text.hpp"
#include "sigfree/time_span.hpp"
#include "tests/support/curves.hpp"

namespace {

using curves_test::ConsoleCapture;
using runtime::Text;
using runtime::Vec1;

struct Series {
  const char* id;
  int first, length;
};

std::string report(const std::vector<Series>& set) {
  const int n = static_cast<int>(set.size());
  Vec1<int> first(n), length(n);
  Vec1<Text<8>> ids(n);
  for (int i = 1; i <= n; ++i) {
    first(i) = set[i - 1].first, length(i) = set[i - 1].length, ids(i) = set[i - 1].id;
  }
  ConsoleCapture console;
  sigfree::comint(3001, first, ids, length, n);
  return console.output();
}

// The report's layout, built by hand: each line from column 20 (19 blanks), numbers right-aligned
// in their fields, framed by 42 asterisks from column 21.
std::string expected(const std::string& span_from, const std::string& span_to,
                     const std::string& span, const std::string& n, const std::string& from,
                     const std::string& to, const std::string& years, const std::string& series,
                     const std::string& rings, const std::string& longest,
                     const std::string& shortest) {
  const std::string pad(19, ' ');
  const std::string stars = std::string(20, ' ') + std::string(42, '*') + "\n";
  return "\n" + stars + pad + " **  Time span of chronology: " + span_from + " to" + span_to +
         "\n" + pad + " **  length =               : " + span + "\n" + pad +
         " **  Number of series in chronology: " + n + "\n" + pad +
         " **  Optimum common interval: " + from + " to" + to + "\n" + pad +
         " **  Number of years included: " + years + "\n" + pad +
         " **  Number of Series included:     " + series + "\n" + pad +
         " **  Number of rings:               " + rings + "\n" + pad +
         " **  Length of longest Series: " + longest + "\n" + pad +
         " **  Length of shortest Series: " + shortest + "\n" + stars;
}

TEST(TimeSpan, TwoOverlappingSeries) {
  // 1800-1900 and 1850-1950: candidates 1850-1950 (101 x 1), 1800-1950 (none), 1850-1900
  // (51 x 2 = 102) and 1800-1900 (101 x 1); 1850-1900 wins.
  EXPECT_EQ(report({{"AAA01", 1800, 101}, {"BBB01", 1850, 101}}),
            expected(" 1800", " 1950", "          151", "     2", " 1850", " 1900", "          51",
                     "      2", "    102", "         101", "        101"));
}

TEST(TimeSpan, SingleSeriesIsItsOwnInterval) {
  EXPECT_EQ(report({{"ONLY", 1901, 57}}),
            expected(" 1901", " 1957", "           57", "     1", " 1901", " 1957", "          57",
                     "      1", "     57", "          57", "         57"));
}

TEST(TimeSpan, TiesKeepTheIntervalFoundFirst) {
  // 1900-1909 (10 rings), 1950-1959 (10): two one-series intervals of 10 rings. The search
  // starts from the latest end year, so 1950-1959 wins. Lengths come as passed.
  EXPECT_EQ(report({{"EARLY", 1900, 10}, {"LATE", 1950, 10}}),
            expected(" 1900", " 1959", "           60", "     2", " 1950", " 1959", "          10",
                     "      1", "     10", "          10", "         10"));
  // Same end year 1959, starts 1950 (2 series x 10 = 20) and 1940 (1 x 20 = 20): the sorted
  // records put the earlier first year first, so 1940-1959 is found first and kept.
  EXPECT_EQ(report({{"A", 1950, 10}, {"B", 1940, 20}}),
            expected(" 1940", " 1959", "           20", "     2", " 1940", " 1959", "          20",
                     "      1", "     20", "          20", "         10"));
}

TEST(TimeSpan, ManySeriesFindTheBestProduct) {
  // Three series: 1700-1999, 1800-1999, 1850-1949. Candidates with end 1999: from 1700 (300 x 1),
  // 1800 (200 x 2 = 400), 1850 (150 x 2 = 300); with end 1949: from 1850 (100 x 3 = 300), ...
  // 1800-1999 wins with 400 rings.
  const std::string out = report({{"S1", 1700, 300}, {"S2", 1800, 200}, {"S3", 1850, 100}});
  EXPECT_NE(out.find(" **  Optimum common interval:  1800 to 1999\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" **  Number of rings:                   400\n"), std::string::npos) << out;
}

TEST(TimeSpan, YearThatDoesNotFitStopsTheReport) {
  // A last year beyond five positions prints asterisks into its record, which cannot be read
  // back.
  const std::string out = report({{"FINE", 1900, 50}, {"HUGE", 99990, 20}});
  EXPECT_NE(out.find(" error reading sqc)\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("Optimum"), std::string::npos);
}

TEST(TimeSpan, SmallestAndLargest) {
  Vec1<int> v(5);
  const int values[] = {4, -2, 9, 9, 0};
  for (int i = 1; i <= 5; ++i) v(i) = values[i - 1];
  EXPECT_EQ(sigfree::minimum(v, 5), -2);
  EXPECT_EQ(sigfree::maximum(v, 5), 9);
  EXPECT_EQ(sigfree::minimum(v, 1), 4);
  EXPECT_EQ(sigfree::maximum(v, 0), 4);
}

}  // namespace
