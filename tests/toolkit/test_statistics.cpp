// Moments, hinges and correlation on small samples whose results are worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/array.hpp"
#include "toolkit/statistics.hpp"

namespace {

using runtime::Span1;

constexpr float kTol = 1e-5f;    // single-precision results of order 1
constexpr float kNone = -99.0f;  // the no-value result

// The eight results of toolkit::moment, in the order the call fills them, so that one brace list
// states a whole expectation.
struct MomentResults {
  float mean, adev, sdev, var, skew, kurt, msens, ac1;
};

// The series is taken by value, so the caller's vector is never touched. Its size serves both as
// the span length and as n, so an empty vector gives n = 0.
MomentResults run_moment(std::vector<float> x) {
  MomentResults r{};
  toolkit::moment(Span1<const float>(x.data(), static_cast<int>(x.size())),
                  static_cast<int>(x.size()), r.mean, r.adev, r.sdev, r.var, r.skew, r.kurt,
                  r.msens, r.ac1);
  return r;
}

// valid must be as long as x, because n is taken from x alone and used for both spans.
MomentResults run_moment1(std::vector<float> x, std::vector<int> valid) {
  MomentResults r{};
  const int n = static_cast<int>(x.size());
  toolkit::moment1(Span1<const float>(x.data(), n), Span1<const int>(valid.data(), n), n, r.mean,
                   r.adev, r.sdev, r.var, r.skew, r.kurt, r.msens, r.ac1);
  return r;
}

// Every field is compared, no-value codes included, so a -99 must come back within the tolerance.
// Skew and kurtosis get a tolerance ten times wider, since they grow from third and fourth powers
// and reach 12.3 in the first worked example.
void expect_moments(const MomentResults& got, const MomentResults& want, const char* label) {
  SCOPED_TRACE(label);
  EXPECT_NEAR(got.mean, want.mean, kTol);
  EXPECT_NEAR(got.adev, want.adev, kTol);
  EXPECT_NEAR(got.sdev, want.sdev, kTol);
  EXPECT_NEAR(got.var, want.var, kTol);
  EXPECT_NEAR(got.skew, want.skew, 1e-4f);
  EXPECT_NEAR(got.kurt, want.kurt, 1e-4f);
  EXPECT_NEAR(got.msens, want.msens, kTol);
  EXPECT_NEAR(got.ac1, want.ac1, kTol);
}

// The expectations also fix the divisors. adev divides by n: (1.5+0.5+0.5+1.5)/4 = 1 for 1..4, and
// 4/3 for 0, 0, 3. var divides by n-1: 5/3 and 6/2 = 3. The values standardised for ac1 use
// divisor n: 1.5/sqrt(1.25) = 1.3416.
TEST(Moment, WorkedExamples) {
  // 1..4 by hand: deviations +-0.5, +-1.5; var = 5/3; kurt = 10.25 / (4 (5/3)^2) x 16*5/(3*2*1)
  // = 12.3; msens = (2/3 + 2/5 + 2/7)/3; the standardised values are +-1.3416, +-0.4472 and
  // their lag-1 products sum to 1.0, divided by n = 4.
  expect_moments(run_moment({1, 2, 3, 4}),
                 {2.5f, 1.0f, std::sqrt(5.0f / 3.0f), 5.0f / 3.0f, 0.0f, 12.3f,
                  (2.0f / 3 + 2.0f / 5 + 2.0f / 7) / 3, 0.25f},
                 "1..4");
  // 0, 0, 3 by hand: deviations -1, -1, 2; var 3; skew = 6/(3 * 3^1.5) * sqrt(6)/1 * (1 + 8.5/3)
  // = 23 sqrt(2)/9; kurt = 18 / (3 * 9) (no correction below four values); no pair has a
  // positive mean except (0, 3), |3/1.5| = 2, over 2 pairs; standardised by sqrt(2): products
  // 0.5 and -1, over n = 3.
  expect_moments(run_moment({0, 0, 3}),
                 {1.0f, 4.0f / 3, std::sqrt(3.0f), 3.0f, 23.0f * std::sqrt(2.0f) / 9, 18.0f / 27,
                  1.0f, -0.5f / 3},
                 "0,0,3");
}

// A pair whose mean is not positive adds nothing yet still counts among the n-1 pairs. When no
// pair adds anything, the result is 0, not the no-value code.
TEST(Moment, APairWithoutPositiveMeanCountsInTheDivisorOnly) {
  // Pairs (-1, 1) with mean 0 and (1, 3) with mean 2 adding |2/2| = 1; divided by 2.
  EXPECT_NEAR(run_moment({-1, 1, 3}).msens, 0.5f, kTol);
  EXPECT_NEAR(run_moment({-3, -1, 1}).msens, 0.0f, kTol);  // pair means -2 and 0
}

// A constant series keeps adev, var and msens at 0, but every result that would divide by the zero
// spread is -99. One value gives only the mean, and no value gives not even that.
TEST(Moment, DegenerateSamplesGiveTheNoValueCode) {
  MomentResults constant = run_moment({2, 2, 2});
  expect_moments(constant, {2.0f, 0.0f, kNone, 0.0f, kNone, kNone, 0.0f, kNone}, "constant");
  expect_moments(run_moment({7.5f}), {7.5f, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
                 "one value");
  expect_moments(run_moment({}), {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
                 "no value");
}

// The direct call reads the vector's own storage, and the comparison with the copy taken
// beforehand is exact, element by element.
TEST(Moment, LeavesTheSeriesExactlyAsItWas) {
  std::vector<float> x = {0.113f, 1.71f, 0.9f, 2.3333f, 0.0417f, 5.5f, 1.0e-3f, 3.14159f};
  std::vector<float> before = x;
  run_moment(x);
  MomentResults r{};
  toolkit::moment(Span1<const float>(x.data(), 8), 8, r.mean, r.adev, r.sdev, r.var, r.skew, r.kurt,
                  r.msens, r.ac1);
  EXPECT_EQ(x, before);
}

// With every position flagged, a count of 2 or 3 counting like 1, moment1 sees the same values and
// the same adjacent pairs as moment. Only the lag-1 divisor differs.
TEST(Moment1, AllFlaggedEqualsMomentButForTheLag1Divisor) {
  std::vector<float> x = {1.2f, 0.7f, 1.9f, 1.1f, 0.4f, 1.6f};
  MomentResults all = run_moment(x);
  MomentResults flagged = run_moment1(x, {1, 1, 3, 1, 2, 1});  // any count above 0 flags
  MomentResults want = all;
  want.ac1 = all.ac1 * 6.0f / 5.0f;  // divided by the 5 pairs instead of n = 6
  expect_moments(flagged, want, "all flagged");
}

// The unflagged 900 would dominate every moment, so expectations equal to those of 1..4 show it is
// skipped. The values 2 and 3 sit on both sides of the gap and form no pair.
TEST(Moment1, OnlyFlaggedPositionsAndAdjacentFlaggedPairsCount) {
  // Values 1, 2, 3, 4 at the flagged positions; the pairs (1,2) and (4,5) are adjacent.
  // msens = (2/3 + 2/7)/2; the standardised products +-1.3416*+-0.4472 = 0.6 each, over 2 pairs.
  expect_moments(run_moment1({1, 2, 900, 3, 4}, {1, 1, 0, 1, 1}),
                 {2.5f, 1.0f, std::sqrt(5.0f / 3.0f), 5.0f / 3.0f, 0.0f, 12.3f,
                  (2.0f / 3 + 2.0f / 7) / 2, 0.6f},
                 "gap in the middle");
}

// Unlike moment, which gives msens 0 when pairs exist but none qualifies, here no adjacent flagged
// pair makes msens and ac1 -99. The unflagged 50s enter nothing.
TEST(Moment1, NoAdjacentFlaggedPairGivesNoSensitivityOrAutocorrelation) {
  // Values 1, 2, 3 at positions 1, 3, 5: var 1, kurt 2/3 (no correction below four values).
  expect_moments(run_moment1({1, 50, 2, 50, 3}, {1, 0, 1, 0, 1}),
                 {2.0f, 2.0f / 3, 1.0f, 1.0f, 0.0f, 2.0f / 3, kNone, kNone}, "no pair");
}

// Flags of 0 or -1 exclude a position. One flagged value gives only its mean, while none flagged,
// like an empty series, gives -99 throughout.
TEST(Moment1, DegenerateFlagsGiveTheNoValueCode) {
  expect_moments(run_moment1({4, 5, 6}, {0, 1, 0}),
                 {5.0f, kNone, kNone, kNone, kNone, kNone, kNone, kNone}, "one flagged");
  expect_moments(run_moment1({4, 5, 6}, {0, 0, -1}),
                 {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone}, "none flagged");
  expect_moments(run_moment1({}, {}), {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
                 "empty");
}

struct Hinges {
  float median, upper, lower, spread, xmin, xmax;
};

struct HingeCase {
  std::vector<float> x;
  Hinges want;
};

// For n = 8, integer division makes (n+1)/2 = 4, so the hinges are the medians of 1..4 and 5..8,
// 2.5 and 6.5. For 10, 0, 1 the halves {0, 1} and {1, 10} share the median, giving 0.5 and 5.5. In
// every case spread is upper minus lower.
TEST(Mfs, TukeyHinges) {
  // Worked by hand: the hinges are the medians of the lower and upper (n+1)/2 sorted values.
  const std::vector<HingeCase> cases = {
      {{9, 1, 8, 2, 7, 3, 6, 4, 5}, {5, 7, 3, 4, 1, 9}},
      {{8, 1, 7, 2, 6, 3, 5, 4}, {4.5f, 6.5f, 2.5f, 4, 1, 8}},
      {{3.25f}, {3.25f, 3.25f, 3.25f, 0, 3.25f, 3.25f}},
      {{6, 2}, {4, 6, 2, 4, 2, 6}},
      {{10, 0, 1}, {1, 5.5f, 0.5f, 5, 0, 10}},
  };
  for (const HingeCase& c : cases) {
    // mfs sorts its argument in place, as the last check shows, so each case works on a copy of
    // its table entry.
    std::vector<float> x = c.x;
    const int n = static_cast<int>(x.size());
    Hinges h{};
    toolkit::mfs(Span1<float>(x.data(), n), n, h.median, h.upper, h.lower, h.spread, h.xmin,
                 h.xmax);
    EXPECT_FLOAT_EQ(h.median, c.want.median) << "n=" << n;
    EXPECT_FLOAT_EQ(h.upper, c.want.upper) << "n=" << n;
    EXPECT_FLOAT_EQ(h.lower, c.want.lower) << "n=" << n;
    EXPECT_FLOAT_EQ(h.spread, c.want.spread) << "n=" << n;
    EXPECT_FLOAT_EQ(h.xmin, c.want.xmin) << "n=" << n;
    EXPECT_FLOAT_EQ(h.xmax, c.want.xmax) << "n=" << n;
    EXPECT_TRUE(std::is_sorted(x.begin(), x.end())) << "n=" << n;
  }
}

// n = 0 with a one-element array shows that the count decides, not the array; every output is the
// no-value code.
TEST(Mfs, NoValuesGiveTheNoValueCode) {
  std::vector<float> x = {1.0f};
  Hinges h{};
  toolkit::mfs(Span1<float>(x.data(), 1), 0, h.median, h.upper, h.lower, h.spread, h.xmin, h.xmax);
  for (float v : {h.median, h.upper, h.lower, h.spread, h.xmin, h.xmax}) EXPECT_EQ(v, kNone);
}

// The two unflagged -9.99 would become xmin if counted. The eight flagged values, sorted into the
// first eight entries of work, give the hinges of 1..8, while x, passed as const, stays as it was.
TEST(Mfs1, FlaggedValuesAreSortedIntoWorkAndXIsKept) {
  std::vector<float> x = {8, -9.99f, 1, 7, 2, -9.99f, 6, 3, 5, 4};
  const std::vector<float> before = x;
  std::vector<int> valid = {1, 0, 1, 1, 1, 0, 1, 1, 1, 1};
  std::vector<float> work(10, 0.0f);
  Hinges h{};
  toolkit::mfs1(Span1<const float>(x.data(), 10), Span1<float>(work.data(), 10),
                Span1<const int>(valid.data(), 10), 10, h.median, h.upper, h.lower, h.spread,
                h.xmin, h.xmax);
  EXPECT_EQ(x, before);
  EXPECT_EQ(std::vector<float>(work.begin(), work.begin() + 8),
            (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_FLOAT_EQ(h.median, 4.5f);
  EXPECT_FLOAT_EQ(h.lower, 2.5f);
  EXPECT_FLOAT_EQ(h.upper, 6.5f);
  EXPECT_FLOAT_EQ(h.xmin, 1.0f);
  EXPECT_FLOAT_EQ(h.xmax, 8.0f);

  // With no position flagged, the same call gives -99 for every output, whatever work holds from
  // the first call.
  std::vector<int> none(10, 0);
  toolkit::mfs1(Span1<const float>(x.data(), 10), Span1<float>(work.data(), 10),
                Span1<const int>(none.data(), 10), 10, h.median, h.upper, h.lower, h.spread, h.xmin,
                h.xmax);
  for (float v : {h.median, h.upper, h.lower, h.spread, h.xmin, h.xmax}) EXPECT_EQ(v, kNone);
}

struct Line {
  float r, intercept, slope;
};

Line run_pearsn(std::vector<float> x, std::vector<float> y) {
  Line l{};
  const int n = static_cast<int>(x.size());
  toolkit::pearsn(Span1<const float>(x.data(), n), Span1<const float>(y.data(), n), n, l.r,
                  l.intercept, l.slope);
  return l;
}

Line run_pearsn1(std::vector<float> x, std::vector<float> y, std::vector<int> valid) {
  Line l{};
  const int n = static_cast<int>(x.size());
  toolkit::pearsn1(Span1<const float>(x.data(), n), Span1<const float>(y.data(), n),
                   Span1<const int>(valid.data(), n), n, l.r, l.intercept, l.slope);
  return l;
}

struct LineCase {
  const char* label;
  std::vector<float> x, y;
  Line want;
};

TEST(Pearsn, CorrelationAndLeastSquaresLine) {
  const std::vector<LineCase> cases = {
      // By hand: means 2, 2; sxx = syy = 2, sxy = 1: r = 0.5, slope 0.5, intercept 1.
      {"worked", {1, 2, 3}, {1, 3, 2}, {0.5f, 1.0f, 0.5f}},
      {"exact line", {1, 2, 3, 4, 5}, {3, 5, 7, 9, 11}, {1.0f, 1.0f, 2.0f}},
      {"falling line", {0, 1, 2, 3}, {6, 4, 2, 0}, {-1.0f, 6.0f, -2.0f}},
      // Degenerate samples: no correlation, the line at the level of y.
      {"constant x", {2, 2, 2, 2}, {1, 5, 2, 4}, {0.0f, 3.0f, 0.0f}},
      {"constant y", {1, 5, 2, 4}, {0.3f, 0.3f, 0.3f, 0.3f}, {0.0f, 0.3f, 0.0f}},
      {"one pair", {4}, {7}, {0.0f, 7.0f, 0.0f}},
      {"no pair", {}, {}, {0.0f, 0.0f, 0.0f}},
  };
  for (const LineCase& c : cases) {
    Line got = run_pearsn(c.x, c.y);
    EXPECT_NEAR(got.r, c.want.r, kTol) << c.label;
    EXPECT_NEAR(got.intercept, c.want.intercept, kTol) << c.label;
    EXPECT_NEAR(got.slope, c.want.slope, kTol) << c.label;
    // Degenerate samples must still give finite numbers. Constant x, constant y, one pair and no
    // pair all meet zero sums of squares, and the expectations give r 0, slope 0 and the mean of y
    // (0 when there is no pair) as intercept.
    EXPECT_FALSE(std::isnan(got.r) || std::isnan(got.slope) || std::isnan(got.intercept));
  }
}

// The flags keep positions 1, 3 and 4 (the 2 counts like 1), leaving x = 1, 2, 3 and y = 1, 3, 2,
// the worked case above.
TEST(Pearsn1, OnlyFlaggedPairsCount) {
  Line got = run_pearsn1({1, 50, 2, 3, -7}, {1, -20, 3, 2, 99}, {1, 0, 1, 2, 0});
  EXPECT_NEAR(got.r, 0.5f, kTol);
  EXPECT_NEAR(got.intercept, 1.0f, kTol);
  EXPECT_NEAR(got.slope, 0.5f, kTol);

  // One flagged pair gives the line at its y value, 3. Two pairs with equal x give the mean of y,
  // (4+3)/2 = 3.5.
  Line single = run_pearsn1({1, 50, 2}, {4, -20, 3}, {0, 0, 1});
  EXPECT_EQ(single.r, 0.0f);
  EXPECT_EQ(single.slope, 0.0f);
  EXPECT_FLOAT_EQ(single.intercept, 3.0f);
  Line constant = run_pearsn1({1, 50, 1}, {4, -20, 3}, {1, 0, 1});
  EXPECT_EQ(constant.r, 0.0f);
  EXPECT_EQ(constant.slope, 0.0f);
  EXPECT_FLOAT_EQ(constant.intercept, 3.5f);
}

}  // namespace
