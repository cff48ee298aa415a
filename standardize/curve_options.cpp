#include "standardize/curve_options.hpp"

#include <algorithm>
#include <cmath>

#include "toolkit/blocks.hpp"
#include "toolkit/curve_fits.hpp"
#include "toolkit/simplex.hpp"
#include "toolkit/smoothers.hpp"
#include "toolkit/spline.hpp"
#include "toolkit/statistics.hpp"

namespace standardize {

namespace {

using runtime::Mat;
using runtime::Span1;
using runtime::Vec1;

// The shape of the simplex of the Hugershoff, general exponential and general negative
// exponential fits, and the largest series their objective takes.
constexpr int kSimplexRows = 6;
constexpr int kSimplexCols = 5;
constexpr int kSimplexMaxValues = 2500;

// No curve: every point marked, so that no caller takes it for a curve above zero.
void no_curve(Span1<float> fit, int points) {
  for (int i = 1; i <= std::min(points, fit.size()); ++i) fit(i) = toolkit::kNoCurve;
}

// The horizontal line through the mean of x(1..n) over nc points; the mean goes to params(5).
void mean_line(Span1<const float> x, int n, int nc, Span1<float> fit, Span1<float> params) {
  toolkit::xmean(x, n, params(5));
  for (int i = 1; i <= nc; ++i) fit(i) = params(5);
}

// The straight line of x(1..n) over nc points: slope in params(3), intercept in params(5).
void line(Span1<const float> x, int n, int nc, Span1<float> fit, Span1<float> params) {
  toolkit::trend(nc, n, x, fit, params(3), params(5));
}

// The mean and standard deviation of v(1..n) by moment (sd is its no-value result when the
// values have no spread).
struct Spread {
  float mean = 0.0f;
  float sd = 0.0f;
};

Spread spread_of(Span1<const float> v, int n) {
  Spread s;
  float adev, var, skew, kurt, msens, ac1;
  toolkit::moment(v, n, s.mean, adev, s.sd, var, skew, kurt, msens, ac1);
  return s;
}

// Rescales y(1..n) from the mean and standard deviation `from` to those of `to`. Values without
// spread, or a target without spread, cannot be rescaled to a spread: they all take the target
// mean.
void rescale(Span1<float> y, int n, Spread from, Spread to) {
  const bool no_spread = from.sd == toolkit::kNoStatistic || to.sd == toolkit::kNoStatistic;
  for (int j = 1; j <= n; ++j)
    y(j) = no_spread ? to.mean : (y(j) - from.mean) / from.sd * to.sd + to.mean;
}

// Option -1: first differences of x(1..n), rescaled to the ratio indices of the values 2..n
// about their smoothing spline.
void first_differences(Span1<float> x, Span1<float> fit, Span1<float> t, Span1<float> w, int& n) {
  const int count = n - 1;
  for (int j = 1; j <= count; ++j) t(j) = x(j + 1);
  float unused_mean;
  toolkit::xmean(t, count, unused_mean);  // ends the program on a series of one value
  for (int j = 1; j <= count; ++j) w(j) = x(j + 1) - x(j);
  n = count;
  x(1) = toolkit::kMissing;
  for (int j = 1; j <= n; ++j) x(j + 1) = w(j);

  float spline_p;
  toolkit::spline(n, t, fit, spline_p, n / 3);
  if (fit(1) == toolkit::kSplineTooFew || fit(1) == toolkit::kSplineFailed) return;
  for (int j = 1; j <= n; ++j) t(j) = t(j) / fit(j);
  const Spread ratios = spread_of(t, n);
  rescale(x.from(2), n, spread_of(x.from(2), n), ratios);
}

// Options 3, 7 and 8: the simplex fit of `kind` with ndim free parameters from `start`.
// Returns the best vertex in row 1 of the simplex.
Mat<float> simplex_fit(int kind, int ndim, const float* start, int nc, int n, Span1<const float> t,
                       Span1<const float> x, Span1<float> fit) {
  Mat<float> simplex(kSimplexRows, kSimplexCols, 0.0f);
  for (int j = 1; j <= ndim; ++j) simplex(1, j) = start[j - 1];
  Vec1<float> fvals(kSimplexRows, 0.0f), vertex(kSimplexCols, 0.0f);
  int iters = 0;
  float fmin = 0.0f;
  toolkit::gamoeba(simplex, fvals, vertex, kSimplexRows, kSimplexCols, ndim, iters, kind,
                   kSimplexMaxValues, nc, n, t, x, fit, fmin);
  return simplex;
}

void ring_numbers(Span1<float> t, int count) {
  for (int i = 1; i <= count; ++i) t(i) = static_cast<float>(i);
}

}  // namespace

void detrend1(Span1<float> x, Span1<float> fit, Span1<float> t, Span1<float> w, int nc, int& n,
              Span1<float> params, int& option, int nmax, [[maybe_unused]] int series_dimension,
              int& curve_param, [[maybe_unused]] int unused) {
  for (int k = 1; k <= 7; ++k) params(k) = 0.0f;
  float spline_p = 0.0f;

  switch (option) {
    case -6:
      toolkit::agedep(nmax, nc, n, x, fit, curve_param, 1);
      return;
    case -5: {
      Vec1<float> weights(std::max(n, 1), 1.0f);
      Mat<float> work(std::max(n, 1), 7, 0.0f);
      ring_numbers(t, n);
      for (int i = 1; i <= n; ++i) w(i) = x(i);
      const float span = n < 40 ? 0.3f : 0.0f;
      toolkit::supsmu(n, t, w, weights, 1, span, static_cast<float>(curve_param), fit, work);
      return;
    }
    case -4:
      for (int i = 1; i <= n; ++i) t(i) = x(i);
      // Half a value over the window keeps truncate(f n) in lowess at exactly the window.
      toolkit::lowess(t, fit, n, (static_cast<float>(curve_param) + 0.5f) / static_cast<float>(n));
      return;
    case -3: {
      for (int i = 1; i <= n; ++i) t(i) = x(i);
      int iters = 0, ier = 0;
      toolkit::msmoor(t, fit, w, n, curve_param, iters, ier, nmax);
      // An input the smoother refused leaves no curve; ten passes without convergence leave the
      // tenth pass, which is a curve.
      if (ier != 0 && ier != 20) no_curve(fit, n);
      return;
    }
    case -1:
      first_differences(x, fit, t, w, n);
      return;
    case 1:
    case 2: {
      toolkit::curve(nc, n, x, fit, params);
      if (params(2) > 0.0f && params(5) >= 0.0f) return;
      for (int k = 1; k <= 7; ++k) params(k) = 0.0f;
      line(x, n, nc, fit, params);
      if (option == 1) {
        option = 4;
        return;
      }
      option = 5;
      if (params(3) > 0.0f) {
        for (int k = 1; k <= 7; ++k) params(k) = 0.0f;
        mean_line(x, n, nc, fit, params);
      }
      return;
    }
    case 3: {
      ring_numbers(t, n);
      const float start[3] = {0.0f, 0.0f, 0.0f};
      Mat<float> best = simplex_fit(1, 3, start, nc, n, t, x, fit);
      const float c = best(1, 2);
      params(1) = best(1, 1);
      params(2) = std::fabs(c);
      params(3) = 0.0f;
      params(5) = best(1, 3);
      params(6) = 0.0f;
      if (c < 0.0f) return;
      option = 4;
      for (int k = 1; k <= 7; ++k) params(k) = 0.0f;
      line(x, n, nc, fit, params);
      return;
    }
    case 4:
    case 5:
      line(x, n, nc, fit, params);
      if (option == 5 && params(3) > 0.0f) {
        params(3) = 0.0f;
        params(5) = 0.0f;
        option = 6;
        mean_line(x, n, nc, fit, params);
      }
      return;
    case 6:
      mean_line(x, n, nc, fit, params);
      return;
    case 7: {
      // hughdi reads nc ring numbers.
      ring_numbers(t, std::max(n, nc));
      toolkit::hughdi(t, x, nc, n, fit, params, 0.0f);
      for (int i = 1; i <= n; ++i) w(i) = fit(i);
      const float start[5] = {params(1), params(2), params(3), 0.0f, 0.0f};
      Mat<float> best = simplex_fit(3, 5, start, nc, n, t, x, fit);
      params(1) = best(1, 1);
      params(2) = best(1, 2);
      params(3) = std::fabs(best(1, 3));
      params(5) = best(1, 5);
      params(6) = best(1, 4);
      params(7) = 7.0f;
      return;
    }
    case 8: {
      toolkit::gexp(x, nc, n, fit, t, w, params, 0.0f);
      ring_numbers(t, n);
      for (int i = 1; i <= n; ++i) w(i) = fit(i);
      const float start[4] = {params(1), params(2), 0.0f, 0.0f};
      Mat<float> best = simplex_fit(2, 4, start, nc, n, t, x, fit);
      params(1) = best(1, 1);
      params(2) = 1.0f;
      params(3) = std::fabs(best(1, 2));
      params(5) = best(1, 4);
      params(6) = best(1, 3);
      params(7) = 8.0f;
      return;
    }
    default:
      break;
  }

  int period = 0;
  if (option >= 10) {
    period = option;
  } else if (option <= -10) {
    period = static_cast<int>(-static_cast<long long>(option) * n / 100);
  }
  if (period < 1) {
    no_curve(fit, std::max(n, nc));
    return;
  }
  toolkit::spline(n, x, fit, spline_p, period);
}

void calind(Span1<float> x, Span1<const float> fit, int n, int index_option) {
  if (index_option != 2) {
    for (int i = 1; i <= n; ++i) x(i) = x(i) / fit(i);
    return;
  }
  // The differences are taken from the values themselves: formed back from the ratios they would
  // carry rounding noise, which the rescaling blows up when they have (next to) no spread.
  Vec1<float> ratios(std::max(n, 1), 0.0f);
  for (int i = 1; i <= n; ++i) ratios(i) = x(i) / fit(i);
  for (int i = 1; i <= n; ++i) x(i) = x(i) - fit(i);
  rescale(x, n, spread_of(x, n), spread_of(ratios, n));
}

}  // namespace standardize
