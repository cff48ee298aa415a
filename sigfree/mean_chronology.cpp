#include "sigfree/mean_chronology.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "sigfree/parallel.hpp"
#include "toolkit/statistics.hpp"

namespace sigfree {

using runtime::Mat;
using runtime::Span1;
using runtime::Vec1;

namespace {

// The tuning constant of biwgt for location and scale, in MADs.
constexpr double kBiwgtTuning = 7.5;
constexpr int kBiwgtSteps = 4;
// xbiwt's tuning constants for location and scale, and its number of steps.
constexpr float kXbiwtLocationTuning = 6.0f;
constexpr float kXbiwtScaleTuning = 9.0f;
constexpr int kXbiwtSteps = 11;
// Below this MAD (strictly, biwgt; or equal, xbiwt) the biweight steps are not taken.
constexpr float kSmallestMad = 1.0e-4f;
// Samples of at most this many values are summarised by their median and 1.5 MAD.
constexpr int kFewValues = 5;

// The median of the sorted s(1..n): the middle value, or the mean of the middle two.
float median_of_sorted(Span1<const float> s, int n) {
  const int h = n / 2;
  return n % 2 == 1 ? s(h + 1) : (s(h) + s(h + 1)) * 0.5f;
}

}  // namespace

void robsum(const Mat<float>& data, Mat<float>& weight_quartiles, int chron_years, int nser,
            Span1<float> chron, Span1<float> chron_scale, Span1<float> chron_eff,
            Span1<int> sample_depth, int mean_type, int /*mxy*/, int /*maxnum*/) {
  if (nser > kRobsumMaxSeries) {
    runtime::console::line();
    runtime::console::line(" Error in Sbr ROBSUM: Max number of series exceeded");
    runtime::write(runtime::kConsoleOut, "(1x,'Maximum allowed:',i6,5x,'Number sent:',i6)",
                   kRobsumMaxSeries, nser);
    runtime::console::line(" *** Enlarge parameter MAXNUM in Sbr ROBSUM and try again! ***");
    runtime::stop("", 1);
  }
  if (chron_years < 1) return;

  // Per thread: the year's values, their absolute deviations and their weights (biwgt sorts the
  // values, so it works on this copy and the data matrix stays as it is).
  auto per_thread =
      work_vectors_per_thread<3>({kRobsumMaxSeries, kRobsumMaxSeries, kRobsumMaxSeries});
  // Each year on its own: its values in series order, their robust mean and weight summary.
  auto year = [&](int j, int slot) {
    auto& [values, work, weights] = per_thread[static_cast<size_t>(slot)];
    int n = 0;
    for (int k = 1; k <= nser; ++k) {
      const float v = data(j, k);
      if (v != kMissing) values(++n) = v;
    }
    float bmean = 0.0f;
    float bscale = 0.0f;
    float se = 0.0f;
    float eff = 0.0f;
    biwgt(values, work, n, mean_type, bmean, bscale, se, weights, eff, kRobsumMaxSeries);
    sample_depth(j) = n;
    chron_scale(j) = bscale;
    chron_eff(j) = eff;
    chron(j) = bmean;
    if (n > kFewValues) {
      float median, upper_hinge, lower_hinge, hspread, smallest, largest;
      toolkit::mfs(weights, n, median, upper_hinge, lower_hinge, hspread, smallest, largest);
      weight_quartiles(j, 1) = smallest;
      weight_quartiles(j, 2) = lower_hinge;
      weight_quartiles(j, 3) = median;
      weight_quartiles(j, 4) = upper_hinge;
    } else {
      for (int c = 1; c <= 4; ++c) weight_quartiles(j, c) = 1.0f;
    }
  };
  for_each_item(chron_years, year, [](int) {});
}

void biwgt(Span1<float> x, Span1<float> work, int n, int mean_type, float& bmean, float& bscale,
           float& se, Span1<float> weights, float& eff, int /*nmax*/) {
  if (n < 1) {
    bmean = -999.0f;
    runtime::fatal("fatal error in biwgt: n is zero or negative");
  }
  if (n == 1) {
    bmean = x(1);
    bscale = 0.0f;
    se = 0.0f;
    eff = 0.0f;
    return;
  }

  const double dn = static_cast<double>(n);
  double sum = 0.0;
  for (int i = 1; i <= n; ++i) sum += static_cast<double>(x(i));
  const double mean = sum / dn;
  double sum2 = 0.0;
  for (int i = 1; i <= n; ++i) {
    const double d = static_cast<double>(x(i)) - mean;
    sum2 += d * d;
  }
  const double variance = sum2 / (dn - 1.0);

  if (mean_type == 1) {
    bmean = static_cast<float>(mean);
    bscale = static_cast<float>(std::sqrt(variance));
    se = static_cast<float>(std::sqrt(variance / dn));
    eff = 1.0f;
    return;
  }

  float median, upper_hinge, lower_hinge, hspread, smallest, largest;
  toolkit::mfs(x, n, median, upper_hinge, lower_hinge, hspread, smallest, largest);
  bmean = median;

  for (int i = 1; i <= n; ++i) work(i) = std::fabs(x(i) - median);
  toolkit::qcksrt(n, work);
  const int l = (n + 1) / 2;
  const float mad = (work(l) + work(n - l + 1)) / 2.0f;
  const float root_n = std::sqrt(static_cast<float>(n));

  if (n <= kFewValues) {
    bscale = 1.5f * mad;
    se = bscale / root_n;
    eff = 1.0f;
    return;
  }
  const double unit = kBiwgtTuning * static_cast<double>(mad);
  if (mad < kSmallestMad) {
    bscale = mad;
    se = bscale / root_n;
    eff = 1.0f;
    // The weights of a biweight centred on the median, so that the caller's weight summary
    // describes this year and not whatever the weights held before: with a MAD of 0 the values
    // at the median weigh 1 and every other value 0.
    for (int i = 1; i <= n; ++i) {
      const double deviation = static_cast<double>(x(i)) - static_cast<double>(median);
      if (mad > 0.0f) {
        const double u = deviation / unit;
        const double one_less = 1.0 - u * u;
        weights(i) = std::fabs(u) < 1.0 ? static_cast<float>(one_less * one_less) : 0.0f;
      } else {
        weights(i) = deviation == 0.0 ? 1.0f : 0.0f;
      }
    }
    return;
  }

  // Four biweight steps, each centred on the location of the step before; the unit stays the
  // MAD about the median throughout.
  const double scale_factor = dn / std::sqrt(dn - 1.0);
  double location = static_cast<double>(median);
  double scale = static_cast<double>(mad);
  for (int step = 1; step <= kBiwgtSteps; ++step) {
    double sw = 0.0;
    double swd = 0.0;
    double a = 0.0;
    double b = 0.0;
    for (int i = 1; i <= n; ++i) {
      const double deviation = static_cast<double>(x(i)) - location;
      const double u = deviation / unit;
      if (std::fabs(u) < 1.0) {
        const double u2 = u * u;
        const double one_less = 1.0 - u2;
        const double w = one_less * one_less;
        sw += w;
        swd += deviation * w;
        a += deviation * deviation * (w * w);
        b += one_less * (1.0 - 5.0 * u2);
        weights(i) = static_cast<float>(w);
      } else {
        weights(i) = 0.0f;
      }
    }
    // A centre with no value within reach stays where it is; a vanishing scale denominator
    // leaves the scale undefined, and the MAD stands in for it.
    scale = b != 0.0 ? scale_factor * std::sqrt(a) / std::fabs(b) : static_cast<double>(mad);
    if (sw > 0.0) location += swd / sw;
  }
  bmean = static_cast<float>(location);
  bscale = static_cast<float>(scale);
  se = bscale / root_n;
  eff = bscale > 0.0f ? static_cast<float>(variance / (scale * scale)) : 1.0f;
}

void mnsd(Span1<const float> x, int n, float& mean, float& sd) {
  if (n < 1) {
    mean = 0.0f;
    sd = 0.0f;
    return;
  }
  float sum = 0.0f;
  for (int i = 1; i <= n; ++i) sum += x(i);
  mean = sum / static_cast<float>(n);
  if (n == 1) {
    sd = 0.0f;
    return;
  }
  float sum2 = 0.0f;
  for (int i = 1; i <= n; ++i) {
    const float d = x(i) - mean;
    sum2 += d * d;
  }
  sd = std::sqrt(sum2 / static_cast<float>(n - 1));
}

void xbiwt(Span1<float> x, int n, float& loc, float& scale, float& loc1, float& scale1) {
  float median = 0.0f;
  mdian1(x, n, median);
  float mad = 0.0f;
  xmad(x, n, median, mad);
  if (n <= kFewValues || mad <= kSmallestMad) {
    loc = loc1 = median;
    scale = scale1 = 1.5f * mad;
    return;
  }
  const float fn = static_cast<float>(n);
  const float scale_factor = fn / std::sqrt(fn - 1.0f);
  const float location_unit = kXbiwtLocationTuning * mad;
  const float scale_unit = kXbiwtScaleTuning * mad;
  float t = median;
  float s = mad;
  for (int step = 1; step <= kXbiwtSteps; ++step) {
    float sw = 0.0f;
    float swd = 0.0f;
    float a = 0.0f;
    float b = 0.0f;
    for (int i = 1; i <= n; ++i) {
      const float deviation = x(i) - t;
      const float v = deviation / location_unit;
      if (std::fabs(v) < 1.0f) {
        const float one_less = 1.0f - v * v;
        const float w = one_less * one_less;
        sw += w;
        swd += deviation * w;
      }
      const float u = deviation / scale_unit;
      if (std::fabs(u) < 1.0f) {
        const float u2 = u * u;
        const float one_less = 1.0f - u2;
        const float w = one_less * one_less;
        a += deviation * deviation * (w * w);
        b += one_less * (1.0f - 5.0f * u2);
      }
    }
    // As in biwgt: a centre without values in reach stays, an undefined scale is the MAD.
    s = b != 0.0f ? scale_factor * std::sqrt(a) / std::fabs(b) : mad;
    if (sw > 0.0f) t += swd / sw;
    if (step == 1) {
      loc1 = t;
      scale1 = s;
    }
  }
  loc = t;
  scale = s;
}

void mdian1(Span1<float> x, int n, float& med) {
  if (n < 1) {
    med = kMissing;
    return;
  }
  toolkit::qcksrt(n, x);
  med = median_of_sorted(x, n);
}

void xmad(Span1<const float> x, int n, float m, float& mad) {
  if (n < 1) {
    mad = kMissing;
    return;
  }
  Vec1<float> deviations(n);
  for (int i = 1; i <= n; ++i) deviations(i) = std::fabs(x(i) - m);
  toolkit::qcksrt(n, deviations);
  mad = median_of_sorted(deviations, n);
}

}  // namespace sigfree
