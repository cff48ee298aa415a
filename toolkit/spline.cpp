#include "toolkit/spline.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/stop.hpp"

namespace toolkit {

namespace {

using runtime::Span1;

[[noreturn]] void too_long_stop() {
  runtime::console::line();
  runtime::console::line(" *** series too long for spline subroutine ***");
  runtime::console::line("  *** enlarge mxy parameter in subroutine ***");
  runtime::console::line();
  runtime::end_data_set("", "beyond the program's limits");
}

void mark(Span1<float> fit, float code) {
  if (fit.size() >= 1) fit(1) = code;
}

// The smoothing parameter whose spline passes half the amplitude of a wave of `period` years.
double smoothing_parameter(int period) {
  const double c = std::cos(2.0 * std::numbers::pi / static_cast<double>(period));
  return 6.0 * (c - 1.0) * (c - 1.0) / (c + 2.0);
}

// Solves (D D' + P T) g = D x for the m = n - 2 second differences, P = diag(p(1..m)), and
// returns fit = x - D' g. Rows are stored as the lower band (second sub-diagonal, first
// sub-diagonal, reciprocal of the diagonal) of the Cholesky factor. Returns false after leaving
// the failure mark. p is indexed 1..m (element 0 unused).
bool solve_band(int n, Span1<const float> x, Span1<float> fit, const std::vector<double>& p) {
  const int m = n - 2;
  // The band coefficients as constant triples: (1, -4, 6) plus p times (0, 1/3, 4/3).
  constexpr double kBase1 = -4.0, kBase0 = 6.0;
  constexpr double kThird = 0.33333333333333, kFourThirds = 1.33333333333333;
  const double scale = 16.0 * static_cast<double>(m);

  std::vector<double> sub2(static_cast<size_t>(m) + 1, 0.0);
  std::vector<double> sub1(static_cast<size_t>(m) + 1, 0.0);
  std::vector<double> rdiag(static_cast<size_t>(m) + 1, 0.0);
  std::vector<double> v(static_cast<size_t>(m) + 1, 0.0);

  for (int i = 1; i <= m; ++i) {
    const double a2 = i >= 3 ? 1.0 : 0.0;
    const double a1 = i >= 2 ? kBase1 + p[i] * kThird : 0.0;
    const double a0 = kBase0 + p[i] * kFourThirds;
    const double l2 = i >= 3 ? a2 * rdiag[i - 2] : 0.0;
    const double l1 = i >= 2 ? (a1 - l2 * sub1[i - 1]) * rdiag[i - 1] : 0.0;
    double y = a0 - l2 * l2;
    y -= l1 * l1;
    // y must be positive on the scale of the row's diagonal.
    if (!(a0 + y / scale > a0)) {
      mark(fit, kSplineFailed);
      runtime::console::line(">> sbr spline: matrix not positive definite");
      return false;
    }
    sub2[i] = l2;
    sub1[i] = l1;
    rdiag[i] = 1.0 / std::sqrt(y);
  }

  // Right-hand side: the second differences of the data; then L z = r and L' g = z.
  for (int i = 1; i <= m; ++i) {
    const double r = static_cast<double>(x(i)) - 2.0 * static_cast<double>(x(i + 1)) +
                     static_cast<double>(x(i + 2));
    double z = r;
    if (i >= 3) z -= sub2[i] * v[i - 2];
    if (i >= 2) z -= sub1[i] * v[i - 1];
    v[i] = z * rdiag[i];
  }
  for (int i = m; i >= 1; --i) {
    double g = v[i];
    if (i + 1 <= m) g -= sub1[i + 1] * v[i + 1];
    if (i + 2 <= m) g -= sub2[i + 2] * v[i + 2];
    v[i] = g * rdiag[i];
  }

  // fit = x less the second-difference image of g (g = 0 outside 1..m).
  auto g = [&](int k) { return k >= 1 && k <= m ? v[k] : 0.0; };
  auto smoothed = [&](int i) {
    const double correction = g(i - 2) - 2.0 * g(i - 1) + g(i);
    return static_cast<double>(x(i)) - correction;
  };
  constexpr double kFloatMax = std::numeric_limits<float>::max();
  for (int i = 1; i <= n; ++i) {
    const double value = smoothed(i);
    if (!(std::fabs(value) <= kFloatMax)) {
      mark(fit, kSplineFailed);
      return false;
    }
  }
  for (int i = 1; i <= n; ++i) fit(i) = static_cast<float>(smoothed(i));
  return true;
}

// spline2 with its outcome: false when a mark was left in fit(1).
bool fit_varying(int n, Span1<const float> x, Span1<float> fit, Span1<const int> stiff) {
  if (n < 4) {
    mark(fit, kSplineTooFew);
    return false;
  }
  if (n > kSplineMaxValues) too_long_stop();
  std::vector<double> p(static_cast<size_t>(n) - 1, 0.0);
  for (int i = 1; i <= n - 2; ++i) {
    if (stiff(i) < 1) {
      mark(fit, kSplineTooFew);
      return false;
    }
    p[i] = smoothing_parameter(stiff(i));
  }
  return solve_band(n, x, fit, p);
}

}  // namespace

void spline(int n, Span1<const float> x, Span1<float> fit, float& spline_p, int period) {
  if (n < 4) {
    mark(fit, kSplineTooFew);
    return;
  }
  if (n > kSplineMaxValues) too_long_stop();
  if (period < 1) {
    mark(fit, kSplineTooFew);
    return;
  }
  const double p = smoothing_parameter(period);
  spline_p = static_cast<float>(p);
  std::vector<double> rows(static_cast<size_t>(n) - 1, p);
  solve_band(n, x, fit, rows);
}

void lsmake([[maybe_unused]] int declared_length, int n, int stiff0, Span1<int> stiff) {
  // A stiffness near the top of the integers stays there: one year more cannot be told apart
  // from it by the spline, and the sum must not wrap to a negative stiffness.
  constexpr long long kStiffest = std::numeric_limits<int>::max();
  stiff(1) = stiff0;
  for (int i = 2; i <= n; ++i) {
    stiff(i) = static_cast<int>(std::min(kStiffest, static_cast<long long>(stiff0) + (i - 1)));
  }
}

void spline2(int n, Span1<const float> x, Span1<float> fit, Span1<const int> stiff) {
  fit_varying(n, x, fit, stiff);
}

void agedep([[maybe_unused]] int declared_length, int nc, int n, Span1<const float> x,
            Span1<float> fit, int stiff0, int spline_end_option) {
  runtime::Vec1<int> stiff(std::max(n, 1));
  lsmake(kSplineMaxValues, n, stiff0, stiff);
  if (!fit_varying(n, x, fit, stiff)) return;

  if (nc > n) {
    // Beyond the data the curve is held at its last fitted value and smoothed again.
    if (nc > kSplineMaxValues) too_long_stop();
    runtime::Vec1<float> work(nc);
    for (int i = 1; i <= n; ++i) work(i) = fit(i);
    for (int i = n + 1; i <= nc; ++i) work(i) = fit(n);
    runtime::Vec1<int> stiff_nc(nc);
    lsmake(kSplineMaxValues, nc, stiff0, stiff_nc);
    fit_varying(nc, work, fit, stiff_nc);
    return;
  }
  if (spline_end_option != 1) return;

  // The rising tail: back from the end while each value is above the one before it.
  runtime::Vec1<float> work(n);
  for (int i = 1; i <= n; ++i) work(i) = fit(i);
  int j = n;
  while (j >= 2 && work(j) > work(j - 1)) --j;
  if (j == n || j < 2) return;  // no rise at the last step, or a rise at every step
  for (int i = j + 1; i <= n; ++i) work(i) = work(j);
  lsmake(kSplineMaxValues, n, stiff0, stiff);
  fit_varying(n, work, fit, stiff);
}

}  // namespace toolkit
