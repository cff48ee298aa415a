#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fellstrand/limits.hpp"
#include "runtime/array.hpp"
#include "sigfree/curve_fits.hpp"
#include "sigfree/splines.hpp"
#include "tests/support/curves.hpp"
#include "toolkit/smoothers.hpp"
#include "toolkit/spline.hpp"

namespace {

using curves_test::ConsoleCapture;
using curves_test::stop_status;
using runtime::Vec1;
using sigfree::calind;
using sigfree::curvefits;
using sigfree::xmean;

const runtime::Text<8> kId("TEST0001");

struct Fit {
  int code;
  Vec1<float> curve;
};

// curvefits with the engine's arguments: nc = n, stiffness 50, end option as given.
Fit fit(const Vec1<float>& x, int code, int end_option = 0, float alpha = 0.0f, int stiff = 50) {
  Fit f{code, Vec1<float>(x.size(), 123.0f)};
  curvefits(x, f.curve, 1900, x.size(), x.size(), kId, f.code, alpha, sigfree::mxy, sigfree::MAXNUM,
            stiff, end_option);
  return f;
}

Vec1<float> make(int n, double (*g)(int)) {
  Vec1<float> x(n);
  for (int i = 1; i <= n; ++i) x(i) = static_cast<float>(g(i));
  return x;
}

double decay(int i) { return 3.0 * std::exp(-0.05 * i) + 0.8; }
double rising(int i) { return 1.0 + 0.02 * i + 0.05 * std::sin(1.3 * i); }
double wiggly(int i) { return 1.0 + 0.3 * std::sin(0.7 * i) + 0.1 * std::cos(2.3 * i); }

// Least-squares line of x on 1..n, written out independently.
std::vector<double> ls_line(const Vec1<float>& x) {
  const int n = x.size();
  double sx = 0, sy = 0, sxy = 0, sxx = 0;
  for (int i = 1; i <= n; ++i) sx += i, sy += x(i), sxy += i * x(i), sxx += 1.0 * i * i;
  const double b = (sxy - sx * sy / n) / (sxx - sx * sx / n);
  const double a = sy / n - b * sx / n;
  std::vector<double> line(n);
  for (int i = 1; i <= n; ++i) line[i - 1] = a + b * i;
  return line;
}

TEST(CurveFits, ExponentialOptionsRecoverAnExactDecay) {
  const Vec1<float> x = make(80, decay);
  for (const int code : {1, 2}) {
    const Fit f = fit(x, code);
    EXPECT_EQ(f.code, code);
    // The search stops once its step is below 5e-7 in the rate: the curve is that close.
    for (int i = 1; i <= 80; ++i) EXPECT_NEAR(f.curve(i), x(i), 2e-3f) << code << " " << i;
  }
}

TEST(CurveFits, ExponentialFallbacksFollowTheOptionTable) {
  // A rising series has no decaying exponential: option 1 keeps a rising line (code 3), option 2
  // refuses a rising line and takes the mean (code 6).
  const Vec1<float> up = make(60, rising);
  const std::vector<double> line = ls_line(up);
  Fit f1 = fit(up, 1);
  EXPECT_EQ(f1.code, 3);
  for (int i = 1; i <= 60; ++i) EXPECT_NEAR(f1.curve(i), line[i - 1], 1e-4);
  Fit f2 = fit(up, 2);
  EXPECT_EQ(f2.code, 6);
  float sum = 0.0f;
  for (int i = 1; i <= 60; ++i) sum += up(i);
  for (int i = 1; i <= 60; ++i) EXPECT_FLOAT_EQ(f2.curve(i), sum / 60.0f);

  // Nineteen values never take an exponential, even an exact one.
  const Vec1<float> short_decay = make(19, decay);
  EXPECT_EQ(fit(short_decay, 1).code, 3);
  EXPECT_EQ(fit(short_decay, 2).code, 4);  // a falling line stays
}

TEST(CurveFits, LineThresholdsDifferBetweenOptions) {
  // Slope exactly 0 (1, 0, 0, 0, 1 balances about the middle): option 4 keeps its line.
  Vec1<float> flat(5, 0.0f);
  flat(1) = flat(5) = 1.0f;
  Fit f4 = fit(flat, 4);
  EXPECT_EQ(f4.code, 4);
  for (int i = 1; i <= 5; ++i) EXPECT_NEAR(f4.curve(i), 0.4f, 1e-6f);

  // A slope of 5e-7 on 19 values: option 2 (after its exponential fails) keeps the line, since
  // only slopes above 1e-6 turn into the mean; option 4 takes the mean for any positive slope.
  Vec1<float> gentle(19);
  for (int i = 1; i <= 19; ++i) gentle(i) = 0.001f + 5e-7f * static_cast<float>(i);
  const Fit f2 = fit(gentle, 2);
  EXPECT_EQ(f2.code, 4);
  EXPECT_GT(f2.curve(19), f2.curve(1));
  EXPECT_EQ(fit(gentle, 4).code, 6);
  // Option 3 keeps any slope.
  EXPECT_EQ(fit(make(30, rising), 3).code, 3);
}

TEST(CurveFits, MeanLineFillsEveryCurvePoint) {
  const Vec1<float> x = make(7, wiggly);
  Vec1<float> curve(10, 0.0f);
  xmean(x, curve, 10, 7);
  float sum = 0.0f;
  for (int i = 1; i <= 7; ++i) sum += x(i);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(curve(i), sum / 7.0f);
  ConsoleCapture console("\n");
  EXPECT_EQ(stop_status([&] { xmean(x, curve, 10, 0); }), 1);
  EXPECT_EQ(console.output(), "\n error in xmean: n=0\n");
}

TEST(CurveFits, SuperSmootherSpanDependsOnLength) {
  for (const int n : {39, 40}) {
    const Vec1<float> x = make(n, wiggly);
    Vec1<float> t(n), w(n, 1.0f), want(n);
    for (int i = 1; i <= n; ++i) t(i) = static_cast<float>(i);
    runtime::Mat<float> work(n, 7);
    toolkit::supsmu(n, t, x, w, 1, n < 40 ? 0.3f : 0.0f, 4.0f, want, work);
    const Fit f = fit(x, -5, 0, 4.0f);
    EXPECT_EQ(f.code, -5);
    for (int i = 1; i <= n; ++i) EXPECT_EQ(f.curve(i), want(i)) << n << " " << i;
  }
}

TEST(CurveFits, SplinePeriodsInYearsAndPercent) {
  struct Case {
    int n, code, period;  // period: what spline1 must be given
  };
  // -10 on 99 values: 9.9 truncates to the reserved period 9; on 85 values 8 (20 years).
  for (const Case c : {Case{60, 25, 25}, Case{99, -10, 9}, Case{85, -10, 8}, Case{100, -67, 67},
                       Case{50, -50, 25}}) {
    const Vec1<float> x = make(c.n, wiggly);
    Vec1<float> want(c.n);
    sigfree::spline1(c.n, x, want, c.period);
    const Fit f = fit(x, c.code);
    EXPECT_EQ(f.code, c.code);
    for (int i = 1; i <= c.n; ++i) EXPECT_EQ(f.curve(i), want(i)) << c.code << " " << i;
  }
}

TEST(CurveFits, CodesThatGiveNoCurveFallBackToTheMeanLine) {
  // Every class of code that computes no curve: codes outside the option table, a spline on too
  // few values, a percentage code whose period truncates to 0 on a short series. Each leaves 6 in
  // the code and the mean line in every curve point (nothing of what the curve held before).
  struct Case {
    const char* what;
    int n;
    int code;
    bool falls_back;
  };
  const Case cases[] = {
      {"raw data average", 30, 0, true},
      {"not in the table", 30, 5, true},
      {"not in the table", 30, 7, true},
      {"median length placeholder", 30, 9, true},
      {"regional-curve only", 30, -3, true},
      {"not in the table", 30, -9, true},
      {"spline in years, 3 values", 3, 20, true},
      {"age-dependent spline, 3 values", 3, 8, true},
      {"percent spline, period 0.9 truncated to 0", 9, -10, true},
      {"percent spline, period 1", 10, -10, false},
      // A single ring: the exponential falls back to a line, and a line needs two rings.
      {"neg expon / line, 1 value", 1, 1, true},
      {"neg expon / line, neg slope, 1 value", 1, 2, true},
      {"line of any slope, 1 value", 1, 3, true},
      {"line, neg slope, 1 value", 1, 4, true},
      {"super smoother, 1 value", 1, -5, false},
      {"line of any slope, 2 values", 2, 3, false},
      {"mean line, 1 value", 1, 6, false},
      {"spline in years that fits", 30, 20, false},
  };
  for (const Case& c : cases) {
    const Vec1<float> x = make(c.n, wiggly);
    Fit f{c.code, Vec1<float>(c.n, 123.0f)};
    const bool fell_back = curvefits(x, f.curve, 1900, c.n, c.n, kId, f.code, 0.0f, sigfree::mxy,
                                     sigfree::MAXNUM, 50, 0);
    EXPECT_EQ(fell_back, c.falls_back) << c.what << " " << c.code;
    if (!c.falls_back) {
      EXPECT_EQ(f.code, c.code) << c.what;
      EXPECT_NE(f.curve(1), 123.0f) << c.what;
      continue;
    }
    EXPECT_EQ(f.code, 6) << c.what << " " << c.code;
    Vec1<float> mean(c.n);
    xmean(x, mean, c.n, c.n);
    for (int i = 1; i <= c.n; ++i) EXPECT_EQ(f.curve(i), mean(i)) << c.what << " " << i;
  }
}

TEST(CurveFits, IndicesAgainstACurveAtOrBelowZeroAreMissing) {
  // Rings 2 and 4 have a curve of 0 and -1: their indices are missing; the others are the ratios
  // (mode 1) or the differences given the mean and spread of the other rings' ratios (mode 2),
  // as calind gives them for those rings alone.
  const float xs[] = {3, 5, 1, 7, 2, 6}, cs[] = {2, 0, 2, -1, 1, 3};
  Vec1<float> x(6), curve(6), index(6);
  for (int i = 1; i <= 6; ++i) x(i) = xs[i - 1], curve(i) = cs[i - 1];
  Vec1<float> xk(4), ck(4), want(4);
  const int kept[] = {1, 3, 5, 6};
  for (int k = 1; k <= 4; ++k) xk(k) = xs[kept[k - 1] - 1], ck(k) = cs[kept[k - 1] - 1];
  for (const int mode : {1, 2}) {
    EXPECT_EQ(sigfree::calind_positive(x, curve, index, 6, mode), 2) << mode;
    calind(xk, ck, want, 4, mode, sigfree::mxy);
    EXPECT_EQ(index(2), sigfree::kMissing) << mode;
    EXPECT_EQ(index(4), sigfree::kMissing) << mode;
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(index(kept[k - 1]), want(k)) << mode << " " << k;
  }
}

// The age-dependent spline's levelling, rebuilt step by step with the project's spline.
TEST(CurveFits, AgeDependentSplineLevelsARisingEnd) {
  // Falling growth that turns up over its last rings.
  Vec1<float> x(60);
  for (int i = 1; i <= 60; ++i) {
    x(i) = static_cast<float>(2.0 * std::exp(-0.05 * i) + 0.5 + (i > 50 ? 0.08 * (i - 50) : 0.0));
  }
  const int stiff0 = 10;
  Vec1<int> stiff(60);
  for (int i = 1; i <= 60; ++i) stiff(i) = stiff0 + i - 1;
  Vec1<float> plain(60);
  sigfree::spline2(60, x, plain, stiff);
  ASSERT_GT(plain(60), plain(59));

  const Fit open_end = fit(x, 8, 0, 0.0f, stiff0);
  EXPECT_EQ(open_end.code, 8);
  for (int i = 1; i <= 60; ++i) EXPECT_EQ(open_end.curve(i), plain(i));

  int k = 60;
  while (plain(k) > plain(k - 1)) --k;
  ASSERT_LT(k, 60);
  Vec1<float> level(60), want(60);
  for (int i = 1; i <= 60; ++i) level(i) = i <= k ? plain(i) : plain(k);
  sigfree::spline2(60, level, want, stiff);
  const Fit levelled = fit(x, 8, 1, 0.0f, stiff0);
  for (int i = 1; i <= 60; ++i) EXPECT_EQ(levelled.curve(i), want(i)) << i;
  // The end is nearly flat now, no longer rising as steeply as the first fit.
  EXPECT_LT(levelled.curve(60) - levelled.curve(k), 0.5f * (plain(60) - plain(k)));

  // A curve that does not rise at its end is not refitted.
  const Vec1<float> falling = make(40, decay);
  EXPECT_EQ(fit(falling, 8, 1, 0.0f, stiff0).curve(40), fit(falling, 8, 0, 0.0f, stiff0).curve(40));
  // One that rises at every step is left as first fitted.
  const Vec1<float> up = make(40, [](int i) { return 1.0 + 0.05 * i; });
  const Fit all_up = fit(up, 8, 1, 0.0f, stiff0);
  for (int i = 1; i <= 40; ++i) EXPECT_NEAR(all_up.curve(i), up(i), 1e-4f);
}

TEST(CurveFits, RatioIndices) {
  Vec1<float> x(4), curve(4), index(4);
  const float xs[] = {1.0f, 2.0f, 0.0f, -1.0f}, cs[] = {2.0f, 1.0f, 4.0f, 2.0f};
  for (int i = 1; i <= 4; ++i) x(i) = xs[i - 1], curve(i) = cs[i - 1];
  calind(x, curve, index, 4, 1, sigfree::mxy);
  EXPECT_EQ(index(1), 0.5f);
  EXPECT_EQ(index(2), 2.0f);
  EXPECT_EQ(index(3), 0.0f);
  EXPECT_EQ(index(4), -0.5f);                   // ratios pass through, negative or not
  calind(x, curve, index, 4, 7, sigfree::mxy);  // any mode but 2 gives ratios
  EXPECT_EQ(index(2), 2.0f);
}

// Difference indices written out in double: the differences standardised and given the mean and
// sample standard deviation of the ratios, negative results raised to 0.
std::vector<double> difference_indices(const std::vector<double>& x, const std::vector<double>& c) {
  const size_t n = x.size();
  auto mean_sd = [&](const std::vector<double>& v, double& m, double& s) {
    m = 0;
    for (double e : v) m += e / n;
    double ss = 0;
    for (double e : v) ss += (e - m) * (e - m);
    s = std::sqrt(ss / (n - 1));
  };
  std::vector<double> r(n), d(n), out(n);
  for (size_t i = 0; i < n; ++i) r[i] = x[i] / c[i], d[i] = x[i] - c[i];
  double m1, s1, m2, s2;
  mean_sd(r, m1, s1);
  mean_sd(d, m2, s2);
  for (size_t i = 0; i < n; ++i) out[i] = std::max(0.0, (d[i] - m2) / s2 * s1 + m1);
  return out;
}

TEST(CurveFits, DifferenceIndicesTakeTheRatiosMeanAndSpread) {
  // Hand case: x = (3, 1, 2, 6), curve = (2, 2, 1, 3): ratios (1.5, 0.5, 2, 2) with mean 1.5 and
  // sd sqrt(1/2); differences (1, -1, 1, 3) with mean 1 and sd sqrt(8/3); so the index is
  // (d - 1) sqrt(3/16) + 1.5.
  Vec1<float> x(4), curve(4), index(4);
  const float xs[] = {3, 1, 2, 6}, cs[] = {2, 2, 1, 3};
  for (int i = 1; i <= 4; ++i) x(i) = xs[i - 1], curve(i) = cs[i - 1];
  calind(x, curve, index, 4, 2, sigfree::mxy);
  const double d[] = {1, -1, 1, 3};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_NEAR(index(i), (d[i - 1] - 1.0) * std::sqrt(3.0 / 16.0) + 1.5, 1e-6) << i;
  }
  EXPECT_EQ(x(1), 3.0f);  // inputs untouched
  EXPECT_EQ(curve(4), 3.0f);

  // Ratios (3, 0.1, 0.1, 0.1, 0.5) spread widely about a small mean while one difference lies far
  // below the others: that index would be about -1.5 and becomes 0.
  const std::vector<double> xv = {0.03, 0.001, 0.001, 0.001, 5.0},
                            cv = {0.01, 0.01, 0.01, 0.01, 10};
  Vec1<float> x5(5), c5(5), i5(5);
  for (int i = 1; i <= 5; ++i)
    x5(i) = static_cast<float>(xv[i - 1]), c5(i) = static_cast<float>(cv[i - 1]);
  calind(x5, c5, i5, 5, 2, sigfree::mxy);
  const std::vector<double> want = difference_indices(xv, cv);
  EXPECT_EQ(want[4], 0.0);
  for (int i = 1; i <= 5; ++i) EXPECT_NEAR(i5(i), want[i - 1], 1e-5) << i;
}

TEST(CurveFits, DifferenceIndicesWithoutSpreadTakeTheRatiosMean) {
  Vec1<float> x(3), curve(3), index(3);
  // Equal differences (x - curve = 0.5 everywhere): every index is the ratios' mean.
  const float xs[] = {1.5f, 2.5f, 3.5f}, cs[] = {1, 2, 3};
  for (int i = 1; i <= 3; ++i) x(i) = xs[i - 1], curve(i) = cs[i - 1];
  calind(x, curve, index, 3, 2, sigfree::mxy);
  const float m1 = (1.5f + 1.25f + 3.5f / 3.0f) / 3.0f;
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(index(i), m1, 1e-6f);
  // Equal ratios (x = 2 curve) while the differences vary: every index is that ratio.
  for (int i = 1; i <= 3; ++i) x(i) = 2.0f * cs[i - 1];
  calind(x, curve, index, 3, 2, sigfree::mxy);
  for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(index(i), 2.0f);
}

}  // namespace
