/*
 * Estimates the short-term persistence of a series: sample autocorrelations with their partial
 * values and 95 % limits, and Burg autoregressive models whose order is picked by a corrected
 * Akaike criterion. Both computations are templates over a predicate that tells whether position t
 * takes part. The four public routines only choose that predicate, either valid(t) > 0 or always
 * true. Arrays are 1-based through Span1's call operator. The routines keep no state of their own,
 * and the caller owns the outputs and the work arrays.
 */
#include "toolkit/autoregression.hpp"

#include <cmath>
#include <limits>
#include <vector>

namespace toolkit {

using runtime::Span1;

namespace {

// The outputs are cleared before any exit, so a series with no taking-part value returns zeros
// everywhere. The standardised values z stay 0 where a position does not take part, and the pair
// test keeps those positions out of every sum anyway.
template <class TakesPart>
void autocorrelations(Span1<const float> x, TakesPart takes_part, int n, int nlag,
                      Span1<float> autocorr, Span1<float> partial, Span1<float> limit95) {
  const int lags = nlag + 1;
  int nv = 0;
  float sum = 0.0f;
  for (int t = 1; t <= n; ++t) {
    if (takes_part(t)) {
      sum += x(t);
      ++nv;
    }
  }
  for (int k = 1; k <= lags; ++k) {
    autocorr(k) = 0.0f;
    partial(k) = 0.0f;
    limit95(k) = 0.0f;
  }
  if (nv == 0) return;
  const float fnv = static_cast<float>(nv);
  const float mean = sum / fnv;
  float ss = 0.0f;
  for (int t = 1; t <= n; ++t) {
    if (takes_part(t)) ss += (x(t) - mean) * (x(t) - mean);
  }
  // The divisor is nv, giving the population standard deviation. A constant series gives s = 0 and
  // skips straight to the limits, leaving autocorr and partial at 0.
  const float s = std::sqrt(ss / fnv);

  if (s > 0.0f) {
    std::vector<float> z(static_cast<size_t>(n) + 1, 0.0f);
    for (int t = 1; t <= n; ++t) {
      if (takes_part(t)) z[static_cast<size_t>(t)] = (x(t) - mean) / s;
    }
    for (int k = 1; k <= lags; ++k) {
      float lag_sum = 0.0f;
      for (int t = k + 1; t <= n; ++t) {
        if (takes_part(t) && takes_part(t - k)) {
          lag_sum += z[static_cast<size_t>(t)] * z[static_cast<size_t>(t - k)];
        }
      }
      // The sum is divided by nv, not by the number of pairs, so gaps lower every value. For 1, 2,
      // 3, 4 the z values are -1.3416, -0.4472, 0.4472 and 1.3416, the lag-1 products are 0.6,
      // -0.2 and 0.6, and autocorr(1) = 1.0 / 4 = 0.25.
      autocorr(k) = lag_sum / fnv;
    }

    // Durbin-Levinson: phi[1..k] holds the coefficients of the order-k autoregression.
    std::vector<float> phi(static_cast<size_t>(lags) + 1, 0.0f);
    partial(1) = autocorr(1);
    phi[1] = autocorr(1);
    for (int k = 2; k <= lags; ++k) {
      float num = autocorr(k);
      float den = 1.0f;
      for (int j = 1; j <= k - 1; ++j) {
        num -= phi[static_cast<size_t>(j)] * autocorr(k - j);
        den -= phi[static_cast<size_t>(j)] * autocorr(j);
      }
      // den = 1 - sum phi(j) r(j) is the relative prediction error of order k-1. For example, r(1)
      // = 0.5 and r(2) = 0.25 give num = 0.25 - 0.5*0.5 = 0, so partial(2) = 0, as for a
      // first-order process.
      const float pkk = num / den;
      // Each pair j, k-j is updated from the saved old values a and b, so a new phi(j) never feeds
      // the update of phi(k-j). When k is even, the middle term j = k/2 is updated only once.
      for (int j = 1; j <= k / 2; ++j) {
        const float a = phi[static_cast<size_t>(j)];
        const float b = phi[static_cast<size_t>(k - j)];
        phi[static_cast<size_t>(j)] = a - pkk * b;
        if (k - j != j) phi[static_cast<size_t>(k - j)] = b - pkk * a;
      }
      phi[static_cast<size_t>(k)] = pkk;
      partial(k) = pkk;
    }
  }

  // These are computed even when s = 0, and then every r is zero, so every limit is 2/sqrt(nv),
  // e.g. 0.2 for nv = 100. The sum of squares for lag k covers lags 1..k-1 only.
  const float root_nv = std::sqrt(fnv);
  float squares = 0.0f;
  limit95(1) = 2.0f / root_nv;
  for (int k = 2; k <= lags; ++k) {
    squares += autocorr(k - 1) * autocorr(k - 1);
    limit95(k) = 2.0f * std::sqrt(1.0f + 2.0f * squares) / root_nv;
  }
}

template <class TakesPart>
void burg(Span1<const float> x, TakesPart takes_part, int n, int maxord, int& order, float& pvar,
          Span1<float> coef, int crit, Span1<float> wk1, Span1<float> wk2, Span1<float> wkm) {
  // The zero model is set before any exit, so every early return leaves order 0, pvar 0 and zero
  // coefficients.
  for (int i = 1; i <= maxord; ++i) coef(i) = 0.0f;
  order = 0;
  pvar = 0.0f;
  if (maxord < 1) return;

  int nv = 0;
  float sum = 0.0f;
  for (int t = 1; t <= n; ++t) {
    if (takes_part(t)) {
      sum += x(t);
      ++nv;
    }
  }
  const float fnv = static_cast<float>(nv);
  const float mean = nv > 0 ? sum / fnv : 0.0f;
  float ss = 0.0f;
  for (int t = 1; t <= n; ++t) {
    if (takes_part(t)) ss += (x(t) - mean) * (x(t) - mean);
  }
  const float variance = nv > 0 ? ss / fnv : 0.0f;
  // The negated test also catches a NaN variance. With crit > 0 the order is still reported as
  // maxord-1, but its coefficients stay zero.
  if (nv < 2 || !(variance > 0.0f)) {
    if (crit > 0) order = maxord - 1;  // the zero model of the fixed order
    return;
  }

  // run[j]: the number of consecutive taking-part positions from j on. A product at order k
  // enters the sums only when positions j..j+k all take part.
  std::vector<int> run(static_cast<size_t>(n) + 2, 0);
  // run is filled from the end, and its n+2 entries make run[n+1] = 0 end the count: flags 1, 1,
  // 0, 1 give runs 2, 1, 0, 1.
  for (int j = n; j >= 1; --j) {
    run[static_cast<size_t>(j)] = takes_part(j) ? run[static_cast<size_t>(j) + 1] + 1 : 0;
  }
  // Positions that do not take part keep their raw value. They never reach a sum, because run
  // excludes every stretch that contains them.
  auto centred = [&](int t) { return takes_part(t) ? x(t) - mean : x(t); };
  // wk1(j) and wk2(j) start as the pair x(j), x(j+1), the forward and backward errors of order 0.
  for (int j = 1; j <= n - 1; ++j) {
    wk1(j) = centred(j);
    wk2(j) = centred(j + 1);
  }

  const float a0 = fnv * std::log(variance) + 2.0f;
  float a_prev = a0;
  float e = variance;
  for (int k = 1; k <= maxord; ++k) {
    float num = 0.0f;
    float den = 0.0f;
    for (int j = 1; j <= n - k; ++j) {
      if (run[static_cast<size_t>(j)] >= k + 1) {
        num += wk1(j) * wk2(j);
        den += wk1(j) * wk1(j) + wk2(j) * wk2(j);
      }
    }
    // Since 2ab <= a^2 + b^2, the coefficient lies in [-1, 1]. The clamp of 1 - coef^2 at 0 keeps
    // rounding from making e negative before the logarithm.
    coef(k) = den > 0.0f ? 2.0f * num / den : 0.0f;
    const float e_prev = e;
    const float shrink = 1.0f - coef(k) * coef(k);
    e = e * (shrink > 0.0f ? shrink : 0.0f);

    const float fk = static_cast<float>(k);
    // The correction term divides by nv-k-2, so it needs nv > k+2. Otherwise A(k) is set to
    // infinity and, with crit <= 0, the search stops at this k.
    const bool defined = nv - k - 2 > 0;
    const float a_k = defined ? fnv * std::log(e) + 2.0f * (fk + 1.0f) +
                                    2.0f * (fk + 1.0f) * (fk + 2.0f) / (fnv - fk - 2.0f)
                              : std::numeric_limits<float>::infinity();
    // The Levinson step reads the order k-1 model from wkm rather than coef, so no updated value
    // feeds another. At k = 1 nothing is updated.
    for (int i = 1; i <= k - 1; ++i) coef(i) = wkm(i) - coef(k) * wkm(k - i);

    bool done = false;
    // At k = 1 only an undefined criterion stops the search, giving order 0. The inner test then
    // falls back to order 0 whenever A(0) is below the chosen A(k-1).
    if (crit <= 0 && (!defined || (k > 1 && a_k > a_prev))) {
      order = k - 1;
      if (order > 0 && a0 < a_prev) order = 0;
      done = true;
    } else if (k == maxord) {
      order = maxord - 1;
      done = true;
    }
    if (done) {
      // Here wkm still holds the order k-1 model, which is the chosen order in both branches. For
      // example, a single coefficient 0.5 at order 1 leaves e_prev = 0.75 V and pvar = 0.25.
      for (int i = 1; i <= maxord; ++i) coef(i) = i <= order ? wkm(i) : 0.0f;
      pvar = order > 0 ? 1.0f - e_prev / variance : 0.0f;
      // e_prev is the error variance of order k-1; a fallback to order 0 explains nothing.
      return;
    }

    for (int i = 1; i <= k; ++i) wkm(i) = coef(i);
    // j must ascend, because wk2(j) reads wk1(j+1) and wk2(j+1) before step j+1 changes them.
    // Pairs with an end that does not take part are left as they are, and the run test of the next
    // order skips every j whose stretch holds such a position.
    for (int j = 1; j <= n - k - 1; ++j) {
      if (takes_part(j) && takes_part(j + 1)) {
        wk1(j) = wk1(j) - wkm(k) * wk2(j);
        wk2(j) = wk2(j + 1) - wkm(k) * wk1(j + 1);
      }
    }
    a_prev = a_k;
  }
}

}  // namespace

// A count of zero or below leaves a position out of every sum.
void acf1(Span1<const float> x, Span1<const int> valid, int n, int nlag, Span1<float> autocorr,
          Span1<float> partial, Span1<float> limit95) {
  autocorrelations(
      x, [&](int t) { return valid(t) > 0; }, n, nlag, autocorr, partial, limit95);
}

void acf(Span1<const float> x, int n, int nlag, Span1<float> autocorr, Span1<float> partial,
         Span1<float> limit95) {
  autocorrelations(
      x, [](int) { return true; }, n, nlag, autocorr, partial, limit95);
}

// valid must cover x(1..n); wk1 and wk2 need n entries and wkm maxord entries.
void memcof1(Span1<const float> x, Span1<const int> valid, int n, int maxord, int& order,
             float& pvar, Span1<float> coef, int crit, Span1<float> wk1, Span1<float> wk2,
             Span1<float> wkm) {
  burg(
      x, [&](int t) { return valid(t) > 0; }, n, maxord, order, pvar, coef, crit, wk1, wk2, wkm);
}

void memcof(Span1<const float> x, int n, int maxord, int& order, float& pvar, Span1<float> coef,
            int crit, Span1<float> wk1, Span1<float> wk2, Span1<float> wkm) {
  burg(
      x, [](int) { return true; }, n, maxord, order, pvar, coef, crit, wk1, wk2, wkm);
}

}  // namespace toolkit
