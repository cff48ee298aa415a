#include "sigfree/curve_fits.hpp"

#include <cmath>
#include <cstdlib>

#include "fellstrand/limits.hpp"
#include "runtime/console.hpp"
#include "runtime/stop.hpp"
#include "sigfree/splines.hpp"
#include "toolkit/curve_fits.hpp"
#include "toolkit/smoothers.hpp"
#include "toolkit/spline.hpp"
#include "toolkit/statistics.hpp"

namespace sigfree {

namespace {

using runtime::Span1;
using runtime::Vec1;

// The super smoother of x(1..n) on the ring numbers with unit weights, evaluated over nc points:
// beyond n the series is continued at its smoothed last value and smoothed again.
void super_smoother(Span1<const float> x, Span1<float> curve, int nc, int n, float alpha) {
  const int points = std::max(nc, n);
  Vec1<float> t(points), w(points, 1.0f);
  for (int i = 1; i <= points; ++i) t(i) = static_cast<float>(i);
  const float span = n < 40 ? 0.3f : 0.0f;
  runtime::Mat<float> work(points, 7);
  toolkit::supsmu(n, t, x, w, 1, span, alpha, curve, work);
  if (nc <= n) return;
  Vec1<float> extended(nc);
  for (int i = 1; i <= n; ++i) extended(i) = x(i);
  for (int i = n + 1; i <= nc; ++i) extended(i) = curve(n);
  toolkit::supsmu(nc, t, extended, w, 1, span, alpha, curve, work);
}

bool is_spline_mark(float value) { return value == kSplineTooFew || value == kSplineFailed; }

// Whether a fit left a curve: not one of the failure marks its routine puts into the first point
// (the exponential's and the line's kNoCurve, a spline's kSplineTooFew or kSplineFailed), and no
// point that is not a number.
bool gives_curve(Span1<const float> curve, int nc) {
  if (nc < 1) return false;
  if (curve(1) == toolkit::kNoCurve || is_spline_mark(curve(1))) return false;
  for (int i = 1; i <= nc; ++i) {
    if (!std::isfinite(curve(i))) return false;
  }
  return true;
}

}  // namespace

// The age-dependent spline of x(1..n), starting at stiff0 years, optionally levelled at a rising
// end (shared with the regional curve). Beyond n the curve is held at its last fitted value.
void age_dependent_spline(Span1<const float> x, Span1<float> curve, int nc, int n, int stiff0,
                          bool level_end) {
  Vec1<int> stiff(std::max(n, 1));
  toolkit::lsmake(mxy, n, stiff0, stiff);
  spline2(n, x, curve, stiff);
  if (n < 1 || is_spline_mark(curve(1))) return;
  for (int i = n + 1; i <= nc; ++i) curve(i) = curve(n);
  if (!level_end) return;

  // The final rising run: back from the last point while each point is above the one before.
  int rising = 0;
  while (n - rising >= 2 && curve(n - rising) > curve(n - rising - 1)) ++rising;
  // No rise at the end: nothing to level. A rise at every step has no start to level at: the
  // curve stays as first fitted.
  if (rising == 0 || rising == n - 1) return;
  const int k = n - rising;
  Vec1<float> level(n);
  for (int i = 1; i <= n; ++i) level(i) = i <= k ? curve(i) : curve(k);
  toolkit::lsmake(mxy, n, stiff0, stiff);
  spline2(n, level, curve, stiff);
  if (is_spline_mark(curve(1))) return;
  for (int i = n + 1; i <= nc; ++i) curve(i) = curve(n);
}

bool curvefits(Span1<const float> x, Span1<float> curve, [[maybe_unused]] int first_year, int nc,
               int n, [[maybe_unused]] const runtime::Text<8>& series_id, int& code,
               float friedman_alpha, [[maybe_unused]] int mxy_, [[maybe_unused]] int maxnum,
               int spline_stiffness, int spline_end_option) {
  Vec1<float> params(7, 0.0f);
  auto line_fit = [&]() {
    params.fill(0.0f);
    toolkit::trend(nc, n, x, curve, params(3), params(5));
  };

  // Every fit below either leaves a curve or its failure mark; a mark, and a code that computes
  // nothing, never stand as a curve: the mean line stands in and its code is recorded.
  bool fitted = true;
  if (code == 1 || code == 2) {
    params.fill(0.0f);
    toolkit::curve(nc, n, x, curve, params);
    const bool accepted = params(2) > 1.0e-6f && params(5) >= 1.0e-6f;
    if (!accepted) {
      code = code == 1 ? 3 : 4;
      line_fit();
      if (code == 4 && params(3) > 1.0e-6f) {
        code = 6;
        xmean(x, curve, nc, n);
      }
    }
  } else if (code == 3 || code == 4) {
    line_fit();
    if (code == 4 && params(3) > 0.0f) {
      code = 6;
      xmean(x, curve, nc, n);
    }
  } else if (code == 6) {
    xmean(x, curve, nc, n);
  } else if (code == -5) {
    super_smoother(x, curve, nc, n, friedman_alpha);
  } else if (code == 8) {
    age_dependent_spline(x, curve, nc, n, spline_stiffness, spline_end_option == 1);
  } else if (code >= 10) {
    spline1(n, x, curve, code);
  } else if (code <= -10) {
    const float product = static_cast<float>(n) * (static_cast<float>(std::abs(code)) / 100.0f);
    spline1(n, x, curve, static_cast<int>(product));
  } else {
    fitted = false;
  }
  if (fitted && gives_curve(curve, nc)) return false;
  code = 6;
  xmean(x, curve, nc, n);
  return true;
}

void xmean(Span1<const float> x, Span1<float> fill, int nc, int n) {
  if (n < 1) {
    runtime::console::line();
    runtime::console::line(" error in xmean: n=0");
    runtime::console::pause();
    runtime::stop("", 1);
  }
  float sum = 0.0f;
  for (int i = 1; i <= n; ++i) sum += x(i);
  const float mean = sum / static_cast<float>(n);
  for (int i = 1; i <= nc; ++i) fill(i) = mean;
}

void calind(Span1<const float> x, Span1<const float> curve, Span1<float> index, int n, int mode,
            [[maybe_unused]] int ld) {
  for (int i = 1; i <= n; ++i) index(i) = x(i) / curve(i);
  if (mode != 2 || n < 1) return;

  float m1, s1, m2, s2, adev, var, skew, kurt, msens, ac1;
  toolkit::moment(index, n, m1, adev, s1, var, skew, kurt, msens, ac1);
  for (int i = 1; i <= n; ++i) index(i) = index(i) * curve(i) - curve(i);
  toolkit::moment(index, n, m2, adev, s2, var, skew, kurt, msens, ac1);
  // Ratios or differences without spread (moment reports no standard deviation) leave nothing to
  // rescale: every index takes the ratios' mean.
  const bool rescale = s1 > 0.0f && s2 > 0.0f;
  for (int i = 1; i <= n; ++i) {
    const float value = rescale ? (index(i) - m2) / s2 * s1 + m1 : m1;
    index(i) = value < 0.0f ? 0.0f : value;
  }
}

int calind_positive(Span1<const float> x, Span1<const float> curve, Span1<float> index, int n,
                    int mode) {
  Vec1<float> xs(std::max(n, 1)), cs(std::max(n, 1)), is(std::max(n, 1));
  int m = 0;
  for (int i = 1; i <= n; ++i) {
    if (!(curve(i) > 0.0f)) continue;
    ++m;
    xs(m) = x(i);
    cs(m) = curve(i);
  }
  calind(xs, cs, is, m, mode, mxy);
  int k = 0;
  for (int i = 1; i <= n; ++i) index(i) = curve(i) > 0.0f ? is(++k) : kMissing;
  return n - m;
}

}  // namespace sigfree
