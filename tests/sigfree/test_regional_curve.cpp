#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "runtime/array.hpp"
#include "runtime/io.hpp"
#include "sigfree/curve_fits.hpp"
#include "fellstrand/limits.hpp"
#include "sigfree/regional_curve.hpp"
#include "sigfree/splines.hpp"
#include "tests/support/curves.hpp"
#include "tests/support/scratch_folder.hpp"
#include "toolkit/curve_fits.hpp"
#include "toolkit/smoothers.hpp"

namespace {

using curves_test::ConsoleCapture;
using curves_test::stop_status;
using runtime::Mat;
using runtime::Vec1;
using sigfree::kMissing;

// A data set of series aligned by biological age: series s has the pith offset offsets[s], its
// first calendar year firsts[s], and values g(offset + ring).
struct DataSet {
  std::vector<int> offsets, firsts, lengths;
  double (*g)(int);

  int nser() const { return static_cast<int>(offsets.size()); }
  Mat<float> values() const {
    Mat<float> v(400, nser(), 0.0f);
    for (int s = 1; s <= nser(); ++s) {
      for (int r = 1; r <= lengths[s - 1]; ++r) v(r, s) = static_cast<float>(g(offsets[s - 1] + r));
    }
    return v;
  }
  Mat<int> table() const {
    Mat<int> t(nser() + 1, 3, 0);
    for (int s = 1; s <= nser(); ++s) {
      t(s, 1) = firsts[s - 1];
      t(s, 2) = firsts[s - 1] + lengths[s - 1] - 1;
      t(s, 3) = t(s, 2);
    }
    return t;
  }
  Vec1<int> pith() const {
    Vec1<int> p(nser());
    for (int s = 1; s <= nser(); ++s) p(s) = offsets[s - 1];
    return p;
  }
};

double decay(int a) { return 2.5 * std::exp(-0.04 * a) + 0.6; }
double wiggly(int a) { return 1.0 + 0.3 * std::sin(0.7 * a) + 0.5 * std::exp(-0.03 * a); }

struct Result {
  Vec1<float> rc_mean{sigfree::mxy}, rc_fit{sigfree::mxy};
  int length = 0, age_offset = 0, code = 0, window = 0;
  float alpha = 0.0f;
};

Result build(const DataSet& set, int code, int pith_file_flag, int truncation = 0, int window = 0,
             float alpha = 0.0f, int stiffness = 10) {
  Result r;
  r.code = code, r.window = window, r.alpha = alpha;
  Vec1<float> params(7, 0.0f);
  const Mat<float> values = set.values();
  const Mat<int> table = set.table();
  const Vec1<int> pith = set.pith();
  sigfree::rcurve(sigfree::mxy, sigfree::MAXNUM, set.nser(), values, r.rc_mean, r.rc_fit, table,
                  pith, kMissing, r.length, params, r.code, r.alpha, r.window, pith_file_flag,
                  truncation, r.age_offset, stiffness);
  return r;
}

// Three series of different calendar positions and lengths that share one growth curve by age.
const DataSet kAligned{{0, 10, 25}, {1800, 1850, 1900}, {120, 90, 60}, decay};

TEST(RegionalCurve, MeansByBiologicalAgeRecoverTheSharedCurve) {
  const Result r = build(kAligned, 1, 1);
  EXPECT_EQ(r.length, 120);  // 0 + 120, 10 + 90, 25 + 60
  EXPECT_EQ(r.age_offset, 0);
  EXPECT_EQ(r.code, 1);
  for (int a = 1; a <= 120; ++a) {
    EXPECT_NEAR(r.rc_mean(a), decay(a), 1e-6) << a;
    EXPECT_NEAR(r.rc_fit(a), decay(a), 2e-3) << a;
  }
  EXPECT_EQ(r.rc_mean(121), kMissing);
  EXPECT_EQ(r.rc_fit(121), kMissing);
}

TEST(RegionalCurve, MeanOfEachAgeOverTheSeriesThatReachIt) {
  // Series values that differ by series: the mean of an age is over the series covering it.
  DataSet set{{0, 2}, {1900, 1900}, {4, 3}, nullptr};
  Mat<float> values(10, 2, 0.0f);
  const float a[] = {1, 2, 3, 4}, b[] = {10, 20, 30};
  for (int r = 1; r <= 4; ++r) values(r, 1) = a[r - 1];
  for (int r = 1; r <= 3; ++r) values(r, 2) = b[r - 1];
  Result r;
  r.code = 6;
  Vec1<float> params(7, 0.0f);
  sigfree::rcurve(sigfree::mxy, sigfree::MAXNUM, 2, values, r.rc_mean, r.rc_fit, set.table(),
                  set.pith(), kMissing, r.length, params, r.code, r.alpha, r.window, 0, 0,
                  r.age_offset, 10);
  // Ages: 1 -> 1; 2 -> 2; 3 -> (3 + 10) / 2; 4 -> (4 + 20) / 2; 5 -> 30.
  EXPECT_EQ(r.length, 5);
  const float want[] = {1, 2, 6.5f, 12, 30};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(r.rc_mean(i), want[i - 1]) << i;
  const float mean = (1 + 2 + 6.5f + 12 + 30) / 5.0f;
  for (int i = 1; i <= 5; ++i) EXPECT_FLOAT_EQ(r.rc_fit(i), mean);
}

TEST(RegionalCurve, PithOffsetsFromAFileStartTheFitAtTheSmallest) {
  const DataSet set{{5, 12, 30}, {1700, 1720, 1750}, {100, 80, 60}, wiggly};
  const Result r = build(set, 4, 1, 50);
  EXPECT_EQ(r.age_offset, 5);
  EXPECT_EQ(r.length, 105);
  for (int a = 1; a <= 5; ++a) {
    EXPECT_EQ(r.rc_mean(a), kMissing);
    EXPECT_EQ(r.rc_fit(a), kMissing);
  }
  // The line is fitted to ages 6..55 and held at its age-55 value beyond.
  Vec1<float> fitted(50), line(100);
  for (int i = 1; i <= 50; ++i) fitted(i) = r.rc_mean(5 + i);
  float slope = 0, intercept = 0;
  toolkit::trend(100, 50, fitted, line, slope, intercept);
  for (int i = 1; i <= 50; ++i) EXPECT_EQ(r.rc_fit(5 + i), line(i)) << i;
  for (int a = 56; a <= 105; ++a) EXPECT_EQ(r.rc_fit(a), line(50)) << a;
  for (int a = 6; a <= 105; ++a) EXPECT_NE(r.rc_mean(a), kMissing) << a;

  // Without the file the same offsets count from age 1: ages 1..5 have no value and hold the
  // missing code in the mean; they are left out of the fit (here the mean line, the mean of ages
  // 6..105) and the fitted curve is held at its first fitted value before age 6.
  const Result open = build(set, 6, 0);
  EXPECT_EQ(open.age_offset, 0);
  float sum = 0.0f;
  for (int a = 6; a <= 105; ++a) sum += open.rc_mean(a);
  EXPECT_EQ(open.rc_mean(3), kMissing);
  for (int a = 1; a <= 105; ++a) EXPECT_FLOAT_EQ(open.rc_fit(a), sum / 100.0f) << a;
}

TEST(RegionalCurve, AgesNoSeriesCoversAreLeftOutAndBridged) {
  // Ages 1..100 and 151..210 are covered, 101..150 by no series.
  const DataSet gap{{0, 0, 150}, {1800, 1810, 1900}, {100, 90, 60}, decay};
  const Result mean_line = build(gap, 6, 0);
  EXPECT_EQ(mean_line.length, 210);
  float sum = 0.0f;
  for (int a = 1; a <= 210; ++a) {
    if (a > 100 && a <= 150) {
      EXPECT_EQ(mean_line.rc_mean(a), kMissing) << a;
    } else {
      sum += mean_line.rc_mean(a);
    }
  }
  for (int a = 1; a <= 210; ++a) EXPECT_FLOAT_EQ(mean_line.rc_fit(a), sum / 160.0f) << a;

  // A negative exponential fitted to the 160 covered ages in order; the gap is bridged by a
  // straight line between the fitted values of ages 100 and 151.
  const Result curve = build(gap, 1, 0);
  for (int a = 1; a <= 210; ++a) {
    EXPECT_GT(curve.rc_fit(a), 0.0f) << a;
    EXPECT_NE(curve.rc_fit(a), kMissing) << a;
  }
  const float left = curve.rc_fit(100), right = curve.rc_fit(151);
  for (int a = 101; a <= 150; ++a) {
    // Tolerance: single-precision interpolation.
    EXPECT_NEAR(curve.rc_fit(a), left + (right - left) * static_cast<float>(a - 100) / 51.0f, 1e-5f)
        << a;
  }

  // A truncation counts ages, covered or not: T = 120 fits ages 1..100 only and holds the
  // fitted value of age 100 beyond.
  const Result cut = build(gap, 4, 0, 120);
  for (int a = 101; a <= 210; ++a) EXPECT_EQ(cut.rc_fit(a), cut.rc_fit(100)) << a;
}

TEST(RegionalCurve, TruncationsThatHoldNothingAreIgnored) {
  const Result none = build(kAligned, 4, 0);
  for (const int t : {120, 500, -3}) {
    const Result r = build(kAligned, 4, 0, t);
    for (int a = 1; a <= 120; ++a) EXPECT_EQ(r.rc_fit(a), none.rc_fit(a)) << t << " " << a;
  }
}

TEST(RegionalCurve, ParametricFallbacksRewriteTheCode) {
  // 15 ages of a rising curve: no exponential (fewer than 20 values).
  const DataSet up{{0}, {1900}, {15}, [](int a) { return 1.0 + 0.1 * a; }};
  EXPECT_EQ(build(up, 1, 0).code, 4);
  const Result two = build(up, 2, 0);
  EXPECT_EQ(two.code, 5);  // also when the rising line gave way to the mean line
  EXPECT_FLOAT_EQ(two.rc_fit(1), two.rc_fit(15));
  const Result five = build(up, 5, 0);
  EXPECT_EQ(five.code, 6);
  EXPECT_FLOAT_EQ(five.rc_fit(1), two.rc_fit(1));
  const DataSet down{{0}, {1900}, {15}, [](int a) { return 3.0 - 0.1 * a; }};
  const Result line = build(down, 2, 0);
  EXPECT_EQ(line.code, 5);
  EXPECT_NEAR(line.rc_fit(1), 2.9f, 1e-5f);
  EXPECT_NEAR(line.rc_fit(15), 1.5f, 1e-5f);
  // Exponential data keep their code.
  EXPECT_EQ(build(kAligned, 2, 0).code, 2);
}

TEST(RegionalCurve, SimplexCurvesFitTheirOwnShapes) {
  // General negative exponential 2 exp(-0.05 t) + 0.5.
  const DataSet neg{{0}, {1900}, {150}, [](int a) { return 2.0 * std::exp(-0.05 * a) + 0.5; }};
  const Result r3 = build(neg, 3, 0);
  EXPECT_EQ(r3.code, 3);
  for (int a = 1; a <= 150; a += 7) EXPECT_NEAR(r3.rc_fit(a), neg.g(a), 0.02) << a;
  // A rising series has no negative rate: a line of any slope, code 4.
  const DataSet up{{0}, {1900}, {60}, [](int a) { return 1.0 + 0.01 * a; }};
  const Result up3 = build(up, 3, 0);
  EXPECT_EQ(up3.code, 4);
  EXPECT_NEAR(up3.rc_fit(60), 1.6f, 1e-4f);

  // Hugershoff and general exponential shapes rising to a peak and falling.
  const DataSet hump{
      {0}, {1900}, {200}, [](int a) { return 0.08 * a * std::exp(-0.03 * a) + 0.3; }};
  for (const int code : {7, 8}) {
    const Result r = build(hump, code, 0);
    EXPECT_EQ(r.code, code);
    double worst = 0;
    for (int a = 1; a <= 200; ++a) worst = std::max(worst, std::fabs(r.rc_fit(a) - hump.g(a)));
    EXPECT_LT(worst, 0.05) << code;
  }
}

TEST(RegionalCurve, SmoothersAndSplinesOverTheFittedAges) {
  const DataSet set{{0, 4}, {1800, 1810}, {90, 70}, wiggly};
  const Result base = build(set, 6, 0);
  const int n = base.length;
  Vec1<float> mean(n);
  for (int i = 1; i <= n; ++i) mean(i) = base.rc_mean(i);

  // -4: lowess over rcs_window percent, the fraction also left in the alpha.
  for (const int window : {30, -30}) {
    const Result r = build(set, -4, 0, 0, window, 7.0f);
    Vec1<float> want(n);
    toolkit::lowess(mean, want, n, 0.3f);
    EXPECT_EQ(r.alpha, 0.3f);
    for (int i = 1; i <= n; ++i) EXPECT_EQ(r.rc_fit(i), want(i)) << window << " " << i;
  }
  // -2: the age-dependent spline, levelled at a rising end.
  {
    const Result r = build(set, -2, 0, 0, 0, 0.0f, 12);
    Vec1<float> want(n);
    sigfree::age_dependent_spline(mean, want, n, n, 12, true);
    for (int i = 1; i <= n; ++i) EXPECT_EQ(r.rc_fit(i), want(i)) << i;
  }
  // -5: the super smoother, span 0.3 below 40 fitted ages.
  {
    const Result r = build(set, -5, 0, 30, 0, 5.0f);
    Vec1<float> t(30), w(30, 1.0f), want(30);
    for (int i = 1; i <= 30; ++i) t(i) = static_cast<float>(i);
    Mat<float> work(30, 7);
    toolkit::supsmu(30, t, mean, w, 1, 0.3f, 5.0f, want, work);
    for (int i = 1; i <= 30; ++i) EXPECT_EQ(r.rc_fit(i), want(i)) << i;
    for (int i = 31; i <= n; ++i) EXPECT_EQ(r.rc_fit(i), want(30)) << i;
  }
  // -3: running medians of the typed width, or of a percent of the length.
  for (const int window : {7, -10}) {
    const Result r = build(set, -3, 0, 0, window);
    Vec1<float> copy(n), want(n), work(9);
    for (int i = 1; i <= n; ++i) copy(i) = mean(i);
    int width = 9, passes = 0, error = 0;  // -10 % of 90 ages is 9
    if (window == 7) width = 7;
    toolkit::msmoor(copy, want, work, n, width, passes, error, sigfree::mxy);
    for (int i = 1; i <= n; ++i) EXPECT_EQ(r.rc_fit(i), want(i)) << window << " " << i;
  }
  // Splines of fixed years and of a percent of the fitted length.
  for (const int code : {20, -40}) {
    const Result r = build(set, code, 0, 60);
    Vec1<float> want(60);
    float p = 0;
    sigfree::spline(60, mean, want, p, code == 20 ? 20 : 24);
    for (int i = 1; i <= 60; ++i) EXPECT_EQ(r.rc_fit(i), want(i)) << code << " " << i;
    EXPECT_EQ(r.rc_fit(n), want(60));
  }
  // Codes that name no curve: the spline of period 0 leaves its mark and nothing else.
  const Result none = build(set, 9, 0);
  EXPECT_EQ(none.rc_fit(1), sigfree::kSplineTooFew);
  EXPECT_EQ(none.rc_fit(2), kMissing);
}

TEST(RegionalCurve, FirstDifferencesRescaledToTheRatios) {
  Vec1<float> x(12), curve(12, 0.0f), params(7, 0.0f);
  std::vector<double> orig(12);
  for (int i = 1; i <= 12; ++i) orig[i - 1] = x(i) = static_cast<float>(wiggly(i) + 0.05 * i);
  int nfit = 12, code = -1, window = 0;
  float alpha = 0;
  sigfree::detrend2(x, curve, 12, nfit, params, code, sigfree::mxy, window, alpha, 10);
  EXPECT_EQ(nfit, 11);
  EXPECT_EQ(x(1), kMissing);
  // The spline of the values after the first, with a period of 11 / 3 = 3 years.
  Vec1<float> y(11), s(11);
  for (int i = 1; i <= 11; ++i) y(i) = static_cast<float>(orig[i]);
  float p = 0;
  sigfree::spline(11, y, s, p, 3);
  for (int i = 1; i <= 11; ++i) EXPECT_EQ(curve(i), s(i));
  // Standardised differences given the ratios' mean and sample standard deviation.
  std::vector<double> d(11), r(11);
  for (int i = 0; i < 11; ++i) d[i] = orig[i + 1] - orig[i], r[i] = y(i + 1) / s(i + 1);
  auto mean_sd = [](const std::vector<double>& v, double& m, double& sd) {
    m = 0;
    for (double e : v) m += e / v.size();
    double ss = 0;
    for (double e : v) ss += (e - m) * (e - m);
    sd = std::sqrt(ss / (v.size() - 1));
  };
  double md, sd, mr, sr;
  mean_sd(d, md, sd);
  mean_sd(r, mr, sr);
  for (int i = 2; i <= 12; ++i) EXPECT_NEAR(x(i), (d[i - 2] - md) / sd * sr + mr, 2e-5) << i;
}

TEST(RegionalCurve, FirstDifferencesLeaveNoAgeWithoutItsCurve) {
  // The spline of first differences covers one age fewer than the curve: the last age is held at
  // the fitted value before it, never left missing for a series to be divided by.
  const Result r = build(kAligned, -1, 0);
  EXPECT_EQ(r.length, 120);
  EXPECT_NE(r.rc_fit(119), kMissing);
  EXPECT_EQ(r.rc_fit(120), r.rc_fit(119));
}

TEST(RegionalCurve, AgesOutsideTheStorageStopTheProgram) {
  const DataSet bad{{-3}, {1900}, {20}, wiggly};
  EXPECT_EQ(stop_status([&] { build(bad, 6, 1); }), 1);
  const DataSet far{{9000}, {1900}, {20}, wiggly};
  EXPECT_EQ(stop_status([&] { build(far, 6, 1); }), 1);
}

TEST(RegionalCurve, LowessIsTheToolkitSmoother) {
  Vec1<float> y(25), got(25), want(25);
  for (int i = 1; i <= 25; ++i) y(i) = static_cast<float>(wiggly(i));
  sigfree::lowess(sigfree::mxy, y, got, 25, 0.4f);
  toolkit::lowess(y, want, 25, 0.4f);
  for (int i = 1; i <= 25; ++i) EXPECT_EQ(got(i), want(i));
}

TEST(RegionalCurve, IterationCurvesAreStoredFromTheFirstFittedAge) {
  const DataSet set{{5, 12}, {1700, 1720}, {40, 30}, decay};
  sigfree::RegionalCurves rc;
  const Mat<float> values = set.values();
  const Mat<int> table = set.table();
  const Vec1<int> pith = set.pith();
  rc.n_curves = 1;
  int code = 6, window = 0;
  float alpha = 0;
  sigfree::rcs_iteration_curve(rc, 1, false, 2, values, table, pith, 1, code, alpha, window, 10);
  EXPECT_EQ(rc.n_curves, 2);
  EXPECT_EQ(rc.rc_length, 45);
  for (int a = 1; a <= 5; ++a) EXPECT_EQ(rc.rc_curves(a, 3), kMissing);
  for (int a = 6; a <= 45; ++a) {
    EXPECT_EQ(rc.rc_curves(a, 3), rc.rc_mean(a));
    EXPECT_EQ(rc.rc_curves(a, 4), rc.rc_fit(a));
  }
  // The store grows past its preset curves.
  rc.n_curves = sigfree::RegionalCurves::kPresetCurves;
  sigfree::rcs_iteration_curve(rc, 2, false, 2, values, table, pith, 1, code, alpha, window, 10);
  EXPECT_EQ(rc.n_curves, sigfree::RegionalCurves::kPresetCurves + 1);
  EXPECT_EQ(rc.rc_curves(45, 2 * rc.n_curves), rc.rc_fit(45));
  EXPECT_EQ(rc.rc_curves(2, 2 * rc.n_curves), kMissing);
  rc.reset();
  EXPECT_EQ(rc.n_curves, 0);
  EXPECT_EQ(rc.rc_curves.cols(), 2 * sigfree::RegionalCurves::kPresetCurves);
}

TEST(RegionalCurve, CurvesFileLayout) {
  sigfree::RegionalCurves rc;
  rc.rc_length = 3;
  rc.n_curves = 2;
  const float values[3][4] = {{kMissing, kMissing, kMissing, kMissing},
                              {1.5f, 1.25f, 2.0f, 1.875f},
                              {12345.678f, -3.0f, 0.004f, 0.006f}};
  for (int a = 1; a <= 3; ++a) {
    for (int j = 1; j <= 4; ++j) rc.rc_curves(a, j) = values[a - 1][j - 1];
  }
  test_support::ScratchFolder folder("sf_rcfile");
  sigfree::write_rc_curves(rc, "oak", 44);
  const std::string text = test_support::ScratchFolder::read("oak_RCScurves.txt");
  // Header: " Bio Year " then "   RC     fRC " in 15 columns per curve, and a blank. Lines: the
  // age and each curve's mean and fit in F8.2.
  EXPECT_EQ(text,
            " Bio Year    RC     fRC     RC     fRC   \n"
            "    1.00 -999.00 -999.00 -999.00 -999.00\n"
            "    2.00    1.50    1.25    2.00    1.88\n"
            "    3.0012345.68   -3.00    0.00    0.01\n");
}

}  // namespace
