/*
 * Tests the sigfree mean-chronology routines (robsum, biwgt, mnsd, xbiwt, mdian1 and xmad) against
 * double-precision references computed here. Chronology holds a 1-based year-by-series matrix.
 * year() fills one row, and run() passes everything to robsum with a mean type: 1 gives the
 * arithmetic mean and 2 the biweight, in these tests. reference_biweight rebuilds Tukey's biweight
 * from the sorted values, their median and their MAD, so location, scale and per-value weights can
 * be compared. The stop tests capture console lines and the stop status through ScriptedConsole
 * and expect_stop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "chron_test_support.hpp"
#include "runtime/array.hpp"
#include "fellstrand/limits.hpp"
#include "sigfree/mean_chronology.hpp"

namespace {

using runtime::Mat;
using runtime::Span1;
using runtime::Vec1;
using sigfree::kMissing;

// Single-precision results against double-precision references written here.
constexpr double kTol = 2e-5;

// The median of v, by a full sort.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  // An even count averages the two middle values: {1,3,4,10} gives (3+4)/2 = 3.5.
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// Median absolute deviation about a given centre, with no normal-consistency factor, so {1,3,4,10}
// about 3.5 gives 1.5.
double mad_about(const std::vector<double>& v, double centre) {
  std::vector<double> d;
  for (double x : v) d.push_back(std::fabs(x - centre));
  return median(d);
}

// Tukey's biweight written directly from its definition: `steps` re-weighted location steps from
// the median in units of c_loc MAD, the scale of each step in units of c_scale MAD about the
// step's centre. Records the estimates after the first and the last step and the last step's
// location weights of the values in ascending order.
struct Biweight {
  double loc1, scale1, loc, scale;
  std::vector<double> weights;
};
Biweight reference_biweight(std::vector<double> v, double c_loc, double c_scale, int steps) {
  // Sorting first makes out.weights follow ascending value order, the order biwgt's weights are
  // compared in after it sorts its input.
  std::sort(v.begin(), v.end());
  const double m = median(v);
  const double mad = mad_about(v, m);
  const double n = static_cast<double>(v.size());
  Biweight out{};
  // Each step starts from the current centre t (the median at first) and moves it by the weighted
  // mean of the deviations.
  double t = m;
  for (int k = 1; k <= steps; ++k) {
    double sw = 0, swd = 0, a = 0, b = 0;
    out.weights.assign(v.size(), 0.0);
    for (size_t i = 0; i < v.size(); ++i) {
      const double d = v[i] - t;
      const double ul = d / (c_loc * mad);
      // The cutoff is strict: a value exactly c_loc MADs away gets no weight at all.
      if (std::fabs(ul) < 1) {
        out.weights[i] = (1 - ul * ul) * (1 - ul * ul);
        sw += out.weights[i];
        swd += d * out.weights[i];
      }
      const double us = d / (c_scale * mad);
      // The scale uses its own, wider window (c_scale), so xbiwt's 6 and 9 weight and scale
      // differently while biwgt's 7.5 and 7.5 coincide.
      if (std::fabs(us) < 1) {
        a += d * d * std::pow(1 - us * us, 4);
        b += (1 - us * us) * (1 - 5 * us * us);
      }
    }
    // Computed before t moves, so each step's scale is about the centre that step started from.
    const double s = n / std::sqrt(n - 1) * std::sqrt(a) / std::fabs(b);
    t += swd / sw;
    if (k == 1) {
      out.loc1 = t;
      out.scale1 = s;
    }
    out.scale = s;
  }
  out.loc = t;
  return out;
}

// Divides by n-1 (Bessel's correction), matching what robsum reports as scale for the arithmetic
// mean.
double sample_sd(const std::vector<double>& v) {
  double mean = 0;
  for (double x : v) mean += x;
  mean /= static_cast<double>(v.size());
  double s = 0;
  for (double x : v) s += (x - mean) * (x - mean);
  return std::sqrt(s / static_cast<double>(v.size() - 1));
}

// A chronology of a few years over a small matrix of the engine's leading dimension.
struct Chronology {
  // Unfilled cells stay kMissing. Quartiles start at -999 so each test can see robsum overwrite
  // them.
  explicit Chronology(int years, int series)
      : data(sigfree::mxy, series, kMissing),
        quartiles(sigfree::mxy, 4, -999.0f),
        chron(years),
        scale(years),
        eff(years),
        depth(years),
        years(years),
        series(series) {}
  void year(int j, const std::vector<float>& values) {
    // Row j is the 1-based year. Values go into columns 1..size, and the remaining columns stay
    // missing.
    for (size_t k = 0; k < values.size(); ++k) data(j, static_cast<int>(k) + 1) = values[k];
  }
  void run(int mean_type) {
    sigfree::robsum(data, quartiles, years, series, chron, scale, eff, depth, mean_type,
                    sigfree::mxy, sigfree::MAXNUM);
  }
  Mat<float> data;
  Mat<float> quartiles;
  Vec1<float> chron, scale, eff;
  Vec1<int> depth;
  int years, series;
};

// Widens float inputs so the references run entirely in double.
std::vector<double> as_double(const std::vector<float>& v) { return {v.begin(), v.end()}; }

TEST(Robsum, ArithmeticMeanSkipsOnlyTheMissingCode) {
  Chronology c(3, 4);
  // -999.0 is missing; -998.9 and -1000 are values like any other.
  c.year(1, {1.0f, kMissing, 3.0f, 8.0f});
  // Year 2 mixes values at either side of the missing code. Only the exact code is skipped, so two
  // values count.
  c.year(2, {-998.9f, kMissing, kMissing, -1000.0f});
  c.year(3, {kMissing, 2.5f, kMissing, kMissing});
  c.run(1);
  EXPECT_EQ(c.depth(1), 3);
  EXPECT_NEAR(c.chron(1), 4.0, kTol);
  EXPECT_NEAR(c.scale(1), sample_sd({1, 3, 8}), kTol);
  EXPECT_EQ(c.depth(2), 2);
  // Near 1000 a float's spacing is about 6e-5, so the tolerance is loosened from kTol.
  EXPECT_NEAR(c.chron(2), -999.45, 1e-3);
  EXPECT_NEAR(c.scale(2), sample_sd({-998.9f, -1000.0}), 1e-4);
  // One value: itself, no scale.
  EXPECT_EQ(c.depth(3), 1);
  EXPECT_EQ(c.chron(3), 2.5f);
  EXPECT_EQ(c.scale(3), 0.0f);
  // The arithmetic mean gives every value weight 1, so all four weight summaries read 1.
  for (int j = 1; j <= 3; ++j)
    for (int q = 1; q <= 4; ++q) EXPECT_EQ(c.quartiles(j, q), 1.0f) << j << "," << q;
  // The matrix is left as it was.
  EXPECT_EQ(c.data(1, 2), kMissing);
  EXPECT_EQ(c.data(1, 4), 8.0f);
}

TEST(Robsum, BiweightOfFewValuesIsTheMedianWithOneAndAHalfMads) {
  struct Case {
    std::vector<float> values;
    double median, mad;  // worked out by hand
  };
  // Each case has fewer than six values. For example, {7,1,2,3} sorts to 1,2,3,7 with median 2.5,
  // and deviations 0.5,0.5,1.5,4.5 give MAD 1.0, so the expected scale is 1.5.
  const std::vector<Case> cases = {
      {{4.0f, 1.0f}, 2.5, 1.5},
      {{5.0f, 1.0f, 2.0f}, 2.0, 1.0},
      {{7.0f, 1.0f, 2.0f, 3.0f}, 2.5, 1.0},
      {{10.0f, 1.0f, 2.0f, 3.0f, 4.0f}, 3.0, 1.0},
  };
  Chronology c(static_cast<int>(cases.size()), 5);
  for (size_t i = 0; i < cases.size(); ++i) c.year(static_cast<int>(i) + 1, cases[i].values);
  c.run(2);
  for (size_t i = 0; i < cases.size(); ++i) {
    const int j = static_cast<int>(i) + 1;
    EXPECT_EQ(c.depth(j), static_cast<int>(cases[i].values.size()));
    EXPECT_NEAR(c.chron(j), cases[i].median, kTol) << j;
    EXPECT_NEAR(c.scale(j), 1.5 * cases[i].mad, kTol) << j;
    for (int q = 1; q <= 4; ++q) EXPECT_EQ(c.quartiles(j, q), 1.0f);
  }
}

TEST(Robsum, BiweightOfSixOrMoreValuesMatchesDirectComputation) {
  const std::vector<float> year1 = {0.93f, 1.10f, 0.87f, 1.21f, 1.02f, 0.98f, 1.05f};
  // 4.0 lies far beyond 7.5 MADs of the centre: weight 0, pulling the smallest weight to 0.
  const std::vector<float> year2 = {0.95f, 1.00f, 1.03f, 0.91f, 1.08f, 0.99f, 4.00f, 1.01f};
  Chronology c(2, 8);
  c.year(1, year1);
  c.year(2, year2);
  c.run(2);
  for (int j = 1; j <= 2; ++j) {
    const std::vector<float>& v = j == 1 ? year1 : year2;
    // 7.5 MADs for both weight and scale over four steps are the constants biwgt is expected to
    // use.
    const Biweight ref = reference_biweight(as_double(v), 7.5, 7.5, 4);
    EXPECT_EQ(c.depth(j), static_cast<int>(v.size()));
    EXPECT_NEAR(c.chron(j), ref.loc, kTol) << j;
    EXPECT_NEAR(c.scale(j), ref.scale, kTol) << j;
    // Weight summary: smallest, lower hinge, median, upper hinge of the final weights (Tukey's
    // hinges: medians of the lower and upper halves, sharing the middle value for odd counts).
    std::vector<double> w = ref.weights;
    std::sort(w.begin(), w.end());
    const size_t n = w.size();
    // For n=7, half is 4: lower is w[0..3] and upper is w[3..6], sharing w[3]. For n=8 the two
    // halves of four are disjoint.
    const size_t half = (n + 1) / 2;
    std::vector<double> lower(w.begin(), w.begin() + static_cast<long>(half));
    std::vector<double> upper(w.end() - static_cast<long>(half), w.end());
    EXPECT_NEAR(c.quartiles(j, 1), w.front(), kTol);
    EXPECT_NEAR(c.quartiles(j, 2), median(lower), kTol);
    EXPECT_NEAR(c.quartiles(j, 3), median(w), kTol);
    EXPECT_NEAR(c.quartiles(j, 4), median(upper), kTol);
  }
  // The outlier's weight is exactly zero, and it is the smallest weight in year 2.
  EXPECT_EQ(c.quartiles(2, 1), 0.0f);
  // Year 1 has no value beyond the cutoff, so every weight stays positive.
  EXPECT_GT(c.quartiles(1, 1), 0.0f);
  // The outlier barely moves the robust mean, unlike the arithmetic one.
  EXPECT_LT(std::fabs(c.chron(2) - 1.0f), 0.03f);
}

TEST(Robsum, IdenticalValuesHaveNoSpreadAndFullWeight) {
  Chronology c(2, 7);
  c.year(1, {1.25f, 1.25f, 1.25f, 1.25f, 1.25f, 1.25f, 1.25f});
  // A MAD of 0 with two values off the median: median, scale 0; the off values weigh 0.
  c.year(2, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 3.0f, 5.0f});
  for (int j = 1; j <= 2; ++j)
    for (int q = 1; q <= 4; ++q) c.quartiles(j, q) = 0.5f;  // stale values
  c.run(2);
  EXPECT_EQ(c.chron(1), 1.25f);
  EXPECT_EQ(c.scale(1), 0.0f);
  for (int q = 1; q <= 4; ++q) EXPECT_EQ(c.quartiles(1, q), 1.0f);
  EXPECT_EQ(c.chron(2), 1.0f);
  EXPECT_EQ(c.scale(2), 0.0f);
  // The two off-median values weigh 0 while the median weight stays 1.
  EXPECT_EQ(c.quartiles(2, 1), 0.0f);
  EXPECT_EQ(c.quartiles(2, 3), 1.0f);
}

TEST(Robsum, TooManySeriesStopsWithItsMessage) {
  chron_test::ScriptedConsole console;
  // Two years of 3002 series. The expected message reports 3001 as the maximum allowed.
  Mat<float> data(2, 3002, 1.0f);
  Mat<float> quartiles(2, 4);
  Vec1<float> a(2), b(2), e(2);
  Vec1<int> d(2);
  runtime::StopRequest stop = chron_test::expect_stop(
      [&] { sigfree::robsum(data, quartiles, 2, 3002, a, b, e, d, 1, 2, 3002); });
  EXPECT_NE(stop.status, 0);
  const std::vector<std::string> lines = console.lines();
  ASSERT_EQ(lines.size(), 4u);
  // The error report is a blank line followed by three lines of text.
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], " Error in Sbr ROBSUM: Max number of series exceeded");
  EXPECT_EQ(lines[2], " Maximum allowed:  3001     Number sent:  3002");
  EXPECT_EQ(lines[3], " *** Enlarge parameter MAXNUM in Sbr ROBSUM and try again! ***");
}

TEST(Robsum, AYearWithoutValuesStopsInBiwgtAfterAPause) {
  // The single newline answers the pause before the stop, and input_used_up confirms it was read.
  chron_test::ScriptedConsole console("\n");
  Chronology c(2, 2);
  // Year 2 is left all missing, so biwgt receives no values for it.
  c.year(1, {1.0f, 2.0f});
  runtime::StopRequest stop = chron_test::expect_stop([&] { c.run(2); });
  EXPECT_NE(stop.status, 0);
  EXPECT_NE(console.output().find("fatal error in biwgt: n is zero or negative"),
            std::string::npos);
  EXPECT_TRUE(console.input_used_up());
  // The first year was done before the empty one stopped the program.
  EXPECT_EQ(c.chron(1), 1.5f);
}

TEST(Biwgt, SortsItsInputExceptForTheArithmeticMean) {
  std::vector<float> v = {3.0f, 1.0f, 2.0f};
  Vec1<float> work(3), weights(3);
  float m, s, se, eff;
  // With mean type 1 the input keeps its order, the mean of 1,2,3 is 2 with sample SD 1, and
  // efficiency is reported as 1.
  sigfree::biwgt(Span1<float>(v.data(), 3), work, 3, 1, m, s, se, weights, eff, 3);
  EXPECT_EQ(v, (std::vector<float>{3.0f, 1.0f, 2.0f}));
  EXPECT_NEAR(m, 2.0, kTol);
  EXPECT_NEAR(s, 1.0, kTol);
  EXPECT_EQ(eff, 1.0f);
  // With mean type 2 the same span comes back sorted in place.
  sigfree::biwgt(Span1<float>(v.data(), 3), work, 3, 2, m, s, se, weights, eff, 3);
  EXPECT_EQ(v, (std::vector<float>{1.0f, 2.0f, 3.0f}));
}

TEST(Biwgt, EfficiencyIsTheVarianceOverTheSquaredScale) {
  std::vector<float> v = {2.1f, 1.7f, 2.4f, 1.9f, 2.0f, 2.6f, 1.5f, 2.2f, 1.8f};
  const std::vector<double> dv = as_double(v);
  const Biweight ref = reference_biweight(dv, 7.5, 7.5, 4);
  Vec1<float> work(9), weights(9);
  float m, s, se, eff;
  sigfree::biwgt(Span1<float>(v.data(), 9), work, 9, 2, m, s, se, weights, eff, 9);
  EXPECT_NEAR(m, ref.loc, kTol);
  EXPECT_NEAR(s, ref.scale, kTol);
  const double sd = sample_sd(dv);
  // Sample variance divided by the squared biweight scale. The product of two rounded float
  // quantities needs a looser tolerance.
  EXPECT_NEAR(eff, sd * sd / (ref.scale * ref.scale), 1e-4);
  // biwgt's weights are 1-based and match the reference's ascending order because the input was
  // sorted.
  for (int i = 1; i <= 9; ++i) EXPECT_NEAR(weights(i), ref.weights[i - 1], kTol);
}

TEST(Mnsd, MeanAndSampleStandardDeviation) {
  const std::vector<float> v = {2.0f, 4.0f, 4.0f, 4.0f, 5.0f, 5.0f, 7.0f, 9.0f};
  float mean, sd;
  sigfree::mnsd(Span1<const float>(v.data(), 8), 8, mean, sd);
  EXPECT_NEAR(mean, 5.0, kTol);
  // Deviations from 5 square to 9,1,1,1,0,0,4,16.
  EXPECT_NEAR(sd, std::sqrt(32.0 / 7.0), kTol);  // sum of squares 32 by hand
  // With a single value the SD is reported as 0, not divided by n-1 = 0.
  sigfree::mnsd(Span1<const float>(v.data(), 1), 1, mean, sd);
  EXPECT_EQ(mean, 2.0f);
  EXPECT_EQ(sd, 0.0f);
}

TEST(Xbiwt, MatchesDirectComputationWithItsOwnConstants) {
  std::vector<float> v = {10.2f, 9.8f, 10.5f, 9.9f, 10.1f, 13.0f, 9.6f, 10.0f, 10.4f, 7.5f};
  // xbiwt's own constants: 6 MADs for weights, 9 for scale, eleven steps. loc1 and scale1 are
  // checked after the first step.
  const Biweight ref = reference_biweight(as_double(v), 6.0, 9.0, 11);
  float loc, scale, loc1, scale1;
  sigfree::xbiwt(Span1<float>(v.data(), 10), 10, loc, scale, loc1, scale1);
  constexpr double kSingle = 1e-4;  // the whole estimator runs in single precision
  EXPECT_NEAR(loc1, ref.loc1, kSingle);
  EXPECT_NEAR(scale1, ref.scale1, kSingle);
  EXPECT_NEAR(loc, ref.loc, kSingle);
  EXPECT_NEAR(scale, ref.scale, kSingle);
  EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
}

TEST(Xbiwt, FewValuesOrTinyMadGiveTheMedian) {
  // Sorted 1,2,4,9 gives median 3. Deviations 1,1,2,6 give MAD 1.5, so scale is 1.5·1.5 = 2.25 and
  // both steps return the median.
  std::vector<float> few = {1.0f, 9.0f, 2.0f, 4.0f};  // median 3, MAD 1.5 by hand
  float loc, scale, loc1, scale1;
  sigfree::xbiwt(Span1<float>(few.data(), 4), 4, loc, scale, loc1, scale1);
  EXPECT_NEAR(loc, 3.0, kTol);
  EXPECT_NEAR(loc1, 3.0, kTol);
  EXPECT_NEAR(scale, 2.25, kTol);
  EXPECT_NEAR(scale1, 2.25, kTol);
  std::vector<float> flat = {5.0f, 5.0f, 5.0f, 5.0f, 5.0f, 5.0f, 8.0f};
  // Six of seven deviations from 5 are zero, so the MAD is 0 and the result is the median with
  // scale 0.
  sigfree::xbiwt(Span1<float>(flat.data(), 7), 7, loc, scale, loc1, scale1);
  EXPECT_EQ(loc, 5.0f);
  EXPECT_EQ(scale, 0.0f);
}

TEST(Mdian1AndXmad, MedianOfOddAndEvenCounts) {
  std::vector<float> odd = {5.0f, 1.0f, 3.0f};
  std::vector<float> even = {4.0f, 1.0f, 3.0f, 10.0f};
  float med, mad;
  sigfree::mdian1(Span1<float>(odd.data(), 3), 3, med);
  EXPECT_EQ(med, 3.0f);
  // mdian1 sorts its input in place.
  EXPECT_EQ(odd, (std::vector<float>{1.0f, 3.0f, 5.0f}));
  sigfree::mdian1(Span1<float>(even.data(), 4), 4, med);
  EXPECT_EQ(med, 3.5f);
  const std::vector<float> before = even;
  // xmad leaves its input untouched. Sorted deviations 0.5,0.5,2.5,6.5 have median (0.5+2.5)/2 =
  // 1.5.
  sigfree::xmad(Span1<const float>(even.data(), 4), 4, 3.5f, mad);
  EXPECT_EQ(mad, 1.5f);  // deviations 2.5, 0.5, 0.5, 6.5
  EXPECT_EQ(even, before);
}

}  // namespace
