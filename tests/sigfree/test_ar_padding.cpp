#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/array.hpp"
#include "sigfree/ar_padding.hpp"
#include "tests/support/curves.hpp"

namespace {

using curves_test::ConsoleCapture;
using runtime::Vec1;
using sigfree::arpad;
using sigfree::extend;
using sigfree::memcof;

TEST(ArPadding, BurgCoefficientsByHand) {
  // x = (1, 2, 3). Order 1: num = 1*2 + 2*3 = 8, den = (1 + 4) + (4 + 9) = 18, d1 = 8/9;
  // xms = 14/3 (1 - 64/81). Order 2: the errors become wk1 = 1 - 16/9 = -7/9 and
  // wk2 = 3 - 16/9 = 11/9, so d2 = 2 (-77/81) / (170/81) = -77/85 and d1 = 8/9 (1 + 77/85).
  Vec1<float> x(3);
  x(1) = 1, x(2) = 2, x(3) = 3;
  Vec1<double> d(2), wk1(3), wk2(3), wkm(2);
  double xms = 0;
  memcof(x, 3, 1, xms, d, wk1, wk2, wkm);
  EXPECT_NEAR(d(1), 8.0 / 9.0, 1e-15);
  EXPECT_NEAR(xms, 14.0 / 3.0 * (1.0 - 64.0 / 81.0), 1e-14);
  memcof(x, 3, 2, xms, d, wk1, wk2, wkm);
  EXPECT_NEAR(d(2), -77.0 / 85.0, 1e-15);
  EXPECT_NEAR(d(1), 8.0 / 9.0 * (1.0 + 77.0 / 85.0), 1e-15);
  EXPECT_NEAR(xms, 14.0 / 3.0 * (1.0 - 64.0 / 81.0) * (1.0 - (77.0 / 85.0) * (77.0 / 85.0)), 1e-13);
}

TEST(ArPadding, OrderZeroNeverGetsThere) {
  Vec1<float> x(4, 1.0f);
  Vec1<double> d(1, 5.0), wk1(4), wk2(4), wkm(1);
  double xms = 0;
  ConsoleCapture console("\n");
  memcof(x, 4, 0, xms, d, wk1, wk2, wkm);
  EXPECT_EQ(console.output(), " never get here\n");
  EXPECT_EQ(d(1), 5.0);
}

TEST(ArPadding, ExtendContinuesTheRecursionOutwards) {
  // d = (0.5): each forecast is half the value before it, each backcast half the value after.
  Vec1<double> d(1, 0.5);
  for (const int mode : {0, 1, -1, 7}) {
    Vec1<float> y(7, 9.0f);  // p = 2, n = 3: series at 3..5
    y(3) = 8, y(4) = 4, y(5) = 16;
    extend(y, 3, 2, d, 1, mode);
    const bool back = mode == 0 || mode == -1, fore = mode == 0 || mode == 1;
    EXPECT_EQ(y(2), back ? 4.0f : 0.0f) << mode;
    EXPECT_EQ(y(1), back ? 2.0f : 0.0f) << mode;
    EXPECT_EQ(y(6), fore ? 8.0f : 0.0f) << mode;
    EXPECT_EQ(y(7), fore ? 4.0f : 0.0f) << mode;
    EXPECT_EQ(y(4), 4.0f);
  }
  // Two coefficients: forecast y(j) = d1 y(j-1) + d2 y(j-2), backcast y(i) = d1 y(i+1) + d2 y(i+2).
  Vec1<double> d2(2);
  d2(1) = 1.0, d2(2) = -0.25;
  Vec1<float> y(5, 0.0f);  // p = 1, n = 3
  y(2) = 1, y(3) = 2, y(4) = 4;
  extend(y, 3, 1, d2, 2, 0);
  EXPECT_EQ(y(5), 4.0f - 0.5f);
  EXPECT_EQ(y(1), 1.0f - 0.5f);
}

TEST(ArPadding, PaddingIsCutToTwoThirdsOfTheSeries) {
  Vec1<float> x(100), y(300, 7.0f);
  for (int i = 1; i <= 100; ++i) x(i) = static_cast<float>(1.0 + 0.5 * std::sin(0.3 * i));
  int p = 80, ny = 0;
  arpad(x, 100, y, ny, p, 300);
  EXPECT_EQ(p, 67);
  EXPECT_EQ(ny, 234);
  for (int k = 1; k <= 100; ++k) EXPECT_NEAR(y(67 + k), x(k), 1e-6f) << k;
  for (int k = 235; k <= 300; ++k) EXPECT_EQ(y(k), 0.0f) << k;
}

TEST(ArPadding, PaddingFollowsTheFittedModel) {
  // A series about its mean 2: the first forecast is the model's one-step prediction from the
  // last p deviations, the first backcast the same looking backwards, both about the mean.
  const int n = 60, p = 3;
  Vec1<float> x(n);
  float dev = 0.4f;
  for (int i = 1; i <= n; ++i) {
    dev = 0.6f * dev + 0.2f * static_cast<float>(std::sin(1.7 * i));
    x(i) = 2.0f + dev;
  }
  float sum = 0.0f;
  for (int i = 1; i <= n; ++i) sum += x(i);
  const float mean = sum / n;
  Vec1<float> centred(n);
  for (int i = 1; i <= n; ++i) centred(i) = x(i) - mean;
  Vec1<double> d(p), wk1(n), wk2(n), wkm(p);
  double xms = 0;
  memcof(centred, n, p, xms, d, wk1, wk2, wkm);

  Vec1<float> y(n + 2 * p);
  int pp = p, ny = 0;
  arpad(x, n, y, ny, pp, n + 2 * p);
  ASSERT_EQ(pp, p);
  double fore = 0, back = 0;
  for (int k = 1; k <= p; ++k) {
    fore += d(k) * centred(n + 1 - k);
    back += d(k) * centred(k);
  }
  EXPECT_NEAR(y(p + n + 1), mean + fore, 1e-5);
  EXPECT_NEAR(y(p), mean + back, 1e-5);
}

TEST(ArPadding, ConstantSeriesIsPaddedWithItsValue) {
  Vec1<float> x(10, 3.5f), y(20, -1.0f);
  int p = 4, ny = 0;
  arpad(x, 10, y, ny, p, 20);
  EXPECT_EQ(ny, 18);
  for (int k = 1; k <= 18; ++k) EXPECT_EQ(y(k), 3.5f) << k;
}

TEST(ArPadding, NoPaddingAsked) {
  Vec1<float> x(5), y(5, -1.0f);
  for (int i = 1; i <= 5; ++i) x(i) = static_cast<float>(i);
  int p = 0, ny = 0;
  ConsoleCapture console("\n");
  arpad(x, 5, y, ny, p, 5);
  EXPECT_EQ(console.output(), " never get here\n");
  EXPECT_EQ(ny, 5);
  for (int i = 1; i <= 5; ++i) EXPECT_FLOAT_EQ(y(i), x(i));
}

}  // namespace
