// The numbers of regional curve standardization, computed without console or files: each fit of
// the regional curve to an age-aligned mean (curve, parameter record, the option in effect, the
// first age where the curve fails, the indices of the mean) and the indices of every series
// against the curve at its own ages. Expected values are computed here in double precision from
// the same inputs, independently of the routines under test.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "rcs_support.hpp"
#include "runtime/array.hpp"
#include "standardize/rcs.hpp"
#include "toolkit/blocks.hpp"

namespace {

using runtime::Vec1;
namespace col = toolkit::col;

// Single-precision results for values of order 1, against the same quantity in double.
constexpr double kWorking = 1e-5;

// Three series of a small data set by pith offset: ring k of series i has cambial age p(i) + k.
// The smallest offset is 2, so series i lies in aligned rows p(i) - 2 + k; the regional curve has
// 40 ages (series 2 reaches row 40).
struct SmallSeries {
  int offset;
  int rings;
  double level;
};
constexpr int kSmallest = 2;
constexpr int kAges = 40;
const SmallSeries kSeries[] = {{5, 30, 1.0}, {2, 40, 1.1}, {10, 25, 0.9}};

// Ring k of series i (1-based): growth falling with cambial age, scaled by the series' level, with
// a small deterministic wobble.
float ring(int i, int k) {
  const SmallSeries& s = kSeries[i - 1];
  const int age = s.offset + k;
  const double wobble = 0.03 * (((i * 5 + k * 7) % 9) - 4) / 4.0;
  return static_cast<float>(s.level * (0.4 + 2.0 * std::exp(-0.08 * age)) + wobble);
}

// The age-aligned mean of the three series: at aligned age a, the plain mean of the rings of the
// series present there.
std::vector<double> aligned_mean() {
  std::vector<double> sum(kAges + 1, 0.0);
  std::vector<int> count(kAges + 1, 0);
  for (int i = 1; i <= 3; ++i) {
    for (int k = 1; k <= kSeries[i - 1].rings; ++k) {
      const int a = kSeries[i - 1].offset - kSmallest + k;
      sum[static_cast<size_t>(a)] += ring(i, k);
      ++count[static_cast<size_t>(a)];
    }
  }
  for (int a = 1; a <= kAges; ++a) sum[static_cast<size_t>(a)] /= count[static_cast<size_t>(a)];
  return sum;
}

double mean_of(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return sum / static_cast<double>(v.size());
}
double sdev_of(const std::vector<double>& v) {
  const double m = mean_of(v);
  double squares = 0;
  for (double x : v) squares += (x - m) * (x - m);
  return std::sqrt(squares / static_cast<double>(v.size() - 1));
}

// Indices of values about their curve: ratios, or (index option 2) differences rescaled to the
// mean and standard deviation of the ratios.
std::vector<double> indices_of(const std::vector<double>& values, const std::vector<double>& curve,
                               int index_option) {
  std::vector<double> ratios, differences;
  for (size_t k = 0; k < values.size(); ++k) {
    ratios.push_back(values[k] / curve[k]);
    differences.push_back(values[k] - curve[k]);
  }
  if (index_option == 1) return ratios;
  const double dm = mean_of(differences), ds = sdev_of(differences);
  std::vector<double> out;
  for (double d : differences) out.push_back((d - dm) / ds * sdev_of(ratios) + mean_of(ratios));
  return out;
}

// The routines under test run in the shared fixture's fresh folder with a console that has no
// answers: whatever they asked or wrote would show.
class RcsCompute : public rcs_test::RcsFixture {
 protected:
  void expect_nothing_asked_or_written() {
    EXPECT_TRUE(answers_used_up());
    EXPECT_EQ(console(), "");
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::current_path()));
  }
};

// Fits of the regional curve to the age-aligned mean of the three series, by option, index kind
// and fitting length, each against its curve computed here: the line of option 4 is the
// least-squares line of the first N ages, evaluated at all 40; option 6 the mean of all ages;
// option 5 on a rising mean (read backwards) falls back to that mean line and says so. A line
// fitted to the steep first 8 ages runs below zero from age 19: the fit names the first such age
// and leaves the mean without indices.
TEST_F(RcsCompute, FitsOfTheRegionalCurveToTheAgeAlignedMean) {
  struct Case {
    const char* what;
    int option, index_option, fit_length;
    bool rising;  // the mean read backwards, ages 40 to 1
    int option_in_effect;
    bool above_zero;
  };
  const Case cases[] = {
      {"line, ratios", 4, 1, kAges, false, 4, true},
      {"line, differences", 4, 2, kAges, false, 4, true},
      {"mean line", 6, 1, kAges, false, 6, true},
      {"falling line of a rising mean", 5, 1, kAges, true, 6, true},
      {"line of the first 30 ages of a rising mean", 4, 1, 30, true, 4, true},
      {"line of the first 8 ages", 4, 1, 8, false, 4, false},
  };
  const std::vector<double> by_age = aligned_mean();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> mean(kAges + 1, 0.0);
    for (int a = 1; a <= kAges; ++a) {
      mean[static_cast<size_t>(a)] = by_age[static_cast<size_t>(c.rising ? kAges + 1 - a : a)];
    }
    // The expected curve by age.
    std::vector<double> expected(kAges + 1, 0.0);
    double slope = 0, intercept = 0;
    if (c.option_in_effect == 4) {
      const rcs_test::Line line = rcs_test::least_squares(
          [&](int a) { return mean[static_cast<size_t>(a)]; }, c.fit_length);
      slope = line.slope;
      intercept = line.intercept;
      for (int a = 1; a <= kAges; ++a) expected[static_cast<size_t>(a)] = line.at(a);
    } else {
      double sum = 0;
      for (int a = 1; a <= kAges; ++a) sum += mean[static_cast<size_t>(a)];
      intercept = sum / kAges;
      for (int a = 1; a <= kAges; ++a) expected[static_cast<size_t>(a)] = intercept;
    }
    int first_not_positive = 0;
    for (int a = kAges; a >= 1; --a) {
      if (expected[static_cast<size_t>(a)] <= 0.0) first_not_positive = a;
    }
    ASSERT_EQ(first_not_positive == 0, c.above_zero);
    if (first_not_positive > 0) {  // no age near enough to zero for rounding to decide
      ASSERT_GT(std::abs(expected[static_cast<size_t>(first_not_positive)]), 1e-3);
      ASSERT_GT(expected[static_cast<size_t>(first_not_positive - 1)], 1e-3);
    }

    Vec1<float> given(kAges), params(7, 9.0f), curve(kAges), indices(kAges), work1(kAges),
        work2(kAges), work3(kAges);
    for (int a = 1; a <= kAges; ++a) given(a) = static_cast<float>(mean[static_cast<size_t>(a)]);
    const standardize::RegionalCurveFit fit =
        standardize::fit_regional_curve(given, kAges, c.fit_length, c.option, 0, c.index_option, -2,
                                        params, curve, indices, work1, work2, work3);
    expect_nothing_asked_or_written();

    EXPECT_EQ(fit.option, c.option_in_effect);
    EXPECT_EQ(fit.fit_length, c.fit_length);
    EXPECT_EQ(fit.first_not_positive, first_not_positive);
    EXPECT_EQ(params(7), -2.0f);
    EXPECT_NEAR(params(3), slope, kWorking);
    EXPECT_NEAR(params(5), intercept, kWorking);
    for (int a = 1; a <= kAges; ++a) {
      EXPECT_NEAR(curve(a), expected[static_cast<size_t>(a)], kWorking) << a;
      EXPECT_EQ(work1(a), given(a)) << a;
    }
    if (!fit.above_zero()) {
      EXPECT_EQ(fit.value_there, curve(first_not_positive));
      for (int a = 1; a <= kAges; ++a) EXPECT_EQ(indices(a), given(a)) << a;
      continue;
    }
    const std::vector<double> values(mean.begin() + 1, mean.end());
    const std::vector<double> at_ages(expected.begin() + 1, expected.end());
    const std::vector<double> index = indices_of(values, at_ages, c.index_option);
    for (int a = 1; a <= kAges; ++a) {
      EXPECT_NEAR(indices(a), index[static_cast<size_t>(a - 1)], kWorking) << a;
    }
  }
}

// Every series of the aligned store against the curve at its own ages: series 1 (offset 5) from
// age index 4, series 2 from 1, series 3 (offset 10) from 9; ratios, or differences rescaled to
// the ratios' level, with the measured mean and deviation returned for the difference indices.
// Rows outside a series are left alone.
TEST_F(RcsCompute, IndicesOfEverySeriesAtItsOwnAges) {
  std::vector<double> curve_by_age(kAges + 1, 0.0);
  Vec1<float> curve(kAges);
  for (int a = 1; a <= kAges; ++a) {
    curve(a) = static_cast<float>(0.5 + 1.8 * std::exp(-0.07 * a));
    curve_by_age[static_cast<size_t>(a)] = curve(a);
  }
  Vec1<int> offsets(3);
  for (int i = 1; i <= 3; ++i) offsets(i) = kSeries[i - 1].offset;

  for (int index_option : {1, 2}) {
    SCOPED_TRACE(index_option);
    // The aligned layout: ring k of series i in row p(i) - 2 + k, the table holding cambial ages.
    toolkit::Tsi1& store = toolkit::tsi1;
    store.reset();
    store.nser = 3;
    for (int i = 1; i <= 3; ++i) {
      const SmallSeries& s = kSeries[i - 1];
      store.series_table(i, col::ify) = s.offset + 1;
      store.series_table(i, col::ily) = s.offset + s.rings;
      for (int k = 1; k <= s.rings; ++k)
        store.series_values(s.offset - kSmallest + k, i) = ring(i, k);
    }
    const standardize::RcsSeriesLevels levels = standardize::rcs_series_indices(
        store.series_values, 3, store.series_table, offsets, kSmallest, curve, index_option);
    expect_nothing_asked_or_written();

    for (int i = 1; i <= 3; ++i) {
      SCOPED_TRACE(i);
      const SmallSeries& s = kSeries[i - 1];
      const int r0 = s.offset - kSmallest + 1;
      std::vector<double> values, at_ages;
      for (int k = 1; k <= s.rings; ++k) {
        values.push_back(ring(i, k));
        at_ages.push_back(curve_by_age[static_cast<size_t>(r0 + k - 1)]);
      }
      const std::vector<double> index = indices_of(values, at_ages, index_option);
      for (int k = 1; k <= s.rings; ++k) {
        EXPECT_NEAR(store.series_values(r0 + k - 1, i), index[static_cast<size_t>(k - 1)], kWorking)
            << k;
      }
      for (int r : {r0 - 1, r0 + s.rings}) {
        if (r >= 1) {
          EXPECT_EQ(store.series_values(r, i), toolkit::kMissing) << r;
        }
      }
      if (index_option == 2) {
        EXPECT_NEAR(levels.mean(i), mean_of(values), kWorking);
        EXPECT_NEAR(levels.sdev(i), sdev_of(values), kWorking);
      } else {
        EXPECT_EQ(levels.mean(i), 0.0f);
        EXPECT_EQ(levels.sdev(i), 0.0f);
      }
    }
  }
}

}  // namespace
