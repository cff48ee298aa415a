#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "runtime/array.hpp"
#include "fellstrand/limits.hpp"
#include "sigfree/splines.hpp"
#include "tests/support/curves.hpp"

namespace {

using curves_test::ConsoleCapture;
using curves_test::dense_solve;
using curves_test::Matrix;
using curves_test::stop_status;
using runtime::Vec1;
using sigfree::spline;
using sigfree::spline1;
using sigfree::spline2;

// Float results of double computations on values of order one: a few units in the last place.
constexpr float kFloatTol = 3e-5f;

Vec1<float> wiggly(int n) {
  Vec1<float> x(n);
  for (int i = 1; i <= n; ++i) {
    x(i) = static_cast<float>(1.0 + 0.3 * std::sin(0.7 * i) + 0.1 * std::cos(2.3 * i) + 0.01 * i);
  }
  return x;
}

long double parameter(int period) {
  const long double c = std::cos(2.0L * std::numbers::pi_v<long double> / period);
  return 6.0L * (c - 1.0L) * (c - 1.0L) / (c + 2.0L);
}

// The cubic smoothing spline in Reinsch's form, written densely: with Q the n x (n-2) second
// differences and R the (n-2)-square tridiagonal (1/6, 2/3, 1/6) of unit spacing, the fit g solves
// (I + lambda Q R^-1 Q') g = x, lambda = 1 / (2 p).
std::vector<long double> reinsch(const Vec1<float>& x, long double p) {
  const int n = x.size(), m = n - 2;
  auto q = [](int row, int col) -> long double {  // Q(row, col), 0-based; column col = diff col
    return row == col ? 1.0L : row == col + 1 ? -2.0L : row == col + 2 ? 1.0L : 0.0L;
  };
  Matrix r(m, std::vector<long double>(m, 0.0L));
  for (int i = 0; i < m; ++i) {
    r[i][i] = 2.0L / 3.0L;
    if (i > 0) r[i][i - 1] = r[i - 1][i] = 1.0L / 6.0L;
  }
  // Z = R^-1 Q', column j of Q' is row j of Q.
  Matrix z(m, std::vector<long double>(n));
  for (int j = 0; j < n; ++j) {
    std::vector<long double> column(m);
    for (int k = 0; k < m; ++k) column[k] = q(j, k);
    const std::vector<long double> solved = dense_solve(r, column);
    for (int k = 0; k < m; ++k) z[k][j] = solved[k];
  }
  const long double lambda = 1.0L / (2.0L * p);
  Matrix a(n, std::vector<long double>(n));
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      long double s = i == j ? 1.0L : 0.0L;
      for (int k = 0; k < m; ++k) s += lambda * q(i, k) * z[k][j];
      a[i][j] = s;
    }
  }
  std::vector<long double> b(n);
  for (int i = 0; i < n; ++i) b[i] = x(i + 1);
  return dense_solve(a, b);
}

// The system in the second differences assembled densely with a smoothing parameter per row
// (row i: 1, -4 + p(i)/3, 6 + 4 p(i)/3 left of and on the diagonal, mirrored above it), solved by
// elimination: the fit is x - D' c.
std::vector<long double> dense_rows(const Vec1<float>& x, const std::vector<long double>& p) {
  const int n = x.size(), m = n - 2;
  Matrix a(m, std::vector<long double>(m, 0.0L));
  for (int i = 0; i < m; ++i) {
    a[i][i] = 6.0L + 4.0L * p[i] / 3.0L;
    if (i >= 1) a[i][i - 1] = a[i - 1][i] = -4.0L + p[i] / 3.0L;
    if (i >= 2) a[i][i - 2] = a[i - 2][i] = 1.0L;
  }
  std::vector<long double> d(m);
  for (int i = 0; i < m; ++i) d[i] = x(i + 1) - 2.0L * x(i + 2) + x(i + 3);
  const std::vector<long double> c = dense_solve(a, d);
  auto cc = [&](int k) { return k >= 0 && k < m ? c[k] : 0.0L; };
  std::vector<long double> fit(n);
  for (int i = 0; i < n; ++i) fit[i] = x(i + 1) - (cc(i - 2) - 2.0L * cc(i - 1) + cc(i));
  return fit;
}

void expect_near_all(const Vec1<float>& got, const std::vector<long double>& want, float tol) {
  ASSERT_EQ(static_cast<size_t>(got.size()), want.size());
  for (int i = 1; i <= got.size(); ++i) {
    EXPECT_NEAR(got(i), static_cast<float>(want[i - 1]), tol) << "at " << i;
  }
}

TEST(Spline, AgreesWithReinschFormForSeveralPeriods) {
  const Vec1<float> x = wiggly(30);
  for (const int period : {2, 5, 10, 40, 300}) {
    Vec1<float> fit(30);
    float p = 0.0f;
    spline(30, x, fit, p, period);
    EXPECT_NEAR(p, static_cast<float>(parameter(period)), 1e-6f * std::max(1.0f, p));
    expect_near_all(fit, reinsch(x, parameter(period)), kFloatTol);
  }
}

TEST(Spline, HalvesTheAmplitudeOfAWaveAtItsPeriod) {
  // A wave of 50 years in a long series: away from the ends the fit keeps half its amplitude.
  const int n = 2001, period = 50;
  Vec1<float> x(n), fit(n);
  for (int i = 1; i <= n; ++i) {
    x(i) = static_cast<float>(std::cos(2.0 * std::numbers::pi * i / period));
  }
  float p = 0.0f;
  spline(n, x, fit, p, period);
  // At i = 1000 the wave is at its crest (1000 = 20 periods).
  EXPECT_NEAR(fit(1000), 0.5f, 1e-3f);
  EXPECT_NEAR(fit(1025), -0.5f, 1e-3f);
}

TEST(Spline, LeavesAStraightLineUnchangedAndTracksDataAtShortPeriods) {
  Vec1<float> line(12), fit(12);
  for (int i = 1; i <= 12; ++i) line(i) = 2.5f - 0.125f * static_cast<float>(i);
  for (const int period : {1, 2, 8, 9, 100}) {
    spline1(12, line, fit, period);
    for (int i = 1; i <= 12; ++i) EXPECT_NEAR(fit(i), line(i), 1e-5f) << period << " " << i;
  }
  // A very long period gives nearly the least-squares line; period 2 stays near the data.
  const Vec1<float> x = wiggly(40);
  float p = 0.0f;
  spline(40, x, fit = Vec1<float>(40), p, 100000);
  double sx = 0, sy = 0, sxy = 0, sxx = 0;
  for (int i = 1; i <= 40; ++i) sx += i, sy += x(i), sxy += i * x(i), sxx += 1.0 * i * i;
  const double slope = (sxy - sx * sy / 40) / (sxx - sx * sx / 40);
  const double intercept = sy / 40 - slope * sx / 40;
  for (int i = 1; i <= 40; ++i) EXPECT_NEAR(fit(i), intercept + slope * i, 1e-4);
  spline(40, x, fit, p, 2);
  for (int i = 1; i <= 40; ++i) EXPECT_NEAR(fit(i), x(i), 0.08f);
}

TEST(Spline, ReservedPeriodsOfTheEnginesSpline) {
  const int n = 25;
  const Vec1<float> x = wiggly(n);
  Vec1<float> got(n), want(n);
  float p = 0.0f;
  // Period 8 is a stiffness of 20 years in every row.
  spline1(n, x, got, 8);
  spline(n, x, want, p, 20);
  for (int i = 1; i <= n; ++i) EXPECT_FLOAT_EQ(got(i), want(i));
  // Period 9 grows with the row: i + 8 years, at most n.
  spline1(n, x, got, 9);
  std::vector<long double> rows(n - 2);
  for (int i = 1; i <= n - 2; ++i) rows[i - 1] = parameter(std::min(i + 8, n));
  expect_near_all(got, dense_rows(x, rows), kFloatTol);
  // Every other period is plain.
  spline1(n, x, got, 15);
  spline(n, x, want, p, 15);
  for (int i = 1; i <= n; ++i) EXPECT_FLOAT_EQ(got(i), want(i));
}

TEST(Spline, PerRowStiffnessAgreesWithTheDenseSystem) {
  const int n = 22;
  const Vec1<float> x = wiggly(n);
  Vec1<int> stiff(n);
  for (int i = 1; i <= n; ++i) stiff(i) = 3 + 2 * i;  // rows n-1 and n do not enter
  stiff(n - 1) = stiff(n) = 0;
  Vec1<float> fit(n);
  spline2(n, x, fit, stiff);
  std::vector<long double> rows(n - 2);
  for (int i = 1; i <= n - 2; ++i) rows[i - 1] = parameter(stiff(i));
  expect_near_all(fit, dense_rows(x, rows), kFloatTol);
}

TEST(Spline, FitMayShareTheDataArray) {
  Vec1<float> x = wiggly(20), fit(20);
  float p = 0.0f;
  spline(20, x, fit, p, 7);
  spline(20, x, x, p, 7);
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(x(i), fit(i));
}

TEST(Spline, MarksTooFewValuesAndBadPeriods) {
  Vec1<float> x = wiggly(4), fit(4, 7.0f);
  spline1(4, x, fit, 10);  // the smallest system, of order 2
  EXPECT_NE(fit(1), sigfree::kSplineTooFew);
  struct Case {
    int n, period;
  };
  for (const Case c : {Case{3, 10}, Case{0, 10}, Case{10, 0}, Case{10, -5}}) {
    Vec1<float> y = wiggly(std::max(c.n, 1)), out(std::max(c.n, 1), 7.0f);
    float p = 0.0f;
    spline1(c.n, y, out, c.period);
    EXPECT_EQ(out(1), sigfree::kSplineTooFew) << c.n << " " << c.period;
    out(1) = 7.0f;
    spline(c.n, y, out, p, c.period);
    EXPECT_EQ(out(1), sigfree::kSplineTooFew) << c.n << " " << c.period;
  }
  Vec1<int> stiff(10, 0);
  Vec1<float> y = wiggly(10), out(10);
  spline2(10, y, out, stiff);
  EXPECT_EQ(out(1), sigfree::kSplineTooFew);
}

TEST(Spline, TooLongSeriesStopsWithItsMessage) {
  const int n = sigfree::mxy + 1;
  Vec1<float> x(n, 1.0f), fit(n);
  Vec1<int> stiff(n, 10);
  ConsoleCapture console;
  EXPECT_EQ(stop_status([&] { spline1(n, x, fit, 10); }), 1);
  float p = 0.0f;
  EXPECT_EQ(stop_status([&] { spline(n, x, fit, p, 10); }), 1);
  EXPECT_EQ(stop_status([&] { spline2(n, x, fit, stiff); }), 1);
  const std::string once =
      "\n *** series too long for spline subroutine ***\n"
      "  *** enlarge mxy parameter in subroutine ***\n\n";
  EXPECT_EQ(console.output(), once + once + once);
  // 9001 values are accepted.
  Vec1<float> longest = wiggly(sigfree::mxy), out(sigfree::mxy);
  spline1(sigfree::mxy, longest, out, 50);
  EXPECT_NE(out(1), sigfree::kSplineFailed);
  EXPECT_NEAR(out(4500), longest(4500), 0.4f);
}

}  // namespace
