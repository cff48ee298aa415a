// The yearly means, depths, segment lengths, ring ages, spreads and errors of the mean chronology
// builder under each estimator, years without series, raised negative means, the kinds' year rows
// and the variance stabilisation's conditions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support.hpp"
#include "toolkit/blocks.hpp"

namespace chronology_test {
namespace {

using toolkit::icom;

// Single-precision results of order 1 computed in a different order than the builder's.
constexpr float kTol = 2e-5f;

// Ten series over 1901-1960 with staggered ends (from one to seven series a year), a two-year gap
// with no series at all (1921-1922), a missing value inside one series and a far outlier in 1940.
std::vector<Series> staggered_series() {
  std::vector<Series> all;
  for (int j = 1; j <= 10; ++j) {
    const int first = j <= 3 ? 1901 : 1923 + (j - 4);
    const int last = j <= 3 ? 1920 - (j - 1) : 1960 - (j - 4) * 2;
    Series s{first, {}};
    for (int year = first; year <= last; ++year) {
      float v = 1.0f + 0.3f * std::sin(1.7f * static_cast<float>(j) + 0.9f * (year - 1900));
      if (year == 1940 && j == 5) v = 9.0f;
      s.values.push_back(v);
    }
    all.push_back(s);
  }
  all[5].values[4] = kMissing;  // series 6, its fifth year
  return all;
}

// The values of a year in store order, read straight from the series table.
std::vector<float> values_of_year(const std::vector<Series>& all, int year) {
  std::vector<float> v;
  for (const Series& s : all) {
    int t = year - s.first_year;
    if (t >= 0 && t < static_cast<int>(s.values.size()) &&
        s.values[static_cast<size_t>(t)] != kMissing)
      v.push_back(s.values[static_cast<size_t>(t)]);
  }
  return v;
}

struct Expected {
  float mean, spread, error;
};

// The arithmetic mean and standard deviation in single precision.
Expected arithmetic(const std::vector<float>& v) {
  float sum = 0;
  for (float x : v) sum += x;
  const float n = static_cast<float>(v.size());
  const float mean = sum / n;
  if (v.size() == 1) return {mean, 0, 0};
  float ss = 0;
  for (float x : v) ss += (x - mean) * (x - mean);
  const float sd = std::sqrt(ss / (n - 1));
  return {mean, sd, sd / std::sqrt(n)};
}

// Percentile k of the sorted values: the median of the halves for 50, else the mean of the order
// statistics around k n / 100 (kept inside the sample).
float percentile(std::vector<float> v, int k) {
  std::sort(v.begin(), v.end());
  const int n = static_cast<int>(v.size());
  if (k == 50) return (v[static_cast<size_t>((n - 1) / 2)] + v[static_cast<size_t>(n / 2)]) / 2;
  const float g = static_cast<float>(k) * static_cast<float>(n) / 100.0f;
  int i1 = std::clamp(static_cast<int>(g), 1, n);
  int i2 = std::clamp(static_cast<int>(g + 0.5f), 1, n);
  return (v[static_cast<size_t>(i1 - 1)] + v[static_cast<size_t>(i2 - 1)]) / 2;
}

// Tukey's biweight by the independent evaluation of the fixture.
Expected biweight(const std::vector<float>& v) {
  const BiweightReference b = biweight_reference(v);
  return {static_cast<float>(b.location), static_cast<float>(b.scale),
          static_cast<float>(b.scale / std::sqrt(static_cast<double>(v.size())))};
}

class MeanChronology : public ChronologyRun {};

TEST_F(MeanChronology, EveryEstimatorMatchesAnIndependentComputationYearByYear) {
  const std::vector<Series> all = staggered_series();
  for (int option : {1, 2, -50, -33, -35, -100}) {
    SCOPED_TRACE("mean chronology option " + std::to_string(option));
    load(all);
    icom(12) = option;
    Outputs o;
    run(o, 's', 's');
    for (int year = 1901; year <= 1960; ++year) {
      const int i = year - 1900;
      const std::vector<float> v = values_of_year(all, year);
      ASSERT_EQ(o.sample_depth(i), static_cast<int>(v.size())) << year;
      if (v.empty()) continue;
      Expected e{};
      if (option == 1) {
        e = arithmetic(v);
      } else if (option == 2) {
        e = biweight(v);
      } else {
        e = {percentile(v, -option), 0, 0};
      }
      EXPECT_NEAR(o.chron(i), std::max(e.mean, 0.0f), kTol) << year;
      EXPECT_NEAR(o.work3(i), e.spread, kTol) << year;
      EXPECT_NEAR(o.error(i), e.error, kTol) << year;
    }
  }
}

TEST_F(MeanChronology, TheOutlierYearGetsTheBiweightNotTheArithmeticMean) {
  // Seven values near 1 and one far outlier: the biweight of six or more values gives the outlier
  // no weight, the arithmetic mean does not.
  std::vector<Series> all;
  for (int j = 0; j < 7; ++j) all.push_back({1940, {1.0f + 0.01f * static_cast<float>(j)}});
  all.push_back({1940, {9.0f}});
  load(all);
  icom(12) = 2;
  Outputs o;
  run(o, 's', 's');
  // Every value near 1 is within 7.5 MADs, the outlier far beyond: the mean of the seven.
  EXPECT_NEAR(o.chron(1), 1.03f, kTol);
  icom(12) = 1;
  run(o, 's', 's');
  EXPECT_NEAR(o.chron(1), (7 * 1.03f + 9.0f) / 8, kTol);
}

TEST_F(MeanChronology, DepthSegmentLengthAndRingAgeCountTheSeriesPresent) {
  load({{1900, {1, 1, 1, 1}}, {1902, {2, kMissing, 2}}});
  Outputs o;
  run(o, 'n', 'n');
  // 1900-1901: the first series (length 4) alone, ring ages 1 and 2. 1902: both, lengths 4 and
  // 3, ages 3 and 1. 1903: the second series is missing there. 1904: the second alone, age 3.
  const int depth[] = {1, 1, 2, 1, 1};
  const float length[] = {4, 4, 3.5f, 4, 3};
  const float age[] = {1, 2, 2, 4, 3};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(o.sample_depth(i), depth[i - 1]) << i;
    EXPECT_FLOAT_EQ(o.aux1(i), length[i - 1]) << i;
    EXPECT_FLOAT_EQ(o.aux2(i), age[i - 1]) << i;
  }
  EXPECT_FLOAT_EQ(o.chron(3), 1.5f);
}

TEST_F(MeanChronology, AYearWithoutSeriesHoldsZeroForMeasurementsAndOneForIndices) {
  for (char letter : {'n', 's'}) {
    load({{1900, {2.0f, 2.0f, kMissing, 2.0f}}, {1900, {3.0f, 3.0f, kMissing, 3.0f}}});
    icom(12) = 2;
    Outputs o;
    run(o, letter == 'n' ? 'n' : 's', letter);
    EXPECT_EQ(o.sample_depth(3), 0);
    EXPECT_FLOAT_EQ(o.chron(3), letter == 'n' ? 0.0f : 1.0f);
    EXPECT_FLOAT_EQ(o.work3(3), 0.0f);
    EXPECT_FLOAT_EQ(o.error(3), 0.0f);
    EXPECT_FLOAT_EQ(o.aux1(3), 0.0f);
    EXPECT_FLOAT_EQ(o.aux2(3), 0.0f);
    EXPECT_FLOAT_EQ(o.chron(2), 2.5f);
  }
}

TEST_F(MeanChronology, ANegativeMeanBecomesZero) {
  load({{1900, {-0.5f, 0.4f}}, {1900, {-0.3f, 0.2f}}});
  Outputs o;
  run(o, 'r', 'r');
  EXPECT_FLOAT_EQ(o.chron(1), 0.0f);
  EXPECT_FLOAT_EQ(o.chron(2), 0.3f);
  EXPECT_NEAR(o.work3(1), std::sqrt(0.02f), kTol);  // the spread of the values, not of 0
}

TEST_F(MeanChronology, TheAgeAlignedKindTakesItsYearsFromTheRowAfterTheDataSet) {
  // Aligned by biological age: rows are ages 1 to 3 held in row nser + 2.
  load({{1, {1.0f, 2.0f, kMissing}}, {1, {3.0f, kMissing, kMissing}}});
  toolkit::tsi1.series_table(4, toolkit::col::ify) = 1;
  toolkit::tsi1.series_table(4, toolkit::col::ily) = 3;
  toolkit::tsi1.series_table(3, toolkit::col::ily) = 2;  // row nser + 1 would give two years
  icom(13) = 50;  // ignored after a raw chronology: the current kind letter is "n"
  Outputs o;
  run(o, 'b', 'n');
  EXPECT_FLOAT_EQ(o.chron(1), 2.0f);
  EXPECT_FLOAT_EQ(o.chron(2), 2.0f);
  EXPECT_EQ(o.sample_depth(3), 0);
  EXPECT_FLOAT_EQ(o.chron(3), 0.0f);  // the letter "n": an empty age holds 0
  const std::string out = output();
  EXPECT_NE(out.find("gaussian mean age-aligned chronology"), std::string::npos);
  EXPECT_EQ(out.find("variance stabilized"), std::string::npos);
  EXPECT_EQ(out.find("segment length"), std::string::npos);
  EXPECT_EQ(out.find("autocorrelations"), std::string::npos);
  EXPECT_EQ(out.find("autoregressive model"), std::string::npos);
}

TEST_F(MeanChronology, TheAgeAlignedKindUnderTheInputFormatLetterFillsWithOneAndStabilises) {
  load({{1, {1.0f, 2.0f, kMissing, 1.5f, 1.2f, 0.8f, 1.1f, 0.9f, 1.3f, 1.0f}}});
  toolkit::tsi1.series_table(3, toolkit::col::ify) = 1;
  toolkit::tsi1.series_table(3, toolkit::col::ily) = 10;
  icom(13) = 10;
  Outputs o;
  run(o, 'b', 'm');
  EXPECT_FLOAT_EQ(o.chron(3), 1.0f);
  EXPECT_NE(output().find("*** variance stabilized with spline curve fit ***"), std::string::npos);
}

TEST_F(MeanChronology, TheRawChronologyIsNeverStabilised) {
  const std::vector<Series> all = staggered_series();
  load(all);
  icom(13) = 20;
  Outputs o;
  run(o, 'n', 'n');
  for (int year : {1905, 1930, 1950}) {
    EXPECT_NEAR(o.chron(year - 1900), arithmetic(values_of_year(all, year)).mean, kTol);
  }
  EXPECT_EQ(output().find("stabiliz"), std::string::npos);
}

TEST_F(MeanChronology, StabilisationNotesFollowTheOptionAndTheRbar) {
  struct Case {
    int option;
    float rbar;
    std::string note;  // the line written, from its column
    bool changes;      // whether the chronology changes
  };
  const Case cases[] = {
      {1, -0.2f, "          *** briffa rbar-weighted stabilization not done: rbar.lt.0 ***", false},
      {1, 0.3f, "           *** variance stabilized with briffa rbar-weighted method ***", true},
      {2, -0.2f, "                 *** rbar-weighted & 0.67n spline curve fit stabilization ***",
       true},
      {30, 0.3f, "                 *** variance stabilized with spline curve fit ***", true},
  };
  const std::vector<Series> all = staggered_series();
  for (const Case& c : cases) {
    SCOPED_TRACE("option " + std::to_string(c.option));
    load(all);
    icom(13) = 0;
    Outputs plain;
    run(plain, 's', 's');
    ASSERT_EQ(runtime::open_unit(11, "out.txt", runtime::FileStatus::replace), 0);
    icom(13) = c.option;
    Outputs o;
    run(o, 's', 's', 1.0f, c.rbar);
    const std::vector<std::string> lines = output_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.note), lines.end());
    EXPECT_EQ(output().find("not done") != std::string::npos, c.option == 1 && c.rbar < 0);
    bool changed = false;
    for (int i = 1; i <= 60; ++i) {
      if (o.sample_depth(i) == 0) {
        EXPECT_FLOAT_EQ(o.chron(i), 1.0f);  // years without series are left alone
      } else if (o.chron(i) != plain.chron(i)) {
        changed = true;
      }
    }
    EXPECT_EQ(changed, c.changes);
  }
}

TEST_F(MeanChronology, ThePrintedMeansAroundTheStabilisationShowThePeriodOfTheSpline) {
  load(staggered_series());
  icom(13) = -50;  // half of the 60 years
  icom(17) = 4;
  Outputs o;
  run(o, 's', 's');
  const std::string out = output();
  EXPECT_NE(out.find("                  *** series before variance stabilization ***"),
            std::string::npos);
  EXPECT_NE(out.find("             *** curve fit and series after variance stabilization ***"),
            std::string::npos);
  EXPECT_NE(out.find("                        spline curve fit used:    30  years"),
            std::string::npos);
}

TEST_F(MeanChronology, TheConsoleAnnouncesTheChronologyAndItsProgress) {
  load(staggered_series());
  icom(12) = -50;
  Outputs o;
  run(o, 'r', 'r');
  const std::string text = console();
  EXPECT_NE(text.find("\n calculate the quantile residual tree-ring chronology\n"),
            std::string::npos);
  // 60 years: the first, the last and every tenth.
  for (std::string year : {"1901", "1910", "1920", "1950", "1960"}) {
    EXPECT_NE(text.find("    year:   " + year + "\n"), std::string::npos) << year;
  }
  EXPECT_EQ(text.find("year:   1902"), std::string::npos);
}

TEST_F(MeanChronology, TheMeanChronologyOptionZeroAnnouncesNothingAndTakesTheBiweight) {
  load(staggered_series());
  icom(12) = 0;
  Outputs o;
  run(o, 's', 's');
  EXPECT_EQ(console().find("calculate"), std::string::npos);
  EXPECT_NEAR(o.chron(40), biweight(values_of_year(staggered_series(), 1940)).mean, kTol);
}

}  // namespace
}  // namespace chronology_test
