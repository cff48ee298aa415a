#include "sigfree/splines.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runtime/console.hpp"
#include "runtime/stop.hpp"
#include "fellstrand/limits.hpp"

namespace sigfree {

namespace {

using runtime::Span1;
using runtime::Vec1;

[[noreturn]] void too_long_stop() {
  runtime::console::line();
  runtime::console::line(" *** series too long for spline subroutine ***");
  runtime::console::line("  *** enlarge mxy parameter in subroutine ***");
  runtime::console::line();
  runtime::stop("", 1);
}

// The checks every spline makes before its fit: false (with the mark left) when there are too
// few values; a stop when there are too many.
bool admissible(int n, Span1<float> curve) {
  if (n > mxy) too_long_stop();
  if (n < 4) {
    curve(1) = kSplineTooFew;
    return false;
  }
  return true;
}

// Solves (D'D + p T) c = D x for the n - 2 second differences D x of the data, row i of the
// roughness part T weighted by p(i), by a Cholesky factorisation of the symmetric band (lower
// band kept: second and first sub-diagonal and the reciprocal square roots of the pivots), and
// writes curve = x - D' c. Leaves kSplineFailed in curve(1) when a pivot is not positive on the
// scale of its row's diagonal.
void solve_band(int n, Span1<const float> x, Span1<float> curve, const Vec1<double>& p) {
  const int m = n - 2;
  const double scale = 16.0 * static_cast<double>(m);
  Vec1<double> l2(m, 0.0), l1(m, 0.0), rpivot(m, 0.0), v(m, 0.0);

  for (int i = 1; i <= m; ++i) {
    const double a0 = 6.0 + (4.0 / 3.0) * p(i);
    const double a1 = -4.0 + (1.0 / 3.0) * p(i);
    l2(i) = i >= 3 ? rpivot(i - 2) : 0.0;  // A(i, i - 2) = 1
    l1(i) = i >= 2 ? (a1 - (i >= 3 ? l2(i) * l1(i - 1) : 0.0)) * rpivot(i - 1) : 0.0;
    const double pivot = a0 - l2(i) * l2(i) - l1(i) * l1(i);
    if (!(a0 + pivot / scale > a0)) {
      curve(1) = kSplineFailed;
      runtime::console::line(">> sbr spline: matrix not positive definite");
      return;
    }
    rpivot(i) = 1.0 / std::sqrt(pivot);
  }

  for (int i = 1; i <= m; ++i) {
    double s = static_cast<double>(x(i)) - 2.0 * static_cast<double>(x(i + 1)) +
               static_cast<double>(x(i + 2));
    if (i >= 2) s -= l1(i) * v(i - 1);
    if (i >= 3) s -= l2(i) * v(i - 2);
    v(i) = s * rpivot(i);
  }
  for (int i = m; i >= 1; --i) {
    double s = v(i);
    if (i + 1 <= m) s -= l1(i + 1) * v(i + 1);
    if (i + 2 <= m) s -= l2(i + 2) * v(i + 2);
    v(i) = s * rpivot(i);
  }

  // The correction D' c, with c = 0 outside 1..m; x is read before curve is written at the same
  // position, so curve may share x's storage.
  auto c = [&](int k) { return k >= 1 && k <= m ? v(k) : 0.0; };
  for (int i = 1; i <= n; ++i) {
    const double r = c(i - 2) - 2.0 * c(i - 1) + c(i);
    curve(i) = static_cast<float>(static_cast<double>(x(i)) - r);
  }
}

}  // namespace

double spline_parameter(int period) {
  const double c = std::cos(2.0 * std::numbers::pi / static_cast<double>(period));
  return 6.0 * (c - 1.0) * (c - 1.0) / (c + 2.0);
}

void spline1(int n, Span1<const float> x, Span1<float> curve, int period) {
  if (!admissible(n, curve)) return;
  if (period < 1) {
    curve(1) = kSplineTooFew;
    return;
  }
  Vec1<double> p(n - 2);
  for (int i = 1; i <= n - 2; ++i) {
    int stiffness = period;
    if (period == 8) stiffness = 20;
    if (period == 9) stiffness = std::min(i + 8, n);
    p(i) = spline_parameter(stiffness);
  }
  solve_band(n, x, curve, p);
}

void spline(int n, Span1<const float> x, Span1<float> curve, float& spline_p, int period) {
  if (!admissible(n, curve)) return;
  if (period < 1) {
    curve(1) = kSplineTooFew;
    return;
  }
  const double p = spline_parameter(period);
  spline_p = static_cast<float>(p);
  solve_band(n, x, curve, Vec1<double>(n - 2, p));
}

void spline2(int n, Span1<const float> x, Span1<float> curve, Span1<const int> stiff) {
  if (!admissible(n, curve)) return;
  Vec1<double> p(n - 2);
  for (int i = 1; i <= n - 2; ++i) {
    if (stiff(i) < 1) {
      curve(1) = kSplineTooFew;
      return;
    }
    p(i) = spline_parameter(stiff(i));
  }
  solve_band(n, x, curve, p);
}

}  // namespace sigfree
