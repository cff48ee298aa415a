/*
 * Fits growth curves of one series against ring number t: a modified negative exponential, a
 * least-squares line, a mean, and log-linear start values for two other curves. The exponential
 * searches over the decay rate alone, solving a and k by linear least squares at each trial rate
 * in exp_trial. Every fit sums in double, then checks that each parameter and each curve value up
 * to nc survives narrowing to float before writing any result. On failure mark_curve puts kNoCurve
 * in the first curve element and the fit writes nothing else.
 */
#include "toolkit/curve_fits.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace toolkit {

namespace {

using runtime::Span1;

// True when a double value survives narrowing to REAL as a finite number.
bool finite_real(double value) {
  // A NaN fails the comparison and an infinity exceeds the float maximum, so both give false.
  return std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

void mark_curve(Span1<float> values) {
  // Only element 1 is marked; the size test leaves an empty span untouched.
  if (values.size() >= 1) values(1) = kNoCurve;
}

// One trial decay rate of the negative exponential: a and k by least squares and the residual
// sum of squares, or no result when the exponentials overflow or vanish.
struct ExpTrial {
  // ok stays false unless both the regression and the residual sum were computed; ss is the
  // residual sum of squares for this rate.
  bool ok = false;
  double a = 0.0, k = 0.0, ss = 0.0;
};

// e must hold n + 1 elements and is overwritten at 1..n by each trial, so after a search it holds
// the last trial's exponentials. sx, the sum of x, is passed in so it is not recomputed per trial.
ExpTrial exp_trial(double beta, int n, Span1<const float> x, double sx, std::vector<float>& e) {
  ExpTrial trial;
  const double dn = static_cast<double>(n);
  // t |beta| is largest at t = n.
  if (dn * std::fabs(beta) > 112.8) return trial;
  // Sums of e, e squared and x times e over t = 1..n, the terms of the normal equations for x = k
  // + a e.
  double se = 0.0, see = 0.0, sxe = 0.0;
  for (int t = 1; t <= n; ++t) {
    // The exponentials are kept as REAL values, as the curve array that holds them would.
    e[t] = static_cast<float>(std::exp(-beta * static_cast<double>(t)));
    const double et = e[t];
    se += et;
    see += et * et;
    sxe += static_cast<double>(x(t)) * et;
  }
  // Sums outside 1e-15..1e15 reject the trial, so the divisions by se and by the determinant below
  // work on moderate values.
  if (se > 1e15 || se < 1e-15 || see > 1e15 || see < 1e-15) return trial;
  // Solves n k + a se = sx and k se + a see = sxe by elimination.
  trial.k = (sx * see - se * sxe) / (dn * see - se * se);
  trial.a = (sx - dn * trial.k) / se;
  double ss = 0.0;
  for (int t = 1; t <= n; ++t) {
    // Residuals use the float exponentials, the same values the curve is built from.
    const double r = static_cast<double>(x(t)) - trial.k - trial.a * static_cast<double>(e[t]);
    ss += r * r;
  }
  trial.ss = ss;
  trial.ok = true;
  return trial;
}

double det3(double a11, double a12, double a13, double a21, double a22, double a23, double a31,
            double a32, double a33) {
  return a11 * (a22 * a33 - a23 * a32) - a12 * (a21 * a33 - a23 * a31) +
         a13 * (a21 * a32 - a22 * a31);
}

}  // namespace

void curve(int nc, int n, Span1<const float> x, Span1<float> curve, Span1<float> params) {
  // Only curve(1) and params(2) are set on failure; the other params keep what they held.
  auto fail = [&]() {
    mark_curve(curve);
    params(2) = kNoCurve;
  };
  if (n < 20) {
    runtime::write(runtime::kConsoleOut, "(a,i3,a)", ">> sbr curve:  only", n,
                   " values, no exponential curve fit");
    fail();
    return;
  }

  // With n >= 20 the first ten and the last ten values never overlap.
  double sx = 0.0, y1 = 0.0, y2 = 0.0;
  for (int t = 1; t <= n; ++t) sx += static_cast<double>(x(t));
  for (int t = 1; t <= 10; ++t) y1 += static_cast<double>(x(t));
  for (int t = n - 9; t <= n; ++t) y2 += static_cast<double>(x(t));
  y1 /= 10.0;
  y2 /= 10.0;
  // The start value needs the logarithms of both end means.
  if (!(y1 > 0.0) || !(y2 > 0.0) || !std::isfinite(y1) || !std::isfinite(y2) ||
      !std::isfinite(sx)) {
    fail();
    return;
  }
  // The block centres are at t = 5.5 and t = n - 4.5, n - 10 apart, so b is the log-linear decay
  // between the two end means; y1 = 2, y2 = 1, n = 30 gives b = ln 2 / 20, about 0.0347.
  double b = (std::log(y1) - std::log(y2)) / static_cast<double>(n - 10);
  // Data whose end mean is not below its start mean would give b <= 0; a tiny positive rate starts
  // the search instead.
  if (b <= 0.0) b = 1e-8;

  std::vector<float> e(static_cast<size_t>(n) + 1);
  double h = 0.0005;
  bool bracketed = false;
  int pass = 1;
  // The centre trial supplies the reference residual sum that the first pass compares against.
  ExpTrial centre = exp_trial(b, n, x, sx, e);
  if (!centre.ok) {
    fail();
    return;
  }
  double a = 0.0, k = 0.0;
  for (;;) {
    const ExpTrial lower = exp_trial(b - h, n, x, sx, e);
    if (!lower.ok) {
      fail();
      return;
    }
    const ExpTrial upper = exp_trial(b + h, n, x, sx, e);
    if (!upper.ok) {
      fail();
      return;
    }
    // a and k are those of the last regression computed, the upper candidate.
    a = upper.a;
    k = upper.k;
    const double centre_b = b;
    // Both candidates are measured from centre_b; upper is tested after lower may have replaced
    // the centre, so it wins only when it beats both the old centre and lower.
    if (lower.ss < centre.ss) {
      b = centre_b - h;
      centre = lower;
    }
    if (upper.ss < centre.ss) {
      b = centre_b + h;
      centre = upper;
    }
    // The step doubles while each pass moves and no pass has yet stayed put. The first pass that
    // stays put sets bracketed for good, after which every pass halves h. From 0.0005, ten
    // halvings reach 5e-7 and end the search.
    const bool moved = b != centre_b;
    if (moved && !bracketed) {
      h *= 2.0;
    } else {
      if (!moved) bracketed = true;
      h /= 2.0;
      if (h <= 5e-7) break;
    }
    // The limit is tested after the break, so a pass that ends the search is not failed even when
    // it is the 34th.
    if (pass >= 34) {
      runtime::console::line(">> sbr curve: over 34 iterations");
      fail();
      return;
    }
    ++pass;
  }

  if (k > 9999.0 || a <= 0.0 || b < 0.0) b = 0.0;
  if (!finite_real(a) || !finite_real(k) || !finite_real(b)) {
    fail();
    return;
  }
  auto value = [&](int t) { return a * std::exp(-b * static_cast<double>(t)) + k; };
  for (int t = 1; t <= nc; ++t) {
    if (!finite_real(value(t))) {
      fail();
      return;
    }
  }
  // params(3) and params(4) are never written.
  params(1) = static_cast<float>(a);
  params(2) = static_cast<float>(b);
  params(5) = static_cast<float>(k);
  params(6) = static_cast<float>(pass);
  params(7) = static_cast<float>(sx);
  for (int t = 1; t <= nc; ++t) curve(t) = static_cast<float>(value(t));
}

void trend(int nc, int n, Span1<const float> x, Span1<float> curve, float& slope,
           float& intercept) {
  // The line and the curve are set only together, after every value has been checked.
  auto fail = [&]() {
    slope = 0.0f;
    intercept = 0.0f;
    if (nc >= 1) mark_curve(curve);
  };
  // With n = 1 the denominator stt - st*st/n is 1 - 1 = 0.
  if (n < 2) {
    fail();
    return;
  }
  double st = 0.0, stt = 0.0, sx = 0.0, sxt = 0.0;
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i);
    const double xi = static_cast<double>(x(i));
    st += t;
    stt += t * t;
    sx += xi;
    sxt += xi * t;
  }
  const double dn = static_cast<double>(n);
  // Example: x = 2, 4, 6 gives st = 6, stt = 14, sx = 12, sxt = 28, so s = (28 - 24) / (14 - 12) =
  // 2 and c = 4 - 4 = 0, the curve 2t.
  const double s = (sxt - sx * st / dn) / (stt - st * st / dn);
  if (!finite_real(s)) {
    fail();
    return;
  }
  const float slope_r = static_cast<float>(s);
  // The intercept uses the float slope, so the stored pair reproduces the mean point as closely as
  // float allows.
  const double c = sx / dn - st * static_cast<double>(slope_r) / dn;
  if (!finite_real(c)) {
    fail();
    return;
  }
  const float intercept_r = static_cast<float>(c);
  auto value = [&](int t) {
    return static_cast<double>(slope_r) * static_cast<double>(t) + static_cast<double>(intercept_r);
  };
  for (int t = 1; t <= nc; ++t) {
    if (!finite_real(value(t))) {
      fail();
      return;
    }
  }
  slope = slope_r;
  intercept = intercept_r;
  for (int t = 1; t <= nc; ++t) curve(t) = static_cast<float>(value(t));
}

void xmean(Span1<const float> x, int n, float& xbar) {
  if (n < 1) {
    runtime::console::line();
    runtime::console::line(" error in xmean: n=0");
    runtime::end_data_set("", "growth curve cannot be fitted");
  }
  double sum = 0.0;
  for (int i = 1; i <= n; ++i) sum += static_cast<double>(x(i));
  xbar = static_cast<float>(sum / static_cast<double>(n));
}

// Takes ln x = A + b ln t + c t, builds its 3 by 3 normal equations and solves them by Cramer's
// rule with det3.
void hughdi(Span1<const float> t, Span1<const float> x, int nc, int n, Span1<float> curve,
            Span1<float> params, float skip_value) {
  // Normal equations of ln x = A + b ln t + c t.
  double s1 = 0.0, sl = 0.0, st = 0.0, sll = 0.0, stt = 0.0, slt = 0.0;
  double sy = 0.0, syl = 0.0, syt = 0.0;
  for (int i = 1; i <= n; ++i) {
    if (x(i) == skip_value || !(x(i) > 0.0f) || !(t(i) > 0.0f)) continue;
    const double ti = static_cast<double>(t(i));
    const double l = std::log(ti);
    const double y = std::log(static_cast<double>(x(i)));
    s1 += 1.0;
    sl += l;
    st += ti;
    sll += l * l;
    stt += ti * ti;
    slt += l * ti;
    sy += y;
    syl += y * l;
    syt += y * ti;
  }
  // Three coefficients need three points; fewer leave the normal equations singular.
  const double det = det3(s1, sl, st, sl, sll, slt, st, slt, stt);
  if (s1 < 3.0 || det == 0.0 || !std::isfinite(det)) {
    mark_curve(curve);
    return;
  }
  // Each coefficient replaces one column of the matrix by the right-hand sums sy, syl and syt.
  const double big_a = det3(sy, sl, st, syl, sll, slt, syt, slt, stt) / det;
  const double b = det3(s1, sy, st, sl, syl, slt, st, syt, stt) / det;
  const double c = det3(s1, sl, sy, sl, sll, syl, st, slt, syt) / det;
  double a = std::exp(big_a);

  // The curve as REAL values, then rescaled so its sum over the used points equals the data's.
  std::vector<float> values(static_cast<size_t>(nc > 0 ? nc : 0) + 1);
  for (int i = 1; i <= nc; ++i) {
    const double ti = static_cast<double>(t(i));
    values[i] = static_cast<float>(a * std::pow(ti, b) * std::exp(c * ti));
  }
  // This loop skips only skip_value, unlike the fit, which also skips non-positive x and t.
  double sc = 0.0, sr = 0.0;
  for (int i = 1; i <= nc; ++i) {
    if (x(i) == skip_value) continue;
    sc += static_cast<double>(values[i]);
    sr += static_cast<double>(x(i)) - static_cast<double>(values[i]);
  }
  // f = sr / sc + 1 equals the data sum over the curve sum; data summing to 110 against a curve
  // summing to 100 give f = 1.1.
  const double f = sr / sc + 1.0;
  // f = 0 would zero the curve, so a data sum of zero leaves it unscaled.
  if (f != 0.0) {
    a *= f;
    for (int i = 1; i <= nc; ++i)
      values[i] = static_cast<float>(static_cast<double>(values[i]) * f);
  }
  bool finite = finite_real(a) && finite_real(b) && finite_real(c);
  for (int i = 1; i <= nc && finite; ++i) finite = std::isfinite(values[i]);
  if (!finite) {
    mark_curve(curve);
    return;
  }
  for (int i = 1; i <= nc; ++i) curve(i) = values[i];
  params(1) = static_cast<float>(a);
  params(2) = static_cast<float>(b);
  params(3) = static_cast<float>(c);
}

void gexp(Span1<const float> x, int nc, int n, Span1<float> curve, Span1<float> t,
          Span1<float> work, Span1<float> params, float skip_value) {
  if (n < 1) {
    runtime::console::line();
    runtime::console::line(" *** n .le. 0 in sbr gexp ***");
    runtime::console::line("");
    runtime::end_data_set("", "growth curve cannot be fitted");
  }
  // m counts the usable points, packing them to the front of t and work.
  int m = 0;
  for (int i = 1; i <= n; ++i) {
    if (!(x(i) > 0.0f) || x(i) == skip_value) continue;
    ++m;
    t(m) = static_cast<float>(i);
    work(m) = std::log(x(i)) - std::log(static_cast<float>(i));
  }
  if (m == 0) {
    runtime::console::line();
    runtime::console::line(" *** n1 .le. 0 in sbr gexp ***");
    runtime::console::line("");
    runtime::end_data_set("", "growth curve cannot be fitted");
  }
  // A single point has no spread in t, so no slope can be found.
  if (m < 2) {
    mark_curve(curve);
    return;
  }
  const double dm = static_cast<double>(m);
  double mean_t = 0.0, mean_w = 0.0;
  for (int j = 1; j <= m; ++j) {
    mean_t += static_cast<double>(t(j));
    mean_w += static_cast<double>(work(j));
  }
  mean_t /= dm;
  mean_w /= dm;
  double stt = 0.0, sww = 0.0, stw = 0.0;
  for (int j = 1; j <= m; ++j) {
    const double dt = static_cast<double>(t(j)) - mean_t;
    const double dw = static_cast<double>(work(j)) - mean_w;
    stt += dt * dt;
    sww += dw * dw;
    stw += dt * dw;
  }
  // The slope as correlation times the ratio of standard deviations; logarithms without spread
  // lie on a line of slope 0.
  double slope = 0.0;
  // The product reduces to stw / stt; ring numbers are distinct, so stt > 0 whenever m >= 2.
  if (sww > 0.0) {
    slope =
        (stw / std::sqrt(sww * stt)) * (std::sqrt(sww / (dm - 1.0)) / std::sqrt(stt / (dm - 1.0)));
  }
  // The fitted line passes through the mean point, so a comes from the means and the slope.
  const double a = std::exp(mean_w - slope * mean_t);
  auto value = [&](int i) {
    const double di = static_cast<double>(i);
    return di * a * std::exp(slope * di);
  };
  bool finite = finite_real(a) && finite_real(slope);
  for (int i = 1; i <= nc && finite; ++i) finite = finite_real(value(i));
  if (!finite) {
    mark_curve(curve);
    return;
  }
  for (int i = 1; i <= nc; ++i) curve(i) = static_cast<float>(value(i));
  params(1) = static_cast<float>(a);
  // params(2) stores the negated slope.
  params(2) = static_cast<float>(-slope);
}

}  // namespace toolkit
