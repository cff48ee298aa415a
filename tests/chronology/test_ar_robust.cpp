// Robust autoregression: the cleaning weights, the thresholds of the outlier criteria, the
// ordinary fit, the outlier series of the robust methods and the option word it borrows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ar_test_support.hpp"
#include "chronology/robust_ar.hpp"
#include "runtime/stop.hpp"
#include "tests/support/stop_capture.hpp"
#include "toolkit/autoregression.hpp"
#include "toolkit/blocks.hpp"

namespace {

using ar_test::span;

constexpr double kWeightTolerance = 1e-5;  // single-precision exp of values near 1

// One robar call with its six outputs and five work vectors.
struct Fit {
  std::vector<float> x;
  std::vector<std::vector<float>> work =
      std::vector<std::vector<float>>(5, std::vector<float>(5001, 7.0f));
  std::vector<float> coef = std::vector<float>(10, 9.0f);
  int order = -1;
  float pvar = -1.0f;
  float threshold = -1.0f;

  explicit Fit(std::vector<float> series) : x(std::move(series)) {}
  std::vector<float>& yw(int k) { return work[static_cast<size_t>(k - 1)]; }
  void run(int maxord, int crit) {
    runtime::Text<8> id("TEST01");
    chronology::robar(span(x), 1, id, static_cast<int>(x.size()), span(yw(1)), span(yw(2)),
                      span(yw(3)), span(yw(4)), span(yw(5)), maxord, crit, span(coef), order, pvar,
                      5001, threshold);
  }
};

class Robar : public ::testing::Test {
 protected:
  void SetUp() override { toolkit::reset_blocks(); }
  void TearDown() override { toolkit::reset_blocks(); }
};

TEST(CleaningWeight, CriterionCodesOneAndTwo) {
  struct Case {
    float c;
    float u;            // the residual in units of c robust scales
    double expected;    // exp(-exp(c (|u| - c))), by hand
    double documented;  // the value the method's description gives, to 3 decimals
  };
  // c = 2.00: exp(-exp(-4)) = 0.981851 at u = 0, exp(-exp(-2)) = 0.873423 near |u| = 1.
  // c = 2.58: exp(-exp(-6.6564)) = 0.998715, exp(-exp(-4.0764)) = 0.983174.
  for (const Case& k :
       {Case{2.00f, 0.0f, 0.981851, 0.982}, Case{2.00f, -0.99999f, 0.873423, 0.873},
        Case{2.58f, 0.0f, 0.998715, 0.999}, Case{2.58f, 0.99999f, 0.983174, 0.983}}) {
    const float s = 0.5f;
    const float w = chronology::robust_cleaning_weight(k.u * k.c * s, k.c, s);
    EXPECT_NEAR(w, k.expected, kWeightTolerance) << "c " << k.c << " u " << k.u;
    EXPECT_NEAR(w, k.documented, 5e-4);
  }
  // c = 3.50: every kept residual keeps more than 0.9998 of itself.
  EXPECT_GT(chronology::robust_cleaning_weight(0.999f * 3.5f, 3.5f, 1.0f), 0.9998f);
  // At or beyond c scales, or with no scale, the residual is removed.
  EXPECT_EQ(chronology::robust_cleaning_weight(2.0f, 2.0f, 1.0f), 0.0f);
  EXPECT_EQ(chronology::robust_cleaning_weight(-2.5f, 2.0f, 1.0f), 0.0f);
  EXPECT_EQ(chronology::robust_cleaning_weight(0.1f, 2.0f, 0.0f), 0.0f);
  EXPECT_EQ(chronology::robust_cleaning_weight(0.0f, 2.0f, 0.0f), 0.0f);
}

TEST_F(Robar, ThresholdOfEachCriterionAndTheBorrowedOptionWord) {
  const std::vector<float> series = ar_test::ar_series({0.5}, 80, 41);
  struct Case {
    int code;
    float threshold;
    int mean_option;  // icom(12) at the call
  };
  for (const Case& c : {Case{1, 2.00f, 1}, Case{2, 2.58f, -50}, Case{3, 3.50f, 0}}) {
    toolkit::icom(9) = 2;
    toolkit::icom(39) = c.code;
    toolkit::icom(12) = c.mean_option;
    Fit fit(series);
    fit.run(2, 1);
    EXPECT_EQ(fit.threshold, c.threshold);
    EXPECT_EQ(toolkit::icom(12), c.mean_option);
    EXPECT_EQ(fit.order, 1);
  }
}

TEST_F(Robar, InadmissibleCriterionEndsTheRobustMethodsOnly) {
  const std::vector<float> series = ar_test::ar_series({0.5}, 50, 42);
  toolkit::icom(39) = 4;
  toolkit::icom(9) = 1;
  Fit ordinary(series);
  ordinary.run(2, 1);
  EXPECT_EQ(ordinary.threshold, -1.0f);

  toolkit::icom(9) = 2;
  ar_test::Console console("\n");
  Fit robust(series);
  EXPECT_NE(test_support::expect_stop([&] { robust.run(2, 1); }).status, 0);
  EXPECT_EQ(console.transcript(), "\n SBR RBAR: AR outlier detection threshold inadmissible:  4\n");
}

TEST_F(Robar, OrdinaryFitLeavesTheResidualsLessTheirMean) {
  const std::vector<float> series = ar_test::ar_series({0.6, -0.3}, 120, 43);
  toolkit::icom(9) = 1;
  Fit fit(series);
  fit.run(3, 1);
  ASSERT_EQ(fit.order, 2);

  // The order-2 Burg model of the series, then the prewhitening by hand.
  std::vector<float> x = series;
  std::vector<float> w1(120), w2(120), wm(11), coef(11);
  int order = 0;
  float pvar = 0.0f;
  toolkit::memcof(ar_test::cspan(x), 120, 3, order, pvar, span(coef), 1, span(w1), span(w2),
                  span(wm));
  double mean = 0;
  for (float v : series) mean += v;
  mean /= 120;
  std::vector<double> u;
  for (float v : series) u.push_back(v - mean);
  std::vector<double> e = ar_test::prewhitened(u, coef, 2);
  double e_mean = 0;
  for (double v : e) e_mean += v;
  e_mean /= 120;
  for (int t = 0; t < 120; ++t) EXPECT_NEAR(fit.x[t], e[t] - e_mean, 2e-5) << "year " << t + 1;
  EXPECT_EQ(fit.coef[0], coef[0]);
  EXPECT_EQ(fit.coef[1], coef[1]);
  for (int j = 2; j < 10; ++j) EXPECT_EQ(fit.coef[j], 0.0f);
  EXPECT_EQ(fit.pvar, pvar);
  EXPECT_EQ(fit.yw(4), [&] {
    std::vector<float> v = series;
    v.resize(5001, 7.0f);
    return v;
  }());
  EXPECT_EQ(fit.yw(5), std::vector<float>(5001, 7.0f));  // untouched by the ordinary method
  EXPECT_EQ(fit.threshold, -1.0f);
}

TEST_F(Robar, OutlierRemovalShowsTheExtremeYear) {
  std::vector<float> series = ar_test::ar_series({0.5}, 100, 44, 1.0, 0.1);
  series[49] += 1.0f;  // ten noise deviations in year 50
  toolkit::icom(9) = 3;
  toolkit::icom(39) = 1;
  Fit fit(series);
  fit.run(2, 1);
  ASSERT_EQ(fit.order, 1);
  const float first_pass = fit.yw(5)[49];
  EXPECT_GT(first_pass, 0.7f);
  // The outlier series departs from 1 by about the first-pass residual; the final residual of
  // the cleaned series there is of the size of the noise.
  EXPECT_NEAR(fit.yw(3)[49] - 1.0f, first_pass, 0.3f * first_pass);
  EXPECT_LT(std::fabs(fit.x[49]), 0.35f);
  for (int t = 0; t < 100; ++t) {
    EXPECT_EQ(fit.yw(1)[static_cast<size_t>(t)], fit.yw(5)[static_cast<size_t>(t)] + 1.0f);
    EXPECT_EQ(fit.yw(2)[static_cast<size_t>(t)], fit.x[static_cast<size_t>(t)] + 1.0f);
    EXPECT_EQ(fit.yw(4)[static_cast<size_t>(t)], series[static_cast<size_t>(t)]);
  }
}

TEST_F(Robar, RobustFitOfACleanSeriesStaysCloseToTheOrdinaryOne) {
  const std::vector<float> series = ar_test::ar_series({0.4}, 150, 45);
  toolkit::icom(39) = 3;
  toolkit::icom(9) = 1;
  Fit ordinary(series);
  ordinary.run(2, 1);
  toolkit::icom(9) = 2;
  Fit robust(series);
  robust.run(2, 1);
  EXPECT_NEAR(robust.coef[0], ordinary.coef[0], 0.02);
  double mean = 0;
  float largest = 0.0f;
  for (int t = 0; t < 150; ++t) {
    mean += robust.x[static_cast<size_t>(t)];
    largest = std::max(largest, std::fabs(robust.yw(3)[static_cast<size_t>(t)] - 1.0f));
  }
  EXPECT_NEAR(mean / 150, 0.0, 1e-6);
  EXPECT_LT(largest, 0.02f);
}

TEST_F(Robar, SeriesTooShortForItsOrderGetsTheLargestOrderItSupports) {
  toolkit::icom(9) = 1;
  struct Case {
    std::vector<float> x;
    int expected_order;
  };
  for (const Case& c : {Case{{1.2f, 0.7f, 1.1f, 0.9f}, 1}, Case{{1.2f, 0.7f, 1.1f}, 0},
                        Case{{1.2f, 0.8f}, 0}, Case{{1.3f}, 0}}) {
    Fit fit(c.x);
    fit.run(4, 1);  // order 3 asked
    EXPECT_EQ(fit.order, c.expected_order) << c.x.size() << " values";
    for (float v : fit.x) EXPECT_TRUE(std::isfinite(v));
    if (c.expected_order == 0) {
      double mean = 0;
      for (float v : c.x) mean += v;
      mean /= static_cast<double>(c.x.size());
      for (size_t t = 0; t < c.x.size(); ++t) EXPECT_NEAR(fit.x[t], c.x[t] - mean, 1e-6);
    }
  }
}

}  // namespace
