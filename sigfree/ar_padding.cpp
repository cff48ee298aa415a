#include "sigfree/ar_padding.hpp"

#include <algorithm>

namespace sigfree {

namespace {

using runtime::Span1;

// The most coefficients the model may have.
constexpr int kMaxOrder = 500;

}  // namespace

void arpad(Span1<const float> x, int n, Span1<float> y, int& ny, int& p, int ld) {
  // The padding may not exceed two thirds of the series, nor (kept to here so that the padded
  // series fits) the coefficient store or the room the output vector leaves.
  p = std::min(p, static_cast<int>(0.67f * static_cast<float>(n)));
  p = std::min({p, kMaxOrder, (std::min(ld, y.size()) - n) / 2});
  p = std::max(p, 0);
  ny = n + 2 * p;
  for (int k = 1; k <= std::min(ld, y.size()); ++k) y(k) = 0.0f;
  if (n < 1) return;

  float sum = 0.0f;
  for (int k = 1; k <= n; ++k) sum += x(k);
  const float mean = sum / static_cast<float>(n);
  for (int k = 1; k <= n; ++k) y(p + k) = x(k) - mean;
  if (p == 0) {
    // No padding: the series alone, and no model to fit.
    for (int k = 1; k <= ny; ++k) y(k) += mean;
    return;
  }

  runtime::Vec1<double> d(std::max(p, 1), 0.0), wk1(n, 0.0), wk2(n, 0.0), wkm(std::max(p, 1), 0.0);
  double xms = 0.0;
  memcof(y.sub(p + 1, n), n, p, xms, d, wk1, wk2, wkm);
  extend(y, n, p, d, p, 0);
  for (int k = 1; k <= ny; ++k) y(k) += mean;
}

void memcof(Span1<const float> x, int n, int m, double& xms, Span1<double> d, Span1<double> wk1,
            Span1<double> wk2, Span1<double> wkm) {
  if (n < 1) {
    // No values: nothing to explain and no coefficients to estimate.
    xms = 0.0;
    for (int k = 1; k <= m; ++k) d(k) = 0.0;
    return;
  }
  double sum = 0.0;
  for (int j = 1; j <= n; ++j) sum += static_cast<double>(x(j)) * static_cast<double>(x(j));
  xms = sum / static_cast<double>(n);
  // Order 0 has no coefficients: the mean square is the whole residual.
  if (m < 1) return;
  for (int j = 1; j <= n - 1; ++j) {
    wk1(j) = static_cast<double>(x(j));
    wk2(j) = static_cast<double>(x(j + 1));
  }
  for (int k = 1; k <= m; ++k) {
    double num = 0.0, den = 0.0;
    for (int j = 1; j <= n - k; ++j) {
      num += wk1(j) * wk2(j);
      den += wk1(j) * wk1(j) + wk2(j) * wk2(j);
    }
    // A series without variation leaves no prediction error to reduce: its coefficient is 0.
    d(k) = den > 0.0 ? 2.0 * num / den : 0.0;
    xms *= 1.0 - d(k) * d(k);
    for (int i = 1; i <= k - 1; ++i) d(i) = wkm(i) - d(k) * wkm(k - i);
    if (k == m) return;
    for (int i = 1; i <= k; ++i) wkm(i) = d(i);
    for (int j = 1; j <= n - k - 1; ++j) {
      wk1(j) -= wkm(k) * wk2(j);
      wk2(j) = wk2(j + 1) - wkm(k) * wk1(j + 1);
    }
  }
}

void extend(Span1<float> y, int n, int p, Span1<const double> d, int m, int mode) {
  const int last = n + 2 * p;
  auto value = [&](int k) { return k >= 1 && k <= last ? static_cast<double>(y(k)) : 0.0; };
  for (int step = 1; step <= p; ++step) {
    const int i = p + 1 - step;  // backcast position, next to the series first
    const int j = p + n + step;  // forecast position
    double back = 0.0, fore = 0.0;
    if (mode == 0 || mode == -1) {
      for (int k = 1; k <= m; ++k) back += d(k) * value(i + k);
    }
    if (mode == 0 || mode == 1) {
      for (int k = 1; k <= m; ++k) fore += d(k) * value(j - k);
    }
    y(i) = static_cast<float>(back);
    y(j) = static_cast<float>(fore);
  }
}

}  // namespace sigfree
