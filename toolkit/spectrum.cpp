/*
 * Estimates moments, autocorrelations and the Blackman-Tukey spectrum. ftfreq checks its options
 * and calls ftauto first for the mean and variance. It then removes the mean from x and calls
 * ftauto again for the autocovariances about zero. It rescales those, forms their raw cosine
 * transform and smooths it with Hamming weights.
 */
#include "toolkit/spectrum.hpp"

#include <cmath>
#include <vector>

namespace toolkit {

using runtime::Span1;

void ftauto(Span1<const float> x, int n, int maxlag, int npacf, int acf_opt, float& avg, float& var,
            Span1<float> acov, Span1<float> acorr, Span1<float> pacorr, Span1<float> work) {
  if (acf_opt < 1 || acf_opt > 7) return;
  // Odd codes compute the mean and variance. Even codes rely on the avg and var passed in.
  if (acf_opt % 2 == 1) {
    double sum = 0.0;
    for (int t = 1; t <= n; ++t) sum += x(t);
    double mean = sum / n;
    double ss = 0.0;
    for (int t = 1; t <= n; ++t) ss += (x(t) - mean) * (x(t) - mean);
    avg = static_cast<float>(mean);
    var = static_cast<float>(ss / n);
    if (acf_opt == 1) return;
  }

  const double mean = avg;
  for (int k = 1; k <= maxlag; ++k) {
    double sum = 0.0;
    for (int t = 1; t <= n - k; ++t) sum += (x(t) - mean) * (x(t + k) - mean);
    acov(k) = static_cast<float>(sum / n);
  }
  if (acf_opt < 4) return;
  // For codes 4 and 6, var is the caller's value.
  for (int k = 1; k <= maxlag; ++k) acorr(k) = acov(k) / var;
  if (acf_opt < 6 || npacf < 1) return;

  // Durbin-Levinson: work(1..k) holds the coefficients of the order-k autoregression.
  pacorr(1) = acorr(1);
  work(1) = acorr(1);
  for (int k = 2; k <= npacf; ++k) {
    double num = acorr(k);
    double den = 1.0;
    for (int j = 1; j <= k - 1; ++j) {
      num -= static_cast<double>(work(j)) * acorr(k - j);
      den -= static_cast<double>(work(j)) * acorr(j);
    }
    // pkk is the lag-k partial autocorrelation: (r_k - sum phi_j r_{k-j}) / (1 - sum phi_j r_j),
    // using the order k-1 coefficients.
    double pkk = num / den;
    // Pairs j and k-j are updated together from their old values, so no copy is needed; the middle
    // element of an even k is updated once. Example k = 2: work(1) becomes phi1 (1 - p22).
    for (int j = 1; j <= k / 2; ++j) {
      double a = work(j);
      double b = work(k - j);
      work(j) = static_cast<float>(a - pkk * b);
      if (k - j != j) work(k - j) = static_cast<float>(b - pkk * a);
    }
    work(k) = static_cast<float>(pkk);
    pacorr(k) = static_cast<float>(pkk);
  }
}

void ftfreq(Span1<float> x, Span1<const int> spec_opts, Span1<const float> spec_params,
            Span1<float> spec_stats, Span1<float> acov, Span1<float> freq, Span1<float> density,
            Span1<float> /*cross_cov*/, Span1<float> /*cross_spec*/, Span1<float> /*amp_phase*/,
            Span1<float> /*gains*/, Span1<float> /*coherency*/, int& ier) {
  ier = spec_code::ok;
  if (spec_opts.size() < 6 || spec_params.size() < 1) {
    ier = spec_code::bad_options;
    return;
  }
  const int n = spec_opts(2);
  const int m = spec_opts(4);
  // Only the univariate spectrum about the mean is provided; word 3 asks for that spectrum with
  // either 0 or 1.
  bool univariate = spec_opts(1) == 0 && (spec_opts(3) == 0 || spec_opts(3) == 1) &&
                    spec_opts(5) == 0 && spec_opts(6) == 0;
  if (!univariate || n < 4 || m < 3 || m >= n) {
    ier = spec_code::bad_options;
    return;
  }
  if (x.size() < n || spec_stats.size() < 2 || acov.size() < m || freq.size() < m + 1 ||
      density.size() < m + 1) {
    ier = spec_code::bad_options;
    return;
  }
  const float dt = spec_params(1);
  if (!(dt > 0.0f)) {
    ier = spec_code::bad_parameters;
    return;
  }

  float mean = 0.0f;
  float var = 0.0f;
  Span1<float> none;
  // Code 1 writes only the mean and variance and leaves the empty spans untouched.
  ftauto(x, n, m, 0, 1, mean, var, none, none, none, none);
  spec_stats(1) = mean;
  spec_stats(2) = var;
  for (int t = 1; t <= n; ++t) x(t) = x(t) - mean;

  float zero_mean = 0.0f;
  // Code 2 centres on the 0 passed in, since x already has its mean removed, and leaves var as it
  // is.
  ftauto(x, n, m, 0, 2, zero_mean, var, acov, none, none, none);
  for (int k = 1; k <= m; ++k) {
    // Rescales from divisor n to n - k. Example: n = 100 and k = 10 multiply by 100/90.
    acov(k) = acov(k) * static_cast<float>(n) / static_cast<float>(n - k);
  }

  const float fm = static_cast<float>(m);
  // Frequencies run from 0 to 1/(2 dt) in M steps. Example: M = 10 and dt = 1 give 0, 0.05, ...,
  // 0.5.
  for (int j = 0; j <= m; ++j) freq(j + 1) = static_cast<float>(j) / (2.0f * fm * dt);

  // Raw estimates S(0..M), then the Hamming smoothing from the raw neighbours.
  constexpr float pi = 3.1415927f;
  // The lag-0 term is the variance with divisor n, whereas lags 1..M use n - k.
  const float c0 = spec_stats(2);
  const float cm = acov(m);
  std::vector<float> raw(static_cast<size_t>(m) + 1);
  for (int j = 0; j <= m; ++j) {
    const float fj = static_cast<float>(j);
    double sum = c0 / 2.0;
    for (int k = 1; k <= m - 1; ++k) {
      float angle = pi * fj * static_cast<float>(k) / fm;
      sum += static_cast<double>(acov(k)) * std::cos(angle);
    }
    // cos(pi j) is +1 or -1, so the last lag enters with alternating sign.
    sum += static_cast<double>(cm / 2.0f) * std::cos(pi * fj);
    raw[static_cast<size_t>(j)] = static_cast<float>(2.0f * dt / pi * sum);
  }
  // Each end has only one neighbour, which takes the weight 0.46, so the weights still sum to 1.
  density(1) = 0.54f * raw[0] + 0.46f * raw[1];
  for (int j = 1; j <= m - 1; ++j) {
    const size_t i = static_cast<size_t>(j);
    density(j + 1) = 0.23f * raw[i - 1] + 0.54f * raw[i] + 0.23f * raw[i + 1];
  }
  density(m + 1) = 0.46f * raw[static_cast<size_t>(m) - 1] + 0.54f * raw[static_cast<size_t>(m)];
}

}  // namespace toolkit
