#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "runtime/array.hpp"
#include "tests/support/curves.hpp"
#include "toolkit/curve_fits.hpp"
#include "toolkit/simplex.hpp"

namespace {

using curves_test::ConsoleCapture;
using curves_test::stop_status;
using runtime::Mat;
using runtime::Vec1;

constexpr int kMp = 6, kNp = 5, kNemax = 2500;

// A small deterministic disturbance, so that the least-squares optimum is not an exact fit and
// its sum of squares is known: the fit can be no worse than the generating curve.
double noise(int i) { return 0.01 * std::sin(1.7 * i); }

struct Fit {
  Mat<float> simplex{kMp, kNp, 0.0f};
  Vec1<float> fvals{kMp}, vertex{kNp};
  int iters = 0;
  float fmin = 0.0f;
};

// The generic curve at t, as the fit evaluates it.
float generic(float a, float b, float c, float p, float k, int i) {
  const float tau = static_cast<float>(i) + p;
  return a * std::exp(c * tau + b * std::log(tau)) + k;
}

TEST(Gamoeba, FitsAGeneralNegativeExponentialFromAZeroStart) {
  for (int n : {100, kNemax}) {
    const int nc = n + 20;
    Vec1<float> t(n), x(n), fit(nc);
    double ss_true = 0.0;
    for (int i = 1; i <= n; ++i) {
      t(i) = static_cast<float>(i);
      x(i) = static_cast<float>(2.0 * std::exp(-0.05 * i) + 0.5 + noise(i));
      ss_true += noise(i) * noise(i);
    }
    Fit f;
    ConsoleCapture console;
    toolkit::gamoeba(f.simplex, f.fvals, f.vertex, kMp, kNp, 3, f.iters, 1, kNemax, nc, n, t, x,
                     fit, f.fmin);
    EXPECT_EQ(console.output(), "") << n;
    EXPECT_LT(f.iters, 2000) << n;
    EXPECT_LE(f.fmin, ss_true * (1.0 + 1e-4)) << n;
    EXPECT_NEAR(f.simplex(1, 1), 2.0f, 0.01f) << n;
    EXPECT_NEAR(f.simplex(1, 2), -0.05f, 2e-4f) << n;
    EXPECT_NEAR(f.simplex(1, 3), 0.5f, 0.01f) << n;
    EXPECT_EQ(f.fmin, f.fvals(1));
    // The curve comes from row 1 at t = 1..nc, beyond the data too.
    for (int i = 1; i <= nc; ++i) {
      EXPECT_FLOAT_EQ(fit(i),
                      generic(f.simplex(1, 1), 0.0f, f.simplex(1, 2), 0.0f, f.simplex(1, 3), i))
          << i;
    }
  }
}

TEST(Gamoeba, RefinesTheHugershoffStartValues) {
  const int n = 100;
  Vec1<float> t(n), x(n), fit(n), params(7, 0.0f);
  double ss_true = 0.0;
  for (int i = 1; i <= n; ++i) {
    t(i) = static_cast<float>(i);
    x(i) = static_cast<float>(2.0 * std::pow(i + 1.0, 0.8) * std::exp(-0.05 * (i + 1)) + 0.3 +
                              noise(i));
    ss_true += noise(i) * noise(i);
  }
  toolkit::hughdi(t, x, n, n, fit, params, 0.0f);
  Fit f;
  for (int j = 1; j <= 3; ++j) f.simplex(1, j) = params(j);
  ConsoleCapture console;
  toolkit::gamoeba(f.simplex, f.fvals, f.vertex, kMp, kNp, 5, f.iters, 3, kNemax, n, n, t, x, fit,
                   f.fmin);
  EXPECT_LE(f.fmin, ss_true * (1.0 + 1e-4));
  EXPECT_NEAR(f.simplex(1, 2), 0.8f, 0.01f);
  EXPECT_NEAR(f.simplex(1, 3), -0.05f, 1e-3f);
  EXPECT_NEAR(f.simplex(1, 4), 1.0f, 0.05f);
  EXPECT_NEAR(f.simplex(1, 5), 0.3f, 0.01f);
  // This fit is slow to settle: it stops at the evaluation limit after a pause.
  EXPECT_GE(f.iters, 2000);
  EXPECT_EQ(console.output(), "itmax exceeded in amoeba\n");
}

TEST(Gamoeba, RefinesTheGeneralExponentialStartValues) {
  const int n = 100;
  Vec1<float> t(n), x(n), fit(n), work(n), params(7, 0.0f);
  double ss_true = 0.0;
  for (int i = 1; i <= n; ++i) {
    x(i) = static_cast<float>(1.5 * (i + 2.0) * std::exp(-0.03 * (i + 2)) + 0.2 + noise(i));
    ss_true += noise(i) * noise(i);
  }
  toolkit::gexp(x, n, n, fit, t, work, params, 0.0f);
  for (int i = 1; i <= n; ++i) t(i) = static_cast<float>(i);
  Fit f;
  f.simplex(1, 1) = params(1);
  f.simplex(1, 2) = params(2);
  ConsoleCapture console;
  toolkit::gamoeba(f.simplex, f.fvals, f.vertex, kMp, kNp, 4, f.iters, 2, kNemax, n, n, t, x, fit,
                   f.fmin);
  EXPECT_LE(f.fmin, ss_true * (1.0 + 1e-4));
  EXPECT_NEAR(f.simplex(1, 1), 1.5f, 0.01f);
  EXPECT_NEAR(f.simplex(1, 2), -0.03f, 1e-4f);
  EXPECT_NEAR(f.simplex(1, 3), 2.0f, 0.05f);
  EXPECT_NEAR(f.simplex(1, 4), 0.2f, 0.01f);
  EXPECT_GE(f.simplex(1, 3), 0.0f);
}

TEST(Gamoeba, ACurveThatOverflowsLeavesTheMark) {
  // Rising data give a positive rate; 400 points of it overflow single precision.
  const int n = 20, nc = 400;
  Vec1<float> t(n), x(n), fit(nc, 7.0f);
  for (int i = 1; i <= n; ++i) {
    t(i) = static_cast<float>(i);
    x(i) = static_cast<float>(std::exp(0.5 * i));
  }
  Fit f;
  toolkit::gamoeba(f.simplex, f.fvals, f.vertex, kMp, kNp, 3, f.iters, 1, kNemax, nc, n, t, x, fit,
                   f.fmin);
  ASSERT_GT(f.simplex(1, 2), 0.3f);
  EXPECT_EQ(fit(1), toolkit::kNoCurve);
  for (int i = 2; i <= nc; ++i) EXPECT_EQ(fit(i), 7.0f);
}

TEST(Gamoeba, StopsOnASeriesLongerThanTheObjectiveTakes) {
  const int n = kNemax + 1;
  Vec1<float> t(n, 1.0f), x(n, 1.0f), fit(n);
  Fit f;
  ConsoleCapture console("\n");
  EXPECT_EQ(stop_status([&] {
              toolkit::gamoeba(f.simplex, f.fvals, f.vertex, kMp, kNp, 3, f.iters, 1, kNemax, n, n,
                               t, x, fit, f.fmin);
            }),
            1);
  EXPECT_EQ(console.output(),
            "\n in gamoff ne > nemax: " + std::string("      2501") + "      2500" + "\nbye.\n");
}

TEST(Gamoff, ANegativeAbscissaIsFatal) {
  // Kind 2 (a, c, p, k) with the offset -5 puts t + p below zero at t = 1.
  Vec1<float> t(10), x(10, 1.0f), v(5, 0.0f);
  for (int i = 1; i <= 10; ++i) t(i) = static_cast<float>(i);
  v(1) = 1.0f;
  v(3) = -5.0f;
  ConsoleCapture console("\n");
  EXPECT_EQ(stop_status([&] { toolkit::gamoff(v, kNp, kNemax, 10, t, x, 2); }), 1);
  EXPECT_EQ(console.output(),
            "\n in gamoff tmd \xB2 0 at xd.-0.4000000000D+01 0.1000000000D+01\n"
            "this is a fatal condition.\n");
}

TEST(Ametry, ATrialOffsetBelowZeroIsTakenAsZero) {
  // Kind 2: four vertices at the generating curve with offset 0, the highest with offset 5.
  // Reflecting the highest through the others gives offset -5, clamped to 0: the exact curve.
  const int n = 30, ndim = 4;
  Vec1<float> t(n), x(n);
  for (int i = 1; i <= n; ++i) {
    t(i) = static_cast<float>(i);
    x(i) = generic(1.5f, 1.0f, -0.03f, 0.0f, 0.0f, i);
  }
  Mat<float> simplex(kMp, kNp, 0.0f);
  Vec1<float> fvals(kMp), psum(ndim, 0.0f);
  for (int i = 1; i <= ndim + 1; ++i) {
    simplex(i, 1) = 1.5f;
    simplex(i, 2) = -0.03f;
    simplex(i, 3) = i == ndim + 1 ? 5.0f : 0.0f;
    Vec1<float> row(kNp, 0.0f);
    for (int j = 1; j <= ndim; ++j) row(j) = simplex(i, j), psum(j) += simplex(i, j);
    fvals(i) = toolkit::gamoff(row, kNp, kNemax, n, t, x, 2);
  }
  ASSERT_GT(fvals(ndim + 1), 0.1f);
  const float ytry =
      toolkit::ametry(simplex, fvals, psum, kMp, kNp, ndim, ndim + 1, -1.0f, 2, kNemax, n, t, x);
  EXPECT_LT(ytry, 1e-8f);
  EXPECT_EQ(simplex(ndim + 1, 3), 0.0f);
  EXPECT_EQ(fvals(ndim + 1), ytry);
  EXPECT_NEAR(psum(3), 0.0f, 1e-6f);
  EXPECT_NEAR(psum(1), 5 * 1.5f, 1e-5f);
}

TEST(Amoeba, AnExactFitAtEveryVertexEndsAtOnce) {
  // Zero data and a = k = 0 at every vertex: all sums of squares are 0, the spread 0 / 0.
  const int n = 10, ndim = 3;
  Vec1<float> t(n), x(n, 0.0f);
  for (int i = 1; i <= n; ++i) t(i) = static_cast<float>(i);
  Mat<float> simplex(kMp, kNp, 0.0f);
  Vec1<float> fvals(kMp, 0.0f);
  const float rates[] = {0.0f, -0.1f, -0.2f, 0.3f};
  for (int i = 1; i <= ndim + 1; ++i) simplex(i, 2) = rates[i - 1];
  int iters = -1;
  ConsoleCapture console;
  toolkit::amoeba(simplex, fvals, kMp, kNp, ndim, iters, 1e-5f, 1, kNemax, n, t, x);
  EXPECT_EQ(iters, 0);
  EXPECT_EQ(console.output(), "");
  EXPECT_EQ(fvals(1), 0.0f);
}

}  // namespace
