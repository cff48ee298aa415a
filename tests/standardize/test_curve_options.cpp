#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/array.hpp"
#include "runtime/console.hpp"
#include "runtime/stop.hpp"
#include "standardize/curve_options.hpp"
#include "tests/support/console_script.hpp"
#include "tests/support/stop_capture.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/curve_fits.hpp"
#include "toolkit/smoothers.hpp"
#include "toolkit/spline.hpp"
#include "toolkit/statistics.hpp"

namespace {

using runtime::Vec1;
using standardize::calind;
using standardize::detrend1;

// The console redirected for the life of the object (curve fits write their own lines).
using Quiet = test_support::ConsoleScript;

Vec1<float> series(int n, const std::function<double(int)>& f) {
  Vec1<float> x(toolkit::kMaxYears, -1.0f);
  for (int i = 1; i <= n; ++i) x(i) = static_cast<float>(f(i));
  return x;
}

double decaying(int t) { return 2.0 * std::exp(-0.05 * t) + 0.5; }
double rising(int t) { return 1.0 + 0.02 * t + 0.05 * std::sin(t); }
double falling(int t) { return 3.0 - 0.02 * t + 0.05 * std::sin(t); }
double wiggly(int t) { return 1.0 + 0.3 * std::sin(t * 0.4) + 0.01 * t; }

// The least-squares line of x(1..n) on t = 1..n, computed independently in long double.
struct Line {
  double slope, intercept;
};
Line least_squares(const Vec1<float>& x, int n) {
  long double st = 0, sx = 0, stt = 0, stx = 0;
  for (int t = 1; t <= n; ++t) {
    st += t;
    sx += x(t);
    stt += static_cast<long double>(t) * t;
    stx += static_cast<long double>(t) * x(t);
  }
  const long double slope = (n * stx - st * sx) / (n * stt - st * st);
  return {static_cast<double>(slope), static_cast<double>((sx - slope * st) / n)};
}

double mean_of(const Vec1<float>& x, int first, int n) {
  long double s = 0;
  for (int i = first; i < first + n; ++i) s += x(i);
  return static_cast<double>(s / n);
}

// Mean and standard deviation (divisor n - 1) in long double.
struct Moments {
  double mean, sd;
};
Moments moments(const std::vector<double>& v) {
  long double s = 0, ss = 0;
  for (double y : v) s += y;
  const long double m = s / v.size();
  for (double y : v) ss += (y - m) * (y - m);
  return {static_cast<double>(m), static_cast<double>(std::sqrt(ss / (v.size() - 1)))};
}

// One dispatcher call on a copy of x with nc = n.
struct Fit {
  Vec1<float> x, fit{toolkit::kMaxYears, 0.0f}, t{toolkit::kMaxYears, 0.0f},
      w{toolkit::kMaxYears, 0.0f}, params{7, 5.0f};
  int n = 0;
  int code = 0;
  int curve_param = 0;
};
Fit run(int code, const Vec1<float>& x, int n, int curve_param = 0) {
  Fit f;
  f.x = x;
  f.n = n;
  f.code = code;
  f.curve_param = curve_param;
  Quiet quiet;
  detrend1(f.x, f.fit, f.t, f.w, n, f.n, f.params, f.code, toolkit::kMaxYears, toolkit::kMaxSeries,
           f.curve_param, 0);
  return f;
}

// Tolerances against independent long-double references: single-precision rounding of values
// near 1 (kRound: sums and moments of up to sixty values; kFine: one mean or slope), a fit that
// recovers exact data (kFitTol), parameters recovered from exact data (kParamTol), and the
// simplex fits, which stop at a relative spread of 1e-5 in the sum of squares (kSimplexTol).
const double kFine = 1e-6;
const double kRound = 1e-5;
const float kFitTol = 1e-4f;
const float kParamTol = 1e-3f;
const double kSimplexTol = 0.05;

// ---- the table of curve codes, recorded codes and parameter records ----

TEST(Detrend1, RecordsTheCurveItFittedWithEveryFallback) {
  struct Case {
    const char* what;
    int code;
    double (*f)(int);
    int n;
    int recorded;
    const char* params_set;  // elements that may be non-zero ('x') and that must be 0 ('0')
  };
  const Case cases[] = {
      {"1 on a negative exponential", 1, decaying, 60, 1, "xx00xxx"},
      {"1 on 19 values: the line", 1, decaying, 19, 4, "00x0x00"},
      {"2 on a negative exponential", 2, decaying, 60, 2, "xx00xxx"},
      {"2 on 19 falling values: the line", 2, falling, 19, 5, "00x0x00"},
      {"2 on a rising series: the mean line", 2, rising, 60, 5, "0000x00"},
      {"3 on a decaying series", 3, decaying, 60, 3, "xx00x00"},
      {"3 on a rising series: the line", 3, rising, 60, 4, "00x0x00"},
      {"4", 4, rising, 60, 4, "00x0x00"},
      {"5 on a falling series", 5, falling, 60, 5, "00x0x00"},
      {"5 on a rising series: the mean line", 5, rising, 60, 6, "0000x00"},
      {"6", 6, rising, 60, 6, "0000x00"},
      {"7", 7, decaying, 60, 7, "xxx0xxx"},
      {"8", 8, decaying, 60, 8, "xxx0xxx"},
      {"-6", -6, wiggly, 60, -6, "0000000"},
      {"-5", -5, wiggly, 60, -5, "0000000"},
      {"-4", -4, wiggly, 60, -4, "0000000"},
      {"-3", -3, wiggly, 60, -3, "0000000"},
      {"20", 20, wiggly, 60, 20, "0000000"},
      {"-50", -50, wiggly, 60, -50, "0000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fit f = run(c.code, series(c.n, c.f), c.n, 15);
    EXPECT_EQ(f.code, c.recorded);
    EXPECT_EQ(f.n, c.n);
    for (int k = 1; k <= 7; ++k) {
      if (c.params_set[k - 1] == '0') {
        EXPECT_EQ(f.params(k), 0.0f) << "params(" << k << ")";
      }
    }
    for (int i = 1; i <= c.n; ++i) ASSERT_TRUE(std::isfinite(f.fit(i))) << i;
  }
}

TEST(Detrend1, NegativeExponentialAcceptedWhenItDecaysToANonNegativeAsymptote) {
  const Fit f = run(1, series(60, decaying), 60);
  ASSERT_EQ(f.code, 1);
  EXPECT_NEAR(f.params(1), 2.0f, kParamTol);
  EXPECT_NEAR(f.params(2), 0.05f, kRound);
  EXPECT_NEAR(f.params(5), 0.5f, kParamTol);
  EXPECT_GE(f.params(6), 1.0f);  // passes made
  EXPECT_NEAR(f.params(7), mean_of(f.x, 1, 60) * 60, kParamTol);
  for (int i = 1; i <= 60; ++i) EXPECT_NEAR(f.fit(i), decaying(i), kFitTol);
}

TEST(Detrend1, FallbackLinesAreTheLeastSquaresLine) {
  // 19 values are too few for the negative exponential: options 1 and 2 fit the line, which on
  // a falling series option 2 keeps.
  for (int code : {1, 2, 4, 5}) {
    SCOPED_TRACE(code);
    const Vec1<float> x = series(19, falling);
    const Fit f = run(code, x, 19);
    const Line line = least_squares(x, 19);
    EXPECT_NEAR(f.params(3), line.slope, kFine);
    EXPECT_NEAR(f.params(5), line.intercept, kRound);
    for (int t = 1; t <= 19; ++t) EXPECT_NEAR(f.fit(t), line.intercept + line.slope * t, kRound);
  }
}

TEST(Detrend1, MeanLinesRunOverAllNcPoints) {
  // Option 2 falling back past a rising line records 5, option 5 records 6; both lines stand at
  // the mean of the n values over nc points.
  const Vec1<float> x = series(60, rising);
  for (int code : {2, 5, 6}) {
    SCOPED_TRACE(code);
    Fit f;
    f.x = x;
    f.n = 60;
    f.code = code;
    Quiet quiet;
    detrend1(f.x, f.fit, f.t, f.w, 80, f.n, f.params, f.code, 5001, 1501, f.curve_param, 0);
    EXPECT_EQ(f.code, code == 2 ? 5 : 6);
    EXPECT_NEAR(f.params(5), mean_of(x, 1, 60), kFine);
    for (int i = 1; i <= 80; ++i) EXPECT_EQ(f.fit(i), f.params(5)) << i;
  }
}

TEST(Detrend1, GeneralNegativeExponentialRecordsItsDecayAsAPositiveB) {
  const Fit f = run(3, series(60, decaying), 60);
  ASSERT_EQ(f.code, 3);
  EXPECT_GT(f.params(2), 0.0f);
  EXPECT_EQ(f.params(3), 0.0f);
  EXPECT_EQ(f.params(6), 0.0f);
  // The simplex refines a curve close to the data it was made from.
  for (int i = 1; i <= 60; ++i) EXPECT_NEAR(f.fit(i), decaying(i), kSimplexTol) << i;
}

TEST(Detrend1, SimplexCurvesKeepTheirStartCurveAndKind) {
  for (int code : {7, 8}) {
    SCOPED_TRACE(code);
    const Fit f = run(code, series(60, decaying), 60);
    EXPECT_EQ(f.params(7), static_cast<float>(code));
    if (code == 8) {
      EXPECT_EQ(f.params(2), 1.0f);
    }
    EXPECT_GE(f.params(3), 0.0f);
    EXPECT_NE(f.w(1), toolkit::kNoCurve);  // the start curve of the simplex
    for (int i = 1; i <= 60; ++i) EXPECT_NEAR(f.fit(i), decaying(i), kSimplexTol) << i;
  }
}

TEST(Detrend1, HugershoffStartValuesSeeRingNumbersAtEveryCurvePoint) {
  // With nc beyond n the start curve is evaluated at nc ring numbers; work left in t from an
  // earlier call must not enter it.
  Fit f;
  f.x = series(toolkit::kMaxYears - 1, decaying);
  f.n = 60;
  f.code = 7;
  f.t.fill(-1.0f);
  Quiet quiet;
  detrend1(f.x, f.fit, f.t, f.w, 90, f.n, f.params, f.code, 5001, 1501, f.curve_param, 0);
  EXPECT_NE(f.w(1), toolkit::kNoCurve);
  for (int i = 1; i <= 90; ++i) ASSERT_EQ(f.t(i), static_cast<float>(i));
  for (int i = 1; i <= 90; ++i) ASSERT_TRUE(std::isfinite(f.fit(i))) << i;
}

TEST(Detrend1, SplinePeriodsInYearsAndPerCentOfTheLength) {
  struct Case {
    int code, n, period;
  };
  // -67 on 150 values: 100.5 truncated; -20 on 151: 30.2 truncated.
  for (const Case& c : {Case{30, 120, 30}, Case{-67, 150, 100}, Case{-20, 151, 30}}) {
    SCOPED_TRACE(c.code);
    const Vec1<float> x = series(c.n, wiggly);
    const Fit f = run(c.code, x, c.n);
    Vec1<float> expected(c.n), other(c.n);
    float p = 0.0f;
    toolkit::spline(c.n, x, expected, p, c.period);
    toolkit::spline(c.n, x, other, p, c.period + 1);
    bool differs = false;
    for (int i = 1; i <= c.n; ++i) {
      ASSERT_EQ(f.fit(i), expected(i)) << i;
      differs = differs || other(i) != expected(i);
    }
    EXPECT_TRUE(differs);  // the period matters
  }
}

TEST(Detrend1, CodesThatAreNoCurveOptionsMakeNoCurve) {
  // Neither the codes outside the table nor a percentage that truncates to 0 (-10 on nine
  // values) make a curve; every point is marked so that no positivity test passes.
  struct Case {
    int code, n;
  };
  for (const Case& c : {Case{0, 30}, Case{-2, 30}, Case{9, 30}, Case{-7, 30}, Case{-8, 30},
                        Case{-9, 30}, Case{-10, 9}}) {
    SCOPED_TRACE(c.code);
    const Fit f = run(c.code, series(c.n, wiggly), c.n);
    EXPECT_EQ(f.code, c.code);
    for (int i = 1; i <= c.n; ++i) ASSERT_EQ(f.fit(i), toolkit::kNoCurve) << i;
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(f.params(k), 0.0f);
  }
}

TEST(Detrend1, LowessWindowIsExactlyTheCurveParameter) {
  // 7 values of 23: 7/23 times 23 is 6.99999952 in single precision, which a plain fraction
  // would truncate to a window of 6.
  const Vec1<float> x = series(23, wiggly);
  const Fit f = run(-4, x, 23, 7);
  Vec1<float> window7(23), window6(23);
  toolkit::lowess(x, window7, 23, 7.25f / 23.0f);
  toolkit::lowess(x, window6, 23, 6.5f / 23.0f);
  bool differs = false;
  for (int i = 1; i <= 23; ++i) {
    EXPECT_EQ(f.fit(i), window7(i)) << i;
    differs = differs || window6(i) != window7(i);
  }
  EXPECT_TRUE(differs);
  EXPECT_EQ(f.curve_param, 7);
}

TEST(Detrend1, LowessOverTheWholeSeriesIsOneRobustLine) {
  // Values on a line with one wild value: the robust line through all of them is the line.
  Vec1<float> x = series(40, [](int t) { return 2.0 - 0.01 * t; });
  x(20) = 9.0f;
  const Fit f = run(-4, x, 40, 40);
  for (int i = 1; i <= 40; ++i) {
    if (i != 20) {
      EXPECT_NEAR(f.fit(i), 2.0 - 0.01 * i, kFitTol) << i;
    }
  }
}

TEST(Detrend1, MedianWindowComesBackOdd) {
  const Fit f = run(-3, series(300, wiggly), 300, 20);
  EXPECT_EQ(f.curve_param, 19);
  EXPECT_EQ(f.code, -3);
}

TEST(Detrend1, RefusedMedianWindowMakesNoCurve) {
  Vec1<float> x = series(30, wiggly);
  Fit f;
  f.x = x;
  f.n = 30;
  f.code = -3;
  f.curve_param = 0;
  Quiet quiet;  // msmoor shows its error code and waits for one line
  detrend1(f.x, f.fit, f.t, f.w, 30, f.n, f.params, f.code, 5001, 1501, f.curve_param, 0);
  for (int i = 1; i <= 30; ++i) ASSERT_EQ(f.fit(i), toolkit::kNoCurve) << i;
}

TEST(Detrend1, SuperSmootherSpanChangesAtFortyValues) {
  // Below 40 values the span is fixed at 0.3, from 40 on it is chosen by cross-validation.
  for (int n : {39, 40}) {
    SCOPED_TRACE(n);
    const Vec1<float> x = series(n, wiggly);
    const Fit f = run(-5, x, n, 5);
    Vec1<float> t(n), w(n, 1.0f), expected(n);
    for (int i = 1; i <= n; ++i) t(i) = static_cast<float>(i);
    runtime::Mat<float> sc(n, 7, 0.0f);
    toolkit::supsmu(n, t, x, w, 1, n < 40 ? 0.3f : 0.0f, 5.0f, expected, sc);
    for (int i = 1; i <= n; ++i) ASSERT_EQ(f.fit(i), expected(i)) << i;
  }
}

// ---- first differences ----

TEST(Detrend1, FirstDifferencesAreRescaledToTheRatioIndices) {
  const int big_n = 50;
  const Vec1<float> x = series(big_n, wiggly);
  const Fit f = run(-1, x, big_n);
  ASSERT_EQ(f.code, -1);
  ASSERT_EQ(f.n, big_n - 1);
  EXPECT_EQ(f.x(1), toolkit::kMissing);

  // Reference: the values 2..50 over their spline of period 49/3 = 16, and the differences.
  Vec1<float> later(big_n - 1), smooth(big_n - 1);
  for (int j = 1; j < big_n; ++j) later(j) = x(j + 1);
  float p = 0.0f;
  toolkit::spline(big_n - 1, later, smooth, p, 16);
  std::vector<double> ratios, diffs, got;
  for (int j = 1; j < big_n; ++j) {
    ratios.push_back(static_cast<double>(later(j)) / smooth(j));
    diffs.push_back(static_cast<double>(x(j + 1)) - x(j));
    got.push_back(f.x(j + 1));
    EXPECT_EQ(f.fit(j), smooth(j));
  }
  const Moments want = moments(ratios), have = moments(got), d = moments(diffs);
  EXPECT_NEAR(have.mean, want.mean, kRound);
  EXPECT_NEAR(have.sd, want.sd, kRound);
  // Each rescaled difference is the difference on the ratio scale.
  for (size_t j = 0; j < got.size(); ++j) {
    EXPECT_NEAR(got[j], (diffs[j] - d.mean) / d.sd * want.sd + want.mean, kRound) << j;
  }
}

TEST(Detrend1, FirstDifferencesOfASeriesTooShortForTheSplineStayUnscaled) {
  Vec1<float> x = series(4, [](int t) { return t * t; });
  const Fit f = run(-1, x, 4);
  ASSERT_EQ(f.n, 3);
  EXPECT_EQ(f.fit(1), toolkit::kSplineTooFew);
  EXPECT_EQ(f.x(1), toolkit::kMissing);
  EXPECT_EQ(f.x(2), 3.0f);
  EXPECT_EQ(f.x(3), 5.0f);
  EXPECT_EQ(f.x(4), 7.0f);
}

TEST(Detrend1, FirstDifferencesOfASingleValueEndTheProgram) {
  Vec1<float> x = series(1, wiggly);
  test_support::ConsoleScript console("\n");
  EXPECT_TRUE(test_support::run_to_stop([&] {
    Fit f;
    f.x = x;
    f.n = 1;
    f.code = -1;
    detrend1(f.x, f.fit, f.t, f.w, 1, f.n, f.params, f.code, 5001, 1501, f.curve_param, 0);
  }));
  EXPECT_NE(console.transcript().find("error in xmean"), std::string::npos);
}

// ---- calind ----

TEST(Calind, RatioIndices) {
  Vec1<float> x = series(30, wiggly), fit = series(30, [](int t) { return 1.0 + 0.01 * t; });
  const Vec1<float> values = x;
  calind(x, fit, 30, 1);
  for (int i = 1; i <= 30; ++i) EXPECT_EQ(x(i), values(i) / fit(i)) << i;
}

TEST(Calind, DifferenceIndicesTakeTheRatiosMeanAndSpread) {
  const Vec1<float> values = series(30, wiggly);
  const Vec1<float> fit = series(30, [](int t) { return 2.0 - 0.03 * t; });
  Vec1<float> x = values;
  calind(x, fit, 30, 2);
  std::vector<double> ratios, diffs, got;
  for (int i = 1; i <= 30; ++i) {
    ratios.push_back(static_cast<double>(values(i)) / fit(i));
    diffs.push_back(static_cast<double>(values(i)) - fit(i));
    got.push_back(x(i));
  }
  const Moments r = moments(ratios), d = moments(diffs), have = moments(got);
  EXPECT_NEAR(have.mean, r.mean, kRound);
  EXPECT_NEAR(have.sd, r.sd, kRound);
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i], (diffs[i] - d.mean) / d.sd * r.sd + r.mean, kRound) << i;
  }
}

TEST(Calind, DifferencesWithoutSpreadAllTakeTheRatiosMean) {
  // Values = curve + 0.25 (exact in single precision below 2): every difference is 0.25, and
  // every index the mean of the ratios.
  const Vec1<float> fit = series(20, [](int t) { return 1.0 + 0.03 * t; });
  Vec1<float> x(20);
  std::vector<double> ratios;
  for (int i = 1; i <= 20; ++i) {
    x(i) = fit(i) + 0.25f;
    ratios.push_back(static_cast<double>(x(i)) / fit(i));
  }
  calind(x, fit, 20, 2);
  const double m = moments(ratios).mean;
  for (int i = 1; i <= 20; ++i) EXPECT_NEAR(x(i), m, kFine) << i;
}

TEST(Calind, RatiosWithoutSpreadLeaveEveryDifferenceIndexAtTheirValue) {
  // Values proportional to a varying curve: the ratios are all 1.5 and have no spread, so the
  // difference indices cannot have one either.
  const Vec1<float> fit = series(20, [](int t) { return 0.5 * t; });
  Vec1<float> x(20);
  for (int i = 1; i <= 20; ++i) x(i) = 1.5f * fit(i);
  calind(x, fit, 20, 2);
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(x(i), 1.5f) << i;
}

}  // namespace
