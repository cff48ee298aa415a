#include "fellstrand/power_transform.hpp"

#include <cmath>
#include <vector>

#include "sfgraphics/scatter_plot.hpp"
#include "toolkit/statistics.hpp"

namespace fellstrand {

namespace {

// ln 0.05: what a value of 0 or less becomes under the logarithm.
constexpr float kLogOfZero = -2.9957323f;

// Smallest value and range of x(1..n), from a sorted copy in work.
void min_and_range(runtime::Span1<const float> x, int n, runtime::Span1<float> work, float& xmin,
                   float& range) {
  for (int k = 1; k <= n; ++k) work(k) = x(k);
  toolkit::qcksrt(n, work);
  xmin = work(1);
  range = work(n) - work(1);
}

}  // namespace

void trend2(int n, runtime::Span1<const float> x, runtime::Span1<const float> y, float& slope,
            float& intercept) {
  float sx = 0.0f;
  float sy = 0.0f;
  float sxy = 0.0f;
  float sxx = 0.0f;
  for (int i = 1; i <= n; ++i) {
    sx += x(i);
    sy += y(i);
    sxy += x(i) * y(i);
    sxx += x(i) * x(i);
  }
  const float fn = static_cast<float>(n);
  sxx = sxx - sx * sx / fn;
  if (sxx == 0.0f) {
    slope = 0.0f;
    intercept = sy / fn;
    return;
  }
  slope = (sxy - sy * sx / fn) / sxx;
  intercept = sy / fn - slope * sx / fn;
}

void slpt1(int mxy, int MAXNUM, runtime::Mat<float>& series_values,
           const runtime::Mat<int>& series_table, int nser, float& mean_power, int retry_count) {
  // The per-series points and lines, kept for the plot of this call only.
  runtime::Mat<float> levels = runtime::Mat<float>::raw(mxy, nser > 0 ? nser : 1);
  runtime::Mat<float> spreads = runtime::Mat<float>::raw(mxy, nser > 0 ? nser : 1);
  runtime::Vec1<float> slopes(MAXNUM, 0.0f);
  runtime::Vec1<float> intercepts(MAXNUM, 0.0f);
  runtime::Vec1<int> counts(MAXNUM, 0);
  runtime::Vec1<float> work(mxy, 0.0f);
  runtime::Vec1<float> untransformed(mxy, 0.0f);
  // Pooled pairs of all series; grown as the pairs come (at most mxy per series).
  std::vector<float> pooled_x;
  std::vector<float> pooled_y;

  float power_sum = 0.0f;
  for (int i = 1; i <= nser; ++i) {
    const int n = series_table(i, 2) - series_table(i, 1) + 1;
    runtime::Span1<float> x = series_values.col(i).sub(1, n);
    float old_min = 0.0f;
    float old_range = 0.0f;
    min_and_range(x, n, work, old_min, old_range);
    for (int k = 1; k <= n; ++k) untransformed(k) = x(k);

    int m = 0;
    for (int k = 2; k <= n; ++k) {
      const float level = x(k);
      const float spread = std::fabs(x(k) - x(k - 1));
      if (level > 0.0f && spread > 0.0f) {
        ++m;
        levels(m, i) = std::log(level);
        spreads(m, i) = std::log(spread);
        pooled_x.push_back(levels(m, i));
        pooled_y.push_back(spreads(m, i));
      }
    }
    counts(i) = m;

    // Without a usable pair there is no line: the series keeps the power 1 (floored values mapped
    // back onto their own range) rather than a power that is not a number.
    float power = 1.0f;
    if (m > 0) {
      trend2(m, levels.col(i).sub(1, m), spreads.col(i).sub(1, m), slopes(i), intercepts(i));
      power = 1.0f - slopes(i);
      if (power < 0.05f) power = 0.0f;
      if (power > 1.0f) power = 1.0f;
    }
    power_sum += power;

    for (int k = 1; k <= n; ++k) {
      if (power > 0.0f) {
        if (x(k) < 0.01f) x(k) = 0.01f;
        x(k) = std::pow(x(k), power);
      } else {
        x(k) = x(k) > 0.0f ? std::log(x(k)) : kLogOfZero;
      }
    }

    float new_min = 0.0f;
    float new_range = 0.0f;
    min_and_range(x, n, work, new_min, new_range);
    // Equal transformed values have no range to map from: the series is left as it was.
    if (new_range != 0.0f) {
      for (int k = 1; k <= n; ++k) {
        x(k) = (x(k) - new_min) * old_range / new_range + old_min;
      }
    } else {
      for (int k = 1; k <= n; ++k) x(k) = untransformed(k);
    }
  }
  mean_power = nser > 0 ? power_sum / static_cast<float>(nser) : 1.0f;

  const int pooled_count = static_cast<int>(pooled_x.size());
  float r = 0.0f;
  float intercept = 0.0f;
  float slope = 0.0f;
  runtime::Span1<const float> px(pooled_x.data(), pooled_count);
  runtime::Span1<const float> py(pooled_y.data(), pooled_count);
  toolkit::pearsn(px, py, pooled_count, r, intercept, slope);
  if (retry_count == 0) {
    sfgraphics::scatplt(mxy, MAXNUM, levels.all(), spreads.all(), slopes, intercepts, counts, nser,
                        pooled_count, px, r, intercept, slope);
  }
}

}  // namespace fellstrand
