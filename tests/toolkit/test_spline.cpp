#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "runtime/array.hpp"
#include "tests/support/curves.hpp"
#include "toolkit/spline.hpp"

namespace {

using curves_test::ConsoleCapture;
using curves_test::dense_solve;
using curves_test::Matrix;
using curves_test::stop_status;
using runtime::Vec1;
using toolkit::agedep;
using toolkit::lsmake;
using toolkit::spline;
using toolkit::spline2;

// Float results of double computations on values of order one: a few units in the last place.
constexpr float kFloatTol = 2e-5f;

Vec1<float> series(int n, double (*f)(int)) {
  Vec1<float> x(n);
  for (int i = 1; i <= n; ++i) x(i) = static_cast<float>(f(i));
  return x;
}

double wiggly(int i) { return 1.0 + 0.3 * std::sin(0.7 * i) + 0.1 * std::cos(2.3 * i) + 0.01 * i; }

// The penalised least-squares smoother written densely: the fit f minimises
// |x - f|^2 + (D f)' (P T)^-1 (D f), D the second differences, T tridiagonal (1/3, 4/3, 1/3) and
// P = diag(p). With a constant p this is f = (I + D' (p T)^-1 D)^-1 x.
std::vector<long double> dense_spline(const Vec1<float>& x, long double p) {
  const int n = x.size(), m = n - 2;
  auto d = [](int i, int j) -> long double {  // D(i, j), 0-based
    return j == i ? 1.0L : j == i + 1 ? -2.0L : j == i + 2 ? 1.0L : 0.0L;
  };
  Matrix t(m, std::vector<long double>(m, 0.0L));
  for (int i = 0; i < m; ++i) {
    t[i][i] = p * 4.0L / 3.0L;
    if (i > 0) t[i][i - 1] = t[i - 1][i] = p / 3.0L;
  }
  // Y = (p T)^-1 D, one column at a time.
  Matrix y(m, std::vector<long double>(n, 0.0L));
  for (int j = 0; j < n; ++j) {
    std::vector<long double> column(m);
    for (int i = 0; i < m; ++i) column[i] = d(i, j);
    std::vector<long double> solved = dense_solve(t, column);
    for (int i = 0; i < m; ++i) y[i][j] = solved[i];
  }
  Matrix b(n, std::vector<long double>(n, 0.0L));
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      long double s = r == c ? 1.0L : 0.0L;
      for (int k = 0; k < m; ++k) s += d(k, r) * y[k][c];
      b[r][c] = s;
    }
  }
  std::vector<long double> rhs(n);
  for (int i = 0; i < n; ++i) rhs[i] = x(i + 1);
  return dense_solve(b, rhs);
}

TEST(Spline, SmoothingParameterOfShortPeriods) {
  // p = 6 (c - 1)^2 / (c + 2) with c = cos(2 pi / period): c = -1, -1/2, 0 by hand.
  const struct {
    int period;
    float p;
  } cases[] = {{2, 24.0f}, {3, 9.0f}, {4, 3.0f}};
  for (const auto& c : cases) {
    Vec1<float> x = series(10, wiggly), fit(10);
    float p = 0.0f;
    spline(10, x, fit, p, c.period);
    EXPECT_NEAR(p, c.p, 1e-5f * c.p) << "period " << c.period;
  }
}

TEST(Spline, LinesAndConstantsComeBackUnchanged) {
  for (int n : {4, 5, 60}) {
    for (int period : {1, 5, 20, 1000}) {
      Vec1<float> line(n), constant(n, 2.5f), fit_line(n), fit_constant(n);
      for (int i = 1; i <= n; ++i) line(i) = 3.0f - 0.05f * static_cast<float>(i);
      float p = 0.0f;
      spline(n, line, fit_line, p, period);
      spline(n, constant, fit_constant, p, period);
      for (int i = 1; i <= n; ++i) {
        EXPECT_NEAR(fit_line(i), line(i), kFloatTol) << "n " << n << " period " << period;
        EXPECT_NEAR(fit_constant(i), 2.5f, kFloatTol) << "n " << n << " period " << period;
      }
    }
  }
}

TEST(Spline, MatchesADenseSolveOfThePenalisedLeastSquaresProblem) {
  for (int n : {4, 5, 9, 40}) {
    for (int period : {3, 7, 25}) {
      Vec1<float> x = series(n, wiggly), fit(n);
      float p = 0.0f;
      spline(n, x, fit, p, period);
      std::vector<long double> expected = dense_spline(x, p);
      for (int i = 1; i <= n; ++i) {
        EXPECT_NEAR(fit(i), static_cast<float>(expected[i - 1]), kFloatTol)
            << "n " << n << " period " << period << " i " << i;
      }
    }
  }
}

TEST(Spline, PassesHalfTheAmplitudeOfAWaveOfItsPeriod) {
  // Away from the ends the spline acts as its infinite-series filter, whose response at the
  // period is 0.5 by the choice of p; longer waves pass more, shorter ones less.
  const int n = 1000;
  const struct {
    double wave;
    double lo, hi;
  } cases[] = {{40.0, 0.499, 0.501}, {80.0, 0.8, 1.0}, {20.0, 0.0, 0.2}};
  for (const auto& c : cases) {
    Vec1<float> x(n), fit(n);
    for (int i = 1; i <= n; ++i)
      x(i) = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / c.wave));
    float p = 0.0f;
    spline(n, x, fit, p, 40);
    double sxy = 0.0, sxx = 0.0;
    for (int i = 300; i <= 700; ++i) {
      sxy += static_cast<double>(fit(i)) * x(i);
      sxx += static_cast<double>(x(i)) * x(i);
    }
    const double response = sxy / sxx;
    EXPECT_GT(response, c.lo) << "wave " << c.wave;
    EXPECT_LT(response, c.hi) << "wave " << c.wave;
  }
}

TEST(Spline, ReversedDataGiveTheReversedFitAndTheFitMayOverwriteTheData) {
  const int n = 30;
  Vec1<float> x = series(n, wiggly), reversed(n), fit(n), fit_reversed(n);
  for (int i = 1; i <= n; ++i) reversed(i) = x(n + 1 - i);
  float p = 0.0f;
  spline(n, x, fit, p, 8);
  spline(n, reversed, fit_reversed, p, 8);
  for (int i = 1; i <= n; ++i) EXPECT_NEAR(fit_reversed(i), fit(n + 1 - i), kFloatTol);
  Vec1<float> in_place = x;
  spline(n, in_place, in_place, p, 8);
  for (int i = 1; i <= n; ++i) EXPECT_EQ(in_place(i), fit(i));
}

TEST(Spline, RefusesTooFewValuesAndPeriodsBelowOneWithTheMark) {
  const struct { int n, period; } cases[] = {{3, 10}, {0, 10}, {10, 0}, {10, -5}};
  for (const auto& c : cases) {
    Vec1<float> x = series(10, wiggly), fit(10, 7.0f);
    float p = 42.0f;
    spline(c.n, x, fit, p, c.period);
    EXPECT_EQ(fit(1), toolkit::kSplineTooFew) << "n " << c.n << " period " << c.period;
    EXPECT_EQ(fit(2), 7.0f);
    EXPECT_EQ(p, 42.0f);
  }
}

TEST(Spline, NonFiniteDataGiveTheFailureMark) {
  Vec1<float> x = series(12, wiggly), fit(12, 7.0f);
  x(5) = std::numeric_limits<float>::quiet_NaN();
  float p = 0.0f;
  spline(12, x, fit, p, 10);
  EXPECT_EQ(fit(1), toolkit::kSplineFailed);
  EXPECT_EQ(fit(2), 7.0f);
}

TEST(Spline, TakesTheYearLimitAndStopsBeyondIt) {
  const int limit = toolkit::kSplineMaxValues;
  Vec1<float> x(limit + 1), fit(limit + 1);
  for (int i = 1; i <= limit + 1; ++i) x(i) = static_cast<float>(wiggly(i));
  float p = 0.0f;
  spline(limit, x, fit, p, 50);
  for (int i = 1; i <= limit; ++i) ASSERT_TRUE(std::isfinite(fit(i))) << i;
  EXPECT_NEAR(fit(2500), wiggly(2500), 0.35);

  ConsoleCapture console;
  EXPECT_EQ(stop_status([&] { spline(limit + 1, x, fit, p, 50); }), 1);
  EXPECT_EQ(console.output(),
            "\n *** series too long for spline subroutine ***\n"
            "  *** enlarge mxy parameter in subroutine ***\n\n");
}

TEST(Spline2, ConstantStiffnessIsTheFixedSpline) {
  const int n = 50;
  Vec1<float> x = series(n, wiggly), fit(n), fit2(n);
  Vec1<int> stiff(n, 15);
  float p = 0.0f;
  spline(n, x, fit, p, 15);
  spline2(n, x, fit2, stiff);
  for (int i = 1; i <= n; ++i) EXPECT_EQ(fit2(i), fit(i));
}

TEST(Spline2, MatchesADenseSolveWithAStiffnessPerRow) {
  // The symmetric system whose lower triangle holds row i's band with its own p(i).
  const int n = 25, m = n - 2;
  Vec1<float> x = series(n, wiggly), fit(n);
  Vec1<int> stiff(n);
  lsmake(toolkit::kSplineMaxValues, n, 4, stiff);
  spline2(n, x, fit, stiff);

  Matrix a(m, std::vector<long double>(m, 0.0L));
  for (int i = 0; i < m; ++i) {
    const long double c = std::cos(2.0L * std::numbers::pi_v<long double> / stiff(i + 1));
    const long double p = 6.0L * (c - 1.0L) * (c - 1.0L) / (c + 2.0L);
    a[i][i] = 6.0L + 4.0L * p / 3.0L;
    if (i >= 1) a[i][i - 1] = a[i - 1][i] = p / 3.0L - 4.0L;
    if (i >= 2) a[i][i - 2] = a[i - 2][i] = 1.0L;
  }
  std::vector<long double> r(m);
  for (int i = 0; i < m; ++i) r[i] = (long double)x(i + 1) - 2.0L * x(i + 2) + x(i + 3);
  std::vector<long double> g = dense_solve(a, r);
  auto gk = [&](int k) { return k >= 1 && k <= m ? g[k - 1] : 0.0L; };
  for (int i = 1; i <= n; ++i) {
    const long double expected = x(i) - (gk(i - 2) - 2.0L * gk(i - 1) + gk(i));
    EXPECT_NEAR(fit(i), static_cast<float>(expected), kFloatTol) << i;
  }
}

TEST(Spline2, OnlyTheRowsOfTheSystemNeedAStiffness) {
  const int n = 10;
  Vec1<float> x = series(n, wiggly), fit(n, 7.0f), fit_last(n);
  Vec1<int> stiff(n, 12);
  stiff(n - 1) = 0;
  stiff(n) = -3;
  spline2(n, x, fit_last, stiff);
  EXPECT_NE(fit_last(1), toolkit::kSplineTooFew);
  stiff(n - 2) = 0;
  spline2(n, x, fit, stiff);
  EXPECT_EQ(fit(1), toolkit::kSplineTooFew);
  EXPECT_EQ(fit(2), 7.0f);
}

TEST(Lsmake, OneYearMorePerRing) {
  Vec1<int> stiff(6, -1);
  lsmake(toolkit::kSplineMaxValues, 5, 10, stiff);
  EXPECT_EQ((std::vector<int>(stiff.begin(), stiff.end())),
            (std::vector<int>{10, 11, 12, 13, 14, -1}));
  Vec1<int> first(3, -1);
  lsmake(toolkit::kSplineMaxValues, 0, 7, first);
  EXPECT_EQ((std::vector<int>(first.begin(), first.end())), (std::vector<int>{7, -1, -1}));
  // Near the top of the integers the table stays at the greatest one instead of wrapping.
  constexpr int kTop = std::numeric_limits<int>::max();
  Vec1<int> top(4, -1);
  lsmake(toolkit::kSplineMaxValues, 4, kTop - 1, top);
  EXPECT_EQ((std::vector<int>(top.begin(), top.end())),
            (std::vector<int>{kTop - 1, kTop, kTop, kTop}));
}

TEST(Agedep, TheStiffestStartGivesTheLeastSquaresLine) {
  // A starting stiffness of the greatest integer: every row's smoothing parameter is 0 in double
  // precision, the limit of ever stiffer splines, which is the least-squares straight line (not
  // a failure mark and not the fall-back of a wrapped, negative stiffness).
  const int n = 60;
  Vec1<float> x = series(n, wiggly), fit(n);
  agedep(toolkit::kSplineMaxValues, n, n, x, fit, std::numeric_limits<int>::max(), 0);
  double st = 0, sx = 0, stt = 0, stx = 0;
  for (int i = 1; i <= n; ++i) {
    st += i;
    sx += x(i);
    stt += static_cast<double>(i) * i;
    stx += i * static_cast<double>(x(i));
  }
  const double slope = (n * stx - st * sx) / (n * stt - st * st);
  const double intercept = (sx - slope * st) / n;
  // The band system of second differences alone is ill-conditioned (about n^4): a few 1e-4.
  constexpr double kLineTolerance = 5e-4;
  for (int i = 1; i <= n; ++i) EXPECT_NEAR(fit(i), intercept + slope * i, kLineTolerance) << i;
}

// A growth-like series: falls to a minimum at ring 70 and rises after it.
double dip(int i) { return 1.0 + (i - 70.0) * (i - 70.0) / 2000.0 + 0.05 * std::sin(1.3 * i); }
double falling(int i) { return 0.5 + 2.0 * std::exp(-0.04 * i) + 0.05 * std::sin(1.3 * i); }
double rising(int i) { return 1.0 + 0.01 * i; }

Vec1<float> plain_agedep(const Vec1<float>& x, int stiff0) {
  const int n = x.size();
  Vec1<int> stiff(n);
  lsmake(toolkit::kSplineMaxValues, n, stiff0, stiff);
  Vec1<float> fit(n);
  spline2(n, x, fit, stiff);
  return fit;
}

TEST(Agedep, WithoutTheEndOptionIsTheSplineOfGrowingStiffness) {
  const int n = 100;
  Vec1<float> x = series(n, dip), fit(n);
  agedep(toolkit::kSplineMaxValues, n, n, x, fit, 10, 0);
  Vec1<float> expected = plain_agedep(x, 10);
  for (int i = 1; i <= n; ++i) EXPECT_EQ(fit(i), expected(i));
}

TEST(Agedep, ARisingEndIsLevelledAndSmoothedAgain) {
  const int n = 100;
  Vec1<float> x = series(n, dip), fit(n);
  Vec1<float> first = plain_agedep(x, 10);
  // The first fit rises over its tail by a good part of its range.
  int j = n;
  while (j >= 2 && first(j) > first(j - 1)) --j;
  ASSERT_LT(j, n - 10);
  ASSERT_GT(first(n) - first(j), 0.2f);

  agedep(toolkit::kSplineMaxValues, n, n, x, fit, 10, 1);
  // The tail ends near the level where the rise began, far below the first fit's end.
  for (int i = j; i <= n; ++i) EXPECT_NEAR(fit(i), first(j), 0.05f) << i;
  // Well before the levelled stretch the curve is the first fit, up to the second smoothing.
  for (int i = 1; i <= j - 30; ++i) EXPECT_NEAR(fit(i), first(i), 0.02f) << i;
}

TEST(Agedep, ACurveThatDoesNotRiseAtItsEndIsReturnedAsFitted) {
  const int n = 80;
  Vec1<float> x = series(n, falling), fit(n);
  agedep(toolkit::kSplineMaxValues, n, n, x, fit, 10, 1);
  Vec1<float> expected = plain_agedep(x, 10);
  for (int i = 1; i <= n; ++i) EXPECT_EQ(fit(i), expected(i));
}

TEST(Agedep, ACurveRisingAtEveryStepIsReturnedAsFittedWhateverCameBefore) {
  const int n = 40;
  Vec1<float> up = series(n, rising), dipping = series(100, dip);
  Vec1<float> fresh(n), after(100);
  agedep(toolkit::kSplineMaxValues, n, n, up, fresh, 10, 1);
  Vec1<float> expected = plain_agedep(up, 10);
  for (int i = 2; i <= n; ++i) ASSERT_GT(expected(i), expected(i - 1));
  for (int i = 1; i <= n; ++i) EXPECT_EQ(fresh(i), expected(i));
  agedep(toolkit::kSplineMaxValues, 100, 100, dipping, after, 10, 1);
  Vec1<float> again(100);
  agedep(toolkit::kSplineMaxValues, n, n, up, again, 10, 1);
  for (int i = 1; i <= n; ++i) EXPECT_EQ(again(i), expected(i));
}

TEST(Agedep, ExtendsTheCurveTowardsItsLastFittedLevel) {
  const int n = 80, nc = n + 10;
  Vec1<float> x = series(n, falling), fit(nc);
  Vec1<float> first = plain_agedep(x, 10);
  agedep(toolkit::kSplineMaxValues, nc, n, x, fit, 10, 1);
  // Over the data the curve stays close to the fitted one. Beyond it, the stiff spline carries
  // the fall on smoothly, ever more gently, and never below the straight continuation of the
  // fitted end.
  for (int i = 1; i <= n - 20; ++i) EXPECT_NEAR(fit(i), first(i), 0.015f) << i;
  const float end_step = first(n - 1) - first(n);
  ASSERT_GT(end_step, 0.0f);
  for (int i = n + 1; i <= nc; ++i) {
    EXPECT_LT(fit(i), fit(i - 1)) << i;
    EXPECT_LT(fit(i - 1) - fit(i), end_step) << i;
    EXPECT_GT(fit(i), first(n) - static_cast<float>(i - n) * end_step) << i;
  }
  EXPECT_LT(fit(nc - 1) - fit(nc), fit(n) - fit(n + 1));
}

TEST(Agedep, AFailedFirstFitReturnsItsMark) {
  Vec1<float> x = series(3, falling), fit(10, 7.0f);
  agedep(toolkit::kSplineMaxValues, 10, 3, x, fit, 10, 1);
  EXPECT_EQ(fit(1), toolkit::kSplineTooFew);
  for (int i = 2; i <= 10; ++i) EXPECT_EQ(fit(i), 7.0f);
}

TEST(Agedep, StopsWhenTheExtendedCurveIsTooLong) {
  Vec1<float> x = series(50, falling), fit(toolkit::kSplineMaxValues + 1);
  ConsoleCapture console;
  EXPECT_EQ(stop_status([&] {
              agedep(toolkit::kSplineMaxValues, toolkit::kSplineMaxValues + 1, 50, x, fit, 10, 1);
            }),
            1);
  EXPECT_NE(console.output().find("series too long for spline subroutine"), std::string::npos);
}

}  // namespace
