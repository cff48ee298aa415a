// The location estimator under each setting of the mean chronology option.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "runtime/array.hpp"
#include "runtime/console.hpp"
#include "runtime/stop.hpp"
#include "tests/support/console_script.hpp"
#include "tests/support/stop_capture.hpp"
#include "toolkit/biweight.hpp"
#include "toolkit/blocks.hpp"

namespace {

using runtime::Span1;

constexpr float kTol = 1e-5f;  // single-precision results of order 1

struct Estimate {
  float bmean = 0, bscale = 0, se = 0, eff = 0;
  int iters = -1;
};

class Biweight : public ::testing::Test {
 protected:
  void SetUp() override { toolkit::reset_blocks(); }
  void TearDown() override { toolkit::reset_blocks(); }

  // Runs biwgt under the option on x (left sorted or not in x), with weights preset to 7.
  Estimate run(int option, std::vector<float>& x, float c = 7.5f) {
    toolkit::icom(12) = option;
    const int n = static_cast<int>(x.size());
    work.assign(x.size(), 0.0f);
    weights.assign(x.size(), 7.0f);
    Estimate e;
    toolkit::biwgt(Span1<float>(x.data(), n), Span1<float>(work.data(), n), c, n, e.bmean, e.bscale,
                   e.se, e.eff, e.iters, Span1<float>(weights.data(), n));
    return e;
  }

  std::vector<float> work;
  std::vector<float> weights;
};

// A direct evaluation of the documented iteration in double precision: four passes from the
// median with the divisor c MAD, each pass keeping its standardised deviations.
struct Reference {
  double location, scale;
  std::vector<double> weights;
};

Reference reference_biweight(std::vector<float> x, double c) {
  std::sort(x.begin(), x.end());
  const size_t n = x.size();
  const double median = (static_cast<double>(x[(n - 1) / 2]) + x[n / 2]) / 2;
  std::vector<double> dev;
  for (float v : x) dev.push_back(std::fabs(v - static_cast<float>(median)));
  std::sort(dev.begin(), dev.end());
  const double mad = (dev[(n - 1) / 2] + dev[n / 2]) / 2;
  const double d = c * mad;
  double t = median;
  Reference ref{};
  for (int pass = 0; pass < 4; ++pass) {
    std::vector<double> u(n);
    for (size_t i = 0; i < n; ++i) u[i] = (x[i] - t) / d;
    double a = 0, b = 0, w = 0, s = 0;
    ref.weights.assign(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
      if (std::fabs(u[i]) >= 1) continue;
      const double g = 1 - u[i] * u[i];
      a += (x[i] - t) * (x[i] - t) * std::pow(g, 4);
      b += g * (1 - 5 * u[i] * u[i]);
      w += g * g;
      s += (x[i] - t) * g * g;
      ref.weights[i] = g * g;
    }
    ref.scale = std::sqrt(a) * n / std::sqrt(n - 1.0) / std::fabs(b);
    t += s / w;
  }
  ref.location = t;
  return ref;
}

TEST_F(Biweight, OneValueUnderEveryOption) {
  for (int option : {1, 2, 0, -50, -7}) {
    std::vector<float> x = {4.25f};
    Estimate e = run(option, x);
    EXPECT_EQ(e.bmean, 4.25f) << option;
    EXPECT_EQ(e.bscale, 0.0f) << option;
    EXPECT_EQ(e.se, 0.0f) << option;
    EXPECT_EQ(e.eff, 0.0f) << option;
    EXPECT_EQ(e.iters, 0) << option;
    EXPECT_EQ(weights[0], 7.0f) << option;
  }
}

TEST_F(Biweight, ArithmeticMeanLeavesXUnsorted) {
  std::vector<float> x = {4, 1, 3, 2};
  Estimate e = run(1, x);
  EXPECT_NEAR(e.bmean, 2.5f, kTol);
  EXPECT_NEAR(e.bscale, std::sqrt(5.0f / 3.0f), kTol);  // 1.2910
  EXPECT_NEAR(e.se, std::sqrt(5.0f / 3.0f) / 2.0f, kTol);
  EXPECT_EQ(e.eff, 1.0f);
  EXPECT_EQ(e.iters, 0);
  EXPECT_EQ(x, (std::vector<float>{4, 1, 3, 2}));
  EXPECT_EQ(weights, std::vector<float>(4, 7.0f));
}

TEST_F(Biweight, FiveValuesGiveTheMedianWithOneAndAHalfMad) {
  // Median 3, absolute deviations 0, 1, 1, 2, 2: MAD 1.
  std::vector<float> x = {5, 1, 4, 2, 3};
  Estimate e = run(2, x);
  EXPECT_EQ(e.bmean, 3.0f);
  EXPECT_FLOAT_EQ(e.bscale, 1.5f);
  EXPECT_NEAR(e.se, 1.5f / std::sqrt(5.0f), kTol);
  EXPECT_EQ(e.eff, 1.0f);
  EXPECT_EQ(e.iters, 0);
  EXPECT_EQ(x, (std::vector<float>{1, 2, 3, 4, 5}));
  EXPECT_EQ(work, (std::vector<float>{0, 1, 1, 2, 2}));
}

TEST_F(Biweight, VanishingMadGivesTheMedianWithTheMad) {
  std::vector<float> x = {3, 3, 7, 3, 1, 3, 3};
  Estimate e = run(2, x);
  EXPECT_EQ(e.bmean, 3.0f);
  EXPECT_EQ(e.bscale, 0.0f);
  EXPECT_EQ(e.se, 0.0f);
  EXPECT_EQ(e.eff, 1.0f);
  EXPECT_EQ(e.iters, 0);

  // Seven values 0.00002 apart: MAD = 0.00004, below the 0.0001 limit.
  std::vector<float> close;
  for (int i = 0; i < 7; ++i) close.push_back(1.0f + 0.00002f * static_cast<float>(i));
  Estimate f = run(2, close);
  EXPECT_EQ(f.bmean, close[3]);
  EXPECT_EQ(f.bscale, work[3]);  // the fourth smallest absolute deviation
  EXPECT_NEAR(f.bscale, 0.00004f, 1e-6f);
  EXPECT_FLOAT_EQ(f.se, f.bscale / std::sqrt(7.0f));
  EXPECT_EQ(f.eff, 1.0f);
}

TEST_F(Biweight, FarOutlierGetsWeightZeroAndFourPassesAreMade) {
  const std::vector<float> sample = {10.2f, 9.1f, 11.4f, 9.8f, 10.9f, 8.7f, 10.1f, 95.0f, 9.5f};
  Reference ref = reference_biweight(sample, 7.5);
  for (int option : {2, 0, 17}) {  // every option other than 1 and the negative ones
    std::vector<float> x = sample;
    Estimate e = run(option, x);
    EXPECT_EQ(e.iters, 3) << option;
    EXPECT_TRUE(std::is_sorted(x.begin(), x.end()));
    EXPECT_EQ(weights.back(), 0.0f) << "the outlier 95.0, sorted last";
    EXPECT_NEAR(e.bmean, ref.location, 2e-5) << option;
    EXPECT_NEAR(e.bscale, ref.scale, 2e-5) << option;
    EXPECT_FLOAT_EQ(e.se, e.bscale / 3.0f);
    float mean = 0, ss = 0;
    for (float v : sample) mean += v / 9;
    for (float v : sample) ss += (v - mean) * (v - mean);
    EXPECT_NEAR(e.eff, ss / 8 / (e.bscale * e.bscale), 1e-3f);
    for (size_t i = 0; i < sample.size(); ++i) EXPECT_NEAR(weights[i], ref.weights[i], 1e-6);
    EXPECT_TRUE(std::is_sorted(work.begin(), work.end()));
  }
  // The arithmetic mean is 19.4; the biweight stays with the bulk of the sample.
  EXPECT_LT(std::fabs(ref.location - 10.0), 0.3);
}

TEST_F(Biweight, VanishingScaleDenominatorFallsBackToTheMad) {
  // Eight -1, three 0 and eight +1 with c = 2: median 0, MAD 1, d = 2, u = +-0.5 and 0. The
  // location stays 0 in every pass and B = 3 * 1 + 16 * (0.75 * -0.25) = 0 exactly.
  std::vector<float> x;
  for (int i = 0; i < 8; ++i) x.push_back(-1.0f);
  for (int i = 0; i < 3; ++i) x.push_back(0.0f);
  for (int i = 0; i < 8; ++i) x.push_back(1.0f);
  Estimate e = run(2, x, 2.0f);
  EXPECT_EQ(e.bmean, 0.0f);
  EXPECT_EQ(e.bscale, 1.0f);
  EXPECT_FLOAT_EQ(e.se, 1.0f / std::sqrt(19.0f));
  EXPECT_FLOAT_EQ(e.eff, 16.0f / 18.0f);  // variance 16/18 over the squared scale
  EXPECT_EQ(e.iters, 3);
  EXPECT_EQ(weights[0], 0.5625f);
  EXPECT_EQ(weights[9], 1.0f);
}

TEST_F(Biweight, NoValueWithinTheDivisorKeepsTheMedian) {
  // 1..8 with c = 0.1: median 4.5, MAD (1.5 + 2.5)/2 = 2, d = 0.2: no value lies within d of the
  // centre in any pass: the location stays at the median, every weight is 0 and the scale is the
  // MAD.
  std::vector<float> x = {8, 1, 7, 2, 6, 3, 5, 4};
  Estimate e = run(2, x, 0.1f);
  EXPECT_EQ(e.bmean, 4.5f);
  EXPECT_EQ(e.bscale, 2.0f);
  EXPECT_EQ(e.iters, 3);
  EXPECT_EQ(weights, std::vector<float>(8, 0.0f));
}

TEST_F(Biweight, PercentilesOfTheSortedSample) {
  // 1..9 and a far outlier: sorted x(1..10) = 1, ..., 9, 1000; hinges 3 and 8 (Tukey).
  const std::vector<float> sample = {7, 1000, 3, 9, 1, 5, 2, 8, 4, 6};
  struct Case {
    int option;
    float want;
  };
  const std::vector<Case> cases = {
      {-1, 1.0f},      {-100, 1000.0f}, {-50, 5.5f}, {-25, 3.0f},
      {-75, 8.0f},     {-35, 3.5f},     {-33, 3.0f}, {-12, 1.0f},  // g = 3.5, 3.3, 1.2
      {-99, 504.5f},                                               // g = 9.9: x(9), x(10)
      {-5, 1.0f},      {-9, 1.0f},                                 // g < 1: the first value
      {-150, 1000.0f},                                             // beyond 100: the last
  };
  for (const Case& c : cases) {
    std::vector<float> x = sample;
    Estimate e = run(c.option, x);
    EXPECT_FLOAT_EQ(e.bmean, c.want) << c.option;
    EXPECT_EQ(e.bscale, 0.0f);
    EXPECT_EQ(e.se, 0.0f);
    EXPECT_EQ(e.eff, 0.0f);
    EXPECT_EQ(e.iters, 0);
    EXPECT_TRUE(std::is_sorted(x.begin(), x.end()));
  }
}

TEST_F(Biweight, TheOptionIsReadAtEveryCall) {
  const std::vector<float> sample = {1, 2, 3, 4, 100};
  std::vector<float> x = sample;
  EXPECT_FLOAT_EQ(run(1, x).bmean, 22.0f);
  x = sample;
  EXPECT_FLOAT_EQ(run(2, x).bmean, 3.0f);
  x = sample;
  EXPECT_FLOAT_EQ(run(-100, x).bmean, 100.0f);
}

TEST_F(Biweight, NoValuesEndTheProgramAfterAPause) {
  test_support::ConsoleScript console("\n");
  std::vector<float> x(1, 0.0f);
  toolkit::icom(12) = 2;
  float bmean = 0, bscale, se, eff;
  int iters = -1;
  EXPECT_NE(test_support::expect_stop([&] {
              toolkit::biwgt(Span1<float>(x.data(), 1), Span1<float>(x.data(), 1), 7.5f, 0, bmean,
                             bscale, se, eff, iters, Span1<float>(x.data(), 1));
            }).status,
            0);
  EXPECT_EQ(bmean, -999.0f);
  EXPECT_NE(console.transcript().find("fatal error in biwgt: n is zero or negative"),
            std::string::npos);
}

}  // namespace
