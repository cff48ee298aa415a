#include "analyses/varimax.hpp"

#include <cmath>
#include <string>

#include "analyses/matrix_view.hpp"
#include "runtime/console.hpp"
#include "runtime/stop.hpp"

namespace analyses {

namespace {

constexpr int kMaxEvaluations = 30;
constexpr double kSmallChange = 0.001;     // relative rise of the criterion that counts as none
constexpr float kNegligibleTerms = 1e-4f;  // |X| + |Y| below this: the pair needs no rotation
constexpr float kNegligibleAngle = 2.5e-5f;
constexpr int kErrorNumber = 66;

// The varimax criterion of the normalised loadings: the sum over factors of the variance of the
// squared loadings.
double criterion(runtime::Span1<float> b, int n, int k, int ld) {
  double total = 0.0;
  for (int j = 1; j <= k; ++j) {
    double sum2 = 0.0;
    double sum4 = 0.0;
    for (int i = 1; i <= n; ++i) {
      const double x = element(b, ld, i, j);
      sum2 += x * x;
      sum4 += x * x * x * x;
    }
    total += (n * sum4 - sum2 * sum2) / (static_cast<double>(n) * n);
  }
  return total;
}

// Rotates columns p and q of m (rows 1..rows) by the angle with the given cosine and sine.
void rotate_pair(runtime::Span1<float> m, int rows, int ld, int p, int q, float c, float s) {
  for (int i = 1; i <= rows; ++i) {
    float& x = element(m, ld, i, p);
    float& y = element(m, ld, i, q);
    const float old_x = x;
    x = old_x * c + y * s;
    y = y * c - old_x * s;
  }
}

[[noreturn]] void fail() {
  runtime::console::line();
  std::string number = std::to_string(kErrorNumber);
  runtime::console::line(" >> sbr varimax: error" + std::string(6 - number.size(), ' ') + number);
  runtime::end_data_set("", "varimax rotation failed");
}

}  // namespace

void varimax(runtime::Span1<const float> a, int n, int k, runtime::Span1<float> b,
             runtime::Span1<float> t, runtime::Span1<float> var, runtime::Span1<float> h, int ld) {
  for (int p = 1; p <= k; ++p) {
    for (int q = 1; q <= k; ++q) element(t, ld, p, q) = p == q ? 1.0f : 0.0f;
  }
  // Kaiser normalisation: every row to unit length.
  for (int i = 1; i <= n; ++i) {
    double sum = 0.0;
    for (int j = 1; j <= k; ++j) {
      const double x = element(a, ld, i, j);
      sum += x * x;
    }
    h(i) = static_cast<float>(std::sqrt(sum));
    for (int j = 1; j <= k; ++j) {
      element(b, ld, i, j) = h(i) > 0.0f ? element(a, ld, i, j) / h(i) : 0.0f;
    }
  }

  const int pairs = k * (k - 1) / 2;
  int evaluations = 1;
  int small_changes = 0;
  int quiet_run = 0;  // pairs in a row, across sweeps, that needed no rotation
  double previous = 0.0;
  bool settled = false;
  while (!settled) {
    ++evaluations;
    const double v = criterion(b, n, k, ld);
    if (k < 2) break;
    if (evaluations > kMaxEvaluations) fail();
    if (v - previous <= kSmallChange * previous && ++small_changes == 2) break;
    previous = v;
    for (int p = 1; p < k && !settled; ++p) {
      for (int q = p + 1; q <= k && !settled; ++q) {
        float su = 0.0f, sv = 0.0f, suv = 0.0f, squares = 0.0f;
        for (int i = 1; i <= n; ++i) {
          const float bp = element(b, ld, i, p);
          const float bq = element(b, ld, i, q);
          const float u = bp * bp - bq * bq;
          const float w = 2.0f * bp * bq;
          su += u;
          sv += w;
          suv += u * w;
          squares += u * u - w * w;
        }
        const float x = 2.0f * (suv - su * sv / n);
        const float y = squares - (su * su - sv * sv) / n;
        const float phi = 0.25f * std::atan2(x, y);
        if (std::fabs(x) + std::fabs(y) > kNegligibleTerms && std::fabs(phi) >= kNegligibleAngle) {
          const float c = std::cos(phi);
          const float s = std::sin(phi);
          rotate_pair(b, n, ld, p, q, c, s);
          rotate_pair(t, k, ld, p, q, c, s);
          quiet_run = 0;
        } else if (++quiet_run == pairs) {
          settled = true;
        }
      }
    }
  }

  for (int j = 1; j <= k; ++j) {
    double sum = 0.0;
    for (int i = 1; i <= n; ++i) {
      float& x = element(b, ld, i, j);
      x *= h(i);
      sum += static_cast<double>(x) * x;
    }
    var(j) = static_cast<float>(sum / n);
  }
}

}  // namespace analyses
