// The small decisions of the autoregressive phase: when a series' departure from the residual
// chronology is an endogenous outlier, and how the pooled model's variance inflation widens the kal
// chronology's bootstrap limits and scales its errors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kalder/ar_phase.hpp"

namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(EndogenousOutlier, BeyondThreeAndAHalfScalesOnlyAndNeverForAnUndefinedDistance) {
  // Departures chosen so that the distances are exact in binary: 0.875 / 0.25 = 3.5.
  struct Case {
    float departure, mean, scale;
    bool outlier;
  };
  const Case cases[] = {
      {1.875f, 1.0f, 0.25f, false},  // +3.5 scales: on the limit, no outlier
      {0.125f, 1.0f, 0.25f, false},  // -3.5 scales
      {1.9f, 1.0f, 0.25f, true},     // +3.6
      {0.1f, 1.0f, 0.25f, true},     // -3.6
      {1.0f, 1.0f, 0.0f, false},     // a series without spread: 0 / 0
      {1.5f, 1.0f, 0.0f, true},      // without spread, a value off the mean is beyond any limit
      {1.5f, 1.0f, kNan, false},     // no scale at all
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kalder::endogenous_outlier(c.departure, c.mean, c.scale), c.outlier)
        << c.departure << " " << c.mean << " " << c.scale;
  }
}

TEST(KalScaling, WideningAndErrorDivisorStayFiniteForEveryInflation) {
  // v = 1 / (1 - r-squared): 1 for order 0; below 1 or not positive only when the pooled
  // r-squared comes out negative or at least 1 by rounding, infinite at an r-squared of 1.
  // Expected values by hand: widening sqrt(v - 1) + 1 (1 when v <= 1 or not finite), divisor
  // sqrt(v) (1 when v <= 0 or not finite).
  struct Case {
    float inflation, widening, divisor;
  };
  const Case cases[] = {
      {1.0f, 1.0f, 1.0f},
      {2.0f, 2.0f, std::sqrt(2.0f)},
      {5.0f, 3.0f, std::sqrt(5.0f)},
      {0.25f, 1.0f, 0.5f},
      {0.0f, 1.0f, 1.0f},
      {-4.0f, 1.0f, 1.0f},
      {kNan, 1.0f, 1.0f},
      {kInf, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    const float f = kalder::kal_widening(c.inflation);
    const float d = kalder::kal_error_divisor(c.inflation);
    EXPECT_TRUE(std::isfinite(f) && std::isfinite(d)) << c.inflation;
    EXPECT_FLOAT_EQ(f, c.widening) << c.inflation;
    EXPECT_FLOAT_EQ(d, c.divisor) << c.inflation;
  }
}

}  // namespace
