#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "runtime/array.hpp"
#include "toolkit/autoregression.hpp"

namespace {

using runtime::Vec1;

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
// Autocorrelations

struct AcfOut {
  Vec1<float> r, p, lim;
  explicit AcfOut(int nlag) : r(nlag + 1, -7.0f), p(nlag + 1, -7.0f), lim(nlag + 1, -7.0f) {}
};

// Hand computation for 1, 2, 3, 4, 5: mean 3, s = sqrt(10 / 5) = sqrt 2, z = (-2..2) / sqrt 2.
// Lag sums over nv = 5: lag 1 (2 + 0 + 0 + 2) / 2 / 5 = 0.4; lag 2 (0 - 1 + 0) / 2 / 5 = -0.1;
// lag 3 (-2 - 2) / 2 / 5 = -0.4. Partial: 0.4; (-0.1 - 0.16) / (1 - 0.16) = -0.30952381; with
// phi(2,1) = 0.4 + 0.30952381 * 0.4 = 0.52380952, lag 3 is
// (-0.4 + 0.052380952 + 0.12380952) / (1 - 0.20952381 - 0.030952381) = -0.29467085.
// Limits 2 sqrt(1 + 2 sum r^2) / sqrt 5: 0.89442719, 1.0276186 (sum 0.16), 1.0353741 (0.17).
constexpr float kHandTolerance = 2e-6f;

TEST(Acf, ShortSeriesByHand) {
  Vec1<float> x = as_vec({1, 2, 3, 4, 5});
  AcfOut out(2);
  toolkit::acf(x, 5, 2, out.r, out.p, out.lim);
  const float r[] = {0.4f, -0.1f, -0.4f};
  const float p[] = {0.4f, -0.30952381f, -0.29467085f};
  const float lim[] = {0.89442719f, 1.0276186f, 1.0353741f};
  for (int k = 1; k <= 3; ++k) {  // nlag = 2 fills three lags
    EXPECT_NEAR(out.r(k), r[k - 1], kHandTolerance) << k;
    EXPECT_NEAR(out.p(k), p[k - 1], kHandTolerance) << k;
    EXPECT_NEAR(out.lim(k), lim[k - 1], kHandTolerance) << k;
  }
  for (int t = 1; t <= 5; ++t) EXPECT_EQ(x(t), static_cast<float>(t));
}

TEST(Acf1, SkippedYearsEnterNoProductButTheDivisorStaysNv) {
  // The same five values with a skipped year holding 99 between 2 and 3. Lag 1 keeps its pairs
  // (1,2), (3,4), (4,5): 0.4. Lag 2: (2,3) has z = 0 for 3 and the pairs through the skipped
  // year drop out: 0. Lag 3: (1,3) gives 0, (2,4) gives -1/2: -0.5 / 5 = -0.1.
  Vec1<float> x = as_vec({1, 2, 99, 3, 4, 5});
  Vec1<int> valid = as_flags({1, 2, 0, 1, 3, 1});
  AcfOut out(2);
  toolkit::acf1(x, valid, 6, 2, out.r, out.p, out.lim);
  EXPECT_NEAR(out.r(1), 0.4f, kHandTolerance);
  EXPECT_NEAR(out.r(2), 0.0f, kHandTolerance);
  EXPECT_NEAR(out.r(3), -0.1f, kHandTolerance);
  EXPECT_NEAR(out.lim(1), 2.0f / std::sqrt(5.0f), kHandTolerance);
  EXPECT_EQ(x(3), 99.0f);
  EXPECT_EQ(x(6), 5.0f);
}

TEST(Acf1, EveryYearTakingPartEqualsAcfAndElevenLagsAreFilled) {
  std::mt19937 gen(3);
  std::vector<double> v(60);
  for (double& e : v) e = gen() % 1000 / 100.0;
  Vec1<float> x = as_vec(v);
  Vec1<int> valid(60, 1);
  AcfOut a(10), b(10);
  toolkit::acf1(x, valid, 60, 10, a.r, a.p, a.lim);
  toolkit::acf(x, 60, 10, b.r, b.p, b.lim);
  for (int k = 1; k <= 11; ++k) {
    EXPECT_EQ(a.r(k), b.r(k));
    EXPECT_EQ(a.p(k), b.p(k));
    EXPECT_EQ(a.lim(k), b.lim(k));
    EXPECT_NE(a.r(k), -7.0f);
  }
  EXPECT_FLOAT_EQ(a.lim(1), 2.0f / std::sqrt(60.0f));
}

TEST(Acf1, ConstantOrEmptySeriesGiveZeroCorrelations) {
  Vec1<float> x(8, 2.5f);
  Vec1<int> valid(8, 1);
  AcfOut out(3);
  toolkit::acf1(x, valid, 8, 3, out.r, out.p, out.lim);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(out.r(k), 0.0f);
    EXPECT_EQ(out.p(k), 0.0f);
    EXPECT_FLOAT_EQ(out.lim(k), 2.0f / std::sqrt(8.0f));
  }
  EXPECT_EQ(x(1), 2.5f);
  valid.fill(0);
  toolkit::acf1(x, valid, 8, 3, out.r, out.p, out.lim);
  EXPECT_EQ(out.r(1), 0.0f);
  EXPECT_EQ(out.lim(1), 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Burg autoregression

// An independent Burg fit in double precision in the textbook indexing: forward errors f(t),
// backward errors b(t), the reflection coefficient of order k from the terms t whose positions
// t-k..t all take part, the Levinson update of the coefficients, and the corrected Akaike
// criterion of every order.
struct BurgReference {
  std::vector<std::vector<double>> phi;  // phi[k][1..k]
  std::vector<double> e, aicc;
};

BurgReference burg_reference(const std::vector<double>& x, const std::vector<int>& valid,
                             int maxord) {
  const int n = static_cast<int>(x.size());
  auto takes = [&](int t) { return valid[t - 1] > 0; };
  int nv = 0;
  double mean = 0;
  for (int t = 1; t <= n; ++t)
    if (takes(t)) ++nv, mean += x[t - 1];
  mean /= nv;
  std::vector<double> f(n + 1), b(n + 1);
  double v = 0;
  for (int t = 1; t <= n; ++t) {
    f[t] = b[t] = takes(t) ? x[t - 1] - mean : 1e9;  // a skipped year poisons any use of it
    if (takes(t)) v += f[t] * f[t];
  }
  v /= nv;
  BurgReference r;
  r.phi.push_back({0.0});
  r.e.push_back(v);
  r.aicc.push_back(nv * std::log(v) + 2);
  for (int k = 1; k <= maxord; ++k) {
    double num = 0, den = 0;
    for (int t = k + 1; t <= n; ++t) {
      bool whole = true;
      for (int s = t - k; s <= t; ++s) whole = whole && takes(s);
      if (!whole) continue;
      num += f[t] * b[t - 1];
      den += f[t] * f[t] + b[t - 1] * b[t - 1];
    }
    double a = den > 0 ? 2 * num / den : 0;
    std::vector<double> next(k + 1);
    for (int i = 1; i < k; ++i) next[i] = r.phi[k - 1][i] - a * r.phi[k - 1][k - i];
    next[k] = a;
    r.phi.push_back(next);
    r.e.push_back(r.e[k - 1] * (1 - a * a));
    r.aicc.push_back(nv * std::log(r.e[k]) + 2 * (k + 1) + 2.0 * (k + 1) * (k + 2) / (nv - k - 2));
    for (int t = n; t >= k + 1; --t) {
      double ft = f[t], bt = b[t - 1];
      f[t] = ft - a * bt;
      b[t] = bt - a * ft;
    }
  }
  return r;
}

// The order the criterion chooses, from the reference criteria: the first rise after order 1
// ends the search at the order before it, unless order 0 is lower still.
int reference_order(const BurgReference& r, int maxord) {
  for (int k = 2; k <= maxord; ++k) {
    if (r.aicc[k] > r.aicc[k - 1]) return r.aicc[0] < r.aicc[k - 1] ? 0 : k - 1;
  }
  return maxord - 1;
}

std::vector<double> simulate_ar(const std::vector<double>& phi, int n, unsigned seed,
                                double theta = 0.0) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> noise(0.0, 1.0);
  std::vector<double> x(n + 200, 0.0);
  double last = 0;
  for (int t = 0; t < n + 200; ++t) {
    double e = noise(gen);
    double v = e + theta * last;  // MA(1) part
    last = e;
    for (size_t i = 0; i < phi.size(); ++i)
      if (t > static_cast<int>(i)) v += phi[i] * x[t - 1 - i];
    x[t] = v;
  }
  std::vector<double> out(x.begin() + 200, x.end());
  for (double& v : out) v += 10.0;  // a level far from zero
  return out;
}

struct Fit {
  int order = -1;
  float pvar = -1;
  Vec1<float> coef;
  explicit Fit(int maxord) : coef(maxord, -7.0f) {}
};

Fit fit(const Vec1<float>& x, const Vec1<int>* valid, int maxord, int crit) {
  int n = x.size();
  Fit f(maxord);
  Vec1<float> wk1(n), wk2(n), wkm(maxord);
  if (valid) {
    toolkit::memcof1(x, *valid, n, maxord, f.order, f.pvar, f.coef, crit, wk1, wk2, wkm);
  } else {
    toolkit::memcof(x, n, maxord, f.order, f.pvar, f.coef, crit, wk1, wk2, wkm);
  }
  return f;
}

// Single-precision sums over 2000 terms against the double-precision reference.
constexpr double kBurgTolerance = 2e-3;

TEST(Memcof, RecoversASimulatedAr2) {
  const std::vector<double> series = simulate_ar({0.6, -0.3}, 2000, 11u);
  Vec1<float> x = as_vec(series);
  Fit f = fit(x, nullptr, 3, 1);
  ASSERT_EQ(f.order, 2);
  // Sampling error of each coefficient about sqrt((1 - 0.09) / 2000) = 0.021.
  EXPECT_NEAR(f.coef(1), 0.6, 0.07);
  EXPECT_NEAR(f.coef(2), -0.3, 0.07);
  EXPECT_EQ(f.coef(3), 0.0f);

  BurgReference ref = burg_reference(series, std::vector<int>(2000, 1), 3);
  EXPECT_NEAR(f.coef(1), ref.phi[2][1], kBurgTolerance);
  EXPECT_NEAR(f.coef(2), ref.phi[2][2], kBurgTolerance);
  EXPECT_NEAR(f.pvar, 1 - ref.e[2] / ref.e[0], kBurgTolerance);
  for (int t = 1; t <= 2000; ++t) ASSERT_EQ(x(t), static_cast<float>(series[t - 1]));

  // The criterion's choice agrees with the reference criteria.
  Fit chosen = fit(x, nullptr, 11, 0);
  BurgReference ref11 = burg_reference(series, std::vector<int>(2000, 1), 11);
  int order = reference_order(ref11, 11);
  EXPECT_EQ(chosen.order, order);
  EXPECT_GE(order, 2);
  for (int i = 1; i <= chosen.order; ++i)
    EXPECT_NEAR(chosen.coef(i), ref11.phi[order][i], kBurgTolerance);
}

TEST(Memcof, FixedOrderIsMaxordMinusOne) {
  Vec1<float> x = as_vec(simulate_ar({0.5}, 300, 5u));
  for (int maxord : {1, 2, 4, 11}) {
    Fit f = fit(x, nullptr, maxord, 1);
    EXPECT_EQ(f.order, maxord - 1) << maxord;
    if (maxord == 1) {
      EXPECT_EQ(f.pvar, 0.0f);
    }
  }
}

TEST(Memcof, CriterionFallingToTheLastOrderGivesTheOrderTenModel) {
  // An MA(1) with theta = 0.9 has partial autocorrelations that fall slowly: with 2000 years
  // every order up to 11 lowers the criterion.
  const std::vector<double> series = simulate_ar({}, 2000, 21u, 0.9);
  BurgReference ref = burg_reference(series, std::vector<int>(2000, 1), 11);
  for (int k = 1; k <= 11; ++k) ASSERT_LT(ref.aicc[k], ref.aicc[k - 1]) << k;
  Fit f = fit(as_vec(series), nullptr, 11, 0);
  ASSERT_EQ(f.order, 10);
  for (int i = 1; i <= 10; ++i) EXPECT_NEAR(f.coef(i), ref.phi[10][i], kBurgTolerance) << i;
  EXPECT_EQ(f.coef(11), 0.0f);
  EXPECT_NEAR(f.pvar, 1 - ref.e[10] / ref.e[0], kBurgTolerance);
}

TEST(Memcof, RiseAtOrderTwoWithOrderZeroLowerGivesOrderZero) {
  // Short white noise: search the seeds for a series with A(2) > A(1) and A(0) < A(1), as the
  // reference criteria say, so the case is really exercised.
  for (unsigned seed = 1; seed < 200; ++seed) {
    std::vector<double> series = simulate_ar({}, 30, seed);
    BurgReference ref = burg_reference(series, std::vector<int>(30, 1), 3);
    if (!(ref.aicc[2] > ref.aicc[1] && ref.aicc[0] < ref.aicc[1])) continue;
    Fit f = fit(as_vec(series), nullptr, 11, 0);
    EXPECT_EQ(f.order, 0) << seed;
    EXPECT_EQ(f.pvar, 0.0f);
    for (int i = 1; i <= 11; ++i) EXPECT_EQ(f.coef(i), 0.0f);
    return;
  }
  FAIL() << "no seed gives the case";
}

TEST(Memcof1, EveryYearTakingPartEqualsMemcof) {
  Vec1<float> x = as_vec(simulate_ar({0.4, 0.2}, 150, 8u));
  Vec1<int> valid(150, 2);
  for (int crit : {0, 1}) {
    Fit a = fit(x, &valid, 6, crit), b = fit(x, nullptr, 6, crit);
    EXPECT_EQ(a.order, b.order);
    EXPECT_EQ(a.pvar, b.pvar);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(a.coef(i), b.coef(i));
  }
}

TEST(Memcof1, SkippedYearsTakeNoPartInAnyProduct) {
  std::vector<double> series = simulate_ar({0.6, -0.2}, 400, 17u);
  std::vector<int> flags(400, 1);
  for (int t : {1, 2, 57, 58, 59, 200, 333, 400}) flags[t - 1] = 0;
  Vec1<float> x = as_vec(series);
  Vec1<int> valid = as_flags(flags);
  Fit f = fit(x, &valid, 5, 1);
  ASSERT_EQ(f.order, 4);
  BurgReference ref = burg_reference(series, flags, 5);
  for (int i = 1; i <= 4; ++i) EXPECT_NEAR(f.coef(i), ref.phi[4][i], kBurgTolerance) << i;
  EXPECT_NEAR(f.pvar, 1 - ref.e[4] / ref.e[0], kBurgTolerance);

  // Whatever the skipped years hold changes nothing, and they keep their values.
  Vec1<float> y = as_vec(series);
  for (int t = 1; t <= 400; ++t)
    if (flags[t - 1] == 0) y(t) = -9.99f * t;
  Fit g = fit(y, &valid, 5, 1);
  EXPECT_EQ(g.pvar, f.pvar);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(g.coef(i), f.coef(i));
  EXPECT_EQ(y(57), -9.99f * 57);

  Fit chosen = fit(x, &valid, 11, 0);
  BurgReference ref11 = burg_reference(series, flags, 11);
  EXPECT_EQ(chosen.order, reference_order(ref11, 11));
}

TEST(Memcof1, DegenerateSeries) {
  // Without spread: the zero model (order 0, or the fixed order with zero coefficients).
  Vec1<float> flat(20, 3.0f);
  Vec1<int> valid(20, 1);
  Fit f0 = fit(flat, &valid, 11, 0);
  EXPECT_EQ(f0.order, 0);
  EXPECT_EQ(f0.pvar, 0.0f);
  Fit f1 = fit(flat, &valid, 3, 1);
  EXPECT_EQ(f1.order, 2);
  EXPECT_EQ(f1.coef(1), 0.0f);
  EXPECT_EQ(f1.pvar, 0.0f);

  // Five years: the criterion of order 3 divides by nv - k - 2 = 0 and is undefined, so the
  // search stops there at the latest.
  Vec1<float> x = as_vec({1, 3, 2, 5, 4});
  Vec1<int> v5(5, 1);
  Fit f = fit(x, &v5, 11, 0);
  EXPECT_LE(f.order, 2);
  EXPECT_TRUE(std::isfinite(f.pvar));
  // Every other year skipped: no stretch of two years remains, the reflection coefficient is 0.
  Vec1<float> y = as_vec({1, 5, 2, 7, 3, 1, 4, 8, 5, 2});
  Vec1<int> alternate = as_flags({1, 0, 1, 0, 1, 0, 1, 0, 1, 0});
  Fit g = fit(y, &alternate, 2, 1);
  EXPECT_EQ(g.order, 1);
  EXPECT_EQ(g.coef(1), 0.0f);
  EXPECT_EQ(g.pvar, 0.0f);
}

}  // namespace
