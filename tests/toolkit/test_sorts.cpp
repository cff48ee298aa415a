// The three in-place sorts, checked against the standard library's sort on arrays whose order
// is known (sorted, reversed, constant), on pseudo-random arrays with and without many ties, and
// on the first n elements of a longer array.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "runtime/array.hpp"
#include "toolkit/statistics.hpp"

namespace {

using runtime::Span1;

using Sorter = std::function<void(int, Span1<float>)>;

struct NamedSorter {
  std::string name;
  Sorter run;
};

std::vector<NamedSorter> ascending_sorts() {
  return {{"qcksrt", [](int n, Span1<float> a) { toolkit::qcksrt(n, a); }},
          {"sort", [](int n, Span1<float> a) { toolkit::sort(n, a); }}};
}

std::vector<float> sorted_copy(std::vector<float> v) {
  std::sort(v.begin(), v.end());
  return v;
}

std::vector<float> random_values(int n, unsigned seed, int distinct) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> pick(0, distinct - 1);
  std::vector<float> v(static_cast<size_t>(n));
  for (float& x : v) x = static_cast<float>(pick(generator)) * 0.37f - 11.0f;
  return v;
}

TEST(AscendingSorts, SortedReversedAndConstantArraysComeBackAscending) {
  for (const NamedSorter& sorter : ascending_sorts()) {
    for (int n : {1, 2, 7, 8, 5001}) {
      std::vector<std::vector<float>> inputs(3);
      for (int i = 1; i <= n; ++i) {
        inputs[0].push_back(static_cast<float>(i) * 0.5f);
        inputs[1].push_back(static_cast<float>(n - i) * 0.5f);
        inputs[2].push_back(3.25f);
      }
      for (std::vector<float> v : inputs) {
        std::vector<float> expected = sorted_copy(v);
        sorter.run(n, Span1<float>(v.data(), n));
        EXPECT_EQ(v, expected) << sorter.name << " n=" << n;
      }
    }
  }
}

// Rows with -0 among the values, or with more than 65,536 values, are sorted by partitioning
// (the fast paths take neither); -0 equals 0, so only the values and the number of -0 are
// compared.
TEST(AscendingSorts, RandomArraysWithAndWithoutTiesMatchTheLibrarySort) {
  auto negative_zeros = [](const std::vector<float>& v) {
    return std::count_if(v.begin(), v.end(), [](float x) { return x == 0.0f && std::signbit(x); });
  };
  for (const NamedSorter& sorter : ascending_sorts()) {
    for (int n : {0, 3, 9, 15, 100, 1000, 9001, 70000}) {
      for (int distinct : {3, 1000000}) {
        for (bool with_negative_zero : {false, true}) {
          std::vector<float> v =
              random_values(n, static_cast<unsigned>(n * 7 + distinct), distinct);
          if (with_negative_zero) {
            for (size_t k = 0; k < v.size(); k += 5) v[k] = k % 2 == 0 ? -0.0f : 0.0f;
          }
          const std::vector<float> expected = sorted_copy(v);
          sorter.run(n, Span1<float>(v.data(), n));
          EXPECT_EQ(v, expected) << sorter.name << " n=" << n << " distinct=" << distinct
                                 << " with -0: " << with_negative_zero;
          EXPECT_EQ(negative_zeros(v), negative_zeros(expected)) << sorter.name << " n=" << n;
        }
      }
    }
  }
}

TEST(AscendingSorts, OrganPipeAndSawtoothArraysMatchTheLibrarySort) {
  // Patterns that trouble partitioning schemes with a fixed pivot choice.
  const int n = 4000;
  std::vector<std::vector<float>> inputs(2);
  for (int i = 1; i <= n; ++i) {
    inputs[0].push_back(static_cast<float>(std::min(i, n + 1 - i)));
    inputs[1].push_back(static_cast<float>(i % 17));
  }
  for (const NamedSorter& sorter : ascending_sorts()) {
    for (std::vector<float> v : inputs) {
      std::vector<float> expected = sorted_copy(v);
      sorter.run(n, Span1<float>(v.data(), n));
      EXPECT_EQ(v, expected) << sorter.name;
    }
  }
}

// Arrays of two monotone runs, as the robust means hand them over: the distances of sorted
// values from their median (falling, then rising) and weights that peak there (rising, then
// falling), with ties inside and across the runs and the turn anywhere from the first to the last
// place. The result must be the library's sort bit for bit.
TEST(AscendingSorts, ArraysOfTwoMonotoneRunsMatchTheLibrarySortBitForBit) {
  std::vector<std::vector<float>> inputs;
  for (int n : {2, 3, 9, 60}) {
    for (int turn = 1; turn <= n; ++turn) {
      std::vector<float> valley;
      std::vector<float> peak;
      for (int i = 1; i <= n; ++i) {
        // Steps of 0.25 with every value twice (ties within a run and between the runs).
        const float distance = static_cast<float>(std::abs(i - turn) / 2) * 0.25f;
        valley.push_back(distance + (i > turn ? 0.125f * static_cast<float>(i % 2) : 0.0f));
        peak.push_back(1.0f - distance * distance);
      }
      inputs.push_back(valley);
      inputs.push_back(peak);
    }
  }
  for (const NamedSorter& sorter : ascending_sorts()) {
    for (std::vector<float> v : inputs) {
      const std::vector<float> input = v;
      const std::vector<float> expected = sorted_copy(v);
      const int n = static_cast<int>(v.size());
      sorter.run(n, Span1<float>(v.data(), n));
      ASSERT_EQ(std::memcmp(v.data(), expected.data(), v.size() * sizeof(float)), 0)
          << sorter.name << " n=" << n << " first=" << input.front() << " last=" << input.back();
    }
  }
}

// Values of both signs, zero, tiny and huge values and infinities, in arrays long enough to be
// sorted by their bits and short enough to be partitioned: the library's sort bit for bit.
TEST(AscendingSorts, ValuesOfEverySignAndSizeMatchTheLibrarySortBitForBit) {
  const std::vector<float> specials = {0.0f,     1.0e-40f, -1.0e-40f, 3.0e38f,
                                       -3.0e38f, INFINITY, -INFINITY, 1.0f};
  for (const NamedSorter& sorter : ascending_sorts()) {
    for (int n : {20, 63, 64, 65, 300, 2000}) {
      std::vector<float> v = random_values(n, static_cast<unsigned>(n), 50);
      for (size_t k = 0; k < v.size(); k += 7) {
        v[k] = specials[k % specials.size()] * (k % 2 == 0 ? 1.0f : 0.001f);
      }
      const std::vector<float> expected = sorted_copy(v);
      sorter.run(n, Span1<float>(v.data(), n));
      ASSERT_EQ(std::memcmp(v.data(), expected.data(), v.size() * sizeof(float)), 0)
          << sorter.name << " n=" << n;
    }
  }
}

TEST(AscendingSorts, OnlyTheFirstNElementsAreSorted) {
  for (const NamedSorter& sorter : ascending_sorts()) {
    std::vector<float> v = random_values(60, 5u, 1000000);
    std::vector<float> tail(v.begin() + 40, v.end());
    std::vector<float> head = sorted_copy(std::vector<float>(v.begin(), v.begin() + 40));
    // The view is the whole array, as when a caller hands a column longer than the series.
    sorter.run(40, Span1<float>(v.data(), 60));
    EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + 40), head) << sorter.name;
    EXPECT_EQ(std::vector<float>(v.begin() + 40, v.end()), tail) << sorter.name;
  }
}

TEST(Rank, SortsDescending) {
  for (int n : {0, 1, 2, 7, 8, 500}) {
    std::vector<float> v = random_values(n, static_cast<unsigned>(n), 5);
    std::vector<float> expected = sorted_copy(v);
    std::reverse(expected.begin(), expected.end());
    toolkit::rank(Span1<float>(v.data(), n), n);
    EXPECT_EQ(v, expected) << "n=" << n;
  }
}

}  // namespace
