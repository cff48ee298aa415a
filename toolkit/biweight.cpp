#include "toolkit/biweight.hpp"

#include <cmath>

#include "runtime/console.hpp"
#include "runtime/stop.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/statistics.hpp"

namespace toolkit {

using runtime::Span1;

namespace {

constexpr int kBiweightPasses = 4;
constexpr float kSmallestMad = 0.0001f;

// One biweight pass centred on `centre` with divisor d over the values within d of it.
struct Pass {
  double location = 0.0;
  double scale_numerator = 0.0;    // sqrt(sum of (x - T)^2 (1 - u^2)^4) times n / sqrt(n - 1)
  double scale_denominator = 0.0;  // sum of (1 - u^2)(1 - 5 u^2)
};

Pass biweight_pass(Span1<const float> x, int n, double centre, double d, double factor) {
  double a = 0.0;
  double b = 0.0;
  double w = 0.0;
  double s = 0.0;
  for (int i = 1; i <= n; ++i) {
    double deviation = static_cast<double>(x(i)) - centre;
    double u = deviation / d;
    if (!(std::fabs(u) < 1.0)) continue;
    double u2 = u * u;
    double one_less = 1.0 - u2;
    double weight = one_less * one_less;
    a += deviation * deviation * (weight * weight);
    b += one_less * (1.0 - 5.0 * u2);
    w += weight;
    s += deviation * weight;
  }
  Pass pass;
  // No value within d of the centre leaves the centre where it is.
  pass.location = w > 0.0 ? centre + s / w : centre;
  pass.scale_numerator = std::sqrt(a) * factor;
  pass.scale_denominator = std::fabs(b);
  return pass;
}

// The value at percentile k of the sorted x(1..n) between the documented fixed points.
float percentile(Span1<const float> x, int n, int k) {
  float g = static_cast<float>(k) * static_cast<float>(n) / 100.0f;
  int i1 = static_cast<int>(g);
  int i2 = static_cast<int>(g + 0.5f);
  // A low percentile of a small sample points before the first value, an option beyond 100
  // past the last: take the nearest end of the sample.
  i1 = i1 < 1 ? 1 : (i1 > n ? n : i1);
  i2 = i2 < 1 ? 1 : (i2 > n ? n : i2);
  return (x(i1) + x(i2)) / 2.0f;
}

}  // namespace

void biwgt(Span1<float> x, Span1<float> work, float c, int n, float& bmean, float& bscale,
           float& se, float& eff, int& iters, Span1<float> weights) {
  const int option = icom(12);
  iters = 0;
  if (n <= 0) {
    bmean = -999.0f;
    runtime::console::line("fatal error in biwgt: n is zero or negative");
    runtime::end_data_set("", "mean of no values");
  }
  if (n == 1) {
    bmean = x(1);
    bscale = 0.0f;
    se = 0.0f;
    eff = 0.0f;
    return;
  }

  const float fn = static_cast<float>(n);
  float sum = 0.0f;
  for (int i = 1; i <= n; ++i) sum += x(i);
  const float mean = sum / fn;
  float sum2 = 0.0f;
  for (int i = 1; i <= n; ++i) {
    float d = x(i) - mean;
    sum2 += d * d;
  }
  const float var = sum2 / (fn - 1.0f);

  if (option == 1) {
    bmean = mean;
    bscale = std::sqrt(var);
    se = std::sqrt(var) / std::sqrt(fn);
    eff = 1.0f;
    return;
  }

  float median, upper_hinge, lower_hinge, hspread, xmin, xmax;
  mfs(x, n, median, upper_hinge, lower_hinge, hspread, xmin, xmax);

  if (option < 0) {
    const int k = -option;
    if (k == 1) {
      bmean = x(1);
    } else if (k == 25) {
      bmean = lower_hinge;
    } else if (k == 50) {
      bmean = median;
    } else if (k == 75) {
      bmean = upper_hinge;
    } else if (k == 100) {
      bmean = x(n);
    } else {
      bmean = percentile(x, n, k);
    }
    bscale = 0.0f;
    se = 0.0f;
    eff = 0.0f;
    return;
  }

  bmean = median;
  for (int i = 1; i <= n; ++i) work(i) = std::fabs(x(i) - median);
  qcksrt(n, work);
  const int h = (n + 1) / 2;
  const float mad = (work(h) + work(n - h + 1)) / 2.0f;

  if (mad < kSmallestMad && n > 5) {
    bscale = mad;
    se = mad / std::sqrt(fn);
    eff = 1.0f;
    return;
  }
  if (n <= 5) {
    bscale = 1.5f * mad;
    se = 1.5f * mad / std::sqrt(fn);
    eff = 1.0f;
    return;
  }

  // Four passes, each centred on the location of the one before, all with the divisor d.
  const double d = static_cast<double>(c) * static_cast<double>(mad);
  const double factor = static_cast<double>(n) / std::sqrt(static_cast<double>(n - 1));
  double centre = static_cast<double>(median);
  Pass pass;
  for (int k = 1; k <= kBiweightPasses; ++k) {
    pass = biweight_pass(x, n, centre, d, factor);
    if (k < kBiweightPasses) centre = pass.location;
  }
  // The weights of the last pass, centred where that pass was.
  for (int i = 1; i <= n; ++i) {
    double u = (static_cast<double>(x(i)) - centre) / d;
    double one_less = 1.0 - u * u;
    weights(i) = std::fabs(u) < 1.0 ? static_cast<float>(one_less * one_less) : 0.0f;
  }
  bmean = static_cast<float>(pass.location);
  // A vanishing denominator leaves the biweight scale undefined; the MAD stands in for it.
  bscale = pass.scale_denominator > 0.0
               ? static_cast<float>(pass.scale_numerator / pass.scale_denominator)
               : mad;
  se = bscale / std::sqrt(fn);
  eff = bscale > 0.0f ? var / (bscale * bscale) : 1.0f;
  iters = kBiweightPasses - 1;
}

}  // namespace toolkit
