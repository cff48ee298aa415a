#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "preparation_support.hpp"
#include "runtime/array.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/plot.hpp"
#include "series/compact.hpp"
#include "series/gap_filling.hpp"
#include "tests/support/curves.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/spline.hpp"
#include "toolkit/stabilise.hpp"
#include "toolkit/statistics.hpp"

namespace {

using preparation_test::SeriesFixture;
using preparation_test::StoreTest;
using runtime::Span1;
using runtime::Vec1;
using series::TrendKind;
using toolkit::icom;

constexpr float kMiss = toolkit::kMissing;
// Single-precision agreement of two double-precision computations on values of order one.
constexpr float kSingle = 2e-5f;

int occurrences(const std::string& haystack, const std::string& text) {
  int n = 0;
  for (size_t at = haystack.find(text); at != std::string::npos; at = haystack.find(text, at + 1))
    ++n;
  return n;
}

Vec1<float> vec(const std::vector<float>& v) {
  Vec1<float> out(static_cast<int>(v.size()));
  for (int k = 1; k <= out.size(); ++k) out(k) = v[static_cast<size_t>(k - 1)];
  return out;
}

float wiggly(int k) {
  return static_cast<float>(1.0 + 0.3 * std::sin(0.7 * k) + 0.1 * std::cos(2.3 * k) + 0.01 * k);
}

// The weighted smoothing spline written densely: g solves (D W D' + p T) g = D x and
// f = x - W D' g, D the second differences, T tridiagonal (1/3, 4/3, 1/3), W = diag(w^2).
std::vector<long double> dense_weighted_spline(const std::vector<float>& x,
                                               const std::vector<float>& w, int period) {
  const int n = static_cast<int>(x.size()), m = n - 2;
  const long double c = std::cos(2.0L * 3.14159265358979323846L / period);
  const long double p = 6.0L * (c - 1.0L) * (c - 1.0L) / (c + 2.0L);
  auto d = [](int i, int j) -> long double {  // D(i, j), 0-based
    return j == i ? 1.0L : j == i + 1 ? -2.0L : j == i + 2 ? 1.0L : 0.0L;
  };
  std::vector<long double> weight(x.size());
  for (size_t k = 0; k < x.size(); ++k) weight[k] = static_cast<long double>(w[k]) * w[k];
  curves_test::Matrix a(m, std::vector<long double>(m, 0.0L));
  std::vector<long double> r(m, 0.0L);
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < m; ++j) {
      long double s = 0.0L;
      for (int k = 0; k < n; ++k) s += d(i, k) * weight[k] * d(j, k);
      a[i][j] = s;
    }
    a[i][i] += p * 4.0L / 3.0L;
    if (i > 0) a[i][i - 1] += p / 3.0L;
    if (i + 1 < m) a[i][i + 1] += p / 3.0L;
    for (int k = 0; k < n; ++k) r[i] += d(i, k) * x[static_cast<size_t>(k)];
  }
  std::vector<long double> g = curves_test::dense_solve(a, r);
  std::vector<long double> f(x.size());
  for (int k = 0; k < n; ++k) {
    long double dg = 0.0L;
    for (int i = 0; i < m; ++i) dg += d(i, k) * g[static_cast<size_t>(i)];
    f[static_cast<size_t>(k)] = x[static_cast<size_t>(k)] - weight[static_cast<size_t>(k)] * dg;
  }
  return f;
}

// ---- the weighted spline ----

TEST(Spl2w, UnitWeightsAgreeWithTheSmoothingSpline) {
  for (int period : {5, 20, 67}) {
    Vec1<float> x(60), w(60, 1.0f), fit(60), reference(60);
    for (int k = 1; k <= 60; ++k) x(k) = wiggly(k);
    float p = 0.0f, reference_p = 0.0f;
    series::spl2w(toolkit::kMaxYears, 60, x, w, p, fit, period);
    toolkit::spline(60, x, reference, reference_p, period);
    // The two routines write their constants with different digits: single precision agrees.
    EXPECT_NEAR(p, reference_p, 1e-6f * reference_p) << period;
    for (int k = 1; k <= 60; ++k) EXPECT_NEAR(fit(k), reference(k), kSingle) << period << " " << k;
  }
}

TEST(Spl2w, WeightedFitMatchesTheDenseSolutionAndSquaresTheWeights) {
  // Weights 1, a doubled scale and two points that hardly count (999), at the missing code.
  std::vector<float> x, w;
  for (int k = 1; k <= 30; ++k) {
    x.push_back(wiggly(k));
    w.push_back(k % 7 == 0 ? 2.0f : 1.0f);
  }
  x[11] = x[12] = kMiss;
  w[11] = w[12] = 999.0f;
  Vec1<float> xv = vec(x), wv = vec(w), fit(30);
  float p = 0.0f;
  series::spl2w(toolkit::kMaxYears, 30, xv, wv, p, fit, 20);
  const std::vector<long double> reference = dense_weighted_spline(x, w, 20);
  for (int k = 1; k <= 30; ++k) {
    EXPECT_NEAR(fit(k), static_cast<float>(reference[static_cast<size_t>(k - 1)]), 1e-4f) << k;
    EXPECT_EQ(wv(k), w[static_cast<size_t>(k - 1)] * w[static_cast<size_t>(k - 1)]) << k;
  }
  // The curve passes near the measured values around the two missing points, not near -9.99.
  EXPECT_GT(fit(12), 0.5f);
  EXPECT_GT(fit(13), 0.5f);
}

TEST(Spl2w, TooFewValuesOrNoPeriodLeaveTheMark) {
  struct Case {
    int n, period;
  };
  for (Case c : {Case{3, 20}, Case{1, 20}, Case{10, 0}, Case{10, -4}}) {
    Vec1<float> x(10, 1.0f), w(10, 3.0f), fit(10, 7.0f);
    float p = 5.0f;
    series::spl2w(toolkit::kMaxYears, c.n, x, w, p, fit, c.period);
    EXPECT_EQ(fit(1), toolkit::kSplineTooFew) << c.n << " " << c.period;
    EXPECT_EQ(fit(2), 7.0f);
    EXPECT_EQ(w(1), 9.0f);  // squared all the same, so that a caller's square roots hold
  }
  // Four values make a two-row system and a full result (a line comes back unchanged).
  Vec1<float> x = vec({1.0f, 2.0f, 3.0f, 4.0f}), w(4, 1.0f), fit(4);
  float p = 0.0f;
  series::spl2w(toolkit::kMaxYears, 4, x, w, p, fit, 20);
  for (int k = 1; k <= 4; ++k) EXPECT_NEAR(fit(k), static_cast<float>(k), kSingle);
}

TEST(Spl2w, SystemNotPositiveDefiniteIsReportedAndMarked) {
  curves_test::ConsoleCapture console;
  Vec1<float> x(20), w(20, 1.0f), fit(20, 7.0f);
  for (int k = 1; k <= 20; ++k) x(k) = wiggly(k);
  w(10) = 1e20f;  // its square is not a number a float holds
  float p = 0.0f;
  series::spl2w(toolkit::kMaxYears, 20, x, w, p, fit, 20);
  EXPECT_EQ(fit(1), toolkit::kSplineFailed);
  EXPECT_EQ(fit(2), 7.0f);
  EXPECT_EQ(console.output(), "\n in spl2w ier from leq1pb =  129.\n");
}

TEST(Spl2w, TakesTheFullYearLimitAndStopsBeyondIt) {
  const int n = toolkit::kMaxYears;
  Vec1<float> x(n + 1), w(n + 1, 1.0f), fit(n + 1), reference(n + 1);
  for (int k = 1; k <= n + 1; ++k) x(k) = wiggly(k);
  float p = 0.0f;
  series::spl2w(toolkit::kMaxYears, n, x, w, p, fit, 20);
  toolkit::spline(n, x, reference, p, 20);
  for (int k = 1; k <= n; k += 250) EXPECT_NEAR(fit(k), reference(k), 1e-4f) << k;
  EXPECT_NEAR(fit(n), reference(n), 1e-4f);

  curves_test::ConsoleCapture console;
  EXPECT_EQ(
      curves_test::stop_status([&] { series::spl2w(toolkit::kMaxYears, n + 1, x, w, p, fit, 20); }),
      1);
  EXPECT_NE(console.output().find("*** series too long for spl2w subroutine ***"),
            std::string::npos);
}

// ---- the working copy of a series and its trend ----

// A series of n values on the line 0.5 + 0.01 (year - 1900), from 1901.
std::vector<float> line_series(int n) {
  std::vector<float> v;
  for (int k = 1; k <= n; ++k) v.push_back(0.5f + 0.01f * static_cast<float>(k));
  return v;
}

struct WorkingCopy {
  Vec1<float> values, work, weights;
  Vec1<int> present;
  std::vector<int> missing;
  explicit WorkingCopy(const std::vector<float>& v, int option = 0)
      : values(vec(v)),
        work(static_cast<int>(v.size())),
        weights(static_cast<int>(v.size())),
        present(static_cast<int>(v.size())) {
    series::gap_working_copy(values, values.size(), 1901, option, work, weights, present, missing);
  }
};

TEST(GapWorkingCopy, GapsOfTwentyYearsWaitForTheSplineAndLongerOnesAreBridged) {
  for (int length : {20, 21}) {
    std::vector<float> v = line_series(60);
    for (int k = 15; k < 15 + length; ++k) v[static_cast<size_t>(k - 1)] = -1.0f;
    WorkingCopy c(v);
    ASSERT_EQ(static_cast<int>(c.missing.size()), length);
    EXPECT_EQ(c.missing.front(), 1915);
    for (int k = 15; k < 15 + length; ++k) {
      EXPECT_EQ(c.values(k), kMiss);
      EXPECT_EQ(c.present(k), 0);
      if (length == 20) {
        EXPECT_EQ(c.work(k), kMiss) << k;
        EXPECT_EQ(c.weights(k), 999.0f) << k;
      } else {
        // The neighbours lie on one line, so the bridge is that line.
        EXPECT_NEAR(c.work(k), 0.5f + 0.01f * static_cast<float>(k), 1e-5f) << k;
        EXPECT_EQ(c.weights(k), 1.0f) << k;
      }
    }
    EXPECT_EQ(c.weights(14), 1.0f);
    EXPECT_EQ(c.present(14), 1);
  }
}

TEST(GapWorkingCopy, BridgeUsesAtMostTenPresentYearsOnEachSide) {
  // A gap of 25 years starting 3 years after the first year: 3 years before it and 10 after it
  // lie on the line; the years beyond those 10 are far off it and must not count, nor the short
  // gap among the 10.
  std::vector<float> v = line_series(60);
  for (int k = 4; k <= 28; ++k) v[static_cast<size_t>(k - 1)] = 0.0f;
  v[32 - 1] = -9.99f;
  for (int k = 39; k <= 60; ++k) v[static_cast<size_t>(k - 1)] = 9.0f;
  WorkingCopy c(v, 1);  // with a transformation, zeros are missing
  EXPECT_EQ(c.missing.size(), 26u);
  for (int k = 4; k <= 28; ++k) EXPECT_NEAR(c.work(k), 0.5f + 0.01f * static_cast<float>(k), 1e-5f);
  EXPECT_EQ(c.work(32), kMiss);
  EXPECT_EQ(c.weights(32), 999.0f);
}

TEST(GapWorkingCopy, ZeroIsMissingOnlyUnderATransformation) {
  const std::vector<float> v = {1.0f, 0.0f, 2.0f, -0.5f, 3.0f};
  WorkingCopy plain(v, 0), transformed(v, 2);
  EXPECT_EQ(plain.missing, (std::vector<int>{1904}));
  EXPECT_EQ(plain.values(2), 0.0f);
  EXPECT_EQ(plain.values(4), kMiss);  // -0.50 takes the missing code
  EXPECT_EQ(transformed.missing, (std::vector<int>{1902, 1904}));
  EXPECT_EQ(transformed.values(2), kMiss);
}

TEST(GapWorkingCopy, BridgeWithOnePresentNeighbourIsLevelAtIt) {
  // 25 missing years from the first year, one present year, then missing to the end.
  std::vector<float> v(30, -1.0f);
  v[25] = 2.0f;
  WorkingCopy c(v);
  for (int k = 1; k <= 25; ++k) EXPECT_EQ(c.work(k), 2.0f) << k;
  EXPECT_EQ(c.work(27), kMiss);  // the four-year gap after it is not bridged
}

TEST(GapTrend, FewerThanFourYearsGiveTheLineThroughThePresentValues) {
  Vec1<float> x = vec({1.0f, kMiss, 2.0f}), w = vec({1.0f, 999.0f, 1.0f}), trend(3);
  Vec1<int> present(3, 1);
  present(2) = 0;
  EXPECT_EQ(series::gap_trend(3, x, w, present, 1901, 20, trend), TrendKind::line);
  EXPECT_NEAR(trend(1), 1.0f, 1e-5f);
  EXPECT_NEAR(trend(2), 1.5f, 1e-5f);
  EXPECT_NEAR(trend(3), 2.0f, 1e-5f);
}

TEST(GapTrend, FailedWeightedSplineFallsBackOnTheSplineOfTheBridgedSeries) {
  curves_test::ConsoleCapture console;
  Vec1<float> x(40), w(40, 1.0f), trend(40, 0.0f), bridged(40), reference(40);
  Vec1<int> present(40, 1);
  for (int k = 1; k <= 40; ++k) x(k) = wiggly(k);
  x(20) = kMiss;
  present(20) = 0;
  w(20) = 1e20f;  // makes the weighted system fail
  EXPECT_EQ(series::gap_trend(40, x, w, present, 1901, 20, trend), TrendKind::unweighted);
  EXPECT_NE(console.output().find("in spl2w ier from leq1pb =  129."), std::string::npos);

  // Independently: the missing year on the least-squares line of its 20 neighbours, then the
  // plain spline.
  std::vector<double> years, values;
  for (int k = 10; k <= 30; ++k) {
    if (k == 20) continue;
    years.push_back(1900 + k);
    values.push_back(x(k));
  }
  double my = 0, mv = 0;
  for (size_t k = 0; k < years.size(); ++k)
    my += years[k] / years.size(), mv += values[k] / years.size();
  double sxy = 0, sxx = 0;
  for (size_t k = 0; k < years.size(); ++k) {
    sxy += (years[k] - my) * (values[k] - mv);
    sxx += (years[k] - my) * (years[k] - my);
  }
  for (int k = 1; k <= 40; ++k) bridged(k) = x(k);
  bridged(20) = static_cast<float>(mv + sxy / sxx * (1920 - my));
  float p = 0.0f;
  toolkit::spline(40, bridged, reference, p, 20);
  for (int k = 1; k <= 40; ++k) EXPECT_NEAR(trend(k), reference(k), 1e-4f) << k;
}

// ---- the gap filling ----

class FillIn : public StoreTest {
 protected:
  void run() {
    series::fillin(toolkit::tsi1.series_values, valid_flags, work1, work2, work3,
                   toolkit::tsi1.nser, toolkit::tsi1.series_table, ids(), toolkit::kMaxYears,
                   toolkit::kMaxSeries);
  }
};

// The gap filling computed independently of fillin from the description, on series that hold
// no gap longer than 20 years: the trends by the weighted spline, the site mean by the median of
// the values of each year (the biweight of at most five values is their median), the site index
// stabilised, and every missing year estimated from the series' index mean and spread.
std::vector<std::vector<float>> reference_filling(const std::vector<SeriesFixture>& fixtures,
                                                  int option, std::vector<int> periods = {}) {
  periods.resize(fixtures.size(), 20);
  int first = 1 << 30, last = -(1 << 30);
  for (const SeriesFixture& s : fixtures) {
    first = std::min(first, s.first_year);
    last = std::max(last, s.first_year + static_cast<int>(s.values.size()) - 1);
  }
  const int years = last - first + 1;
  auto missing = [option](float v) { return option > 0 ? v <= 0.0f : v < 0.0f; };
  std::vector<std::vector<float>> trends;
  std::vector<std::vector<float>> by_year(static_cast<size_t>(years));
  for (size_t i = 0; i < fixtures.size(); ++i) {
    const SeriesFixture& s = fixtures[i];
    const int n = static_cast<int>(s.values.size());
    Vec1<float> x(n), w(n), fit(n);
    for (int k = 1; k <= n; ++k) {
      const float v = s.values[static_cast<size_t>(k - 1)];
      x(k) = missing(v) ? kMiss : v;
      w(k) = missing(v) ? 999.0f : 1.0f;
      if (!missing(v)) by_year[static_cast<size_t>(s.first_year - first + k - 1)].push_back(v);
    }
    float p = 0.0f;
    series::spl2w(toolkit::kMaxYears, n, x, w, p, fit, periods[i]);
    trends.emplace_back(fit.begin(), fit.end());
  }
  Vec1<float> site(years), weights(years), smooth(years), index(years), spread(years),
      stabilised(years);
  Vec1<int> depth(years, 0);
  for (int j = 1; j <= years; ++j) {
    std::vector<float>& v = by_year[static_cast<size_t>(j - 1)];
    std::sort(v.begin(), v.end());
    depth(j) = static_cast<int>(v.size());
    weights(j) = v.empty() ? 999.0f : 1.0f;
    site(j) = v.empty()           ? kMiss
              : v.size() % 2 == 1 ? v[v.size() / 2]
                                  : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0f;
  }
  float p = 0.0f;
  series::spl2w(toolkit::kMaxYears, years, site, weights, p, smooth, years / 3);
  for (int j = 1; j <= years; ++j) index(j) = depth(j) > 0 ? site(j) / smooth(j) : 1.0f;
  int period = 50;
  toolkit::stabit(index, spread, stabilised, depth, years, period);

  std::vector<std::vector<float>> filled;
  for (size_t i = 0; i < fixtures.size(); ++i) {
    const SeriesFixture& s = fixtures[i];
    const int n = static_cast<int>(s.values.size());
    const int row = s.first_year - first + 1;
    double ms = 0, ss = 0, mi = 0, si = 0;
    int count = 0;
    for (int k = 1; k <= n; ++k) ms += stabilised(row + k - 1) / n;
    for (int k = 1; k <= n; ++k) ss += std::pow(stabilised(row + k - 1) - ms, 2) / (n - 1);
    std::vector<double> idx(static_cast<size_t>(n));
    for (int k = 1; k <= n; ++k) {
      const float v = s.values[static_cast<size_t>(k - 1)];
      if (missing(v)) continue;
      idx[static_cast<size_t>(k - 1)] = v / trends[i][static_cast<size_t>(k - 1)];
      mi += idx[static_cast<size_t>(k - 1)];
      ++count;
    }
    mi /= count;
    for (int k = 1; k <= n; ++k) {
      if (!missing(s.values[static_cast<size_t>(k - 1)]))
        si += std::pow(idx[static_cast<size_t>(k - 1)] - mi, 2) / (count - 1);
    }
    ss = std::sqrt(ss);
    si = std::sqrt(si);
    std::vector<float> out;
    for (int k = 1; k <= n; ++k) {
      const float v = s.values[static_cast<size_t>(k - 1)];
      if (!missing(v)) {
        out.push_back(v);
        continue;
      }
      const double e = std::max(0.0, mi + si * (stabilised(row + k - 1) - ms) / ss);
      out.push_back(static_cast<float>(e * trends[i][static_cast<size_t>(k - 1)]));
    }
    filled.push_back(out);
  }
  return filled;
}

std::vector<SeriesFixture> three_series() {
  SeriesFixture a{"A01", 1901, {}}, b{"B 02", 1906, {}}, c{"C03", 1901, {}};
  for (int k = 1; k <= 50; ++k) a.values.push_back(wiggly(k));
  for (int k = 6; k <= 50; ++k) b.values.push_back(1.3f * wiggly(k) + 0.05f * std::sin(1.9f * k));
  for (int k = 1; k <= 45; ++k) c.values.push_back(0.8f * wiggly(k) + 0.04f * std::cos(1.3f * k));
  b.values[1920 - 1906] = -1.0f;  // a two-year gap
  b.values[1921 - 1906] = -9.99f;
  b.values[1935 - 1906] = 0.0f;  // missing under a transformation
  c.values[1930 - 1901] = -0.5f;
  c.values[1920 - 1901] = -0.5f;  // a year in which only A has a value
  return {a, b, c};
}

TEST_F(FillIn, EstimatesOfThreeSeriesFollowTheDescription) {
  const std::vector<SeriesFixture> fixtures = three_series();
  load(fixtures);
  icom(3) = 1;
  icom(12) = -50;
  const std::vector<std::vector<float>> expected = reference_filling(fixtures, 1);
  run();
  EXPECT_EQ(icom(12), -50);  // restored after the biweight means
  EXPECT_FALSE(runtime::file_exists("curves.dat"));
  for (int i = 1; i <= 3; ++i) {
    const std::vector<float> got = series(i);
    const std::vector<float>& want = expected[static_cast<size_t>(i - 1)];
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < got.size(); ++k) {
      // The trend passes through the compact scratch file, which keeps six digits.
      EXPECT_NEAR(got[k], want[k], 1e-4f * std::fabs(want[k]) + 1e-6f) << i << " " << k;
    }
  }
  // Estimates stand where the gaps were; the years outside the series stay missing.
  EXPECT_GT(series(2)[1920 - 1906], 0.0f);
  EXPECT_GT(series(2)[1935 - 1906], 0.0f);
  EXPECT_EQ(toolkit::tsi1.series_values(50, 3), kMiss);
  EXPECT_EQ(toolkit::tsi1.series_values(5, 2), kMiss);
}

TEST_F(FillIn, ZeroStaysWithoutATransformation) {
  std::vector<SeriesFixture> fixtures = three_series();
  load(fixtures);
  icom(3) = 0;
  run();
  EXPECT_EQ(series(2)[1935 - 1906], 0.0f);
  EXPECT_GT(series(2)[1921 - 1906], 0.0f);
}

TEST_F(FillIn, EstimatedIndexBelowZeroGivesZero) {
  // Series B's index swings widely; in 1925, where B is missing, the other two series fall
  // to a tenth of their level, so the site index there lies far below its mean.
  std::vector<SeriesFixture> fixtures = three_series();
  for (int k = 0; k < 45; ++k)
    fixtures[1].values[static_cast<size_t>(k)] *= (k % 2 == 0 ? 0.4f : 1.6f);
  fixtures[0].values[1925 - 1901] *= 0.1f;
  fixtures[2].values[1925 - 1901] *= 0.1f;
  fixtures[1].values[1925 - 1906] = -1.0f;
  load(fixtures);
  run();
  EXPECT_EQ(series(2)[1925 - 1906], 0.0f);
}

TEST_F(FillIn, MeasuredValuesComeBackThroughTheirTrend) {
  // No series has a gap but the one; every measured value is divided by its trend and multiplied
  // back, which single precision keeps to a few units in the last place.
  std::vector<SeriesFixture> fixtures = three_series();
  load(fixtures);
  icom(3) = 1;
  run();
  for (size_t k = 0; k < fixtures[0].values.size(); ++k) {
    EXPECT_NEAR(series(1)[k], fixtures[0].values[k], 4e-7f * fixtures[0].values[k]) << k;
  }
}

TEST_F(FillIn, SeriesWithoutAPresentValueIsLeftMissingAndSaidSo) {
  std::vector<SeriesFixture> fixtures = three_series();
  fixtures.push_back({"EMPTY", 1910, std::vector<float>(12, -1.0f)});
  load(fixtures);
  run();
  for (float v : series(4)) EXPECT_EQ(v, kMiss);
  const std::string note = " *** EMPTY: no measured value, its gaps are not filled";
  EXPECT_NE(console().find(note + "\n"), std::string::npos);
  EXPECT_NE(general_output().find(note + "\n"), std::string::npos);
  EXPECT_GT(series(2)[1920 - 1906], 0.0f);  // the other series are filled as ever
}

TEST_F(FillIn, ShortSeriesGetsAStraightLineTrendAndSaysSo) {
  std::vector<SeriesFixture> fixtures = three_series();
  fixtures.push_back({"SHORT", 1930, {1.0f, -1.0f, 2.0f}});
  load(fixtures);
  run();
  const std::vector<float> got = series(4);
  EXPECT_NEAR(got[0], 1.0f, 1e-5f);
  EXPECT_NEAR(got[2], 2.0f, 1e-5f);
  // Two present values have an index but no spread: the missing year takes their mean index
  // (1) times the line's value there (1.5).
  EXPECT_NEAR(got[1], 1.5f, 1e-4f);
  EXPECT_NE(console().find(" *** SHORT: too few years for a spline, gaps filled from a "
                           "straight-line trend\n"),
            std::string::npos);
}

TEST_F(FillIn, StraightSeriesIsFilledOnItsLineAcrossABridgedGap) {
  // A fourth series on the line 0.5 + 0.01 (year - 1900). A gap of 21 years is bridged by that
  // line, its trend is the line and its index 1, so by hand every estimate is the line's value,
  // whatever the site does. A gap of 20 years is left to the weighted spline, whose curve bends
  // a little towards the missing codes it weights down.
  for (int length : {20, 21}) {
    std::vector<SeriesFixture> fixtures = three_series();
    SeriesFixture line{"LINE", 1901, line_series(60)};
    for (int k = 15; k < 15 + length; ++k) line.values[static_cast<size_t>(k - 1)] = -1.0f;
    fixtures.push_back(line);
    load(fixtures);
    run();
    const std::vector<float> got = series(4);
    double worst = 0.0;
    for (int k = 15; k < 15 + length; ++k) {
      worst = std::max(worst, std::fabs(got[static_cast<size_t>(k - 1)] - (0.5 + 0.01 * k)));
    }
    if (length == 21) {
      EXPECT_LT(worst, 1e-5);
    } else {
      EXPECT_GT(worst, 1e-5);
    }
  }
}

// The trends are kept as the compact format stores them, the precision the estimates have always
// been formed with: the last series' trend, which fillin leaves in the second work array, is bit
// for bit its spline trend written with datw and read back with cdf.
TEST_F(FillIn, TrendsKeepTheRoundingOfTheCompactFormat) {
  const std::vector<SeriesFixture> fixtures = three_series();
  const SeriesFixture& last = fixtures[2];
  const int n = static_cast<int>(last.values.size());
  Vec1<float> values = vec(last.values), work(n), weights(n), trend(n);
  Vec1<int> present(n);
  std::vector<int> missing;
  series::gap_working_copy(values, n, last.first_year, 1, work, weights, present, missing);
  ASSERT_EQ(series::gap_trend(n, work, weights, present, last.first_year, 20, trend),
            TrendKind::weighted);
  constexpr int kUnit = 20;
  open_output(kUnit, "trend.txt");
  Vec1<int> integers(n);
  series::datw("C03", trend, integers, n, last.first_year, kUnit, "20y", toolkit::kMaxYears);
  runtime::close_unit(kUnit);
  ASSERT_EQ(runtime::open_unit(kUnit, "trend.txt", runtime::FileStatus::old_file), 0);
  runtime::Text<8> id;
  runtime::Text<100> title;
  Vec1<float> read_back(toolkit::kMaxYears);
  int first_year = 0, count = 0, counter = 0;
  series::cdf(id, read_back, first_year, count, counter, kUnit, toolkit::kMaxYears, title);
  runtime::close_unit(kUnit);
  ASSERT_EQ(count, n);

  load(fixtures);
  icom(3) = 1;
  run();
  auto bits = [](float v) {
    std::uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  int rounded = 0;
  for (int k = 1; k <= n; ++k) {
    EXPECT_EQ(bits(work2(k)), bits(read_back(k))) << k;
    if (read_back(k) != trend(k)) ++rounded;
  }
  EXPECT_GT(rounded, n / 2);  // most values of this trend have more than six digits
}

// The trends no longer pass through a file of the working folder: a user's file of the name the
// gap filling once used for them is neither replaced nor deleted.
TEST_F(FillIn, AFileNamedCurvesDatIsLeftAlone) {
  {
    std::ofstream user("curves.dat", std::ios::binary);
    user << "the user's own curves\n";
  }
  load(three_series());
  run();
  EXPECT_EQ(contents("curves.dat"), "the user's own curves\n");
}

// A trend the compact format cannot hold ends the run, as it always has, now with a message of
// the gap filling naming the series.
TEST_F(FillIn, ATrendThatCannotBeKeptStopsTheRun) {
  struct Case {
    float value;
    std::string message;
  };
  const std::vector<Case> cases = {
      {1.0e30f, " *** gap filling: series HUGE: trend values too large to be kept ***\n"},
      {std::nanf(""),
       " *** gap filling: series HUGE: trend value     1 is not a finite number ***\n"},
  };
  for (const Case& c : cases) {
    std::vector<SeriesFixture> fixtures = three_series();
    SeriesFixture odd{"HUGE", 1910, std::vector<float>(30, 1.0e30f)};
    odd.values[3] = c.value;
    odd.values[10] = -1.0f;  // a gap
    fixtures.push_back(odd);
    load(fixtures);
    const runtime::StopRequest stop = expect_stop([&] { run(); });
    EXPECT_NE(stop.status, 0);
    EXPECT_NE(console().find(c.message), std::string::npos) << console();
  }
}

// ---- the gap plots ----

// The series and trend curves of every page a recorded gap plot drew: the first two polylines
// after each set of labels.
struct Page {
  std::string title;
  std::vector<double> series, trend;
};
std::vector<Page> gap_pages(const std::vector<runtime::plot::Call>& calls) {
  std::vector<Page> pages;
  int lines_wanted = 0;
  for (const runtime::plot::Call& call : calls) {
    if (call.name == "lab") {
      pages.push_back({call.texts.at(2), {}, {}});
      lines_wanted = 2;
    } else if (call.name == "line" && lines_wanted > 0) {
      const size_t half = call.numbers.size() / 2;
      std::vector<double> y(call.numbers.begin() + static_cast<long>(half), call.numbers.end());
      (lines_wanted == 2 ? pages.back().series : pages.back().trend) = y;
      --lines_wanted;
    }
  }
  return pages;
}

// Series B of the fixture as its trend is smoothed: missing years at -9.99 with weight 999.
void working_copy_of_b(Vec1<float>& x, Vec1<float>& w) {
  const SeriesFixture b = three_series()[1];
  x = Vec1<float>(static_cast<int>(b.values.size()));
  w = Vec1<float>(x.size());
  for (int k = 1; k <= x.size(); ++k) {
    const float v = b.values[static_cast<size_t>(k - 1)];
    x(k) = v <= 0.0f ? kMiss : v;
    w(k) = v <= 0.0f ? 999.0f : 1.0f;
  }
}

TEST_F(FillIn, InteractiveTrendTakesANewPeriodAndAsksUntilItIsAWholePositiveNumber) {
  const std::vector<SeriesFixture> fixtures = three_series();
  load(fixtures);
  icom(3) = 1;
  icom(7) = 1;
  // B: continue the plot; three answers that are no period and one longer than the eight
  // characters read (cut, it would be a period of 12345678 years); 30 years; continue; accept.
  // C: continue; accept.
  answers("c\nabc\n0\n-5\n123456789\n30\nc\n\nc\n\n");
  runtime::plot::start_recording(false);
  run();
  const std::vector<Page> pages = gap_pages(runtime::plot::stop_recording());

  const std::string question =
      "\n the default setting is a 20 year\n spline for the low-frequency gap filling\n part. "
      "hit <ret> to accept and continue or\n" +
      runtime::console::prompt_text(" enter in your new spline value");
  EXPECT_EQ(occurrences(console(), question), 7);
  EXPECT_EQ(occurrences(console(),
                        "\n *** at most 8 characters are read here: the answer is not taken ***\n"),
            1);

  ASSERT_EQ(pages.size(), 3u);  // B twice, C once; A has no gap
  EXPECT_EQ(pages[0].title, "B02 in-filled growth trend");
  EXPECT_EQ(pages[2].title, "C03 in-filled growth trend");
  Vec1<float> x, w;
  working_copy_of_b(x, w);
  for (int period : {20, 30}) {
    Vec1<float> weights = w, trend(x.size());
    float p = 0.0f;
    series::spl2w(toolkit::kMaxYears, x.size(), x, weights, p, trend, period);
    const Page& page = pages[period == 20 ? 0 : 1];
    ASSERT_EQ(static_cast<int>(page.trend.size()), x.size());
    for (int k = 1; k <= x.size(); ++k) {
      EXPECT_EQ(page.series[static_cast<size_t>(k - 1)], x(k)) << k;
      EXPECT_NEAR(page.trend[static_cast<size_t>(k - 1)], trend(k), 1e-6f) << period << " " << k;
    }
  }
  // The estimates follow the trend of the period chosen.
  const std::vector<std::vector<float>> expected = reference_filling(fixtures, 1, {20, 30, 20});
  const std::vector<float> got = series(2);
  for (size_t k = 0; k < got.size(); ++k) {
    EXPECT_NEAR(got[k], expected[1][k], 1e-4f * std::fabs(expected[1][k]) + 1e-6f) << k;
  }
  EXPECT_EQ(icom(32), 0);  // no plot of the filled series was asked for
}

TEST_F(FillIn, FilledSeriesPlotEndsWithNoMorePlots) {
  load(three_series());
  icom(3) = 1;
  icom(32) = 1;
  answers("n\n");
  runtime::plot::start_recording(false);
  run();
  const std::vector<Page> pages = gap_pages(runtime::plot::stop_recording());
  ASSERT_EQ(pages.size(), 1u);  // B drawn, C no more
  EXPECT_EQ(icom(32), 0);
  const std::vector<float> filled = series(2);
  ASSERT_EQ(pages[0].series.size(), filled.size());
  for (size_t k = 0; k < filled.size(); ++k) EXPECT_EQ(pages[0].series[k], filled[k]) << k;
}

}  // namespace
