/*
 * Provides three independent smoothers. lowess slides a window over t = 1..n and calls lowest for
 * each point's weighted local line. msmoor repeats msmoo's single running-median pass until the
 * result settles. supsmu runs the running-lines smoother smooth over three spans, smooths their
 * cross-validated residuals, picks and interpolates a span at each point, and smooths once more
 * with the tweeter span. The work matrix sc carries those intermediate columns between supsmu's
 * calls of smooth.
 */
#include "toolkit/smoothers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "runtime/console.hpp"
#include "toolkit/statistics.hpp"

namespace toolkit {

namespace {

using runtime::Span1;
using runtime::Vec1;

// The input checks shared by the running-median routines; `adjust` lowers an even width by one.
int median_input_error(int n, int& width, int nmax, bool adjust) {
  // Each failing check overwrites ier, so the last one wins. With adjust, width 4 becomes 3 and
  // passes; without it, width 4 gives code 3.
  int ier = 0;
  if (n < width || n > nmax) ier = 1;
  if (width < 1 || width > nmax) ier = 2;
  if (adjust && width % 2 == 0) width -= 1;
  if (width % 2 != 1) ier = 3;
  return ier;
}

void report_input_error(int ier, const char* routine) {
  runtime::console::line();
  runtime::console::pause(" input error " + std::to_string(ier) + " in " + routine + ".");
}

}  // namespace

void lowess(Span1<const float> y, Span1<float> ys, int n, float f) {
  if (n < 2) {
    if (n == 1) ys(1) = y(1);
    return;
  }
  Vec1<float> t(n), residuals(n), robustness(n, 1.0f), w(n), sorted(n);
  // The abscissae are the positions 1..n, equally spaced.
  for (int i = 1; i <= n; ++i) t(i) = static_cast<float>(i);

  // Example: n = 20 and f = 0.3 give windows of 6 points. f = 0.05 gives fn = 1, which is raised
  // to 2. f >= 1 uses all n points.
  const float fn = f * static_cast<float>(n);
  int ns = n;
  if (fn < 2.0f) {
    ns = 2;
  } else if (fn < static_cast<float>(n)) {
    ns = static_cast<int>(fn);
  }

  for (int pass = 1; pass <= 3; ++pass) {
    int nleft = 1, nright = ns;
    for (int i = 1; i <= n; ++i) {
      // The window slides right while the point after it is nearer to t(i) than its leftmost
      // point, so it stays the ns nearest neighbours of t(i).
      while (nright < n && t(i) - t(nleft) > t(nright + 1) - t(i)) {
        ++nleft;
        ++nright;
      }
      int ok = 0;
      // The first pass uses distance weights alone. Later passes also multiply by the robustness
      // weights of the previous pass.
      lowest(t, y, n, t(i), ys(i), nleft, nright, w, pass > 1 ? 1 : 0, robustness, ok);
      if (ok == 0) ys(i) = y(i);
    }
    for (int i = 1; i <= n; ++i) residuals(i) = y(i) - ys(i);
    // No fit follows the third pass, so its residuals get no new weights.
    if (pass == 3) break;

    // Bisquare robustness weights on the scale of six median absolute residuals.
    for (int i = 1; i <= n; ++i) sorted(i) = std::fabs(residuals(i));
    sort(n, sorted);
    // m1 and m2 are the two middle ranks. n = 10 gives 6 and 5, and n = 9 gives 5 and 5, so cmad
    // is six times the median absolute residual.
    const int m1 = n / 2 + 1, m2 = n - n / 2;
    const float cmad = 3.0f * (sorted(m1) + sorted(m2));
    const float c1 = 0.001f * cmad, c9 = 0.999f * cmad;
    for (int i = 1; i <= n; ++i) {
      const float a = std::fabs(residuals(i));
      // Residuals up to 0.1% of cmad keep full weight and those beyond 99.9% get none. Between
      // these, the weight is (1 - (a/cmad)^2)^2.
      if (a <= c1) {
        robustness(i) = 1.0f;
      } else if (a <= c9) {
        const float q = a / cmad;
        const float u = 1.0f - q * q;
        robustness(i) = u * u;
      } else {
        robustness(i) = 0.0f;
      }
    }
  }
}

void lowest(Span1<const float> x, Span1<const float> y, int n, float xs, float& ys, int nleft,
            int nright, Span1<float> w, int userw, Span1<const float> rw, int& ok) {
  const float range = x(n) - x(1);
  // h is the distance from xs to the farther end of the window. Points within 0.999 h get tricube
  // weights, and those within 0.001 h count as lying at xs.
  const float h = std::max(xs - x(nleft), x(nright) - xs);
  const float h9 = 0.999f * h, h1 = 0.001f * h;

  // Tricube weights of the distance; the scan ends at the first point beyond xs out of reach.
  float total = 0.0f;
  int j = nleft;
  // The scan may run past nright to include points still in reach. nrt ends as the index before
  // the first point right of xs that is out of reach, or n.
  for (; j <= n; ++j) {
    w(j) = 0.0f;
    const float r = std::fabs(x(j) - xs);
    if (r <= h9) {
      if (r <= h1) {
        w(j) = 1.0f;
      } else {
        const float q = r / h;
        const float u = 1.0f - q * q * q;
        w(j) = u * u * u;
      }
      if (userw != 0) w(j) = w(j) * rw(j);
      total += w(j);
    } else if (x(j) > xs) {
      break;
    }
  }
  const int nrt = j - 1;
  if (total <= 0.0f) {
    ok = 0;
    return;
  }
  ok = 1;
  // After normalising, the weights sum to 1, so the weighted sums below need no division.
  for (int k = nleft; k <= nrt; ++k) w(k) = w(k) / total;

  if (h > 0.0f) {
    // The weights of the local line through the weighted mean.
    float m = 0.0f;
    for (int k = nleft; k <= nrt; ++k) m += w(k) * x(k);
    float c = 0.0f;
    for (int k = nleft; k <= nrt; ++k) c += w(k) * (x(k) - m) * (x(k) - m);
    // If the weighted spread of the abscissae is at most 0.1% of their range, the slope is not
    // fitted and the result is the weighted mean of y.
    if (std::sqrt(c) > 0.001f * range) {
      // Scaling each weight by 1 + (xs - m)(x_k - m)/c makes the weighted sum of y equal the
      // weighted least-squares line evaluated at xs.
      for (int k = nleft; k <= nrt; ++k) w(k) = w(k) * (1.0f + (xs - m) * (x(k) - m) / c);
    }
  }
  float fitted = 0.0f;
  for (int k = nleft; k <= nrt; ++k) fitted += w(k) * y(k);
  ys = fitted;
}

void msmoor(Span1<float> x, Span1<float> smooth, Span1<float> work, int n, int& width, int& iters,
            int& ier, int nmax) {
  ier = median_input_error(n, width, nmax, true);
  if (ier != 0) {
    report_input_error(ier, "msmoor");
    return;
  }
  // Each pass smooths the previous pass's output, because x is overwritten below. change is the L1
  // distance between a pass's input and its output.
  for (iters = 1; iters <= 10; ++iters) {
    int pass_error = 0;
    msmoo(x, smooth, work, n, width, iters, pass_error, nmax);
    if (pass_error != 0) {
      ier = pass_error + 10;
      return;
    }
    float change = 0.0f;
    for (int i = 1; i <= n; ++i) change += std::fabs(x(i) - smooth(i));
    if (change < 1e-6f) return;
    for (int i = 1; i <= n; ++i) x(i) = smooth(i);
  }
  // The loop itself leaves iters at 11. It is set again here alongside ier 20.
  iters = 11;
  ier = 20;
  runtime::console::line();
  runtime::console::line(" *** maximum iterations reached in msmoor ***");
}

void msmoo(Span1<const float> x, Span1<float> smooth, Span1<float> work, int n, int width,
           [[maybe_unused]] int iters, int& ier, int nmax) {
  ier = median_input_error(n, width, nmax, false);
  if (ier != 0) {
    report_input_error(ier, "msmoo");
    return;
  }
  if (width == 1) {
    for (int i = 1; i <= n; ++i) smooth(i) = x(i);
    return;
  }
  // Example: width 5 and n = 10 give h = 2. Full windows centre on 3..8, smooth(1..2) copies
  // smooth(3) and smooth(9..10) copies smooth(8).
  const int h = width / 2;
  for (int i = h + 1; i <= n - h; ++i) {
    for (int k = 1; k <= width; ++k) work(k) = x(i - h + k - 1);
    sort(width, work);
    // Once the odd-width window is sorted, its median sits at position h + 1.
    smooth(i) = work(h + 1);
  }
  for (int i = 1; i <= h; ++i) smooth(i) = smooth(h + 1);
  for (int i = n - h + 1; i <= n; ++i) smooth(i) = smooth(n - h);
}

void supsmu(int n, Span1<const float> x, Span1<const float> y, Span1<const float> w, int iper,
            float span, float alpha, Span1<float> smo, runtime::Mat<float>& sc) {
  if (n < 1) return;
  // With x ascending, x(n) <= x(1) means all abscissae are equal, so no line can be fitted.
  if (x(n) <= x(1)) {
    double sy = 0.0, sw = 0.0;
    for (int j = 1; j <= n; ++j) {
      sy += static_cast<double>(w(j)) * y(j);
      sw += w(j);
    }
    const float mean = sw > 0.0 ? static_cast<float>(sy / sw) : 0.0f;
    for (int j = 1; j <= n; ++j) smo(j) = mean;
    return;
  }

  // The scale of x: its interquartile distance, widened until positive.
  int i = std::max(n / 4, 1);
  // Example: n = 10 gives i = 2 and j = 6. The widening ends because x(n) > x(1) here, so i = 1, j
  // = n is positive at the latest.
  int j = std::max(3 * (n / 4), i);
  float scale = x(j) - x(i);
  while (scale <= 0.0f) {
    if (j < n) ++j;
    if (i > 1) --i;
    scale = x(j) - x(i);
  }
  // smooth fits a flat line wherever a window's x variance is not above this floor.
  const float vsmlsq = (consts.eps * scale) * (consts.eps * scale);

  int jper = iper;
  // A periodic series needs x inside [0, 1]. Outside that range, or for any iper other than 1 or
  // 2, the series is treated as not periodic.
  if (iper == 2 && (x(1) < 0.0f || x(n) > 1.0f)) jper = 1;
  if (iper < 1 || iper > 2) jper = 1;

  if (span > 0.0f) {
    // A fixed span needs no span choice; column 1 only receives the cross-validated residuals.
    smooth(n, x, y, w, span, jper, vsmlsq, smo, sc.col(1));
    return;
  }

  const float tweeter = spans[0], midrange = spans[1], woofer = spans[2];
  const Span1<float> none;
  for (int k = 1; k <= 3; ++k) {
    // Column 2k-1 gets span k's smooth and column 7 its absolute cross-validated residuals, which
    // are then smoothed with the midrange span into column 2k. A negative iper keeps the
    // periodicity but skips the residuals.
    smooth(n, x, y, w, spans[k - 1], jper, vsmlsq, sc.col(2 * k - 1), sc.col(7));
    smooth(n, x, sc.col(7), w, midrange, -jper, vsmlsq, sc.col(2 * k), none);
  }
  for (int p = 1; p <= n; ++p) {
    float resmin = consts.big;
    for (int k = 1; k <= 3; ++k) {
      // Columns 2, 4 and 6 hold the smoothed residuals of the tweeter, midrange and woofer. The
      // span with the smallest residual goes into column 7.
      if (sc(p, 2 * k) < resmin) {
        resmin = sc(p, 2 * k);
        sc(p, 7) = spans[k - 1];
      }
    }
    if (alpha > 0.0f && alpha <= 10.0f && resmin < sc(p, 6) && resmin > 0.0f) {
      // The chosen span moves towards the woofer by a fraction (resmin / woofer residual)^(10 -
      // alpha). Example: alpha = 8 with a ratio of 0.5 moves it a quarter of the way; alpha = 10
      // gives the woofer itself.
      sc(p, 7) +=
          (woofer - sc(p, 7)) * std::pow(std::max(consts.sml, resmin / sc(p, 6)), 10.0f - alpha);
    }
  }
  // Column 2 is free once the residuals have been read, and it receives the chosen spans smoothed
  // with the midrange span.
  smooth(n, x, sc.col(7), w, midrange, -jper, vsmlsq, sc.col(2), none);
  for (int p = 1; p <= n; ++p) {
    if (sc(p, 2) <= tweeter) sc(p, 2) = tweeter;
    if (sc(p, 2) >= woofer) sc(p, 2) = woofer;
    // The value is interpolated between the midrange smooth (column 3) and the tweeter (column 1)
    // or woofer (column 5) smooth. Example: a span of 0.1 gives f = 2/3, so column 4 = 1/3
    // midrange + 2/3 tweeter.
    float f = sc(p, 2) - midrange;
    if (f < 0.0f) {
      f = -f / (midrange - tweeter);
      sc(p, 4) = (1.0f - f) * sc(p, 3) + f * sc(p, 1);
    } else {
      f = f / (woofer - midrange);
      sc(p, 4) = (1.0f - f) * sc(p, 3) + f * sc(p, 5);
    }
  }
  smooth(n, x, sc.col(4), w, tweeter, -jper, vsmlsq, smo, none);
}

void smooth(int n, Span1<const float> x, Span1<const float> y, Span1<const float> w, float span,
            int iper, float vsmlsq, Span1<float> smo, Span1<float> acvr) {
  if (n < 1) return;
  const int jper = std::abs(iper);
  // Example: span 0.05 and n = 100 give half = 3, ibw = 3 and windows of 7 points.
  const float half = 0.5f * span * static_cast<float>(n) + 0.5f;
  const int ibw = half < 2.0f ? 2 : half < static_cast<float>(n) ? static_cast<int>(half) : n;
  const int it = 2 * ibw + 1;
  // A series shorter than the window is one window: a single line through all of it.
  const bool whole = it > n;

  double xm = 0.0, ym = 0.0, var = 0.0, cvar = 0.0, fbw = 0.0;
  // add and remove update the weighted means xm and ym, the sum of squares var and the sum of
  // cross-products cvar as one point enters or leaves. remove updates the sums before the means,
  // because its formula needs means that still include the point.
  auto add = [&](double xt, double yt, double wt) {
    const double fbo = fbw;
    fbw += wt;
    xm = fbw > 0.0 ? (fbo * xm + wt * xt) / fbw : 0.0;
    ym = fbw > 0.0 ? (fbo * ym + wt * yt) / fbw : 0.0;
    const double t = fbo > 0.0 ? fbw * wt * (xt - xm) / fbo : 0.0;
    var += t * (xt - xm);
    cvar += t * (yt - ym);
  };
  auto remove = [&](double xt, double yt, double wt) {
    const double fbo = fbw;
    fbw -= wt;
    const double t = fbw > 0.0 ? fbo * wt * (xt - xm) / fbw : 0.0;
    var -= t * (xt - xm);
    cvar -= t * (yt - ym);
    xm = fbw > 0.0 ? (fbo * xm - wt * xt) / fbw : 0.0;
    ym = fbw > 0.0 ? (fbo * ym - wt * yt) / fbw : 0.0;
  };
  // Point j of the periodic sequence: indices outside 1..n wrap with x shifted by one period.
  auto point = [&](int j, double& xt, double& yt, double& wt) {
    // j lies at most ibw outside 1..n, and ibw < n whenever windows are used, so a single wrap
    // reaches a valid index.
    float xv = 0.0f;
    int k = j;
    if (j < 1) {
      k = n + j;
      xv = x(k) - 1.0f;
    } else if (j > n) {
      k = j - n;
      xv = x(k) + 1.0f;
    } else {
      xv = x(k);
    }
    xt = xv;
    yt = y(k);
    wt = w(k);
  };

  double xt = 0.0, yt = 0.0, wt = 0.0;
  if (whole) {
    for (int j = 1; j <= n; ++j) add(x(j), y(j), w(j));
  } else {
    for (int i = 1; i <= it; ++i) {
      // A periodic window starts at -ibw..ibw, centred on 0, so the first slide centres it on 1.
      point(jper == 2 ? i - ibw - 1 : i, xt, yt, wt);
      add(xt, yt, wt);
    }
  }

  for (int j = 1; j <= n; ++j) {
    if (!whole) {
      const int out = j - ibw - 1, in = j + ibw;
      // A non-periodic window stays at 1..it until j passes ibw + 1, and stops moving at the right
      // end. Example with ibw = 3: j = 1..4 use points 1..7, and j = 5 drops point 1 and adds
      // point 8.
      if (jper == 2 || (out >= 1 && in <= n)) {
        point(out, xt, yt, wt);
        remove(xt, yt, wt);
        point(in, xt, yt, wt);
        add(xt, yt, wt);
      }
    }
    // A window whose variance is not above vsmlsq gets slope 0, which gives the weighted mean of
    // y.
    const double a = var > vsmlsq ? cvar / var : 0.0;
    smo(j) = static_cast<float>(a * (static_cast<double>(x(j)) - xm) + ym);
    if (iper > 0) {
      // h is the leverage of point j, 1/fbw + (x_j - xm)^2/var. Dividing the residual by 1 - w_j h
      // gives its leave-one-out value.
      double h = fbw > 0.0 ? 1.0 / fbw : 0.0;
      if (var > vsmlsq) {
        const double dx = static_cast<double>(x(j)) - xm;
        h += dx * dx / var;
      }
      const double d = 1.0 - static_cast<double>(w(j)) * h;
      if (d > 0.0) {
        acvr(j) = static_cast<float>(std::fabs(static_cast<double>(y(j)) - smo(j)) / d);
      } else {
        // Where that divisor is not positive, the previous residual is repeated, or 0 at j = 1.
        acvr(j) = j > 1 ? acvr(j - 1) : 0.0f;
      }
    }
  }

  // Runs of equal abscissae share the weighted mean of their smoothed values.
  int j = 1;
  while (j <= n) {
    const int j0 = j;
    double sy = static_cast<double>(w(j)) * smo(j), sw = w(j);
    // Because x is ascending, x(j+1) <= x(j) means the two abscissae are equal.
    while (j < n && x(j + 1) <= x(j)) {
      ++j;
      sy += static_cast<double>(w(j)) * smo(j);
      sw += w(j);
    }
    if (j > j0) {
      const float a = sw > 0.0 ? static_cast<float>(sy / sw) : 0.0f;
      for (int k = j0; k <= j; ++k) smo(k) = a;
    }
    ++j;
  }
}

}  // namespace toolkit
