// The Qn scale estimator against a brute-force k-th smallest pairwise distance, and its helpers
// against direct methods.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "runtime/array.hpp"
#include "toolkit/qn.hpp"

namespace {

using runtime::Span1;

std::vector<float> sample(int n, unsigned seed, int distinct) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> pick(0, distinct - 1);
  std::vector<float> v(static_cast<size_t>(n));
  for (float& x : v) x = static_cast<float>(pick(generator)) * 0.013f + 2.0f;
  return v;
}

// The documented small-sample factor.
float small_sample_factor(int n) {
  const float table[] = {0, 0, 0.399f, 0.994f, 0.512f, 0.844f, 0.611f, 0.857f, 0.669f, 0.872f};
  if (n <= 9) return table[n];
  const float fn = static_cast<float>(n);
  return n % 2 == 1 ? fn / (fn + 1.4f) : fn / (fn + 3.8f);
}

// Qn by its definition: all n(n-1)/2 distances, sorted, the k-th with k = h(h-1)/2.
float brute_force_qn(const std::vector<float>& x) {
  const int n = static_cast<int>(x.size());
  std::vector<float> distances;
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      distances.push_back(x[i] > x[j] ? x[i] - x[j] : x[j] - x[i]);
    }
  }
  std::sort(distances.begin(), distances.end());
  const int h = n / 2 + 1;
  const int k = h * (h - 1) / 2;
  return small_sample_factor(n) * 2.2219f * distances[static_cast<size_t>(k - 1)];
}

float run_qn(const std::vector<float>& x) {
  return toolkit::qn(Span1<const float>(x.data(), static_cast<int>(x.size())),
                     static_cast<int>(x.size()));
}

TEST(Qn, EqualsTheKthPairwiseDistanceTimesItsFactors) {
  // The selection returns one of the distances themselves, so the results agree exactly.
  for (int n : {2, 3, 4, 5, 9, 10, 11, 40, 299, 300, 301}) {
    for (int distinct : {4, 1000000}) {
      for (unsigned seed : {1u, 2u, 3u}) {
        std::vector<float> x = sample(n, seed * 1000u + static_cast<unsigned>(n), distinct);
        const std::vector<float> before = x;
        EXPECT_EQ(run_qn(x), brute_force_qn(x))
            << "n=" << n << " distinct=" << distinct << " seed=" << seed;
        EXPECT_EQ(x, before);
      }
    }
  }
}

TEST(Qn, WorkedValues) {
  // n = 2: 0.399 x 2.2219 x |x(1) - x(2)|.
  EXPECT_FLOAT_EQ(run_qn({3.0f, 1.0f}), 0.399f * 2.2219f * 2.0f);
  // 0..9: distances d occur 10 - d times; h = 6, k = 15: 9 ones then 8 twos, so the 15th is 2;
  // n = 10 uses 10/13.8.
  std::vector<float> ten;
  for (int i = 0; i < 10; ++i) ten.push_back(static_cast<float>(i));
  EXPECT_FLOAT_EQ(run_qn(ten), 10.0f / 13.8f * 2.2219f * 2.0f);
  // 0..10: h = 6, k = 15: 10 ones then 9 twos, the 15th is 2; n = 11 uses 11/12.4.
  ten.push_back(10.0f);
  EXPECT_FLOAT_EQ(run_qn(ten), 11.0f / 12.4f * 2.2219f * 2.0f);
}

TEST(Qn, MoreThanHalfEqualGivesZero) { EXPECT_EQ(run_qn({5, 5, 5, 5, 1, 9, 5, 20, 5}), 0.0f); }

TEST(Qn, FewerThanTwoValuesGiveZero) {
  EXPECT_EQ(run_qn({4.5f}), 0.0f);
  EXPECT_EQ(run_qn({}), 0.0f);
}

TEST(QnHelpers, SortqPullAndWhimedMatchDirectMethods) {
  for (int n : {1, 2, 7, 8, 100, 1001}) {
    std::vector<float> x = sample(n, static_cast<unsigned>(n), n % 2 == 0 ? 5 : 100000);
    std::vector<float> sorted = x;
    std::sort(sorted.begin(), sorted.end());

    std::vector<float> y(x.size());
    toolkit::sortq(Span1<const float>(x.data(), n), n, Span1<float>(y.data(), n));
    EXPECT_EQ(y, sorted) << "sortq n=" << n;

    for (int k : {1, (n + 1) / 2, n}) {
      EXPECT_EQ(toolkit::pull(Span1<const float>(x.data(), n), n, k),
                sorted[static_cast<size_t>(k - 1)])
          << "pull n=" << n << " k=" << k;
    }

    // Weighted high median: the smallest value whose weight with that of the smaller values
    // exceeds half the total, found by accumulating over the values in sorted order.
    std::vector<int> w(x.size());
    for (int i = 0; i < n; ++i) w[static_cast<size_t>(i)] = 1 + (i * 7) % 5;
    std::vector<std::pair<float, int>> pairs;
    long long total = 0;
    for (int i = 0; i < n; ++i) {
      pairs.emplace_back(x[static_cast<size_t>(i)], w[static_cast<size_t>(i)]);
      total += w[static_cast<size_t>(i)];
    }
    std::sort(pairs.begin(), pairs.end());
    long long running = 0;
    float want = 0;
    for (const auto& [value, weight] : pairs) {
      running += weight;
      if (2 * running > total) {
        want = value;
        break;
      }
    }
    std::vector<float> a = x;
    EXPECT_EQ(toolkit::whimed(Span1<float>(a.data(), n), Span1<int>(w.data(), n), n), want)
        << "whimed n=" << n;
  }
}

}  // namespace
