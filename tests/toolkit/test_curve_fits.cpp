/*
 * Fits detrending curves to synthetic series with known parameters and checks what comes back:
 * curve (a e^(-b t) + k found by a search on b), trend (least-squares line), xmean, hughdi (a t^b
 * e^(c t)) and gexp (a t e^(-b t)). Each fit writes nc fitted values into a 1-based Vec1 and its
 * parameters into params. A fit that cannot be made marks the first fitted value with kNoCurve and
 * leaves the other prefilled values (7 and 3) as they were. Fatal input ends through stop, caught
 * by stop_status with scripted console input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "runtime/array.hpp"
#include "tests/support/curves.hpp"
#include "toolkit/curve_fits.hpp"

namespace {

using curves_test::ConsoleCapture;
using curves_test::stop_status;
using runtime::Vec1;
using toolkit::kNoCurve;

// Builds x(1..n) from f(i) rounded to float, so the fits see only single-precision data.
Vec1<float> series(int n, const std::function<double(int)>& f) {
  Vec1<float> x(n);
  for (int i = 1; i <= n; ++i) x(i) = static_cast<float>(f(i));
  return x;
}

// a = 2, b = 0.05, k = 0.5 in the form curve fits; t = 1 gives 2 e^-0.05 + 0.5, about 2.4025.
double neg_exp(int t) { return 2.0 * std::exp(-0.05 * t) + 0.5; }

// ---- curve ----

TEST(Curve, RecoversAModifiedNegativeExponential) {
  // Exact data: the search must end within the 5e-7 step of b = 0.05, and a, k follow.
  const int n = 100;
  Vec1<float> x = series(n, neg_exp), fit(n), params(7, 0.0f);
  ConsoleCapture console;
  toolkit::curve(n, n, x, fit, params);
  EXPECT_NEAR(params(1), 2.0f, 1e-4f);
  EXPECT_NEAR(params(2), 0.05f, 2e-6f);
  EXPECT_NEAR(params(5), 0.5f, 1e-4f);
  // params(6) is bounded on both sides: at least ten steps, since halving 0.0005 ten times gives
  // 4.9e-7, the first value below 5e-7.
  EXPECT_GE(params(6), 10.0f);  // h halves ten times from 0.0005 before it reaches 5e-7
  EXPECT_LE(params(6), 34.0f);
  double sum = 0.0;
  for (int t = 1; t <= n; ++t) sum += x(t);
  // params(7) holds the sum of the series, checked against a double-precision sum.
  EXPECT_NEAR(params(7), sum, 1e-3);
  for (int t = 1; t <= n; ++t) EXPECT_NEAR(fit(t), x(t), 1e-4f) << t;
  EXPECT_EQ(console.output(), "");
}

TEST(Curve, EvaluatesTheCurveOverNcPointsWhateverN) {
  const int n = 100;
  Vec1<float> x = series(n, neg_exp), params(7);
  // Parameters come from the first n values and the curve is evaluated for t = 1..nc, so 150
  // extends it past the data and 30 cuts it short; both runs share the parameters, so their first
  // 30 values agree exactly.
  Vec1<float> longer(150), shorter(30);  // exactly nc elements each
  toolkit::curve(150, n, x, longer, params);
  EXPECT_NEAR(longer(150), neg_exp(150), 1e-4);
  toolkit::curve(30, n, x, shorter, params);
  for (int t = 1; t <= 30; ++t) EXPECT_EQ(shorter(t), longer(t));
}

TEST(Curve, NeedsTwentyValues) {
  Vec1<float> x = series(20, [](int t) { return 2.0 * std::exp(-0.1 * t) + 0.5; });
  Vec1<float> fit(20, 7.0f), params(7, 3.0f);
  {
    ConsoleCapture console;
    // At 19 values the fit is refused with a console message; only fit(1) and params(2) become
    // kNoCurve. Twenty values is the smallest accepted count, as the second call shows.
    toolkit::curve(20, 19, x, fit, params);
    EXPECT_EQ(console.output(), ">> sbr curve:  only 19 values, no exponential curve fit\n");
  }
  EXPECT_EQ(fit(1), kNoCurve);
  EXPECT_EQ(params(2), kNoCurve);
  EXPECT_EQ(fit(2), 7.0f);
  EXPECT_EQ(params(1), 3.0f);
  toolkit::curve(20, 20, x, fit, params);
  EXPECT_NEAR(params(2), 0.1f, 1e-5f);
}

TEST(Curve, RejectedFitsBecomeTheLevelLine) {
  // Each series leads the search to a curve that the fit rejects: a rising exponential (b < 0),
  // a saturating rise (a <= 0), and an asymptote above 9999.
  const struct {
    const char* name;
    double (*f)(int);
    bool a_positive;
    bool big_k;
  } cases[] = {
      {"b < 0", [](int t) { return 0.5 + 0.1 * std::exp(0.02 * t); }, true, false},
      {"a <= 0", [](int t) { return 3.0 - 2.0 * std::exp(-0.05 * t); }, false, false},
      {"k > 9999", [](int t) { return 10000.0 + 2.0 * std::exp(-0.05 * t); }, true, true},
  };
  for (const auto& c : cases) {
    const int n = 100;
    Vec1<float> x = series(n, c.f), fit(n), params(7, 0.0f);
    // Each rejected fit sets b to 0 and every fitted value to the level params(1) + params(5); the
    // tolerance grows with k because float spacing near 10000 is about 1e-3.
    toolkit::curve(n, n, x, fit, params);
    EXPECT_EQ(params(2), 0.0f) << c.name;
    EXPECT_EQ(params(1) > 0.0f, c.a_positive) << c.name;
    EXPECT_EQ(params(5) > 9999.0f, c.big_k) << c.name;
    for (int t = 1; t <= n; ++t) {
      EXPECT_NEAR(fit(t), params(1) + params(5), 1e-5f * std::fabs(params(5)) + 1e-5f) << c.name;
    }
  }
}

TEST(Curve, FitsThatCannotBeMadeLeaveOnlyTheMarks) {
  const struct {
    const char* name;
    double (*f)(int);
  } cases[] = {
      // A spike drives the decay rate up until n b exceeds 112.8.
      {"overflow", [](int t) { return t == 1 ? 1000.0 : 0.001; }},
      {"first ten zero", [](int t) { return t <= 10 ? 0.0 : 1.0; }},
      {"last ten negative", [](int t) { return t > 20 ? -1.0 : 1.0; }},
  };
  // All three cases return quietly with only fit(1) and params(2) marked, unlike the 19-value
  // case, which prints a message.
  for (const auto& c : cases) {
    Vec1<float> x = series(30, c.f), fit(30, 7.0f), params(7, 3.0f);
    ConsoleCapture console;
    toolkit::curve(30, 30, x, fit, params);
    EXPECT_EQ(fit(1), kNoCurve) << c.name;
    EXPECT_EQ(params(2), kNoCurve) << c.name;
    for (int t = 2; t <= 30; ++t) EXPECT_EQ(fit(t), 7.0f) << c.name;
    for (int k : {1, 3, 4, 5, 6, 7}) EXPECT_EQ(params(k), 3.0f) << c.name;
    EXPECT_EQ(console.output(), "") << c.name;
  }
}

// ---- trend and xmean ----

TEST(Trend, FitsTheLeastSquaresLineAndExtendsIt) {
  // Expected values by the centred formulas, computed independently here.
  const int n = 12;
  // The sine wobble keeps the residuals non-zero, so the slope is not exactly 0.5 and the test
  // checks the regression itself.
  Vec1<float> x = series(n, [](int t) { return 3.0 + 0.5 * t + 0.2 * std::sin(2.0 * t); });
  double tbar = 0.0, xbar = 0.0;
  for (int t = 1; t <= n; ++t) tbar += t, xbar += x(t);
  tbar /= n, xbar /= n;
  double sxy = 0.0, sxx = 0.0;
  for (int t = 1; t <= n; ++t) sxy += (t - tbar) * (x(t) - xbar), sxx += (t - tbar) * (t - tbar);
  const double slope = sxy / sxx, intercept = xbar - slope * tbar;

  Vec1<float> fit(20);
  float s = 0.0f, c = 0.0f;
  // nc = 20 exceeds n = 12, so the line is extended to t = 13..20.
  toolkit::trend(20, n, x, fit, s, c);
  EXPECT_NEAR(s, slope, 1e-6);
  EXPECT_NEAR(c, intercept, 1e-5);
  for (int t = 1; t <= 20; ++t) EXPECT_NEAR(fit(t), slope * t + intercept, 1e-5) << t;

  Vec1<float> untouched(5, 7.0f);
  // nc = 0 still computes s and c but writes no fitted values.
  toolkit::trend(0, n, x, untouched, s, c);
  EXPECT_NEAR(s, slope, 1e-6);
  for (int t = 1; t <= 5; ++t) EXPECT_EQ(untouched(t), 7.0f);
}

TEST(Trend, OneValueGivesNoLine) {
  Vec1<float> x(1, 4.0f), fit(3, 7.0f);
  float s = 9.0f, c = 9.0f;
  // One value gives no line: fit(1) is marked, s and c are set to 0, and later fitted values are
  // left alone.
  toolkit::trend(3, 1, x, fit, s, c);
  EXPECT_EQ(fit(1), kNoCurve);
  EXPECT_EQ(fit(2), 7.0f);
  EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(c, 0.0f);
}

TEST(Xmean, AveragesAndStopsOnAnEmptySeries) {
  Vec1<float> x = series(4, [](int t) { return t; });
  float mean = 0.0f;
  toolkit::xmean(x, 4, mean);
  EXPECT_EQ(mean, 2.5f);

  ConsoleCapture console("\n");
  // n = 0 ends through stop with status 1 after the message; the "\n" given to ConsoleCapture is
  // console input that the stop path may read.
  EXPECT_EQ(stop_status([&] { toolkit::xmean(x, 0, mean); }), 1);
  EXPECT_EQ(console.output(), "\n error in xmean: n=0\n");
}

// ---- hughdi ----

double hugershoff(int t) { return 2.0 * std::pow(t, 0.8) * std::exp(-0.05 * t); }

TEST(Hughdi, RecoversAHugershoffCurve) {
  const int n = 60;
  Vec1<float> t = series(n, [](int i) { return i; }), x = series(n, hugershoff);
  Vec1<float> fit(n), params(7, 0.0f);
  // Arguments are ring numbers, series, nc, n, fit, params and the skip value (0 here); a = 2, b =
  // 0.8 and the exponent coefficient -0.05 come back in params(1..3).
  toolkit::hughdi(t, x, n, n, fit, params, 0.0f);
  EXPECT_NEAR(params(1), 2.0f, 1e-4f);
  EXPECT_NEAR(params(2), 0.8f, 1e-5f);
  EXPECT_NEAR(params(3), -0.05f, 1e-6f);
  for (int i = 1; i <= n; ++i) EXPECT_NEAR(fit(i), x(i), 1e-4f) << i;
}

TEST(Hughdi, FitsPositiveValuesButRescalesOverAllButTheSkipValue) {
  const int n = 60, nc = 70;
  Vec1<float> t = series(nc, [](int i) { return i; }), x = series(nc, hugershoff);
  x(5) = 0.0f;   // the skip value: out of the fit and of the rescaling
  x(9) = -1.0f;  // out of the fit, into the rescaling
  x(20) = 0.5f;  // into both
  Vec1<float> fit(nc), params(7, 0.0f);
  toolkit::hughdi(t, x, nc, n, fit, params, 0.0f);
  // The sums skip x == 0 exactly as the rescaling does: fitted values over every non-skip point,
  // negative x(9) included, total the same as the data.
  double sum_fit = 0.0, sum_x = 0.0;
  for (int i = 1; i <= nc; ++i) {
    if (x(i) == 0.0f) continue;
    sum_fit += fit(i);
    sum_x += x(i);
  }
  EXPECT_NEAR(sum_fit, sum_x, 1e-4 * sum_x);
  // The curve is the log-linear fit times one factor: its ratio to a c t^b e^(c t) is constant.
  const double ratio = fit(30) / (std::pow(30.0, params(2)) * std::exp(params(3) * 30.0));
  // params(1) holds the rescaled a, so the ratio at t = 30 equals it.
  EXPECT_NEAR(ratio, params(1), 1e-4 * params(1));
}

TEST(Hughdi, TooFewUsablePointsLeaveTheMark) {
  const int n = 10;
  Vec1<float> t = series(n, [](int i) { return i; }), x(n, 0.0f), fit(n, 7.0f), params(7, 3.0f);
  x(2) = 1.0f;
  x(6) = 2.0f;
  // Zeros are the skip value, leaving two positive points, too few to fit; fit(1) is marked and
  // params 1..3 keep 3.
  toolkit::hughdi(t, x, n, n, fit, params, 0.0f);
  EXPECT_EQ(fit(1), kNoCurve);
  EXPECT_EQ(fit(2), 7.0f);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(params(k), 3.0f);
}

// ---- gexp ----

double gen_exp(int t) { return 1.5 * t * std::exp(-0.03 * t); }

TEST(Gexp, RecoversAGeneralExponentialFromTheRingsWithPositiveValues) {
  const int n = 80, nc = 90;
  Vec1<float> x = series(n, gen_exp);
  x(3) = 0.0f;
  x(7) = -2.0f;
  Vec1<float> fit(nc), t(n), work(n), params(7, 0.0f);
  // Only x > 0 is fitted: t gets each used point's ring number and work gets log(x / t); with
  // rings 3 and 7 dropped, used point 3 is ring 4 and point 5 is ring 6, while fit still covers
  // all nc = 90 rings.
  toolkit::gexp(x, nc, n, fit, t, work, params, 0.0f);
  EXPECT_NEAR(params(1), 1.5f, 1e-4f);
  EXPECT_NEAR(params(2), 0.03f, 1e-6f);
  // The used points carry their own ring numbers, not their positions among the used.
  EXPECT_EQ(t(1), 1.0f);
  EXPECT_EQ(t(2), 2.0f);
  EXPECT_EQ(t(3), 4.0f);
  EXPECT_EQ(t(5), 6.0f);
  EXPECT_EQ(t(6), 8.0f);
  EXPECT_NEAR(work(3), std::log(gen_exp(4)) - std::log(4.0), 1e-5);
  for (int i = 1; i <= nc; ++i) EXPECT_NEAR(fit(i), gen_exp(i), 1e-4) << i;
}

TEST(Gexp, DegenerateDataHaveDefinedResults) {
  // Constant logarithms (x = t): slope 0 rather than 0/0.
  Vec1<float> line = series(10, [](int i) { return i; }), fit(10), t(10), work(10);
  Vec1<float> params(7, 3.0f);
  // x = t makes log(x / t) 0 at every point: slope 0, a = e^0 = 1, so fit(10) = 1 * 10 * e^0 = 10.
  toolkit::gexp(line, 10, 10, fit, t, work, params, 0.0f);
  EXPECT_EQ(params(2), 0.0f);
  EXPECT_FLOAT_EQ(params(1), 1.0f);
  EXPECT_FLOAT_EQ(fit(10), 10.0f);

  // One usable point: no regression.
  Vec1<float> one(5, 0.0f), fit1(5, 7.0f), params1(7, 3.0f);
  one(3) = 2.0f;
  // A single positive value at ring 3 is still recorded in t(1) before the fit is refused.
  toolkit::gexp(one, 5, 5, fit1, t, work, params1, 0.0f);
  EXPECT_EQ(fit1(1), kNoCurve);
  EXPECT_EQ(fit1(2), 7.0f);
  EXPECT_EQ(params1(1), 3.0f);
  EXPECT_EQ(params1(2), 3.0f);
  EXPECT_EQ(t(1), 3.0f);
}

// n = 0 stops at once; n = 5 with no positive values leaves a usable count n1 of 0, which stops
// with its own message.
TEST(Gexp, StopsOnAnEmptySeriesOrOneWithoutPositiveValues) {
  Vec1<float> zeros(5, 0.0f), fit(5), t(5), work(5), params(7);
  {
    ConsoleCapture console("\n");
    EXPECT_EQ(stop_status([&] { toolkit::gexp(zeros, 5, 0, fit, t, work, params, 0.0f); }), 1);
    EXPECT_EQ(console.output(), "\n *** n .le. 0 in sbr gexp ***\n\n");
  }
  {
    ConsoleCapture console("\n");
    EXPECT_EQ(stop_status([&] { toolkit::gexp(zeros, 5, 5, fit, t, work, params, 0.0f); }), 1);
    EXPECT_EQ(console.output(), "\n *** n1 .le. 0 in sbr gexp ***\n\n");
  }
}

}  // namespace
