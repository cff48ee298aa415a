#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "runtime/array.hpp"
#include "tests/support/curves.hpp"
#include "toolkit/smoothers.hpp"

namespace {

using curves_test::ConsoleCapture;
using runtime::Mat;
using runtime::Vec1;

// ---- lowess ----

// Lowess written directly from its rules, in double precision: for point i the window of ns
// consecutive points whose left end is the first with i - left <= right + 1 - i, tricube weights
// cut at 0.001 h and 0.999 h, a weighted least-squares line (its mean when the weighted spread
// of the abscissae is below 0.001 of the range), and exactly three passes, the later two with
// bisquare weights of the residuals on six times their median absolute value.
std::vector<double> direct_lowess(const std::vector<double>& y, float f) {
  const int n = static_cast<int>(y.size());
  const float fn = f * static_cast<float>(n);
  const int ns = fn < 2.0f ? 2 : fn < static_cast<float>(n) ? static_cast<int>(fn) : n;
  std::vector<double> ys(n), rw(n, 1.0), w(n + 1, 0.0);
  for (int pass = 1; pass <= 3; ++pass) {
    for (int i = 1; i <= n; ++i) {
      int left = 1;
      while (left < n - ns + 1 && i - left > left + ns - i) ++left;
      const int right = left + ns - 1;
      const double h = std::max(i - left, right - i);
      double sw = 0.0, swx = 0.0, swy = 0.0;
      for (int j = left; j <= right; ++j) {
        const double r = std::abs(j - i);
        double wj = r <= 0.001 * h   ? 1.0
                    : r <= 0.999 * h ? std::pow(1.0 - std::pow(r / h, 3), 3)
                                     : 0.0;
        if (pass > 1) wj *= rw[j - 1];
        w[j] = wj;
        sw += wj, swx += wj * j, swy += wj * y[j - 1];
      }
      if (sw <= 0.0) {
        ys[i - 1] = y[i - 1];
        continue;
      }
      const double m = swx / sw, ybar = swy / sw;
      double sxx = 0.0, sxy = 0.0;
      for (int j = left; j <= right; ++j) {
        sxx += w[j] * (j - m) * (j - m);
        sxy += w[j] * (j - m) * (y[j - 1] - ybar);
      }
      const bool line = h > 0.0 && std::sqrt(sxx / sw) > 0.001 * (n - 1);
      ys[i - 1] = line ? ybar + sxy / sxx * (i - m) : ybar;
    }
    if (pass == 3) break;
    std::vector<double> a(n);
    for (int i = 0; i < n; ++i) a[i] = std::fabs(y[i] - ys[i]);
    std::vector<double> s = a;
    std::sort(s.begin(), s.end());
    const double cmad = 3.0 * (s[n / 2] + s[n - n / 2 - 1]);
    for (int i = 0; i < n; ++i) {
      const double u = cmad > 0.0 ? a[i] / cmad : 0.0;
      rw[i] = a[i] <= 0.001 * cmad ? 1.0 : a[i] <= 0.999 * cmad ? (1 - u * u) * (1 - u * u) : 0.0;
    }
  }
  return ys;
}

std::vector<double> wavy_series_with_outliers(int n) {
  std::vector<double> y(n);
  for (int i = 1; i <= n; ++i)
    y[i - 1] = 10.0 + 0.05 * i + std::sin(i / 5.0) + 0.2 * std::cos(2.9 * i);
  y[16] += 8.0;
  y[39] -= 6.0;
  y[n - 1] += 5.0;
  return y;
}

TEST(Lowess, AgreesWithADirectImplementationOfItsRules) {
  // Windows of two points (f n below 2), of 12 and 30 points, and of the whole series (f >= 1).
  const int n = 60;
  const std::vector<double> y = wavy_series_with_outliers(n);
  Vec1<float> yf(n), ys(n);
  for (int i = 1; i <= n; ++i) yf(i) = static_cast<float>(y[i - 1]);
  for (float f : {0.01f, 0.2f, 0.5f, 1.0f, 3.0f}) {
    std::vector<double> expected = direct_lowess(std::vector<double>(yf.begin(), yf.end()), f);
    toolkit::lowess(yf, ys, n, f);
    for (int i = 1; i <= n; ++i)
      EXPECT_NEAR(ys(i), expected[i - 1], 2e-4) << "f " << f << " i " << i;
  }
}

TEST(Lowess, OutliersLoseTheirWeight) {
  const int n = 60;
  const std::vector<double> y = wavy_series_with_outliers(n);
  Vec1<float> yf(n), ys(n);
  for (int i = 1; i <= n; ++i) yf(i) = static_cast<float>(y[i - 1]);
  toolkit::lowess(yf, ys, n, 0.3f);
  // The outlier of +8 at ring 17 hardly moves the curve there.
  const double clean = 10.0 + 0.05 * 17 + std::sin(17 / 5.0);
  EXPECT_NEAR(ys(17), clean, 0.3);
}

TEST(Lowess, ShortAndLongSeries) {
  Vec1<float> one(1, 4.0f), out(1, 0.0f);
  toolkit::lowess(one, out, 1, 0.5f);
  EXPECT_EQ(out(1), 4.0f);

  // Beyond kalder's year limit, with storage of the series' own size.
  const int n = 6000;
  Vec1<float> y(n), smooth(n);
  for (int i = 1; i <= n; ++i) y(i) = static_cast<float>(1.0 + 0.001 * i + 0.1 * std::sin(1.3 * i));
  toolkit::lowess(y, smooth, n, 0.01f);
  std::vector<double> expected = direct_lowess(std::vector<double>(y.begin(), y.end()), 0.01f);
  for (int i = 1; i <= n; i += 97) EXPECT_NEAR(smooth(i), expected[i - 1], 1e-3) << i;
}

// ---- running medians ----

TEST(Msmoor, RepeatsRunningMediansUntilNothingChanges) {
  // By hand, width 3: [1 5 2 8 3 9 4] -> [2 2 5 3 8 4 4] -> [2 2 3 5 4 4 4] -> [2 2 3 4 4 4 4],
  // which the fourth pass leaves unchanged. The ends copy the nearest full-window median.
  for (int asked : {3, 4}) {
    Vec1<float> x(7), smooth(7), work(4);
    const float data[] = {1, 5, 2, 8, 3, 9, 4};
    for (int i = 1; i <= 7; ++i) x(i) = data[i - 1];
    int width = asked, iters = 0, ier = -1;
    toolkit::msmoor(x, smooth, work, 7, width, iters, ier, 5001);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(iters, 4);
    EXPECT_EQ((std::vector<float>(smooth.begin(), smooth.end())),
              (std::vector<float>{2, 2, 3, 4, 4, 4, 4}));
    EXPECT_EQ((std::vector<float>(x.begin(), x.end())), (std::vector<float>{2, 2, 3, 4, 4, 4, 4}));
  }
}

TEST(Msmoo, OnePassOfWidthFiveCopiesTheEndMedians) {
  // Medians of five for i = 3..5 by hand: (3 1 4 1 5) 3, (1 4 1 5 9) 4, (4 1 5 9 2) 4.
  Vec1<float> x(7), smooth(7), work(5);
  const float data[] = {3, 1, 4, 1, 5, 9, 2};
  for (int i = 1; i <= 7; ++i) x(i) = data[i - 1];
  int ier = -1;
  toolkit::msmoo(x, smooth, work, 7, 5, 0, ier, 5001);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ((std::vector<float>(smooth.begin(), smooth.end())),
            (std::vector<float>{3, 3, 3, 4, 4, 4, 4}));
}

TEST(Msmoor, WidthOneReturnsTheSeriesAfterOnePass) {
  Vec1<float> x(5), smooth(5), work(1);
  for (int i = 1; i <= 5; ++i) x(i) = static_cast<float>(i * i % 7);
  int width = 1, iters = 0, ier = -1;
  toolkit::msmoor(x, smooth, work, 5, width, iters, ier, 5001);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(iters, 1);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(smooth(i), x(i));
}

TEST(Msmoor, InputErrorsAreReportedAndLeaveTheSmoothAlone) {
  const struct {
    int n, width, nmax, ier, width_after;
  } cases[] = {
      {5, 7, 5001, 1, 7},   // series shorter than the window
      {9, 3, 8, 1, 3},      // series longer than nmax
      {9, 11, 10, 2, 11},   // window beyond nmax (and the series)
      {9, 0, 5001, 3, -1},  // a window of 0 becomes -1: outside 1..nmax and not odd
  };
  for (const auto& c : cases) {
    Vec1<float> x(9, 1.0f), smooth(9, 7.0f), work(11);
    int width = c.width, iters = -5, ier = -1;
    ConsoleCapture console("\n");
    toolkit::msmoor(x, smooth, work, c.n, width, iters, ier, c.nmax);
    EXPECT_EQ(ier, c.ier) << c.n << " " << c.width;
    EXPECT_EQ(width, c.width_after);
    EXPECT_EQ(console.output(), "\n input error " + std::to_string(c.ier) + " in msmoor.\n");
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(smooth(i), 7.0f);
  }
  Vec1<float> x(9, 1.0f), smooth(9, 7.0f), work(4);
  int ier = -1;
  ConsoleCapture console("\n");
  toolkit::msmoo(x, smooth, work, 9, 4, 0, ier, 5001);
  EXPECT_EQ(ier, 3);
  EXPECT_EQ(console.output(), "\n input error 3 in msmoo.\n");
}

TEST(Msmoor, StopsAfterTenPassesWithTheTenthInTheSmooth) {
  // A series found by search that width-3 medians do not settle in ten passes.
  const float data[] = {3, 3, 1, 1, 3, 2, 2, 0, 1, 0, 1, 2, 0, 1, 3, 0, 1, 1, 2, 0,
                        2, 1, 2, 1, 3, 1, 3, 0, 3, 1, 2, 1, 3, 0, 3, 0, 2, 1, 3};
  const int n = 39;
  Vec1<float> x(n), smooth(n), work(3), expected(n), next(n);
  for (int i = 1; i <= n; ++i) x(i) = expected(i) = data[i - 1];
  int ier = 0;
  for (int pass = 1; pass <= 10; ++pass) {
    toolkit::msmoo(expected, next, work, n, 3, 0, ier, 5001);
    expected = next;
  }
  int width = 3, iters = 0;
  ConsoleCapture console;
  toolkit::msmoor(x, smooth, work, n, width, iters, ier, 5001);
  EXPECT_EQ(ier, 20);
  EXPECT_EQ(iters, 11);
  EXPECT_EQ(console.output(), "\n *** maximum iterations reached in msmoor ***\n");
  for (int i = 1; i <= n; ++i) EXPECT_EQ(smooth(i), expected(i)) << i;
}

// ---- running lines and the super smoother ----

struct Lines {
  std::vector<double> smo, acvr;
};

// Running lines written directly: for point j the weighted least-squares line over its window
// (ordinary: 2 ibw + 1 points clipped to the series' ends; periodic: j - ibw .. j + ibw wrapped
// with x shifted by one period; a series shorter than the window: all of it), the absolute
// cross-validated residual |y - smo| / (1 - w h) with h the point's leverage, and runs of equal
// x averaged.
Lines direct_lines(const Vec1<float>& x, const Vec1<float>& y, const Vec1<float>& w, float span,
                   int iper, float vsmlsq) {
  const int n = x.size();
  const float half = 0.5f * span * static_cast<float>(n) + 0.5f;
  const int ibw = std::max(2, static_cast<int>(half));
  Lines out{std::vector<double>(n), std::vector<double>(n)};
  for (int j = 1; j <= n; ++j) {
    std::vector<int> idx;
    std::vector<double> xs;
    auto take = [&](int k) {
      double shift = 0.0;
      if (k < 1) k += n, shift = -1.0;
      if (k > n) k -= n, shift = 1.0;
      idx.push_back(k);
      xs.push_back(x(k) + shift);
    };
    if (2 * ibw + 1 > n) {
      for (int k = 1; k <= n; ++k) take(k);
    } else if (iper == 2) {
      for (int k = j - ibw; k <= j + ibw; ++k) take(k);
    } else {
      const int lo = std::min(std::max(j - ibw, 1), n - 2 * ibw);
      for (int k = lo; k <= lo + 2 * ibw; ++k) take(k);
    }
    double sw = 0.0, swx = 0.0, swy = 0.0;
    for (size_t q = 0; q < idx.size(); ++q) {
      sw += w(idx[q]), swx += w(idx[q]) * xs[q], swy += w(idx[q]) * y(idx[q]);
    }
    const double xm = swx / sw, ym = swy / sw;
    double var = 0.0, cvar = 0.0;
    for (size_t q = 0; q < idx.size(); ++q) {
      var += w(idx[q]) * (xs[q] - xm) * (xs[q] - xm);
      cvar += w(idx[q]) * (xs[q] - xm) * (y(idx[q]) - ym);
    }
    const double a = var > vsmlsq ? cvar / var : 0.0;
    out.smo[j - 1] = a * (x(j) - xm) + ym;
    double h = 1.0 / sw;
    if (var > vsmlsq) h += (x(j) - xm) * (x(j) - xm) / var;
    const double d = 1.0 - w(j) * h;
    out.acvr[j - 1] = d > 0.0 ? std::fabs(y(j) - out.smo[j - 1]) / d
                      : j > 1 ? out.acvr[j - 2]
                              : 0.0;
  }
  for (int j = 1; j <= n;) {
    int e = j;
    while (e < n && x(e + 1) <= x(e)) ++e;
    double sy = 0.0, sw = 0.0;
    for (int k = j; k <= e; ++k) sy += w(k) * out.smo[k - 1], sw += w(k);
    if (e > j) {
      for (int k = j; k <= e; ++k) out.smo[k - 1] = sy / sw;
    }
    j = e + 1;
  }
  return out;
}

TEST(Smooth, AgreesWithDirectRunningLines) {
  const struct {
    int n;
    float span;
    int iper;
    bool ties;
  } cases[] = {
      {40, 0.2f, 1, false}, {40, 0.3f, 2, false}, {40, 0.05f, 1, false},
      {40, 0.2f, 1, true},  {4, 0.5f, 1, false},  {4, 0.5f, 2, false},
  };
  for (const auto& c : cases) {
    Vec1<float> x(c.n), y(c.n), w(c.n), smo(c.n), acvr(c.n);
    for (int i = 1; i <= c.n; ++i) {
      x(i) = (static_cast<float>(i) - 0.5f) / static_cast<float>(c.n);
      if (c.ties) x(i) = std::floor(x(i) * 10.0f) / 10.0f;
      y(i) = static_cast<float>(std::sin(2.0 * std::numbers::pi * x(i)) + 0.3 * std::cos(7.0 * i));
      w(i) = 0.5f + static_cast<float>(i % 3) * 0.5f;
    }
    const float vsmlsq = 1e-8f;
    toolkit::smooth(c.n, x, y, w, c.span, c.iper, vsmlsq, smo, acvr);
    Lines expected = direct_lines(x, y, w, c.span, c.iper, vsmlsq);
    for (int i = 1; i <= c.n; ++i) {
      EXPECT_NEAR(smo(i), expected.smo[i - 1], 2e-5)
          << "case n " << c.n << " span " << c.span << " i " << i;
      if (!c.ties) {
        EXPECT_NEAR(acvr(i), expected.acvr[i - 1], 2e-4) << "case n " << c.n << " i " << i;
      }
    }
  }
}

TEST(Supsmu, AFixedSpanOfThreeTenthsOnThirtyValuesUsesElevenPoints) {
  // ibw = truncate(0.5 * 0.3 * 30 + 0.5) = 5: the spike at 15 is seen from 10 to 20 only.
  const int n = 30;
  Vec1<float> x(n), y(n, 0.0f), w(n, 1.0f), smo(n);
  Mat<float> sc(n, 7);
  for (int i = 1; i <= n; ++i) x(i) = static_cast<float>(i);
  y(15) = 1.0f;
  toolkit::supsmu(n, x, y, w, 1, 0.3f, 0.0f, smo, sc);
  for (int j : {6, 9, 21, 25}) EXPECT_NEAR(smo(j), 0.0f, 1e-6f) << j;
  for (int j : {10, 15, 20}) EXPECT_GT(std::fabs(smo(j)), 0.01f) << j;
}

TEST(Supsmu, ReturnsALineUnchanged) {
  for (int n : {3, 5, 39, 40, 200}) {
    for (float span : {0.0f, 0.3f}) {
      for (float alpha : {0.0f, 5.0f}) {
        Vec1<float> x(n), y(n), w(n, 1.0f), smo(n);
        Mat<float> sc(n, 7);
        for (int i = 1; i <= n; ++i) {
          x(i) = static_cast<float>(i);
          y(i) = 2.0f + 0.3f * x(i);
        }
        toolkit::supsmu(n, x, y, w, 1, span, alpha, smo, sc);
        for (int i = 1; i <= n; ++i) {
          EXPECT_NEAR(smo(i), y(i), 1e-4f * y(i)) << "n " << n << " span " << span << " i " << i;
        }
      }
    }
  }
}

TEST(Supsmu, EqualAbscissaeGiveTheWeightedMean) {
  Vec1<float> x(4, 3.0f), y(4), w(4), smo(4);
  Mat<float> sc(4, 7);
  const float yv[] = {1, 2, 3, 10}, wv[] = {1, 1, 2, 0};
  for (int i = 1; i <= 4; ++i) y(i) = yv[i - 1], w(i) = wv[i - 1];
  toolkit::supsmu(4, x, y, w, 1, 0.0f, 0.0f, smo, sc);
  for (int i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(smo(i), 9.0f / 4.0f);
  w.fill(0.0f);
  toolkit::supsmu(4, x, y, w, 1, 0.0f, 0.0f, smo, sc);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(smo(i), 0.0f);
}

TEST(Supsmu, CrossValidatedSpansFollowTheSignalAndTheBassControlStiffens) {
  const int n = 200;
  Vec1<float> x(n), y(n), w(n, 1.0f), smo(n), bass(n), off(n);
  Mat<float> sc(n, 7);
  std::vector<double> truth(n);
  double noise_ss = 0.0;
  for (int i = 1; i <= n; ++i) {
    x(i) = static_cast<float>(i);
    truth[i - 1] = std::sin(2.0 * std::numbers::pi * i / 50.0);
    const double e = 0.3 * std::sin(12.9898 * i) * std::cos(78.233 * i);
    y(i) = static_cast<float>(truth[i - 1] + e);
    noise_ss += e * e;
  }
  toolkit::supsmu(n, x, y, w, 1, 0.0f, 0.0f, smo, sc);
  double fit_ss = 0.0;
  for (int i = 1; i <= n; ++i) fit_ss += (smo(i) - truth[i - 1]) * (smo(i) - truth[i - 1]);
  EXPECT_LT(fit_ss, 0.5 * noise_ss);

  // alpha outside (0, 10] leaves the choice alone; alpha 10 moves it to the woofer wherever the
  // woofer's residual is not the smallest, which gives a smoother curve.
  for (float alpha : {-1.0f, 11.0f}) {
    toolkit::supsmu(n, x, y, w, 1, 0.0f, alpha, off, sc);
    for (int i = 1; i <= n; ++i) EXPECT_EQ(off(i), smo(i)) << alpha;
  }
  toolkit::supsmu(n, x, y, w, 1, 0.0f, 10.0f, bass, sc);
  auto roughness = [&](const Vec1<float>& s) {
    double r = 0.0;
    for (int i = 2; i < n; ++i) r += std::pow(s(i - 1) - 2.0 * s(i) + s(i + 1), 2);
    return r;
  };
  EXPECT_LT(roughness(bass), roughness(smo));
}

// The cross-validated super smoother written directly from its steps, in double precision on
// top of the direct running lines: each span's smooth and its absolute cross-validated
// residuals, the residuals smoothed with the midrange span, the span of the smallest smoothed
// residual per point (ties keep the smaller span) moved towards the woofer by the bass control,
// the chosen spans smoothed and clamped, the interpolation between the three smooths, and a
// last smooth with the tweeter span.
std::vector<double> direct_supsmu(const Vec1<float>& x, const Vec1<float>& y, const Vec1<float>& w,
                                  int jper, float alpha) {
  const int n = x.size();
  const double tweeter = 0.05, midrange = 0.2, woofer = 0.5, sml = 1e-7;
  const float s[3] = {0.05f, 0.2f, 0.5f};
  const int i4 = n / 4;
  const double scale = x(3 * i4) - x(i4);
  const float vsmlsq = static_cast<float>((1e-3 * scale) * (1e-3 * scale));
  auto to_vec = [n](const std::vector<double>& v) {
    Vec1<float> out(n);
    for (int i = 1; i <= n; ++i) out(i) = static_cast<float>(v[i - 1]);
    return out;
  };
  std::vector<std::vector<double>> fits(3), resid(3);
  for (int k = 0; k < 3; ++k) {
    const Lines lines = direct_lines(x, y, w, s[k], jper, vsmlsq);
    fits[k] = lines.smo;
    resid[k] = direct_lines(x, to_vec(lines.acvr), w, s[1], jper, vsmlsq).smo;
  }
  std::vector<double> chosen(n);
  for (int j = 0; j < n; ++j) {
    double resmin = 1e20;
    for (int k = 0; k < 3; ++k) {
      if (resid[k][j] < resmin) resmin = resid[k][j], chosen[j] = s[k];
    }
    if (alpha > 0.0f && alpha <= 10.0f && resmin > 0.0 && resmin < resid[2][j]) {
      chosen[j] +=
          (woofer - chosen[j]) * std::pow(std::max(sml, resmin / resid[2][j]), 10.0 - alpha);
    }
  }
  std::vector<double> spans = direct_lines(x, to_vec(chosen), w, s[1], jper, vsmlsq).smo;
  std::vector<double> mixed(n);
  for (int j = 0; j < n; ++j) {
    spans[j] = std::clamp(spans[j], tweeter, woofer);
    double f = spans[j] - midrange;
    if (f < 0.0) {
      f = -f / (midrange - tweeter);
      mixed[j] = (1.0 - f) * fits[1][j] + f * fits[0][j];
    } else {
      f = f / (woofer - midrange);
      mixed[j] = (1.0 - f) * fits[1][j] + f * fits[2][j];
    }
  }
  return direct_lines(x, to_vec(mixed), w, s[0], jper, vsmlsq).smo;
}

TEST(Supsmu, CrossValidationAgreesWithADirectImplementationOfItsSteps) {
  // A signal whose curvature changes along the series, so the chosen span varies; alpha 0 and 11
  // leave the choice alone, 2 and 8 move it by different exponents (10 - alpha).
  const int n = 120;
  Vec1<float> x(n), y(n), w(n), smo(n);
  Mat<float> sc(n, 7);
  for (int i = 1; i <= n; ++i) {
    x(i) = static_cast<float>(i);
    const double e = 0.25 * std::sin(12.9898 * i) * std::cos(78.233 * i);
    y(i) = static_cast<float>(std::sin(i * i / 900.0) + e);
    w(i) = 1.0f;
  }
  // Tolerance: the running sums of the library and the direct sums here differ in rounding only;
  // the smooths are of order 1.
  const double tol = 2e-4;
  for (float alpha : {0.0f, 2.0f, 8.0f, 10.0f, 11.0f}) {
    toolkit::supsmu(n, x, y, w, 1, 0.0f, alpha, smo, sc);
    const std::vector<double> expected = direct_supsmu(x, y, w, 1, alpha);
    for (int i = 1; i <= n; ++i) EXPECT_NEAR(smo(i), expected[i - 1], tol) << alpha << " " << i;
  }
}

TEST(Supsmu, PeriodicOnlyForAbscissaeInTheUnitInterval) {
  const int n = 50;
  Vec1<float> x(n), y(n), w(n, 1.0f), ordinary(n), periodic(n);
  Mat<float> sc(n, 7);
  for (int i = 1; i <= n; ++i) {
    x(i) = static_cast<float>(i);
    y(i) = static_cast<float>(std::cos(0.3 * i));
  }
  toolkit::supsmu(n, x, y, w, 1, 0.0f, 0.0f, ordinary, sc);
  toolkit::supsmu(n, x, y, w, 2, 0.0f, 0.0f, periodic, sc);
  for (int i = 1; i <= n; ++i) EXPECT_EQ(periodic(i), ordinary(i));
}

}  // namespace
