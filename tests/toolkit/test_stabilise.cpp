#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <vector>

#include "runtime/array.hpp"
#include "runtime/console.hpp"
#include "runtime/stop.hpp"
#include "tests/support/console_script.hpp"
#include "tests/support/stop_capture.hpp"
#include "toolkit/spline.hpp"
#include "toolkit/stabilise.hpp"

namespace {

using runtime::Vec1;

// Console output captured, with one answer line for a pause.
struct ConsoleScript : test_support::ConsoleScript {
  ConsoleScript() : test_support::ConsoleScript("\n") {}
};

constexpr float kUnset = -777.0f;
// Single-precision sums over at most 300 values against double-precision expectations.
constexpr double kTolerance = 2e-4;

Vec1<float> as_vec(const std::vector<double>& v) {
  Vec1<float> x(static_cast<int>(v.size()));
  for (int t = 1; t <= x.size(); ++t) x(t) = static_cast<float>(v[t - 1]);
  return x;
}

Vec1<int> as_flags(const std::vector<int>& v) {
  Vec1<int> f(static_cast<int>(v.size()));
  for (int t = 1; t <= f.size(); ++t) f(t) = v[t - 1];
  return f;
}

// ---------------------------------------------------------------------------------------------
// The rbar-weighted method

// Its definition in double precision: departures from the mean of the years with series times
// sqrt(n'), rescaled to the mean and standard deviation (divisor m - 1) of x over those years.
std::vector<double> rbar_weighted(const std::vector<double>& x, const std::vector<int>& depth,
                                  double rbar) {
  const size_t n = x.size();
  double xbar = 0;
  int m = 0;
  for (size_t i = 0; i < n; ++i)
    if (depth[i] > 0) xbar += x[i], ++m;
  xbar /= m;
  std::vector<double> y(n, 0.0);
  double mx = 0, my = 0;
  for (size_t i = 0; i < n; ++i) {
    if (depth[i] < 1) continue;
    y[i] = (x[i] - xbar) * std::sqrt(depth[i] / ((depth[i] - 1) * rbar + 1));
    mx += x[i] / m;
    my += y[i] / m;
  }
  double sx = 0, sy = 0;
  for (size_t i = 0; i < n; ++i) {
    if (depth[i] < 1) continue;
    sx += (x[i] - mx) * (x[i] - mx);
    sy += (y[i] - my) * (y[i] - my);
  }
  for (size_t i = 0; i < n; ++i)
    if (depth[i] > 0) y[i] = (y[i] - my) / std::sqrt(sy) * std::sqrt(sx) + mx;
  return y;
}

struct Stabbm {
  Vec1<float> out, neff;
  int ref_first, ref_last;
  Stabbm(const Vec1<float>& x, const Vec1<int>& depth, float rbar, int ref_first = 0,
         int ref_last = 0)
      : out(x.size(), kUnset), neff(x.size(), kUnset), ref_first(ref_first), ref_last(ref_last) {
    toolkit::stabbm(x, depth, 1801, 1800 + x.size(), x.size(), this->ref_first, this->ref_last,
                    rbar, out, neff);
  }
};

const std::vector<double> kChron = {1.0, 1.2, 0.8, 1.1, 0.9, 1.3, 0.7, 1.05};
const std::vector<int> kDepth = {1, 4, 4, 0, 1, 4, 2, 4};

TEST(Stabbm, RbarZeroWeightsByTheSampleDepth) {
  Vec1<float> x = as_vec(kChron);
  Vec1<int> depth = as_flags(kDepth);
  Stabbm s(x, depth, 0.0f);
  std::vector<double> expected = rbar_weighted(kChron, kDepth, 0.0);
  for (int i = 1; i <= 8; ++i) {
    if (kDepth[i - 1] == 0) {
      EXPECT_EQ(s.out(i), kUnset);  // a year without series is left alone
      EXPECT_EQ(s.neff(i), 0.0f);
      continue;
    }
    EXPECT_NEAR(s.out(i), expected[i - 1], kTolerance) << i;
    EXPECT_FLOAT_EQ(s.neff(i), static_cast<float>(kDepth[i - 1]));
  }
  // Depth 4 against depth 1: the departures before rescaling differ by the factor 2.
  EXPECT_NEAR((s.out(2) - s.out(6)) / (x(2) - x(6)), 2 * (s.out(1) - s.out(5)) / (x(1) - x(5)),
              kTolerance);
  // The reference period 0, 0 became the whole series.
  EXPECT_EQ(s.ref_first, 1801);
  EXPECT_EQ(s.ref_last, 1808);
}

TEST(Stabbm, RbarOneReturnsTheInput) {
  Vec1<float> x = as_vec(kChron);
  Vec1<int> depth = as_flags(kDepth);
  Stabbm s(x, depth, 1.0f);
  for (int i = 1; i <= 8; ++i) {
    if (kDepth[i - 1] == 0) continue;
    EXPECT_NEAR(s.out(i), x(i), kTolerance) << i;
    EXPECT_FLOAT_EQ(s.neff(i), 1.0f);
  }
}

TEST(Stabbm, IntermediateRbarAndALaterReferenceStart) {
  // rbar 0.3 with the reference from the third year: the moments are those of years 3..8.
  Vec1<float> x = as_vec(kChron);
  Vec1<int> depth = as_flags(kDepth);
  Stabbm s(x, depth, 0.3f, 1803, 1808);
  std::vector<double> tail_x(kChron.begin() + 2, kChron.end());
  std::vector<int> tail_d(kDepth.begin() + 2, kDepth.end());
  // The whole-series departures, rescaled by the moments of the reference stretch.
  double xbar = 0;
  int m = 0;
  for (int i = 0; i < 8; ++i)
    if (kDepth[i] > 0) xbar += kChron[i], ++m;
  xbar /= m;
  std::vector<double> y(8);
  for (int i = 0; i < 8; ++i)
    y[i] = (kChron[i] - xbar) * std::sqrt(kDepth[i] / ((kDepth[i] - 1) * 0.3 + 1));
  double mx = 0, my = 0, sx = 0, sy = 0;
  int k = 0;
  for (int i = 2; i < 8; ++i)
    if (kDepth[i] > 0) mx += kChron[i], my += y[i], ++k;
  mx /= k;
  my /= k;
  for (int i = 2; i < 8; ++i)
    if (kDepth[i] > 0) sx += (kChron[i] - mx) * (kChron[i] - mx), sy += (y[i] - my) * (y[i] - my);
  for (int i = 0; i < 8; ++i) {
    if (kDepth[i] == 0) continue;
    EXPECT_NEAR(s.out(i + 1), (y[i] - my) / std::sqrt(sy) * std::sqrt(sx) + mx, kTolerance) << i;
  }
  EXPECT_EQ(s.ref_first, 1803);
}

TEST(Stabbm, NegativeRbarWritesItsMessageAndNothingElse) {
  ConsoleScript console;
  Vec1<float> x = as_vec(kChron);
  Vec1<int> depth = as_flags(kDepth);
  Stabbm s(x, depth, -0.1f);
  EXPECT_EQ(console.transcript(), "\n*** rbar .le. 0 in sbr stabbm ***\n");
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(s.out(i), kUnset);
    EXPECT_EQ(s.neff(i), kUnset);
  }
  EXPECT_EQ(s.ref_first, 1801);
}

TEST(Stabbm, EmptySeriesOrReferenceStopsTheProgram) {
  struct Case {
    int n, ref_first, ref_last;
    const char* message;
  };
  const Case cases[] = {
      {0, 0, 0, "\n *** time series length .le. 0 in sbr stabbm ***\n"},
      {8, 1805, 1804, "\n *** reference period length .le. 0 in sbr stabbm ***\n"},
  };
  for (const Case& c : cases) {
    ConsoleScript console;
    Vec1<float> x = as_vec(kChron), out(8), neff(8);
    Vec1<int> depth = as_flags(kDepth);
    int rf = c.ref_first, rl = c.ref_last;
    EXPECT_NE(test_support::expect_stop([&] {
                toolkit::stabbm(x, depth, 1801, 1808, c.n, rf, rl, 0.2f, out, neff);
              }).status,
              0);
    EXPECT_EQ(console.transcript(), c.message);
    // The stop ends the data set; the line is left for the run's own pause at its end.
    EXPECT_FALSE(console.input_used_up());
  }
}

TEST(Stabbm, ASingleYearWithSeriesKeepsItsValue) {
  Vec1<float> x = as_vec({0.0, 1.4, 0.0});
  Vec1<int> depth = as_flags({0, 3, 0});
  Stabbm s(x, depth, 0.2f);
  EXPECT_EQ(s.out(2), 1.4f);
  EXPECT_EQ(s.out(1), kUnset);
}

// ---------------------------------------------------------------------------------------------
// The spline methods

// The spline stage from its definition in double precision, given the spread the routine
// fitted: ratios of the signed departures to the spread, standardised, rescaled to the mean and
// standard deviation of the input over the years that count; negative results 0.
std::vector<double> spline_stage(const std::vector<double>& x, const std::vector<bool>& counts,
                                 const Vec1<float>& spread) {
  const size_t n = x.size();
  auto moments = [&](const std::vector<double>& v, double& mean, double& sd) {
    mean = 0;
    int m = 0;
    for (size_t i = 0; i < n; ++i)
      if (counts[i]) mean += v[i], ++m;
    mean /= m;
    double ss = 0;
    for (size_t i = 0; i < n; ++i)
      if (counts[i]) ss += (v[i] - mean) * (v[i] - mean);
    sd = std::sqrt(ss / (m - 1));
  };
  double mu, sigma;
  moments(x, mu, sigma);
  std::vector<double> r(n, 0.0);
  for (size_t i = 0; i < n; ++i)
    if (counts[i]) r[i] = (x[i] - mu) / spread(static_cast<int>(i) + 1);
  double mur, sigmar;
  moments(r, mur, sigmar);
  std::vector<double> out(n, 0.0);
  for (size_t i = 0; i < n; ++i) out[i] = std::max(0.0, (r[i] - mur) / sigmar * sigma + mu);
  return out;
}

// A chronology whose spread grows through time, with one year far below the rest.
std::vector<double> heteroscedastic(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> noise(0.0, 1.0);
  std::vector<double> x(n);
  for (int t = 0; t < n; ++t) x[t] = 1.0 + (0.05 + 0.3 * t / n) * noise(gen);
  x[n - 10] = -0.4;
  return x;
}

TEST(Stabit1, PercentPeriodIsWrittenBackAndTheResultFollowsTheDefinition) {
  const int n = 300;
  std::vector<double> values = heteroscedastic(n, 4u);
  std::vector<int> flags(n, 5);
  flags[40] = 0;  // a year without series, holding its own value
  values[40] = 7.0;
  Vec1<float> x = as_vec(values), spread(n, kUnset), out(n, kUnset);
  Vec1<int> depth = as_flags(flags);
  int period = -50;
  toolkit::stabit1(x, spread, out, depth, n, period, 5001);
  EXPECT_EQ(period, 150);

  // x now holds the absolute departures, and spread their spline with the 150-year cutoff.
  std::vector<bool> counts(n);
  double mu = 0;
  int m = 0;
  for (int i = 0; i < n; ++i) {
    counts[i] = flags[i] > 0;
    if (counts[i]) mu += values[i], ++m;
  }
  mu /= m;
  for (int i = 1; i <= n; ++i) {
    if (counts[i - 1]) {
      EXPECT_NEAR(x(i), std::fabs(values[i - 1] - mu), kTolerance) << i;
    }
  }
  EXPECT_EQ(x(41), 7.0f);
  Vec1<float> fit(n);
  float p = 0;
  toolkit::spline(n, x, fit, p, 150);
  for (int i = 1; i <= n; ++i) EXPECT_EQ(spread(i), fit(i)) << i;

  std::vector<double> expected = spline_stage(values, counts, spread);
  int zeros = 0;
  for (int i = 1; i <= n; ++i) {
    if (!counts[i - 1]) {
      EXPECT_EQ(out(i), kUnset);
      continue;
    }
    EXPECT_NEAR(out(i), expected[i - 1], 5 * kTolerance) << i;
    if (out(i) == 0.0f) ++zeros;
  }
  EXPECT_GE(zeros, 1);  // the year far below the rest was raised to 0
}

TEST(Stabit1, EvenSpreadIsKept) {
  // With a constant spread the spline method only rescales: the result is the input.
  std::vector<double> values(60);
  for (int t = 0; t < 60; ++t) values[t] = 1.0 + 0.2 * ((t % 2) ? 1 : -1);
  Vec1<float> x = as_vec(values), spread(60), out(60);
  Vec1<int> depth(60, 3);
  int period = 20;
  toolkit::stabit1(x, spread, out, depth, 60, period, 5001);
  for (int t = 1; t <= 60; ++t) EXPECT_NEAR(out(t), values[t - 1], kTolerance) << t;
}

TEST(Stabit1, NoStabilisationWhenItIsUndefined) {
  struct Case {
    const char* what;
    std::vector<double> x;
    int period;
  };
  const Case cases[] = {
      {"three years", {1.0, 1.4, 0.8}, 20},
      {"no spread", std::vector<double>(12, 1.1), 20},
      {"period -5", {1.0, 1.4, 0.8, 1.2, 0.9, 1.1}, -5},
      {"one percent of six years", {1.0, 1.4, 0.8, 1.2, 0.9, 1.1}, -10},
  };
  for (const Case& c : cases) {
    int n = static_cast<int>(c.x.size());
    Vec1<float> x = as_vec(c.x), spread(n, kUnset), out(n, kUnset);
    Vec1<int> depth(n, 2);
    int period = c.period;
    toolkit::stabit1(x, spread, out, depth, n, period, 5001);
    for (int i = 1; i <= n; ++i) {
      EXPECT_EQ(out(i), static_cast<float>(c.x[i - 1])) << c.what << " " << i;
      EXPECT_NE(spread(i), kUnset) << c.what;
    }
    if (c.period == -10) {
      EXPECT_EQ(period, 0);
    }
  }
}

TEST(Stabit, ReferenceFromYearsOfDepthFourWhenThereAreEnough) {
  const int n = 120;
  std::vector<double> values = heteroscedastic(n, 9u);
  for (bool enough : {true, false}) {
    std::vector<int> flags(n);
    for (int t = 0; t < n; ++t) flags[t] = (t < (enough ? 30 : 90)) ? 2 : 6;
    Vec1<float> x = as_vec(values), spread(n, kUnset), out(n, kUnset);
    Vec1<int> depth = as_flags(flags);
    int period = 50;
    toolkit::stabit(x, spread, out, depth, n, period);

    // Reference mean and deviation from depth >= 4 (90 years > 120 / 3) or from all years
    // (30 years); ratios standardised over all years.
    std::vector<bool> ref(n), all(n, true);
    for (int t = 0; t < n; ++t) ref[t] = enough ? flags[t] >= 4 : true;
    double mu = 0, m = 0, ss = 0;
    for (int t = 0; t < n; ++t)
      if (ref[t]) mu += values[t], ++m;
    mu /= m;
    for (int t = 0; t < n; ++t)
      if (ref[t]) ss += (values[t] - mu) * (values[t] - mu);
    double sigma = std::sqrt(ss / (m - 1));
    std::vector<double> r(n);
    double mur = 0, ssr = 0;
    for (int t = 0; t < n; ++t) {
      EXPECT_NEAR(x(t + 1), std::fabs(values[t] - mu), kTolerance) << t;
      r[t] = (values[t] - mu) / spread(t + 1);
      mur += r[t] / n;
    }
    for (int t = 0; t < n; ++t) ssr += (r[t] - mur) * (r[t] - mur);
    double sigmar = std::sqrt(ssr / (n - 1));
    for (int t = 0; t < n; ++t) {
      double expected = std::max(0.0, (r[t] - mur) / sigmar * sigma + mu);
      EXPECT_NEAR(out(t + 1), expected, 5 * kTolerance) << enough << " " << t;
    }
  }
}

TEST(Stabit, EveryYearIsWrittenEvenWithoutSeries) {
  std::vector<double> values = heteroscedastic(40, 2u);
  std::vector<int> flags(40, 0);  // depth 0 throughout: every year still counts
  Vec1<float> x = as_vec(values), spread(40), out(40, kUnset);
  Vec1<int> depth = as_flags(flags);
  int period = -50;
  toolkit::stabit(x, spread, out, depth, 40, period);
  EXPECT_EQ(period, 20);
  for (int t = 1; t <= 40; ++t) {
    EXPECT_NE(out(t), kUnset);
    EXPECT_GE(out(t), 0.0f);
  }
}

}  // namespace
