#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "preparation_support.hpp"
#include "runtime/array.hpp"
#include "runtime/plot.hpp"
#include "series/transform.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/spline.hpp"

namespace {

using preparation_test::SeriesFixture;
using preparation_test::StoreTest;
using runtime::Vec1;
using toolkit::icom;

// Rescaled values in single precision, relative to the range of the measurements.
constexpr float kRescaleTol = 2e-6f;

// ---- spread-level pairs ----

TEST(Mndf, PairsByLevelRuleKeepOnlyPositiveLevelAndSpread) {
  // Pairs: (1,3) spread 2; (3,3) spread 0, dropped; (3,-1) level 1 by the mean, -1 by the later
  // value; (-1,4) level 1.5 or 4.
  Vec1<float> x(5), level(4, 0.0f), spread(4, 0.0f);
  const float v[] = {1.0f, 3.0f, 3.0f, -1.0f, 4.0f};
  for (int k = 1; k <= 5; ++k) x(k) = v[k - 1];
  int npairs = 0;
  series::mndf(x, 5, npairs, level, spread, 1);
  ASSERT_EQ(npairs, 3);
  EXPECT_FLOAT_EQ(level(1), std::log(2.0f));
  EXPECT_FLOAT_EQ(spread(1), std::log(2.0f));
  EXPECT_FLOAT_EQ(level(2), std::log(1.0f));
  EXPECT_FLOAT_EQ(spread(2), std::log(4.0f));
  EXPECT_FLOAT_EQ(level(3), std::log(1.5f));
  EXPECT_FLOAT_EQ(spread(3), std::log(5.0f));

  series::mndf(x, 5, npairs, level, spread, 2);
  ASSERT_EQ(npairs, 2);  // the pair (3,-1) has the level -1
  EXPECT_FLOAT_EQ(level(1), std::log(3.0f));
  EXPECT_FLOAT_EQ(level(2), std::log(4.0f));
  EXPECT_FLOAT_EQ(spread(2), std::log(5.0f));

  // Flagged: position 2 left out removes the pairs (1,3) and (3,3).
  Vec1<int> valid(5, 1);
  valid(2) = 0;
  series::mndf1(x, valid, 5, npairs, level, spread, 1);
  ASSERT_EQ(npairs, 2);
  EXPECT_FLOAT_EQ(level(1), std::log(1.0f));
  EXPECT_FLOAT_EQ(level(2), std::log(1.5f));
}

// ---- the transformation ----

// A series whose spread rises with the power b of its level: each step from x to y has the
// spread 0.2 y^b (the later value is the level), up while below a slowly moving target, down
// otherwise.
std::vector<float> spread_power_series(double b, int n) {
  std::vector<float> v;
  double x = 2.0;
  v.push_back(static_cast<float>(x));
  for (int i = 1; i < n; ++i) {
    const double target = 2.0 + 1.5 * std::sin(i / 15.0);
    const double s = x < target ? 1.0 : -1.0;
    double y = x;
    for (int it = 0; it < 100; ++it) {  // Newton on y - s 0.2 y^b - x = 0
      const double f = y - s * 0.2 * std::pow(y, b) - x;
      const double df = 1.0 - s * 0.2 * b * std::pow(y, b - 1.0);
      y -= f / df;
    }
    x = y;
    v.push_back(static_cast<float>(x));
  }
  return v;
}

std::vector<float> wiggly_series(int n, double scale = 1.0) {
  std::vector<float> v;
  for (int k = 1; k <= n; ++k) {
    v.push_back(static_cast<float>(
        scale * (1.0 + 0.5 * std::sin(0.7 * k) + 0.2 * std::cos(2.3 * k) + 0.02 * k)));
  }
  return v;
}

class Transform : public StoreTest {
 protected:
  void run() {
    series::trnfrm(toolkit::tsi1.series_values, work1, work2, work3, work4, work5, work6,
                   toolkit::tsi1.series_table, ids(), toolkit::tsi1.nser, series_stats);
  }
  int itn(int i) { return toolkit::tsi1.series_table(i, toolkit::col::itn); }
  float tsi2(int i, int c) { return toolkit::tsi2(i, c); }

  runtime::Mat<float> series_stats{toolkit::kMaxSeries, 12, 0.0f};
};

TEST_F(Transform, PowerComesFromTheSpreadLevelSlopeWithinItsLimits) {
  struct Case {
    double b;
    float power;
    int code;
  };
  // p = 1 - b, below 0.05 set to 0 and above 1 set to 1; the code is 1000 p, or 4 for p = 0.
  const std::vector<Case> cases = {{0.0, 1.0f, 1000},
                                   {1.0, 0.0f, 4},
                                   {0.97, 0.0f, 4},
                                   {-0.5, 1.0f, 1000},
                                   {0.5435, 0.4565f, 456}};
  std::vector<SeriesFixture> fixtures;
  for (const Case& c : cases) fixtures.push_back({"S", 1901, spread_power_series(c.b, 120)});
  load(fixtures);
  icom(3) = 4;
  run();
  for (int i = 1; i <= static_cast<int>(cases.size()); ++i) {
    const Case& c = cases[static_cast<size_t>(i - 1)];
    EXPECT_NEAR(tsi2(i, 3), c.power, 2e-4f) << c.b;
    if (c.b != 0.0) {
      EXPECT_GT(std::fabs(tsi2(i, 2)), 0.99f) << c.b;  // an exact relation
    }
    EXPECT_EQ(itn(i), c.code) << c.b;
  }
  // With p = 1 the series comes back as it was (no value below 0.01).
  const std::vector<float> unchanged = series(1);
  for (size_t k = 0; k < unchanged.size(); ++k) {
    EXPECT_NEAR(unchanged[k], fixtures[0].values[k], 4e-6f) << k;
  }
}

TEST_F(Transform, LogarithmOfThreeValuesAndAZeroByHand) {
  // ln gives 0, 1, 2 and ln 0.01 for the zero; the rescaling maps -4.6051702..2 onto 0..e^2.
  const double e = std::exp(1.0);
  load({{"LN", 1901, {1.0f, static_cast<float>(e), 0.0f, static_cast<float>(e * e)}}});
  icom(3) = 1;
  run();
  const double floor = std::log(0.01), range = 2.0 - floor, top = e * e;
  const std::vector<float> got = series(1);
  EXPECT_NEAR(got[0], (0.0 - floor) * top / range, 1e-5);
  EXPECT_NEAR(got[1], (1.0 - floor) * top / range, 1e-5);
  EXPECT_EQ(got[2], 0.0f);  // the zero maps to the untransformed minimum
  EXPECT_NEAR(got[3], top, 1e-5);
  EXPECT_EQ(itn(1), 1);
}

TEST_F(Transform, LogOfAddedSixthAndInverseHypersineByHand) {
  // Values whose transforms are 0, 1 and 2: v + 1/6 = 1, e, e^2 for option 2; v = sinh 0, sinh 1,
  // sinh 2 for option 3. The middle value is then rescaled to the midpoint of the range.
  const double e = std::exp(1.0);
  struct Case {
    int option;
    double v0, v1, v2;
  };
  for (const Case& c : {Case{2, 1.0 - 1.0 / 6, e - 1.0 / 6, e * e - 1.0 / 6},
                        Case{3, 0.0, std::sinh(1.0), std::sinh(2.0)}}) {
    toolkit::reset_blocks();
    load({{"H",
           1901,
           {static_cast<float>(c.v0), static_cast<float>(c.v1), static_cast<float>(c.v2)}}});
    icom(3) = c.option;
    run();
    const std::vector<float> got = series(1);
    EXPECT_NEAR(got[0], c.v0, 1e-6) << c.option;
    EXPECT_NEAR(got[1], (c.v0 + c.v2) / 2.0, 2e-6) << c.option;
    EXPECT_NEAR(got[2], c.v2, 4e-6) << c.option;
  }
}

TEST_F(Transform, SecondPowerRuleTakesThePairMeanAsTheLevel) {
  // The slope of ln |x(i+1) - x(i)| on ln of the pair's mean (option 5) or of its later value
  // (option 4), worked out in double precision.
  const std::vector<float> v = spread_power_series(0.6, 150);
  auto power = [&v](bool mean_level) {
    std::vector<double> lx, ly;
    for (size_t i = 0; i + 1 < v.size(); ++i) {
      lx.push_back(std::log(mean_level ? (double{v[i]} + v[i + 1]) / 2.0 : double{v[i + 1]}));
      ly.push_back(std::log(std::fabs(double{v[i + 1]} - v[i])));
    }
    double mx = 0, my = 0, sxy = 0, sxx = 0;
    for (size_t k = 0; k < lx.size(); ++k) mx += lx[k] / lx.size(), my += ly[k] / ly.size();
    for (size_t k = 0; k < lx.size(); ++k) {
      sxy += (lx[k] - mx) * (ly[k] - my);
      sxx += (lx[k] - mx) * (lx[k] - mx);
    }
    return 1.0 - sxy / sxx;
  };
  for (int option : {4, 5}) {
    toolkit::reset_blocks();
    load({{"P", 1901, v}});
    icom(3) = option;
    run();
    EXPECT_NEAR(tsi2(1, 3), power(option == 5), 1e-4) << option;
  }
  EXPECT_GT(std::fabs(power(true) - power(false)), 1e-3);  // ten times the tolerance
}

TEST_F(Transform, EveryOptionKeepsTheMinimumAndMaximum) {
  for (int option = 1; option <= 5; ++option) {
    std::vector<float> values = wiggly_series(80, 2.0);
    values[10] = 0.0f;    // the minimum, a zero
    values[40] = 0.004f;  // below the power floor
    load({{"W1", 1901, values}, {"W2", 1911, wiggly_series(50, 0.5)}});
    icom(3) = option;
    run();
    for (int i = 1; i <= 2; ++i) {
      const std::vector<float> got = series(i);
      std::vector<float> want = i == 1 ? values : wiggly_series(50, 0.5);
      const float lo = *std::min_element(want.begin(), want.end());
      const float hi = *std::max_element(want.begin(), want.end());
      EXPECT_NEAR(*std::min_element(got.begin(), got.end()), lo, kRescaleTol * (hi - lo)) << option;
      EXPECT_NEAR(*std::max_element(got.begin(), got.end()), hi, 4 * kRescaleTol * hi) << option;
      EXPECT_EQ(itn(i), option < 4 ? option : std::max(4, static_cast<int>(1000.0f * tsi2(i, 3))))
          << option;
    }
    toolkit::reset_blocks();
  }
}

TEST_F(Transform, BatchModeUsesEachSeriesCodeAndRecordsNone) {
  const std::vector<float> values = wiggly_series(60);
  load({{"LOG", 1901, values}, {"NONE", 1901, values}, {"ASINH", 1901, values}});
  toolkit::commands.batch_answer().assign("Y");
  auto& table = toolkit::tsi1.series_table;
  table(1, toolkit::col::itn) = 1;
  table(2, toolkit::col::itn) = 0;
  table(3, toolkit::col::itn) = 3;
  icom(3) = 4;  // the level rule of the power transformation, for every series
  run();
  EXPECT_EQ(itn(1), 1);
  EXPECT_EQ(itn(2), 0);
  EXPECT_EQ(itn(3), 3);
  const std::vector<float> none = series(2);
  for (size_t k = 0; k < values.size(); ++k) EXPECT_NEAR(none[k], values[k], 4e-6f);
  // An unchanged series has the same statistics after as before.
  EXPECT_NEAR(tsi2(2, 4), tsi2(2, 1), 1e-4f);
  EXPECT_NEAR(tsi2(2, 5), tsi2(2, 2), 1e-4f);
  // A log: the largest values are pressed together, so the skewness falls.
  EXPECT_LT(tsi2(1, 4), tsi2(1, 1));
  EXPECT_NE(series(1), series(3));
}

TEST_F(Transform, ConstantAndTwoValueSeriesStayFinite) {
  // No spread-level pair: the power is 1. No range: the series keeps its constant value.
  load({{"FLAT", 1901, std::vector<float>(30, 1.25f)}, {"TWO", 1901, {2.0f, 3.0f}}});
  icom(3) = 4;
  run();
  for (float v : series(1)) EXPECT_EQ(v, 1.25f);
  EXPECT_EQ(tsi2(1, 3), 1.0f);
  EXPECT_EQ(tsi2(2, 3), 1.0f);
  EXPECT_EQ(itn(1), 1000);
  EXPECT_EQ(series(2), (std::vector<float>{2.0f, 3.0f}));

  icom(3) = 1;  // ln of a constant is constant as well
  run();
  for (float v : series(1)) EXPECT_EQ(v, 1.25f);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(Transform, ReportHasHeadersBeforeSeriesOneTwentyAndFortyAndTheSummary) {
  std::vector<SeriesFixture> fixtures;
  for (int i = 1; i <= 45; ++i)
    fixtures.push_back({"T" + std::to_string(i), 1901, wiggly_series(40 + i)});
  load(fixtures);
  icom(3) = 2;
  icom(17) = 2;
  run();
  const std::vector<std::string> lines = lines_of(general_output());
  const std::string header =
      " series   ident    mean   sdev    skew   kurt   sens  ac(1)  corr1   corr2  power";
  std::vector<size_t> at;
  for (size_t k = 0; k < lines.size(); ++k) {
    if (lines[k] == header) at.push_back(k);
  }
  ASSERT_EQ(at.size(), 3u);
  EXPECT_EQ(lines[at[0] - 1], std::string(60, ' ') + "spread vs level tests");
  EXPECT_EQ(lines[at[0] - 3],
            " |------------------ statistics of transformed tree-ring data ------------------|");
  EXPECT_EQ(lines[at[0] + 1].substr(0, 16), "     1  T1      ");
  EXPECT_EQ(lines[at[1] - 1], "");
  EXPECT_EQ(lines[at[1] + 1].substr(0, 8), "    20  ");
  EXPECT_EQ(at[1] - at[0], 1 + 19 + 1u);  // 19 rows, then the empty line
  EXPECT_EQ(at[2] - at[1], 1 + 20 + 1u);
  EXPECT_EQ(lines[at[2] + 1].substr(0, 8), "    40  ");

  const size_t summary = at[2] + 1 + 6;
  EXPECT_EQ(lines[summary], "");
  EXPECT_EQ(lines[summary + 1],
            " |------------- summary of transformed tree-ring series statistics -------------|");
  EXPECT_EQ(lines[summary + 4], std::string(15, ' ') +
                                    "   mean   sdev    skew   kurt   sens  ac(1)  corr1   corr2"
                                    "   power");
  EXPECT_EQ(lines[summary + 5].substr(0, 15), " arith mean    ");
  EXPECT_EQ(lines[summary + 12].substr(0, 15), " maximum value ");
  ASSERT_EQ(lines.size(), summary + 13);
  EXPECT_EQ(lines[summary + 5].size(), 15u + 7 * 6 + 8 * 3);
}

TEST_F(Transform, SummaryReplacesTheFirstRowsByColumn) {
  std::vector<SeriesFixture> fixtures;
  for (int i = 1; i <= 9; ++i) fixtures.push_back({"S", 1901, wiggly_series(30 + 5 * i, i)});
  load(fixtures);
  icom(3) = 3;
  run();
  // Column 7 holds the number of spread-level pairs: every adjacent pair moves, so n - 1 each,
  // 29 + 5 i for i = 1..9: mean 54, median 54, minimum 34, maximum 74, hinges 44 and 64.
  EXPECT_FLOAT_EQ(series_stats(1, 7), 54.0f);
  EXPECT_FLOAT_EQ(series_stats(3, 7), 54.0f);
  EXPECT_FLOAT_EQ(series_stats(5, 7), 34.0f);
  EXPECT_FLOAT_EQ(series_stats(6, 7), 44.0f);
  EXPECT_FLOAT_EQ(series_stats(7, 7), 64.0f);
  EXPECT_FLOAT_EQ(series_stats(8, 7), 74.0f);
  EXPECT_FLOAT_EQ(series_stats(4, 7), 20.0f);
  EXPECT_FLOAT_EQ(series_stats(9, 7), 74.0f);  // sorted: the largest stays in the last row
  // No table without the printout option, the summary all the same.
  const std::string out = general_output();
  EXPECT_EQ(out.find(" series   ident"), std::string::npos);
  EXPECT_NE(out.find(" minimum value "), std::string::npos);
}

// ---- the plots ----

// The labels and the polylines of every page recorded: the year plot's pages carry the series'
// titles, the statistics plot its page title.
struct Page {
  std::vector<std::string> titles;
  std::vector<std::vector<double>> lines;
  bool statistics = false;
};
std::vector<Page> pages_of(const std::vector<runtime::plot::Call>& calls) {
  std::vector<Page> pages;
  for (const runtime::plot::Call& call : calls) {
    if (call.name == "init") pages.emplace_back();
    if (pages.empty()) continue;
    if (call.name == "lab") pages.back().titles.push_back(call.texts.at(2));
    if (call.name == "mtex" && call.texts.back() == "Data Transform Statistics") {
      pages.back().statistics = true;
    }
    if (call.name == "line") {
      const size_t half = call.numbers.size() / 2;
      pages.back().lines.emplace_back(call.numbers.begin() + static_cast<long>(half),
                                      call.numbers.end());
    }
  }
  return pages;
}

TEST_F(Transform, SeriesPlotsLastUntilNoMorePlotsAndTheStatisticsPlotFollows) {
  const std::vector<float> short_series = wiggly_series(8), long_series = wiggly_series(60, 2.0);
  load({{"SH 1", 1901, short_series}, {"LONG", 1901, long_series}, {"THIRD", 1901, long_series}});
  icom(3) = 4;
  icom(33) = 1;
  answers("c\nn\nc\n");  // continue, no more plots, continue the statistics plot
  runtime::plot::start_recording(false);
  run();
  const std::vector<Page> pages = pages_of(runtime::plot::stop_recording());
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_FALSE(pages[0].statistics);
  EXPECT_TRUE(pages[2].statistics);
  EXPECT_EQ(icom(33), 1);  // the option itself is not changed

  // Page 2: the long series and its 6-year smooth above, the transformed series and its smooth
  // below, titled with the power.
  const Page& page = pages[1];
  ASSERT_EQ(page.titles.size(), 2u);
  EXPECT_EQ(page.titles[0], "LONG original series");
  char power[8];
  std::snprintf(power, sizeof power, "%5.2f", tsi2(2, 3));
  EXPECT_EQ(page.titles[1], std::string("LONG transformed series, p = ") + power);
  Vec1<float> raw(60), smooth(60), transformed(60), transformed_smooth(60);
  const std::vector<float> after = series(2);
  for (int k = 1; k <= 60; ++k) {
    raw(k) = long_series[static_cast<size_t>(k - 1)];
    transformed(k) = after[static_cast<size_t>(k - 1)];
  }
  float p = 0.0f;
  toolkit::spline(60, raw, smooth, p, 6);
  toolkit::spline(60, transformed, transformed_smooth, p, 6);
  ASSERT_GE(page.lines.size(), 4u);
  for (int k = 1; k <= 60; ++k) {
    const size_t at = static_cast<size_t>(k - 1);
    EXPECT_EQ(page.lines[0][at], raw(k));
    EXPECT_EQ(page.lines[1][at], smooth(k));
    EXPECT_EQ(page.lines[2][at], transformed(k));
    EXPECT_EQ(page.lines[3][at], transformed_smooth(k));
  }
  // Page 1: eight years have no 0-year smooth; the series stands in for it.
  EXPECT_EQ(pages[0].lines[1], pages[0].lines[0]);
}

TEST_F(Transform, StatisticsPlotAloneBySummaryPlotsOption) {
  for (int summary : {1, 2, 3}) {
    toolkit::reset_blocks();
    load({{"A", 1901, wiggly_series(40)}, {"B", 1905, wiggly_series(30)}});
    icom(3) = 2;
    icom(19) = summary;
    answers("c\n");
    runtime::plot::start_recording(false);
    run();
    const std::vector<Page> pages = pages_of(runtime::plot::stop_recording());
    ASSERT_EQ(pages.size(), summary == 1 ? 0u : 1u) << summary;
    if (summary > 1) {
      EXPECT_TRUE(pages[0].statistics);
    }
  }
}

}  // namespace
