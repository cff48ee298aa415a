// The adaptive power transformation: the power from the spread-versus-level slope, the
// transformation and the map back onto each series' own range.
#include <cmath>
#include <vector>

#include "driver_test_support.hpp"
#include "fellstrand/power_transform.hpp"

namespace {

using fellstrand_driver_test::DriverTest;
using sigfree::MAXNUM;
using sigfree::mxy;

// Single-precision sums of a few values: results agree with hand values to a few ulps.
constexpr float kTol = 1e-5f;

TEST(Trend2, FitsALineAndTakesTheMeanWithoutSpreadInX) {
  // y = 2x - 1 exactly at x = 1..4.
  const std::vector<float> x = {1, 2, 3, 4};
  const std::vector<float> y = {1, 3, 5, 7};
  float slope = 0.0f;
  float intercept = 0.0f;
  fellstrand::trend2(4, runtime::Span1<const float>(x.data(), 4),
                     runtime::Span1<const float>(y.data(), 4), slope, intercept);
  EXPECT_NEAR(slope, 2.0f, kTol);
  EXPECT_NEAR(intercept, -1.0f, kTol);
  const std::vector<float> same = {3, 3, 3};
  const std::vector<float> values = {1, 2, 6};
  fellstrand::trend2(3, runtime::Span1<const float>(same.data(), 3),
                     runtime::Span1<const float>(values.data(), 3), slope, intercept);
  EXPECT_EQ(slope, 0.0f);
  EXPECT_NEAR(intercept, 3.0f, kTol);
}

class PowerTransform : public DriverTest {
 protected:
  // Runs slpt1 as a retry (no plot) and returns the mean power.
  float transform() {
    float mean_power = 0.0f;
    fellstrand::slpt1(mxy, MAXNUM, run_.series_values, run_.series_table, run_.nser, mean_power, 1);
    return mean_power;
  }
  std::vector<float> values(int i) {
    std::vector<float> out;
    for (int r = 1; r <= run_.series_table(i, 3); ++r) out.push_back(run_.series_values(r, i));
    return out;
  }
  fellstrand::RunStorage run_;
};

TEST_F(PowerTransform, OneUsablePairGivesPowerOneAndLeavesTheSeries) {
  // Only the pair (2, |2 - 1|) is usable: its line has no spread in x, slope 0, power 1.
  load(run_, {{"A", 1900, {1.0f, 2.0f}}});
  EXPECT_EQ(transform(), 1.0f);
  EXPECT_EQ(values(1), (std::vector<float>{1.0f, 2.0f}));
}

TEST_F(PowerTransform, SpreadProportionalToLevelGivesTheLogarithm) {
  // x(k) = 2^k: the spread x(k)/2 grows with slope 1 on log-log axes, so the power is 0 and the
  // series is log-transformed, k ln 2, a straight line in k that the map puts back onto 2..64.
  std::vector<float> geometric;
  for (int k = 1; k <= 6; ++k) geometric.push_back(std::ldexp(1.0f, k));
  load(run_, {{"G", 1900, geometric}});
  EXPECT_EQ(transform(), 0.0f);
  const std::vector<float> out = values(1);
  for (int k = 1; k <= 6; ++k) {
    const float expected = 2.0f + 62.0f * static_cast<float>(k - 1) / 5.0f;
    EXPECT_NEAR(out[static_cast<size_t>(k - 1)], expected, 1e-4f) << k;
  }
}

TEST_F(PowerTransform, PowersAreClampedAndAveragedOverAllSeries) {
  // Series 1: spread falls as the level rises (negative slope): power above 1, set to 1, and the
  // series (no value below 0.01) comes back unchanged. Series 2: geometric, power 0.
  load(run_, {{"N", 1900, {10.0f, 1.0f, 9.0f, 2.0f, 8.0f}}, {"G", 1900, {2, 4, 8, 16, 32}}});
  EXPECT_NEAR(transform(), 0.5f, kTol);
  const std::vector<float> first = values(1);
  const std::vector<float> original = {10.0f, 1.0f, 9.0f, 2.0f, 8.0f};
  for (size_t k = 0; k < first.size(); ++k) EXPECT_NEAR(first[k], original[k], 1e-5f);
  const std::vector<float> second = values(2);
  EXPECT_NEAR(second.front(), 2.0f, 1e-5f);
  EXPECT_NEAR(second.back(), 32.0f, 1e-4f);
}

TEST_F(PowerTransform, AZeroRingBecomesTheFloorBeforeTheMapBack) {
  // Usable pairs (level, spread): (3, 1), (2, 2), (3, 1); the zero ring gives none. The spread
  // falls as the level rises, so the power is 1. The zero is raised to 0.01, and the map from
  // 0.01..3 back onto 0..3 puts it at 0 and every value v at (v - 0.01) * 3 / 2.99.
  load(run_, {{"Z", 1900, {2.0f, 3.0f, 0.0f, 2.0f, 3.0f}}});
  EXPECT_EQ(transform(), 1.0f);
  const std::vector<float> out = values(1);
  const float two = (2.0f - 0.01f) * 3.0f / 2.99f;
  const std::vector<float> expected = {two, 3.0f, 0.0f, two, 3.0f};
  for (size_t k = 0; k < out.size(); ++k) EXPECT_NEAR(out[k], expected[k], 1e-5f) << k;
}

TEST_F(PowerTransform, ASeriesWithoutUsablePairsStaysAsItIs) {
  // Equal values give no pair and no line: power 1, and the constant series is left as it was
  // (no value becomes "not a number").
  load(run_, {{"C", 1900, {0.5f, 0.5f, 0.5f}}, {"L", 1900, {0.001f, 0.002f}}});
  EXPECT_EQ(transform(), 1.0f);
  EXPECT_EQ(values(1), (std::vector<float>{0.5f, 0.5f, 0.5f}));
  // Both values of L are floored to 0.01: no transformed range, so L is left as it was too.
  EXPECT_EQ(values(2), (std::vector<float>{0.001f, 0.002f}));
}

}  // namespace
