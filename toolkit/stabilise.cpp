/*
 * Three variance stabilisations of a mean series. stabbm weights each year's departure from the
 * mean by the square root of its effective depth, then rescales to the moments of a reference
 * stretch. stabit1 and stabit overwrite x with absolute departures from the mean, smooth them with
 * `spline` into `spread`, divide each departure by it with its sign restored, and rescale the
 * ratios to the input's mean and deviation. They differ in which years enter and how the moments
 * are formed. The period must be turned into years before the spline runs, and x is changed in
 * place, so it no longer holds the input afterwards.
 */
#include "toolkit/stabilise.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/stop.hpp"
#include "toolkit/spline.hpp"
#include "toolkit/statistics.hpp"

namespace toolkit {

using runtime::Span1;

void stabbm(Span1<const float> x, Span1<const int> depth, int first_year, int last_year, int n,
            int& ref_first, int& ref_last, float rbar_stat, Span1<float> stabilised,
            Span1<float> neff) {
  // A reference period of 0 and 0 is written back through the references as the whole series.
  if (ref_first == 0 && ref_last == 0) {
    ref_first = first_year;
    ref_last = last_year;
  }
  // For example, 1901..1950 gives 50.
  const int ref_length = ref_last - ref_first + 1;
  if (n < 1) {
    runtime::console::line();
    runtime::console::line(" *** time series length .le. 0 in sbr stabbm ***");
    // end_data_set does not return here, so the loops below never see n < 1.
    runtime::end_data_set("", "variance cannot be stabilised");
  }
  if (ref_length < 1) {
    runtime::console::line();
    runtime::console::line(" *** reference period length .le. 0 in sbr stabbm ***");
    runtime::end_data_set("", "variance cannot be stabilised");
  }
  // Returns before neff or stabilised is written.
  if (rbar_stat < 0.0f) {
    runtime::console::line();
    runtime::console::line("*** rbar .le. 0 in sbr stabbm ***");
    return;
  }

  float sum = 0.0f;
  int count = 0;
  for (int i = 1; i <= n; ++i) {
    if (depth(i) > 0) {
      sum += x(i);
      ++count;
    }
  }
  // The mean covers only the years with series; with none it is 0.
  const float xbar = count > 0 ? sum / static_cast<float>(count) : 0.0f;

  for (int i = 1; i <= n; ++i) {
    if (depth(i) < 1) {
      neff(i) = 0.0f;
      continue;
    }
    const float d = static_cast<float>(depth(i));
    // For example, d = 10 and rbar 0.5 give 10 / 5.5 = 1.82; d = 1 gives 1 for any rbar.
    const float n_eff = d / ((d - 1.0f) * rbar_stat + 1.0f);
    neff(i) = n_eff;
    stabilised(i) = (x(i) - xbar) * std::sqrt(n_eff);
  }

  // Reference moments from the reference period's first year to the end of the series.
  float sx = 0.0f, sy = 0.0f;
  int m = 0;
  // Maps a calendar year to an index: first_year 1800 and ref_first 1850 give 51. A reference
  // start before the series is clamped to 1.
  const int start = std::max(1, ref_first - first_year + 1);
  for (int i = start; i <= n; ++i) {
    if (depth(i) > 0) {
      sx += x(i);
      sy += stabilised(i);
      ++m;
    }
  }
  float mx = 0.0f, my = 0.0f, dx = 0.0f, dy = 0.0f;
  // The m - 1 divisor needs at least two years.
  if (m >= 2) {
    mx = sx / static_cast<float>(m);
    my = sy / static_cast<float>(m);
    float ssx = 0.0f, ssy = 0.0f;
    for (int i = start; i <= n; ++i) {
      if (depth(i) > 0) {
        ssx += (x(i) - mx) * (x(i) - mx);
        ssy += (stabilised(i) - my) * (stabilised(i) - my);
      }
    }
    dx = std::sqrt(ssx / static_cast<float>(m - 1));
    dy = std::sqrt(ssy / static_cast<float>(m - 1));
  }
  for (int i = 1; i <= n; ++i) {
    if (depth(i) <= 0) continue;
    // With no spread, a year keeps its input value.
    stabilised(i) = dy > 0.0f ? ((stabilised(i) - my) / dy) * dx + mx : x(i);
  }
}

namespace {

// A period below -9 is |period| percent of the n years, truncated (single precision).
void period_in_years(int& period, int n) {
  // For example, period -67 with n = 300 gives 201 years.
  if (period < -9) {
    period =
        static_cast<int>(std::fabs((static_cast<float>(period) / 100.0f) * static_cast<float>(n)));
  }
}

bool spline_failed(Span1<const float> spread) {
  return spread(1) == kSplineTooFew || spread(1) == kSplineFailed;
}

// Mean and standard deviation (divisor count - 1) from the sum and the sum of squares, as
// the gap-filling stabilisation forms them; false when no deviation is defined (the mean is
// still set when count > 0).
bool sum_moments(float sum, float squares, int count, float& mean, float& sd) {
  const float c = static_cast<float>(count);
  mean = count > 0 ? sum / c : 0.0f;
  if (count < 2) return false;
  // For example, the values 1 and 3 give sum 4, squares 10, mean 2 and variance (10 - 8) / 1 = 2.
  const float var = (squares - mean * mean * c) / (c - 1.0f);
  // Also rejects a NaN variance.
  if (!(var > 0.0f)) return false;
  sd = std::sqrt(var);
  return true;
}

}  // namespace

void stabit1(Span1<float> x, Span1<float> spread, Span1<float> stabilised, Span1<const int> depth,
             int n, int& period, int /*ld*/) {
  float mu = 0, adev, sigma = 0, var, skew, kurt, msens, ac1;
  moment1(x, depth, n, mu, adev, sigma, var, skew, kurt, msens, ac1);

  std::vector<bool> negative(static_cast<size_t>(n) + 1, false);
  for (int i = 1; i <= n; ++i) {
    if (depth(i) <= 0) continue;
    stabilised(i) = x(i);  // the input, kept until a stabilised value replaces it
    const float d = x(i) - mu;
    // The sign is kept so that the ratio to the spread can take it back.
    negative[static_cast<size_t>(i)] = d < 0.0f;
    x(i) = std::fabs(d);
  }

  period_in_years(period, n);
  // Zeroing first means a failed spline leaves only its mark in spread(1) and 0 elsewhere.
  for (int i = 1; i <= n; ++i) spread(i) = 0.0f;
  float spline_p = 0.0f;
  spline(n, x, spread, spline_p, period);
  // moment1 gives -99 for the deviation of fewer than two years or of values without spread.
  if (!(sigma > 0.0f) || spline_failed(spread)) return;

  runtime::Vec1<float> r(n, 0.0f);
  for (int i = 1; i <= n; ++i) {
    if (depth(i) <= 0) continue;
    r(i) = x(i) / spread(i);
    if (negative[static_cast<size_t>(i)]) r(i) = -r(i);
  }
  float mu_r = 0, sigma_r = 0;
  moment1(r, depth, n, mu_r, adev, sigma_r, var, skew, kurt, msens, ac1);
  if (!(sigma_r > 0.0f)) return;

  for (int i = 1; i <= n; ++i) {
    if (depth(i) <= 0) continue;
    // Each standardised ratio is mapped back onto the input's mean and deviation.
    const float value = ((r(i) - mu_r) / sigma_r) * sigma + mu;
    stabilised(i) = value < 0.0f ? 0.0f : value;
  }
}

void stabit(Span1<float> x, Span1<float> spread, Span1<float> stabilised, Span1<const int> depth,
            int n, int& period) {
  float sum = 0.0f, squares = 0.0f, sum4 = 0.0f, squares4 = 0.0f;
  int m = 0;
  for (int i = 1; i <= n; ++i) {
    sum += x(i);
    squares += x(i) * x(i);
    if (depth(i) >= 4) {
      sum4 += x(i);
      squares4 += x(i) * x(i);
      ++m;
    }
  }
  float mu = 0.0f, sigma = 0.0f;
  // Integer division: with n = 100, 34 deep years are enough to use only the years with depth of
  // at least 4.
  const bool defined = m > n / 3 ? sum_moments(sum4, squares4, m, mu, sigma)
                                 : sum_moments(sum, squares, n, mu, sigma);

  std::vector<bool> negative(static_cast<size_t>(n) + 1, false);
  for (int i = 1; i <= n; ++i) {
    // Every year is written here, whatever its depth, unlike stabit1.
    stabilised(i) = x(i);
    const float d = x(i) - mu;
    negative[static_cast<size_t>(i)] = d < 0.0f;
    x(i) = std::fabs(d);
  }

  period_in_years(period, n);
  for (int i = 1; i <= n; ++i) spread(i) = 0.0f;
  float spline_p = 0.0f;
  spline(n, x, spread, spline_p, period);
  if (!defined || spline_failed(spread)) return;

  runtime::Vec1<float> r(n, 0.0f);
  float sum_r = 0.0f, squares_r = 0.0f;
  for (int i = 1; i <= n; ++i) {
    r(i) = x(i) / spread(i);
    if (negative[static_cast<size_t>(i)]) r(i) = -r(i);
    sum_r += r(i);
    squares_r += r(i) * r(i);
  }
  float mu_r = 0.0f, sigma_r = 0.0f;
  // Ratios without spread leave every year at its input value.
  if (!sum_moments(sum_r, squares_r, n, mu_r, sigma_r)) return;

  for (int i = 1; i <= n; ++i) {
    const float value = ((r(i) - mu_r) / sigma_r) * sigma + mu;
    stabilised(i) = value < 0.0f ? 0.0f : value;
  }
}

}  // namespace toolkit
