#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "chron_test_support.hpp"
#include "fellstrand/limits.hpp"
#include "runtime/array.hpp"
#include "sigfree/window_correlations.hpp"

namespace {

using runtime::Mat;
using runtime::Vec1;
using sigfree::ScaledSeries;
using sigfree::WindowCorrelations;
using sigfree::WindowSums;

// Series of whole numbers 100 k + 0..3 on calendar rows from year 1, starting and ending in
// different years: many pairs covary exactly 0 over a window, so their correlation is neither
// positive nor negative, and the rounded arithmetic alone cannot tell.
struct WholeNumberSet {
  static constexpr int kSeries = 12;
  static constexpr int kYears = 600;

  WholeNumberSet() : values(fellstrand::mxy, kSeries, fellstrand::kMissing) {
    table = Mat<int>(fellstrand::MAXNUM, 3, 0);
    table(kSeries + 1, 1) = 1;
    table(kSeries + 1, 2) = kYears;
    unsigned state = 12345u;  // a small linear congruential generator: values 0..3
    for (int k = 1; k <= kSeries; ++k) {
      table(k, 1) = 1 + 37 * (k % 4);
      table(k, 2) = kYears - 23 * (k % 3);
      for (int y = table(k, 1); y <= table(k, 2); ++y) {
        state = state * 1103515245u + 12345u;
        values(y, k) = static_cast<float>(100 * k + static_cast<int>((state >> 16) % 4u));
      }
    }
  }

  int exact_count(int start, int window, int& zero_pairs) const {
    return chron_test::exact_positive_pairs(values, table, kSeries, start, window, zero_pairs);
  }

  Mat<float> values;
  Mat<int> table;
};

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }
std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }

// Bit for bit the same count and sums.
void expect_same(const WindowSums& got, const WindowSums& fresh, const char* how, int start) {
  EXPECT_EQ(got.count, fresh.count) << how << ", window from " << start;
  EXPECT_EQ(bits(got.sum), bits(fresh.sum)) << how << ", window from " << start;
  EXPECT_EQ(bits(got.sum2), bits(fresh.sum2)) << how << ", window from " << start;
}

// Every window of a data set, computed afresh by a WindowCorrelations of its own, against the
// same window reached every other way: slid to from the window one year back (one at a time, two
// at a time, and with the list of correlations) and summed again after a later window. Count and
// sums must agree bit for bit, the list of correlations too, and the count must be that of the
// pairs whose covariance is above 0, decided in integer arithmetic.
TEST(WindowCorrelations, SlidWindowsEqualWindowsComputedAfresh) {
  const WholeNumberSet d;
  constexpr int kSeries = WholeNumberSet::kSeries;
  constexpr int kYears = WholeNumberSet::kYears;
  for (const int window : {5, 9}) {
    SCOPED_TRACE(window);
    const ScaledSeries series(d.values, d.table, kSeries, window);
    const int windows = kYears - window + 1;  // starting in years 1 .. windows
    std::vector<WindowSums> fresh(static_cast<size_t>(windows) + 1);
    std::vector<std::vector<float>> fresh_lists(static_cast<size_t>(windows) + 1);
    int zero_pairs = 0;
    for (int start = 1; start <= windows; ++start) {
      const size_t u = static_cast<size_t>(start);
      fresh[u] = WindowCorrelations(series, window).correlate_one(start);
      ASSERT_EQ(fresh[u].count, d.exact_count(start, window, zero_pairs)) << start;
      Vec1<float> corr(kSeries * kSeries);
      WindowSums listed;
      WindowCorrelations(series, window)
          .correlate(start, corr, corr.size(), listed.count, listed.sum, listed.sum2);
      expect_same(listed, fresh[u], "afresh with the list", start);
      fresh_lists[u].assign(corr.data(), corr.data() + listed.count);
    }
    // The data must hold what the test is about: many windows with pairs of zero covariance.
    EXPECT_GT(zero_pairs, windows / 10);

    WindowCorrelations one_by_one(series, window);
    WindowCorrelations two_by_two(series, window);
    WindowCorrelations with_list(series, window);
    for (int start = 1; start <= windows; ++start) {
      const size_t u = static_cast<size_t>(start);
      expect_same(one_by_one.correlate_one(start), fresh[u], "slid one at a time", start);
      if (start % 2 == 1 && start < windows) {
        WindowSums first;
        WindowSums second;
        two_by_two.correlate_two(start, first, second);
        expect_same(first, fresh[u], "slid two at a time, first", start);
        expect_same(second, fresh[u + 1], "slid two at a time, second", start + 1);
      }
      Vec1<float> corr(kSeries * kSeries);
      WindowSums listed;
      with_list.correlate(start, corr, corr.size(), listed.count, listed.sum, listed.sum2);
      expect_same(listed, fresh[u], "slid with the list", start);
      ASSERT_EQ(listed.count, static_cast<int>(fresh_lists[u].size())) << start;
      for (int j = 1; j <= listed.count; ++j) {
        EXPECT_EQ(bits(corr(j)), bits(fresh_lists[u][static_cast<size_t>(j - 1)]))
            << "window from " << start << ", correlation " << j;
      }
    }
    // Backwards: each window summed again after the one a year later.
    WindowCorrelations backwards(series, window);
    for (int start = windows; start >= 1; --start) {
      expect_same(backwards.correlate_one(start), fresh[static_cast<size_t>(start)],
                  "after the window a year later", start);
    }
  }
}

// correlate adds the window's positive correlations to a list of corr_len places: one that
// holds them all gets them, one place fewer ends the program.
TEST(WindowCorrelations, AListTooShortForTheCorrelationsEndsTheProgram) {
  const WholeNumberSet d;
  constexpr int kSeries = WholeNumberSet::kSeries;
  const ScaledSeries series(d.values, d.table, kSeries, 9);
  Vec1<float> corr(kSeries * kSeries);
  WindowSums all;
  WindowCorrelations(series, 9).correlate(200, corr, corr.size(), all.count, all.sum, all.sum2);
  ASSERT_GT(all.count, 3);
  WindowSums fits;
  WindowCorrelations(series, 9).correlate(200, corr, all.count, fits.count, fits.sum, fits.sum2);
  expect_same(fits, all, "a list of just the length", 200);
  WindowSums short_list;
  const runtime::StopRequest stop = chron_test::expect_stop([&] {
    WindowCorrelations(series, 9).correlate(200, corr, all.count - 1, short_list.count,
                                            short_list.sum, short_list.sum2);
  });
  EXPECT_NE(stop.status, 0);
  EXPECT_EQ(stop.message, " *** fellstrand: too many correlations for the running RBAR list ***");
}

}  // namespace
