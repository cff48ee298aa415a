#include "analyses/linear_algebra.hpp"

#include <cmath>

#include "analyses/matrix_view.hpp"
#include "runtime/console.hpp"

namespace analyses {

namespace {

// A Householder step is skipped when the part of its row left of the subdiagonal is this small:
// the reflection would divide by a quantity near underflow.
constexpr float kHouseholderSkip = 7.888609e-31f;  // 2^-100
// Relative size below which a subdiagonal element counts as zero in the QL iteration (2^-24,
// the spacing of single precision at 1).
constexpr float kMachineEpsilon = 5.9604645e-8f;
constexpr int kMaxQlIterations = 30;

// Householder reduction of the symmetric matrix z (lower triangle) to tridiagonal form, with the
// orthogonal transformation accumulated into z: d gets the diagonal, e(2..n) the subdiagonal.
void tridiagonalize(int n, int ld, runtime::Span1<float> d, runtime::Span1<float> e,
                    runtime::Span1<float> z) {
  auto at = [&](int i, int j) -> float& { return element(z, ld, i, j); };
  for (int i = n; i >= 2; --i) {
    const int l = i - 1;  // the subdiagonal column of row i
    float f = at(i, l);
    float g = 0.0f;
    for (int k = 1; k <= l - 1; ++k) g += at(i, k) * at(i, k);
    float h = g + f * f;
    if (g <= kHouseholderSkip) {
      e(i) = f;
      h = 0.0f;
    } else {
      g = f >= 0.0f ? -std::sqrt(h) : std::sqrt(h);
      e(i) = g;
      h -= f * g;
      at(i, l) = f - g;
      // p = A u / h into e(1..l); the scaled u is kept in column i for the accumulation.
      f = 0.0f;
      for (int j = 1; j <= l; ++j) {
        at(j, i) = at(i, j) / h;
        g = 0.0f;
        for (int k = 1; k <= j; ++k) g += at(j, k) * at(i, k);
        for (int k = j + 1; k <= l; ++k) g += at(k, j) * at(i, k);
        e(j) = g / h;
        f += g * at(j, i);
      }
      const float hh = f / (h + h);
      for (int j = 1; j <= l; ++j) {
        f = at(i, j);
        g = e(j) - hh * f;
        e(j) = g;
        for (int k = 1; k <= j; ++k) at(j, k) = at(j, k) - f * e(k) - g * at(i, k);
      }
    }
    d(i) = h;
  }
  d(1) = 0.0f;
  e(1) = 0.0f;
  // Accumulate the reflections into the transformation matrix.
  for (int i = 1; i <= n; ++i) {
    const int l = i - 1;
    if (d(i) != 0.0f) {
      for (int j = 1; j <= l; ++j) {
        float g = 0.0f;
        for (int k = 1; k <= l; ++k) g += at(i, k) * at(k, j);
        for (int k = 1; k <= l; ++k) at(k, j) -= g * at(k, i);
      }
    }
    d(i) = at(i, i);
    at(i, i) = 1.0f;
    for (int j = 1; j <= l; ++j) {
      at(i, j) = 0.0f;
      at(j, i) = 0.0f;
    }
  }
}

// QL iteration with implicit shifts on the tridiagonal matrix (d, e), rotating the columns of z.
// False when an eigenvalue does not converge within kMaxQlIterations.
bool ql_implicit(int n, int ld, runtime::Span1<float> d, runtime::Span1<float> e,
                 runtime::Span1<float> z) {
  for (int i = 2; i <= n; ++i) e(i - 1) = e(i);
  e(n) = 0.0f;
  float shift_total = 0.0f;
  float b = 0.0f;  // running split tolerance
  for (int l = 1; l <= n; ++l) {
    int iterations = 0;
    const float h_tol = kMachineEpsilon * (std::fabs(d(l)) + std::fabs(e(l)));
    if (b < h_tol) b = h_tol;
    for (;;) {
      int m = l;
      while (m < n && std::fabs(e(m)) > b) ++m;  // e(n) is 0, so m stops at n at the latest
      if (m == l) break;
      if (iterations == kMaxQlIterations) return false;
      ++iterations;
      // Shift from the leading 2-by-2 block.
      float p = (d(l + 1) - d(l)) / (2.0f * e(l));
      float r = std::sqrt(p * p + 1.0f);
      float h = d(l) - e(l) / (p < 0.0f ? p - r : p + r);
      for (int i = l; i <= n; ++i) d(i) -= h;
      shift_total += h;
      // One QL sweep of plane rotations from m - 1 up to l.
      p = d(m);
      float c = 1.0f;
      float s = 0.0f;
      for (int i = m - 1; i >= l; --i) {
        const float g = c * e(i);
        h = c * p;
        if (std::fabs(p) >= std::fabs(e(i))) {
          c = e(i) / p;
          r = std::sqrt(c * c + 1.0f);
          e(i + 1) = s * p * r;
          s = c / r;
          c = 1.0f / r;
        } else {
          c = p / e(i);
          r = std::sqrt(c * c + 1.0f);
          e(i + 1) = s * e(i) * r;
          s = 1.0f / r;
          c = c / r;
        }
        p = c * d(i) - s * g;
        d(i + 1) = h + s * (c * g + s * d(i));
        for (int k = 1; k <= n; ++k) {
          float& zi = element(z, ld, k, i);
          float& zi1 = element(z, ld, k, i + 1);
          const float old = zi1;
          zi1 = s * zi + c * old;
          zi = c * zi - s * old;
        }
      }
      e(l) = s * p;
      d(l) = c * p;
    }
    d(l) += shift_total;
  }
  return true;
}

}  // namespace

void htdql(int& n, int ld, runtime::Span1<float> d, runtime::Span1<float> e,
           runtime::Span1<float> a) {
  if (n < 1) return;
  tridiagonalize(n, ld, d, e, a);
  if (!ql_implicit(n, ld, d, e, a)) {
    runtime::console::line(" 0>>sbr htdql: eigenvector computation terminated after 30 iterations");
    n = 0;
    return;
  }
  // Decreasing order by selection; of equal values the later one is taken first.
  for (int i = 1; i < n; ++i) {
    int k = i;
    float largest = d(i);
    for (int j = i + 1; j <= n; ++j) {
      if (d(j) >= largest) {
        k = j;
        largest = d(j);
      }
    }
    if (k == i) continue;
    d(k) = d(i);
    d(i) = largest;
    for (int row = 1; row <= n; ++row) {
      float& x = element(a, ld, row, i);
      float& y = element(a, ld, row, k);
      const float t = x;
      x = y;
      y = t;
    }
  }
}

void gmas(runtime::Span1<float> v, int n, int m, int ld, runtime::Span1<int> sgn) {
  for (int j = 1; j <= m; ++j) {
    float positive = 0.0f;
    float negative = 0.0f;
    for (int i = 1; i <= n; ++i) {
      const float x = element(v, ld, i, j);
      if (x >= 0.0f) {
        positive += x * x;
      } else {
        negative += x * x;
      }
    }
    if (negative > positive) {
      for (int i = 1; i <= n; ++i) element(v, ld, i, j) = -element(v, ld, i, j);
      sgn(j) = -1;
    } else {
      sgn(j) = 1;
    }
  }
}

void crout(runtime::Span1<float> a, int n, float& det, int ld, int& status) {
  if (n > kCroutLimit) {
    runtime::console::pause(" *** matrix dimension too large for crout ***");
    status = 1;
    return;
  }
  const int np = kCroutLimit;
  runtime::Vec1<double> lu = runtime::Vec1<double>::raw(np * np);
  runtime::Vec1<int> indx(np, 0);
  runtime::Vec1<double> vv(np, 0.0);
  runtime::Vec1<double> column(np, 0.0);
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= n; ++i) element(lu.view(), np, i, j) = element(a, ld, i, j);
  }
  double parity = 1.0;
  ludcmp(lu, n, np, indx, vv, parity, status);
  if (status != 0) return;
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= n; ++i) column(i) = i == j ? 1.0 : 0.0;
    lubksb(lu, n, np, indx, column);
    for (int i = 1; i <= n; ++i) element(a, ld, i, j) = static_cast<float>(column(i));
  }
  det = static_cast<float>(parity);
  status = 0;
}

void ludcmp(runtime::Span1<double> a, int n, int np, runtime::Span1<int> indx,
            runtime::Span1<double> vv, double& parity, int& status) {
  constexpr double kTinyPivot = 1.0e-20;
  auto at = [&](int i, int j) -> double& { return element(a, np, i, j); };
  parity = 1.0;
  status = 0;
  for (int i = 1; i <= n; ++i) {
    double largest = 0.0;
    for (int j = 1; j <= n; ++j) largest = std::fmax(largest, std::fabs(at(i, j)));
    if (largest == 0.0) {
      runtime::console::pause(" *** singular matrix in crout ***");
      status = 2;
      return;
    }
    vv(i) = 1.0 / largest;
  }
  for (int j = 1; j <= n; ++j) {
    // Upper triangle of column j.
    for (int i = 1; i < j; ++i) {
      double sum = at(i, j);
      for (int k = 1; k < i; ++k) sum -= at(i, k) * at(k, j);
      at(i, j) = sum;
    }
    // Rest of the column, choosing the pivot by its scaled size (the later row on a tie).
    double best = 0.0;
    int pivot_row = j;
    for (int i = j; i <= n; ++i) {
      double sum = at(i, j);
      for (int k = 1; k < j; ++k) sum -= at(i, k) * at(k, j);
      at(i, j) = sum;
      const double scaled = vv(i) * std::fabs(sum);
      if (scaled >= best) {
        best = scaled;
        pivot_row = i;
      }
    }
    if (pivot_row != j) {
      for (int k = 1; k <= n; ++k) {
        const double t = at(pivot_row, k);
        at(pivot_row, k) = at(j, k);
        at(j, k) = t;
      }
      parity = -parity;
      vv(pivot_row) = vv(j);
    }
    indx(j) = pivot_row;
    if (at(j, j) == 0.0) at(j, j) = kTinyPivot;
    if (j < n) {
      const double inverse_pivot = 1.0 / at(j, j);
      for (int i = j + 1; i <= n; ++i) at(i, j) *= inverse_pivot;
    }
  }
}

void lubksb(runtime::Span1<const double> a, int n, int np, runtime::Span1<const int> indx,
            runtime::Span1<double> b) {
  int first_nonzero = 0;
  for (int i = 1; i <= n; ++i) {
    const int row = indx(i);
    double sum = b(row);
    b(row) = b(i);
    if (first_nonzero != 0) {
      for (int j = first_nonzero; j < i; ++j) sum -= element(a, np, i, j) * b(j);
    } else if (sum != 0.0) {
      first_nonzero = i;
    }
    b(i) = sum;
  }
  for (int i = n; i >= 1; --i) {
    double sum = b(i);
    for (int j = i + 1; j <= n; ++j) sum -= element(a, np, i, j) * b(j);
    b(i) = sum / element(a, np, i, i);
  }
}

}  // namespace analyses
