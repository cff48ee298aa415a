#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "runtime/array.hpp"
#include "toolkit/spectrum.hpp"

namespace {

using runtime::Span1;
using runtime::Vec1;
namespace code = toolkit::spec_code;

constexpr float kUnset = -777.0f;

// One call of ftfreq with the options every caller passes: one series, n values, the spectrum
// switch, M lags, no prewhitening, mean removal.
struct Spectrum {
  Vec1<float> x;
  Vec1<int> opts{6, 0};
  Vec1<float> params{2, 0.0f};
  Vec1<float> stats{6, kUnset};
  Vec1<float> acov, freq, density;
  int ier = -1;

  Spectrum(const std::vector<double>& values, int m, int switch_word = 1, float dt = 1.0f)
      : x(static_cast<int>(values.size())),
        acov(m, kUnset),
        freq(m + 1, kUnset),
        density(m + 1, kUnset) {
    for (int t = 1; t <= x.size(); ++t) x(t) = static_cast<float>(values[t - 1]);
    opts(2) = x.size();
    opts(3) = switch_word;
    opts(4) = m;
    params(1) = dt;
  }
  void run() {
    Span1<float> none;
    toolkit::ftfreq(x, opts, params, stats, acov, freq, density, none, none, none, none, none, ier);
  }
};

// The Blackman-Tukey estimate written out directly in double precision from its definition:
// C0 the variance with divisor n, Ck the lag-k autocovariance with divisor n - k, raw estimates
// (2 dt / pi)(C0/2 + sum Ck cos(pi j k / M) + CM/2 cos(pi j)), then the Hamming weights.
std::vector<double> direct_spectrum(const std::vector<double>& x, int m, double dt) {
  const int n = static_cast<int>(x.size());
  double mean = 0;
  for (double v : x) mean += v / n;
  std::vector<double> c(m + 1, 0.0);
  for (int k = 0; k <= m; ++k) {
    for (int t = 0; t + k < n; ++t) c[k] += (x[t] - mean) * (x[t + k] - mean);
    c[k] /= (k == 0 ? n : n - k);
  }
  std::vector<double> raw(m + 1);
  for (int j = 0; j <= m; ++j) {
    double s = c[0] / 2 + c[m] / 2 * std::cos(M_PI * j);
    for (int k = 1; k < m; ++k) s += c[k] * std::cos(M_PI * j * k / m);
    raw[j] = 2 * dt / M_PI * s;
  }
  std::vector<double> d(m + 1);
  d[0] = 0.54 * raw[0] + 0.46 * raw[1];
  for (int j = 1; j < m; ++j) d[j] = 0.23 * raw[j - 1] + 0.54 * raw[j] + 0.23 * raw[j + 1];
  d[m] = 0.46 * raw[m - 1] + 0.54 * raw[m];
  return d;
}

std::vector<double> normal_noise(int n, double sd, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<double> x(n);
  for (int i = 0; i < n; i += 2) {  // Box-Muller
    double u1 = (gen() + 1.0) / 4294967297.0, u2 = gen() / 4294967296.0;
    double r = sd * std::sqrt(-2 * std::log(u1));
    x[i] = r * std::cos(2 * M_PI * u2);
    if (i + 1 < n) x[i + 1] = r * std::sin(2 * M_PI * u2);
  }
  return x;
}

// Single precision with float cosines of angles up to about pi*M: a relative error of 1e-5 of
// the largest density.
constexpr double kSpectrumTolerance = 1e-5;

TEST(Ftfreq, MatchesTheDirectBlackmanTukeyEstimate) {
  const std::vector<double> x = {3.1, 2.4, 5.0, 4.2, 1.9, 2.8, 3.3, 6.1, 4.4, 2.2, 3.0, 3.9, 5.2};
  for (int m : {3, 4, 6, 12}) {
    for (double dt : {1.0, 0.5}) {
      Spectrum s(x, m, 1, static_cast<float>(dt));
      s.run();
      ASSERT_EQ(s.ier, code::ok);
      std::vector<double> d = direct_spectrum(x, m, dt);
      double top = 0;
      for (double v : d) top = std::max(top, std::fabs(v));
      for (int j = 0; j <= m; ++j) {
        EXPECT_NEAR(s.density(j + 1), d[j], kSpectrumTolerance * top) << "m " << m << " j " << j;
        EXPECT_FLOAT_EQ(s.freq(j + 1), static_cast<float>(j / (2 * m * dt)));
      }
    }
  }
}

TEST(Ftfreq, ReturnsMeanVarianceAndAutocovariancesWithTheirDivisors) {
  // x = 1, 3, 2, 6: mean 3, variance (4 + 0 + 1 + 9) / 4 = 3.5; lag-1 products about the mean
  // (-2)(0) + (0)(-1) + (-1)(3) = -3 over n - 1 = 3; lag 2: (-2)(-1) + (0)(3) = 2 over 2; lag 3:
  // (-2)(3) = -6 over 1.
  Spectrum s({1, 3, 2, 6, 0, 0, 0, 0, 0, 0}, 3);
  s.opts(2) = 4;
  s.run();
  ASSERT_EQ(s.ier, code::ok);
  EXPECT_FLOAT_EQ(s.stats(1), 3.0f);
  EXPECT_FLOAT_EQ(s.stats(2), 3.5f);
  EXPECT_FLOAT_EQ(s.acov(1), -1.0f);
  EXPECT_FLOAT_EQ(s.acov(2), 1.0f);
  EXPECT_FLOAT_EQ(s.acov(3), -6.0f);
  EXPECT_EQ(s.stats(3), kUnset);  // the cross-spectral entries stay unwritten
  // The series is centred in place; values past n are not touched.
  EXPECT_FLOAT_EQ(s.x(1), -2.0f);
  EXPECT_FLOAT_EQ(s.x(4), 3.0f);
  EXPECT_EQ(s.x(5), 0.0f);
}

TEST(Ftfreq, WhiteNoiseHasAFlatSpectrumAtVarianceOverPi) {
  // Noise of standard deviation 2 (variance 4): the density of every frequency is near 4 / pi.
  // With n = 6000 and M = 30 one estimate has a relative standard error of about 6 % (9 % at
  // the two ends); the average over the 31 frequencies about 1.5 %.
  const double level = 4.0 / M_PI;
  Spectrum s(normal_noise(6000, 2.0, 20240611u), 30);
  s.run();
  ASSERT_EQ(s.ier, code::ok);
  double sum = 0;
  for (int j = 1; j <= 31; ++j) {
    EXPECT_NEAR(s.density(j) / level, 1.0, 0.3) << "frequency " << s.freq(j);
    sum += s.density(j);
  }
  EXPECT_NEAR(sum / 31 / level, 1.0, 0.06);
}

TEST(Ftfreq, SinusoidPeaksAtItsFrequency) {
  // Period 10 years on 300 years, M = 100: frequencies j / 200, the peak at j = 20 (0.1).
  std::vector<double> x(300);
  for (int t = 0; t < 300; ++t) x[t] = 5.0 + std::cos(2 * M_PI * 0.1 * t + 0.3);
  Spectrum s(x, 100);
  s.run();
  ASSERT_EQ(s.ier, code::ok);
  int peak = 1;
  for (int j = 2; j <= 101; ++j) {
    if (s.density(j) > s.density(peak)) peak = j;
  }
  EXPECT_EQ(peak, 21);
  EXPECT_FLOAT_EQ(s.freq(peak), 0.1f);
  EXPECT_FLOAT_EQ(s.freq(101), 0.5f);
}

TEST(Ftfreq, SwitchWordZeroOrOneGivesTheSameSpectrum) {
  std::vector<double> x = normal_noise(90, 1.0, 7u);
  Spectrum a(x, 30, 0), b(x, 30, 1);
  a.run();
  b.run();
  ASSERT_EQ(a.ier, code::ok);
  ASSERT_EQ(b.ier, code::ok);
  for (int j = 1; j <= 31; ++j) EXPECT_EQ(a.density(j), b.density(j));
}

TEST(Ftfreq, RefusedCallsWriteNothing) {
  struct Case {
    const char* what;
    int n, m;
    int word;  // which option word to change (0: none)
    int value;
    float dt;
    int ier;
  };
  const Case cases[] = {
      {"n 9, M 3", 9, 3, 0, 0, 1.0f, code::ok},
      {"n 8, M 2", 8, 2, 0, 0, 1.0f, code::bad_options},
      {"M = n", 9, 9, 0, 0, 1.0f, code::bad_options},
      {"n 3", 3, 3, 0, 0, 1.0f, code::bad_options},
      {"cross-spectrum", 20, 5, 1, 1, 1.0f, code::bad_options},
      {"switch word 2", 20, 5, 3, 2, 1.0f, code::bad_options},
      {"prewhitening", 20, 5, 5, 1, 1.0f, code::bad_options},
      {"trend removal", 20, 5, 6, 1, 1.0f, code::bad_options},
      {"interval 0", 20, 5, 0, 0, 0.0f, code::bad_parameters},
      {"interval negative", 20, 5, 0, 0, -1.0f, code::bad_parameters},
  };
  for (const Case& c : cases) {
    std::vector<double> x(std::max(c.n, 1));
    for (size_t t = 0; t < x.size(); ++t) x[t] = 1.0 + static_cast<double>(t % 3);
    Spectrum s(x, std::max(c.m, 1), 1, c.dt);
    if (c.word != 0) s.opts(c.word) = c.value;
    s.run();
    EXPECT_EQ(s.ier, c.ier) << c.what;
    if (c.ier == code::ok) continue;
    EXPECT_EQ(s.stats(1), kUnset) << c.what;
    EXPECT_EQ(s.acov(1), kUnset) << c.what;
    EXPECT_EQ(s.freq(1), kUnset) << c.what;
    EXPECT_EQ(s.density(1), kUnset) << c.what;
    EXPECT_EQ(s.x(1), 1.0f) << c.what;  // not centred
  }
}

TEST(Ftfreq, ArraysShorterThanTheOptionsAreRefused) {
  Spectrum s(std::vector<double>(20, 1.0), 5);
  s.opts(2) = 21;  // more values than the array holds
  s.run();
  EXPECT_EQ(s.ier, code::bad_options);
  Spectrum t(std::vector<double>(20, 1.0), 5);
  t.opts(4) = 6;  // more lags than acov, freq and density hold
  t.run();
  EXPECT_EQ(t.ier, code::bad_options);
}

TEST(Ftauto, CodesSelectWhatIsComputed) {
  Vec1<float> x(4);
  float v[] = {1, 3, 2, 6};
  for (int t = 1; t <= 4; ++t) x(t) = v[t - 1];
  Vec1<float> acov(3, kUnset), acorr(3, kUnset), pacorr(3, kUnset), work(3, 0.0f);
  float avg = kUnset, var = kUnset;

  toolkit::ftauto(x, 4, 3, 3, 1, avg, var, acov, acorr, pacorr, work);
  EXPECT_FLOAT_EQ(avg, 3.0f);
  EXPECT_FLOAT_EQ(var, 3.5f);
  EXPECT_EQ(acov(1), kUnset);

  // Code 2 uses the mean it is given: about 0 the lag-1 sum is 1*3 + 3*2 + 2*6 = 21, over 4.
  avg = 0.0f;
  var = kUnset;
  toolkit::ftauto(x, 4, 3, 3, 2, avg, var, acov, acorr, pacorr, work);
  EXPECT_FLOAT_EQ(acov(1), 21.0f / 4.0f);
  EXPECT_EQ(var, kUnset);
  EXPECT_EQ(acorr(1), kUnset);

  // Code 7: about the mean 3, acov = -3/4, 2/4, -6/4; acorr = acov / 3.5; the partial
  // autocorrelations by the Durbin-Levinson recursion, worked out here by hand for lag 2:
  // (r2 - r1^2) / (1 - r1^2).
  toolkit::ftauto(x, 4, 3, 3, 7, avg, var, acov, acorr, pacorr, work);
  double r1 = -0.75 / 3.5, r2 = 0.5 / 3.5;
  EXPECT_FLOAT_EQ(acorr(1), static_cast<float>(r1));
  EXPECT_FLOAT_EQ(pacorr(1), static_cast<float>(r1));
  EXPECT_NEAR(pacorr(2), (r2 - r1 * r1) / (1 - r1 * r1), 1e-6);
}

}  // namespace
