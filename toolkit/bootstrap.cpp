/*
 * Computes bootstrap confidence limits of a location estimate. mccon drives the rest: it
 * jackknifes the sample through update and biwgt to get the acceleration, then calls monte. monte
 * forms the normal-approximation limits, runs biasad for the bias-corrected ranks, checks the
 * percentile ranks and reads every limit from the sorted replicates. ppnd and alnorm supply the
 * normal quantile and tail area behind those ranks.
 */
#include "toolkit/bootstrap.hpp"

#include <cmath>
#include <vector>

#include "toolkit/biweight.hpp"
#include "toolkit/statistics.hpp"

namespace toolkit {

using runtime::Span1;

float ppnd(float p, int& ifault) {
  constexpr float split = 0.42f;
  constexpr float a0 = 2.50662823884f, a1 = -18.61500062529f, a2 = 41.39119773534f,
                  a3 = -25.44106049637f;
  constexpr float b1 = -8.47351093090f, b2 = 23.08336743743f, b3 = -21.06224101826f,
                  b4 = 3.13082909833f;
  constexpr float c0 = -2.78718931138f, c1 = -2.29796479134f, c2 = 4.85014127135f,
                  c3 = 2.32121276858f;
  constexpr float d1 = 3.54388924762f, d2 = 1.63706781897f;

  ifault = 0;
  float q = p - 0.5f;
  if (std::fabs(q) <= split) {
    float r = q * q;
    return q * (((a3 * r + a2) * r + a1) * r + a0) /
           ((((b4 * r + b3) * r + b2) * r + b1) * r + 1.0f);
  }
  // r is the smaller tail probability; the tail formula is evaluated on it and the sign is
  // restored from q.
  float r = q > 0.0f ? 1.0f - p : p;
  if (r <= 0.0f) {
    ifault = 1;
    return 0.0f;
  }
  r = std::sqrt(-std::log(r));
  float value = (((c3 * r + c2) * r + c1) * r + c0) / ((d2 * r + d1) * r + 1.0f);
  return q < 0.0f ? -value : value;
}

float alnorm(float z, bool upper) {
  constexpr float ltone = 7.0f, utzero = 18.66f, con = 1.28f;
  constexpr float p = 0.398942280444f, q = 0.39990348504f, r = 0.398942280385f;
  constexpr float a1 = 5.75885480458f, a2 = 2.62433121679f, a3 = 5.92885724438f;
  constexpr float b1 = -29.8213557807f, b2 = 48.6959930692f;
  constexpr float c1 = -3.8052e-8f, c2 = 3.98064794e-4f, c3 = -0.151679116635f, c4 = 4.8385912808f,
                  c5 = 0.742380924027f, c6 = 3.99019417011f;
  constexpr float d1 = 1.00000615302f, d2 = 1.98615381364f, d3 = 5.29330324926f,
                  d4 = -15.1508972451f, d5 = 30.789933034f;

  bool up = upper;
  // A negative z is reflected and the requested tail swapped, so the series below only ever see z
  // >= 0.
  if (z < 0.0f) {
    up = !up;
    z = -z;
  }
  float area = 0.0f;
  // Outside these bounds area stays 0, so the requested tail is 0 and the other tail is 1.
  if (z <= ltone || (up && z <= utzero)) {
    float y = 0.5f * z * z;
    if (z > con) {
      area =
          r * std::exp(-y) /
          (z + c1 + d1 / (z + c2 + d2 / (z + c3 + d3 / (z + c4 + d4 / (z + c5 + d5 / (z + c6))))));
    } else {
      area = 0.5f - z * (p - q * y / (y + a1 + b1 / (y + a2 + b2 / (y + a3))));
    }
  }
  return up ? area : 1.0f - area;
}

void update(int n, Span1<const float> x, int& m, Span1<float> work) {
  m = 0;
  for (int i = 1; i <= n; ++i) {
    // This is an exact float comparison, so only the sentinel value itself is dropped.
    if (x(i) != kLeftOut) work(++m) = x(i);
  }
}

namespace {

// (nboot + 1) * prob + 0.5, truncated: the rank of a tail probability among nboot replicates.
int rank_of(int nboot, float prob) {
  // Example: nboot 999 at 95 percent, p 0.025: 1000 x 0.025 + 0.5 = 25.5, rank 25; 1 - p gives
  // rank 975.
  return static_cast<int>(static_cast<float>(nboot + 1) * prob + 0.5f);
}

// The lower tail probability of each limit at `conf` percent (0.025 for 95 percent).
float tail_of(float conf) { return (100.0f - conf) * 0.5f / 100.0f; }

// The replicate at a rank of the sorted reps(1..nboot), the rank clamped to 1..nboot.
float at_rank(Span1<const float> reps, int nboot, int k) {
  if (k < 1) k = 1;
  if (k > nboot) k = nboot;
  return reps(k);
}

}  // namespace

void biasad(float estimate, int nboot, float acc, Span1<const float> reps, float zc, int& il,
            int& iu, int& ila, int& iua, int& ifault) {
  ifault = boot_code::ok;
  if (nboot < 0) {
    ifault = boot_code::bias_undefined_low;
    return;
  }
  if (nboot == 0) {
    ifault = boot_code::bias_undefined_high;
    return;
  }
  int ns = 0;
  int ne = 0;
  // ns counts replicates strictly below the estimate and ne those at or below it, so ties split
  // evenly in the mid-rank k.
  for (int i = 1; i <= nboot; ++i) {
    if (reps(i) < estimate) ++ns;
    if (reps(i) <= estimate) ++ne;
  }
  // Example: 10 replicates, 4 below and 1 equal: ns 4, ne 5, k = (4 + 1 + 5) / 2 = 5, z0 =
  // ppnd(0.5) = 0, so the bias-corrected ranks equal the percentile ones.
  int k = (ns + 1 + ne) / 2;
  // A k of 0 or nboot would call ppnd at 0 or 1, where it fails.
  if (k == 0) {
    ifault = boot_code::bias_undefined_low;
    return;
  }
  if (k == nboot) {
    ifault = boot_code::bias_undefined_high;
    return;
  }
  int quantile_fault = 0;
  float z0 = ppnd(static_cast<float>(k) / static_cast<float>(nboot), quantile_fault);
  float b = 2.0f * z0;
  il = rank_of(nboot, alnorm(b - zc, false));
  iu = rank_of(nboot, alnorm(b + zc, false));
  float w1 = z0 - zc;
  float w2 = z0 + zc;
  // With acc 0 these reduce to 2 z0 -/+ zc, the bias-corrected points.
  float zl = z0 + w1 / (1.0f - acc * w1);
  float zu = z0 + w2 / (1.0f - acc * w2);
  ila = rank_of(nboot, alnorm(zl, false));
  iua = rank_of(nboot, alnorm(zu, false));
}

void monte(float estimate, float conf, int nboot, float acc, Span1<float> reps, int lowfree,
           float lowend, int upfree, float upend, Span1<float> limits, int& ifault) {
  ifault = boot_code::ok;
  if (conf >= 100.0f) {
    ifault = boot_code::bad_level;
    return;
  }
  if (conf <= 0.0f) {
    ifault = boot_code::empty_interval;
    return;
  }

  // Mean and sum of squared deviations of the replicates by running updates.
  float mean = 0.0f;
  float ss = 0.0f;
  // d uses the mean before the update, so ss gains d^2 (i - 1) / i, which gives the sum of squares
  // in one pass.
  for (int i = 1; i <= nboot; ++i) {
    float d = reps(i) - mean;
    float fi = static_cast<float>(i);
    mean = (mean * (fi - 1.0f) + reps(i)) / fi;
    ss = ss + d * d * (fi - 1.0f) / fi;
  }
  // With nboot 0 or 1, ss stays 0, so s is 0 without any division by nboot - 1.
  float s = ss <= 0.0f ? 0.0f : std::sqrt(ss / static_cast<float>(nboot - 1));

  float p = tail_of(conf);
  int quantile_fault = 0;
  float z = ppnd(p, quantile_fault);
  if (quantile_fault != 0) {
    ifault = boot_code::bad_level;
    return;
  }
  // zc is the positive quantile, about 1.96 at 95 percent.
  float zc = -z;
  limits(1) = estimate - zc * s;
  limits(2) = estimate + zc * s;

  int il = 0, iu = 0, ila = 0, iua = 0;
  int bias_fault = boot_code::ok;
  // biasad runs before the rank checks, but its fault is reported only after them, so those checks
  // take precedence.
  biasad(estimate, nboot, acc, reps, zc, il, iu, ila, iua, bias_fault);

  int kl = rank_of(nboot, p);
  int ku = rank_of(nboot, 1.0f - p);
  // Example: nboot 100 at 95 percent gives kl = int(101 x 0.025 + 0.5) = 3, so the code is 5.
  if (kl < 5) {
    ifault = ku == kl ? boot_code::empty_interval : boot_code::too_few_replicates;
    return;
  }
  if (ku == kl) {
    ifault = boot_code::empty_interval;
    return;
  }
  if (bias_fault != boot_code::ok) {
    ifault = bias_fault;
    return;
  }

  // The sort comes first because the end checks look only at the smallest and largest replicate.
  sort(nboot, reps);
  float lower_end = lowfree != 0 ? -1e20f : lowend;
  float upper_end = upfree != 0 ? 1e20f : upend;
  if (reps(1) < lower_end) {
    ifault = boot_code::below_lower_end;
    return;
  }
  if (reps(nboot) > upper_end) {
    ifault = boot_code::above_upper_end;
    return;
  }
  limits(3) = at_rank(reps, nboot, kl);
  limits(4) = at_rank(reps, nboot, ku);
  limits(5) = at_rank(reps, nboot, il);
  limits(6) = at_rank(reps, nboot, iu);
  limits(7) = at_rank(reps, nboot, ila);
  limits(8) = at_rank(reps, nboot, iua);
}

void mccon(Span1<float> x, Span1<float> work, Span1<float> pseudo, int n, float conf,
           float estimate, Span1<float> limits, int nboot, Span1<float> reps, int /*ld*/) {
  // Jackknife: the location of the sample without each value in turn. biwgt sorts its sample
  // and needs scratch and weights of its own.
  std::vector<float> scratch(static_cast<size_t>(n > 0 ? n : 1));
  std::vector<float> weights(static_cast<size_t>(n > 0 ? n : 1));
  Span1<float> scratch_view(scratch.data(), n);
  Span1<float> weights_view(weights.data(), n);
  for (int i = 1; i <= n; ++i) {
    // biwgt ends the program on an empty sample, so a single value is never jackknifed.
    if (n < 2) {  // a single value has no jackknife sample
      pseudo(i) = 0.0f;
      continue;
    }
    float kept = x(i);
    // The sentinel hides x(i) from update; biwgt then sorts work rather than x, and x(i) is put
    // back afterwards.
    x(i) = kLeftOut;
    int m = 0;
    update(n, x, m, work);
    float theta = 0.0f, bscale = 0.0f, se = 0.0f, eff = 0.0f;
    int iters = 0;
    biwgt(work, scratch_view, 7.5f, m, theta, bscale, se, eff, iters, weights_view);
    x(i) = kept;
    pseudo(i) = static_cast<float>(n - 1) * (estimate - theta);
  }

  float sum2 = 0.0f;
  float sum3 = 0.0f;
  for (int i = 1; i <= n; ++i) {
    sum2 += pseudo(i) * pseudo(i);
    sum3 += pseudo(i) * pseudo(i) * pseudo(i);
  }
  // Only pseudo-values that are all zero (or too small to square) leave the ratio 0 / 0; the
  // jackknife then shows no skewness and the acceleration is 0.
  const float denominator = 6.0f * std::pow(sum2, 1.5f);
  float acc = denominator > 0.0f ? sum3 / denominator : 0.0f;

  int ifault = boot_code::ok;
  // Both free flags are 1, so the range is unbounded and codes 1 and 2 cannot occur.
  monte(estimate, conf, nboot, acc, reps, 1, 0.0f, 1, 0.0f, limits, ifault);

  // Without a bias correction the percentile limits stand in for the corrected ones. monte got
  // past its rank checks to report these codes, so the percentile ranks are valid.
  if (ifault == boot_code::bias_undefined_low || ifault == boot_code::bias_undefined_high) {
    float p = tail_of(conf);
    sort(nboot, reps);
    float lower = at_rank(reps, nboot, rank_of(nboot, p));
    float upper = at_rank(reps, nboot, rank_of(nboot, 1.0f - p));
    // e = 3, 5, 7 gives the percentile, bias-corrected and accelerated pairs.
    for (int e = 3; e <= 7; e += 2) {
      limits(e) = lower;
      limits(e + 1) = upper;
    }
  }
}

}  // namespace toolkit
