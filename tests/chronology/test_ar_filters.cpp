// Prewhitening and re-reddening against direct evaluations of their recursions with backcasts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ar_test_support.hpp"
#include "chronology/ar_filters.hpp"
#include "runtime/stop.hpp"
#include "tests/support/stop_capture.hpp"
#include "toolkit/blocks.hpp"

namespace {

using ar_test::cspan;
using ar_test::span;

// Single-precision filters of values near 1 against double-precision references.
constexpr double kTolerance = 2e-5;

const std::vector<float> kCoef = {0.55f, -0.25f, 0.1f};

// The direct re-reddening over the backcast series (ar_test::backcast), the years that take no
// part left as they are.
using ar_test::prewhitened;

std::vector<double> reddened(const std::vector<double>& u, const std::vector<bool>& part,
                             const std::vector<float>& phi, int p) {
  std::vector<double> w = ar_test::backcast(u, phi, p);
  for (size_t t = 0; t < u.size(); ++t) {
    if (!part[t]) continue;
    for (int j = 1; j <= p; ++j) {
      w[t + static_cast<size_t>(p)] +=
          phi[static_cast<size_t>(j - 1)] * w[t + static_cast<size_t>(p - j)];
    }
  }
  return std::vector<double>(w.begin() + p, w.end());
}

// Level and centred input over the taking-part years.
double level(const std::vector<float>& x, const std::vector<bool>& part) {
  double s = 0;
  int n = 0;
  for (size_t t = 0; t < x.size(); ++t) {
    if (part[t]) {
      s += x[t];
      ++n;
    }
  }
  return n > 0 ? s / n : 0.0;
}
std::vector<double> centred(const std::vector<float>& x, const std::vector<bool>& part, double m) {
  std::vector<double> u;
  for (size_t t = 0; t < x.size(); ++t) u.push_back(part[t] ? x[t] - m : 0.0);
  return u;
}

class Filters : public ::testing::Test {
 protected:
  void SetUp() override {
    x = ar_test::ar_series({0.5, 0.2}, 40, 5);
    depth.assign(40, 3);
    depth[0] = 0;
    depth[17] = 0;
    depth[18] = 4;
    depth[25] = 6;
    depth[26] = 9;
    w.assign(5001, 123.0f);  // stale values the filters must not read
  }
  std::vector<float> x;
  std::vector<int> depth;
  std::vector<float> w;
};

TEST_F(Filters, WholeSeriesFiltersFollowTheirRecursions) {
  const std::vector<bool> all(x.size(), true);
  const double m = level(x, all);
  const std::vector<double> u = centred(x, all, m);
  for (int p = 1; p <= 3; ++p) {
    std::vector<float> a = x;
    chronology::albino(span(a), span(w), 40, p, cspan(kCoef), 5001);
    std::vector<float> c = x;
    chronology::commie(span(c), span(w), 40, cspan(kCoef), p, 5001);
    const std::vector<double> e = prewhitened(u, kCoef, p);
    const std::vector<double> y = reddened(u, all, kCoef, p);
    for (size_t t = 0; t < x.size(); ++t) {
      EXPECT_NEAR(a[t], e[t] + m, kTolerance) << "albino order " << p << " year " << t + 1;
      EXPECT_NEAR(c[t], y[t] + m, kTolerance) << "commie order " << p << " year " << t + 1;
    }
  }
}

TEST_F(Filters, ChronologyFiltersTakeTheYearsWithSeries) {
  struct Case {
    const char* name;
    int min_depth;  // a year takes part above this depth
    float off;      // the value of a year that takes none
    bool prewhiten;
  };
  for (const Case& c : {Case{"albino1", 0, 1.0f, true}, Case{"commie1", 0, 1.0f, false},
                        Case{"commie3", 5, 0.0f, false}}) {
    std::vector<bool> part;
    for (int d : depth) part.push_back(d > c.min_depth);
    const double m = level(x, part);
    const std::vector<double> u = centred(x, part, m);
    const std::vector<double> ref =
        c.prewhiten ? prewhitened(u, kCoef, 3) : reddened(u, part, kCoef, 3);
    std::vector<float> got = x;
    const std::string name = c.name;
    if (name == "albino1") {
      chronology::albino1(span(got), cspan(depth), span(w), 40, 3, cspan(kCoef), 5001);
    } else if (name == "commie1") {
      chronology::commie1(span(got), cspan(depth), span(w), 40, cspan(kCoef), 3, 5001);
    } else {
      chronology::commie3(span(got), cspan(depth), span(w), 40, cspan(kCoef), 3, 5001);
    }
    for (size_t t = 0; t < x.size(); ++t) {
      if (part[t]) {
        EXPECT_NEAR(got[t], ref[t] + m, kTolerance) << c.name << " year " << t + 1;
      } else {
        EXPECT_EQ(got[t], c.off) << c.name << " year " << t + 1;
      }
    }
  }
}

TEST_F(Filters, OrderZeroGivesTheSeriesBackExactly) {
  const std::vector<float> none;
  std::vector<float> a = x;
  chronology::albino(span(a), span(w), 40, 0, cspan(kCoef), 5001);
  EXPECT_EQ(a, x);
  std::vector<float> c = x;
  chronology::commie(span(c), span(w), 40, cspan(kCoef), 0, 5001);
  EXPECT_EQ(c, x);
  std::vector<float> out(40, 0.0f);
  chronology::commie2(cspan(x), span(out), 40, cspan(kCoef), 0, 5001);
  EXPECT_EQ(out, x);
  std::vector<float> k1 = x;
  chronology::commie1(span(k1), cspan(depth), span(w), 40, cspan(kCoef), 0, 5001);
  std::vector<float> a1 = x;
  chronology::albino1(span(a1), cspan(depth), span(w), 40, 0, cspan(kCoef), 5001);
  std::vector<float> k3 = x;
  chronology::commie3(span(k3), cspan(depth), span(w), 40, cspan(kCoef), 0, 5001);
  for (size_t t = 0; t < x.size(); ++t) {
    EXPECT_EQ(k1[t], depth[t] > 0 ? x[t] : 1.0f);
    EXPECT_EQ(a1[t], depth[t] > 0 ? x[t] : 1.0f);
    EXPECT_EQ(k3[t], depth[t] > 5 ? x[t] : 0.0f);
  }
}

TEST_F(Filters, Commie2GivesTheImpulseResponse) {
  // psi(0) = 1, psi(m) = sum phi(j) psi(m - j).
  std::vector<double> psi(40, 0.0);
  psi[0] = 1;
  for (int m = 1; m < 40; ++m) {
    for (int j = 1; j <= 3 && j <= m; ++j)
      psi[static_cast<size_t>(m)] +=
          kCoef[static_cast<size_t>(j - 1)] * psi[static_cast<size_t>(m - j)];
  }
  std::vector<float> ones(40, 1.0f);
  std::vector<float> out(5001, 0.0f);
  chronology::commie2(cspan(ones), span(out), 40, cspan(kCoef), 3, 5001);
  for (int t = 0; t < 40; ++t) EXPECT_EQ(out[static_cast<size_t>(t)], 1.0f);

  const float a = 2.5f;
  std::vector<float> spike(40, 1.0f);
  spike[9] = 1.0f + a;  // year 10, later than the order
  const std::vector<float> before = spike;
  chronology::commie2(cspan(spike), span(out), 40, cspan(kCoef), 3, 5001);
  EXPECT_EQ(spike, before);
  for (int t = 0; t < 9; ++t) EXPECT_EQ(out[static_cast<size_t>(t)], 1.0f) << "year " << t + 1;
  for (int k = 0; k < 31; ++k) {
    EXPECT_NEAR(out[static_cast<size_t>(9 + k)], 1.0 + a * psi[static_cast<size_t>(k)], 1e-5)
        << "lag " << k;
  }

  // An outlier within the first p years: the backcasts carry it to the earlier years.
  std::vector<float> early(40, 1.0f);
  early[1] = 1.0f + a;
  chronology::commie2(cspan(early), span(out), 40, cspan(kCoef), 3, 5001);
  EXPECT_NE(out[0], 1.0f);
}

TEST_F(Filters, BackcastRoomAndShortSeries) {
  // dim = n + p is room enough; one less ends the program after its message and a pause.
  std::vector<float> a = x;
  std::vector<float> small(43, 0.0f);
  chronology::albino(span(a), span(small), 40, 3, cspan(kCoef), 43);
  ar_test::Console console("\n");
  a = x;
  EXPECT_NE(test_support::expect_stop([&] {
              chronology::albino(span(a), span(small), 40, 3, cspan(kCoef), 42);
            }).status,
            0);
  EXPECT_EQ(console.transcript(), "\n *** no room in array for backcasts ***\n");

  // A series shorter than its order: the places past its end count as the level, and nothing
  // beyond the n + p places of the work series is read.
  std::vector<float> two = {1.4f, 0.8f};
  std::vector<float> tight(5, -50.0f);
  const std::vector<bool> all(2, true);
  const std::vector<double> u = centred(two, all, 1.1);
  const std::vector<double> ref = reddened(u, all, kCoef, 3);
  chronology::commie(span(two), span(tight), 2, cspan(kCoef), 3, 5);
  EXPECT_NEAR(two[0], ref[0] + 1.1, kTolerance);
  EXPECT_NEAR(two[1], ref[1] + 1.1, kTolerance);
}

}  // namespace
