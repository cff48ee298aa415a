#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <vector>

#include "analyses/linear_algebra.hpp"
#include "analyses/varimax.hpp"
#include "runtime/array.hpp"
#include "runtime/console.hpp"
#include "tests/support/console_script.hpp"

namespace {

using runtime::Mat;
using runtime::Vec1;

// Single-precision eigen results against double-precision references.
constexpr float kEigenTolerance = 2e-5f;
constexpr float kInverseTolerance = 1e-4f;

using ScriptedConsole = test_support::ConsoleScript;

// Eigenvalues and eigenvectors of a symmetric matrix by cyclic Jacobi rotations in double
// precision: a method independent of Householder and QL, used as the reference.
void jacobi_eigen(std::vector<std::vector<double>> a, std::vector<double>& values,
                  std::vector<std::vector<double>>& vectors) {
  const size_t n = a.size();
  vectors.assign(n, std::vector<double>(n, 0.0));
  for (size_t i = 0; i < n; ++i) vectors[i][i] = 1.0;
  for (int sweep = 0; sweep < 100; ++sweep) {
    double off = 0.0;
    for (size_t p = 0; p < n; ++p)
      for (size_t q = p + 1; q < n; ++q) off += a[p][q] * a[p][q];
    if (off < 1e-26) break;
    for (size_t p = 0; p < n; ++p) {
      for (size_t q = p + 1; q < n; ++q) {
        if (a[p][q] == 0.0) continue;
        const double theta = 0.5 * std::atan2(2.0 * a[p][q], a[q][q] - a[p][p]);
        const double c = std::cos(theta), s = std::sin(theta);
        for (size_t k = 0; k < n; ++k) {  // columns p, q
          const double akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        for (size_t k = 0; k < n; ++k) {  // rows p, q
          const double apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
        }
        for (size_t k = 0; k < n; ++k) {
          const double vkp = vectors[k][p], vkq = vectors[k][q];
          vectors[k][p] = c * vkp - s * vkq;
          vectors[k][q] = s * vkp + c * vkq;
        }
      }
    }
  }
  values.resize(n);
  for (size_t i = 0; i < n; ++i) values[i] = a[i][i];
}

// A correlation matrix of `series` random series of `years` values, as the analyses build them.
std::vector<std::vector<double>> random_correlations(int series, int years, unsigned seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> normal;
  std::vector<double> common(static_cast<size_t>(years));
  for (double& x : common) x = normal(gen);
  std::vector<std::vector<double>> data(static_cast<size_t>(series));
  for (auto& s : data) {
    const double weight = 0.2 + 0.8 * std::uniform_real_distribution<double>()(gen);
    for (int t = 0; t < years; ++t)
      s.push_back(weight * common[static_cast<size_t>(t)] + normal(gen));
  }
  std::vector<std::vector<double>> r(static_cast<size_t>(series),
                                     std::vector<double>(static_cast<size_t>(series)));
  for (int i = 0; i < series; ++i) {
    for (int j = 0; j < series; ++j) {
      double mi = 0, mj = 0;
      for (int t = 0; t < years; ++t) {
        mi += data[i][t];
        mj += data[j][t];
      }
      mi /= years;
      mj /= years;
      double sij = 0, sii = 0, sjj = 0;
      for (int t = 0; t < years; ++t) {
        sij += (data[i][t] - mi) * (data[j][t] - mj);
        sii += (data[i][t] - mi) * (data[i][t] - mi);
        sjj += (data[j][t] - mj) * (data[j][t] - mj);
      }
      r[i][j] = sij / std::sqrt(sii * sjj);
    }
  }
  return r;
}

Mat<float> to_matrix(const std::vector<std::vector<double>>& a, int ld) {
  Mat<float> m(ld, ld, 0.0f);
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t j = 0; j < a.size(); ++j)
      m(static_cast<int>(i) + 1, static_cast<int>(j) + 1) = static_cast<float>(a[i][j]);
  return m;
}

TEST(Htdql, DiagonalMatrixGivesSortedValuesAndUnitVectors) {
  // Values 1, 3, 2, 3: sorted 3, 3, 2, 1, the equal pair with the later one (row 4) first.
  const float diagonal[] = {1.0f, 3.0f, 2.0f, 3.0f};
  const int expected_row[] = {4, 2, 3, 1};
  Mat<float> a(4, 4, 0.0f);
  for (int i = 1; i <= 4; ++i) a(i, i) = diagonal[i - 1];
  Vec1<float> d(4), e(4);
  int n = 4;
  analyses::htdql(n, 4, d, e, a.all());
  ASSERT_EQ(n, 4);
  const float expected_value[] = {3.0f, 3.0f, 2.0f, 1.0f};
  for (int j = 1; j <= 4; ++j) {
    EXPECT_FLOAT_EQ(d(j), expected_value[j - 1]);
    for (int i = 1; i <= 4; ++i) {
      EXPECT_FLOAT_EQ(std::fabs(a(i, j)), i == expected_row[j - 1] ? 1.0f : 0.0f)
          << "vector " << j << " row " << i;
    }
  }
}

TEST(Htdql, SmallMatricesMatchHandComputedEigenpairs) {
  // [[2,1],[1,2]]: 3 with (1,1)/sqrt2 and 1 with (1,-1)/sqrt2. The second difference matrix
  // [[2,-1,0],[-1,2,-1],[0,-1,2]]: 2+sqrt2 with (1,-sqrt2,1)/2, 2 with (1,0,-1)/sqrt2 and
  // 2-sqrt2 with (1,sqrt2,1)/2. Vectors compared after the sign rule of gmas.
  const double r2 = std::sqrt(2.0);
  struct Case {
    std::vector<std::vector<double>> a;
    std::vector<double> values;
    std::vector<std::vector<double>> vectors;  // one per eigenvalue, already in gmas sign
  } cases[] = {
      {{{2, 1}, {1, 2}}, {3, 1}, {{1 / r2, 1 / r2}, {1 / r2, -1 / r2}}},
      {{{2, -1, 0}, {-1, 2, -1}, {0, -1, 2}},
       {2 + r2, 2, 2 - r2},
       {{0.5, -r2 / 2, 0.5}, {1 / r2, 0, -1 / r2}, {0.5, r2 / 2, 0.5}}},
  };
  for (const Case& c : cases) {
    const int n0 = static_cast<int>(c.a.size());
    const int ld = 5;  // a leading part of a larger block
    Mat<float> a = to_matrix(c.a, ld);
    Vec1<float> d(ld), e(ld);
    Vec1<int> sgn(ld);
    int n = n0;
    analyses::htdql(n, ld, d, e, a.all());
    ASSERT_EQ(n, n0);
    analyses::gmas(a.all(), n, n, ld, sgn);
    for (int j = 1; j <= n; ++j) {
      EXPECT_NEAR(d(j), c.values[j - 1], kEigenTolerance);
      // A vector whose two parts have equal sums of squares keeps either sign.
      const std::vector<double>& v = c.vectors[j - 1];
      double pos = 0, neg = 0, dot = 0;
      for (int i = 1; i <= n; ++i) {
        (v[i - 1] >= 0 ? pos : neg) += v[i - 1] * v[i - 1];
        dot += a(i, j) * v[i - 1];
      }
      const double sign = std::fabs(pos - neg) < 1e-12 && dot < 0 ? -1.0 : 1.0;
      for (int i = 1; i <= n; ++i) EXPECT_NEAR(a(i, j), sign * v[i - 1], kEigenTolerance);
    }
  }
}

TEST(Htdql, CorrelationMatrixMatchesJacobiReference) {
  const int n0 = 12;
  std::vector<std::vector<double>> r = random_correlations(n0, 80, 7);
  std::vector<double> values;
  std::vector<std::vector<double>> vectors;
  jacobi_eigen(r, values, vectors);
  std::vector<int> order(n0);
  for (int i = 0; i < n0; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](int x, int y) { return values[x] > values[y]; });

  Mat<float> a = to_matrix(r, n0);
  Vec1<float> d(n0), e(n0);
  Vec1<int> sgn(n0);
  int n = n0;
  analyses::htdql(n, n0, d, e, a.all());
  ASSERT_EQ(n, n0);
  analyses::gmas(a.all(), n, n, n0, sgn);
  for (int j = 1; j <= n0; ++j) {
    const int k = order[j - 1];
    EXPECT_NEAR(d(j), values[k], kEigenTolerance);
    // The reference vector in the sign rule of gmas.
    double pos = 0, neg = 0;
    for (int i = 0; i < n0; ++i) (vectors[i][k] >= 0 ? pos : neg) += vectors[i][k] * vectors[i][k];
    const double sign = neg > pos ? -1.0 : 1.0;
    for (int i = 1; i <= n0; ++i) {
      EXPECT_NEAR(a(i, j), sign * vectors[i - 1][k], 1e-4) << "vector " << j << " row " << i;
    }
  }
}

TEST(Gmas, NegatesColumnsWhoseNegativePartIsLarger) {
  // Column 1: squares 0.25 non-negative, 0.5 negative -> negated. Column 2: 0.25 and 0.25 ->
  // kept. Column 3: all positive -> kept.
  const float values[3][3] = {{0.5f, 0.0f, 0.1f}, {-0.5f, 0.5f, 0.2f}, {-0.5f, -0.5f, 0.3f}};
  const float expected[3][3] = {{-0.5f, 0.0f, 0.1f}, {0.5f, 0.5f, 0.2f}, {0.5f, -0.5f, 0.3f}};
  Mat<float> v(4, 3, 9.0f);  // row 4 lies outside the n rows and must not count
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) v(i, j) = values[i - 1][j - 1];
  v(4, 3) = -9.0f;
  Vec1<int> sgn(3);
  analyses::gmas(v.all(), 3, 3, 4, sgn);
  EXPECT_EQ(sgn(1), -1);
  EXPECT_EQ(sgn(2), 1);
  EXPECT_EQ(sgn(3), 1);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(v(i, j), expected[i - 1][j - 1]);
  EXPECT_EQ(v(4, 1), 9.0f);
}

// Loadings of simple structure (each row on one factor) turned by a known angle: varimax must
// turn them back, up to the order and sign of the factors.
TEST(Varimax, RecoversSimpleStructureFromAKnownRotation) {
  const int n = 8, k = 2, ld = 10;
  const float weights[n] = {0.9f, 0.8f, 0.7f, 0.6f, 0.85f, 0.75f, 0.65f, 0.55f};
  Mat<float> simple(ld, k, 0.0f);
  for (int i = 1; i <= n; ++i) simple(i, i <= 4 ? 1 : 2) = weights[i - 1];
  const double angle = 0.4;  // radians
  const float c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
  Mat<float> a(ld, k, 0.0f);
  for (int i = 1; i <= n; ++i) {
    a(i, 1) = simple(i, 1) * c - simple(i, 2) * s;
    a(i, 2) = simple(i, 1) * s + simple(i, 2) * c;
  }
  Mat<float> b(ld, k, 0.0f), t(ld, k, 0.0f);
  Vec1<float> var(k), h(ld);
  ScriptedConsole console("");
  analyses::varimax(a.all(), n, k, b.all(), t.all(), var, h, ld);
  // Match each rotated factor to the simple factor it lies along, and take its sign from there.
  for (int j = 1; j <= k; ++j) {
    double dot[3] = {0, 0, 0};
    for (int i = 1; i <= n; ++i)
      for (int m = 1; m <= k; ++m) dot[m] += b(i, j) * simple(i, m);
    const int target = std::fabs(dot[1]) > std::fabs(dot[2]) ? 1 : 2;
    const float sign = dot[target] < 0 ? -1.0f : 1.0f;
    double expected_var = 0;
    for (int i = 1; i <= n; ++i) {
      EXPECT_NEAR(sign * b(i, j), simple(i, target), 1e-3) << "row " << i << " factor " << j;
      expected_var += simple(i, target) * simple(i, target);
    }
    EXPECT_NEAR(var(j), expected_var / n, 1e-4);
  }
  // b = a t, and t is orthogonal.
  for (int i = 1; i <= n; ++i) {
    EXPECT_NEAR(h(i), weights[i - 1], 1e-6);
    for (int j = 1; j <= k; ++j) {
      EXPECT_NEAR(a(i, 1) * t(1, j) + a(i, 2) * t(2, j), b(i, j), 1e-5);
    }
  }
  EXPECT_NEAR(t(1, 1) * t(1, 2) + t(2, 1) * t(2, 2), 0.0f, 1e-6);
  EXPECT_EQ(console.output(), "");
}

TEST(Varimax, OneFactorIsNotRotated) {
  const int n = 5, ld = 6;
  Mat<float> a(ld, 1, 0.0f), b(ld, 1, 0.0f), t(ld, 1, 0.0f);
  const float loads[n] = {0.9f, -0.3f, 0.6f, 0.0f, 0.7f};
  double sum = 0;
  for (int i = 1; i <= n; ++i) {
    a(i, 1) = loads[i - 1];
    sum += loads[i - 1] * loads[i - 1];
  }
  Vec1<float> var(1), h(ld);
  analyses::varimax(a.all(), n, 1, b.all(), t.all(), var, h, ld);
  for (int i = 1; i <= n; ++i) EXPECT_FLOAT_EQ(b(i, 1), loads[i - 1]);  // the zero row stays 0
  EXPECT_FLOAT_EQ(t(1, 1), 1.0f);
  EXPECT_NEAR(var(1), sum / n, 1e-7);
}

TEST(Crout, InvertsAndReportsWhatItCannot) {
  {  // 2 by 2: [[4,7],[2,6]] has the inverse [[0.6,-0.7],[-0.2,0.4]].
    Mat<float> a(3, 3, 0.0f);
    a(1, 1) = 4;
    a(1, 2) = 7;
    a(2, 1) = 2;
    a(2, 2) = 6;
    float det = 0;
    int status = -1;
    analyses::crout(a.all(), 2, det, 3, status);
    EXPECT_EQ(status, 0);
    EXPECT_FLOAT_EQ(a(1, 1), 0.6f);
    EXPECT_FLOAT_EQ(a(1, 2), -0.7f);
    EXPECT_FLOAT_EQ(a(2, 1), -0.2f);
    EXPECT_FLOAT_EQ(a(2, 2), 0.4f);
  }
  {  // A zero row: singular, reported, the matrix unchanged; the message waits for its line.
    ScriptedConsole console("\n");
    Mat<float> a(3, 3, 1.0f);
    a(2, 1) = a(2, 2) = a(2, 3) = 0.0f;
    float det = 0;
    int status = -1;
    analyses::crout(a.all(), 3, det, 3, status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(console.output(), " *** singular matrix in crout ***\n");
    EXPECT_TRUE(console.input_used_up());
    EXPECT_EQ(a(1, 1), 1.0f);
    EXPECT_EQ(a(2, 2), 0.0f);
  }
  {  // 501 by 501: refused before anything is touched.
    ScriptedConsole console("\n");
    Mat<float> a(501, 501, 2.0f);
    float det = 0;
    int status = -1;
    analyses::crout(a.all(), 501, det, 501, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(console.output(), " *** matrix dimension too large for crout ***\n");
    EXPECT_TRUE(console.input_used_up());
    EXPECT_EQ(a(501, 501), 2.0f);
  }
}

TEST(Crout, LargeMatrixTimesItsInverseIsTheIdentity) {
  // A random, diagonally weighted 120 by 120 matrix (as B'B of many factors would be), checked by
  // multiplying the inverse with the original in double precision.
  const int n = 120;
  std::mt19937 gen(3);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  Mat<float> a(n, n, 0.0f);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) a(i, j) = u(gen) + (i == j ? 4.0f : 0.0f);
  Mat<float> original(n, n, 0.0f);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) original(i, j) = a(i, j);
  float det = 0;
  int status = -1;
  analyses::crout(a.all(), n, det, n, status);
  ASSERT_EQ(status, 0);
  double worst = 0;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      double sum = 0;
      for (int k = 1; k <= n; ++k) sum += static_cast<double>(original(i, k)) * a(k, j);
      worst = std::max(worst, std::fabs(sum - (i == j ? 1.0 : 0.0)));
    }
  }
  EXPECT_LT(worst, kInverseTolerance);
}

TEST(Ludcmp, PivotsByScaledSizeAndSolves) {
  // Rows scaled very differently: the implicit pivoting picks the row that is largest relative
  // to its own scale. Solution of [[1e-3, 1],[1, 1]] x = [1, 2]: x = (1000/999, 998/999).
  const int np = 2;
  Vec1<double> a(4);
  a(1) = 1e-3;  // (1,1)
  a(2) = 1.0;   // (2,1)
  a(3) = 1.0;   // (1,2)
  a(4) = 1.0;   // (2,2)
  Vec1<int> indx(2);
  Vec1<double> vv(2), b(2);
  double parity = 0;
  int status = -1;
  analyses::ludcmp(a, 2, np, indx, vv, parity, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(indx(1), 2);  // row 2 scaled: 1/1 * 1 beats row 1: 1/1 * 1e-3
  EXPECT_EQ(parity, -1.0);
  b(1) = 1.0;
  b(2) = 2.0;
  analyses::lubksb(a, 2, np, indx, b);
  EXPECT_NEAR(b(1), 1000.0 / 999.0, 1e-12);
  EXPECT_NEAR(b(2), 998.0 / 999.0, 1e-12);
}

}  // namespace
