// The correlations of many pairs formed at once (rbar, running rbar, common period) must equal the
// correlation `pearsn` gives for each pair on its own, bit for bit: the reports and the
// chronologies rest on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "analyses/matrix_view.hpp"
#include "analyses/pair_correlations.hpp"
#include "runtime/array.hpp"
#include "toolkit/statistics.hpp"

namespace {

constexpr int kRows = 400;
constexpr int kFirstYear = 1601;  // the year of row 1

struct Span {
  int first, last;  // years
};

// A store of ld = kRows rows, a column per span, with values from a small generator (a few
// constant stretches and a missing-value code inside one series), -9.99 outside the spans.
class Store {
 public:
  explicit Store(const std::vector<Span>& spans) : spans_(spans) {
    const int n = static_cast<int>(spans.size());
    values_.assign(static_cast<size_t>(kRows) * static_cast<size_t>(n), -9.99f);
    table_.assign(static_cast<size_t>(n + 2) * 10, 0);
    unsigned state = 12345;
    for (int j = 1; j <= n; ++j) {
      const Span s = spans[static_cast<size_t>(j - 1)];
      table(j, 1) = s.first;
      table(j, 2) = s.last;
      for (int y = s.first; y <= s.last; ++y) {
        state = state * 1103515245u + 12345u;
        float v = 0.5f + static_cast<float>((state >> 8) % 100000u) * 1.3e-5f;
        if (j == 3) v = 1.25f;                          // constant throughout
        if (j == 5 && y <= s.first + 40) v = 0.75f;     // constant over its first 41 years
        if (j == 7 && y == s.first + 30) v = -9.99f;    // a missing year inside
        if (j % 4 == 0 && y % 7 == 0) v = v * 1000.0f;  // large values: rounding matters
        value(y, j) = v;
      }
    }
  }
  int series() const { return static_cast<int>(spans_.size()); }
  runtime::Span1<const float> values() const {
    return runtime::Span1<const float>(values_.data(), static_cast<int>(values_.size()));
  }
  runtime::Span1<const int> table_view() const {
    return runtime::Span1<const int>(table_.data(), static_cast<int>(table_.size()));
  }
  int lt() const { return series() + 2; }
  // pearsn over years first..last of series i and j.
  float reference(int i, int j, int first, int last) const {
    const int row = first - kFirstYear + 1, n = last - first + 1;
    float r = 0.0f, intercept = 0.0f, slope = 0.0f;
    toolkit::pearsn(analyses::column(values(), kRows, i, row, n),
                    analyses::column(values(), kRows, j, row, n), n, r, intercept, slope);
    return r;
  }
  Span span(int i) const { return spans_[static_cast<size_t>(i - 1)]; }

 private:
  float& value(int year, int j) {
    return values_[static_cast<size_t>(j - 1) * kRows + static_cast<size_t>(year - kFirstYear)];
  }
  int& table(int i, int c) {
    return table_[static_cast<size_t>(c - 1) * static_cast<size_t>(series() + 2) +
                  static_cast<size_t>(i - 1)];
  }
  std::vector<Span> spans_;
  std::vector<float> values_;
  std::vector<int> table_;
};

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// 37 series: ties of first years, nested and disjoint spans, overlaps of 20 and 21 years, more
// series than one group of the side-by-side sums holds.
std::vector<Span> assorted_spans() {
  std::vector<Span> spans = {{1601, 2000}, {1601, 1700}, {1650, 1900}, {1700, 1720},
                             {1680, 1990}, {1901, 1950}, {1620, 1880}, {1930, 2000},
                             {1601, 1621}, {1880, 1900}, {1700, 1800}, {1700, 1800}};
  for (int k = 0; k < 25; ++k) spans.push_back({1601 + 10 * k, 1601 + 10 * k + 120 + 7 * (k % 5)});
  return spans;
}

TEST(PairCorrelations, OverlapCorrelationsArePearsnsBitForBit) {
  analyses::OverlapCorrelations correlations;
  // A second, smaller data set through the same work space must not see the first.
  for (int round = 0; round < 2; ++round) {
    std::vector<Span> spans = assorted_spans();
    if (round == 1) spans.resize(20);
    const Store store(spans);
    correlations.compute(store.values(), kRows, store.table_view(), store.lt(), store.series(),
                         kFirstYear, 20);
    int checked = 0;
    for (int i = 1; i < store.series(); ++i) {
      for (int j = i + 1; j <= store.series(); ++j) {
        const int first = std::max(store.span(i).first, store.span(j).first);
        const int last = std::min(store.span(i).last, store.span(j).last);
        if (last - first + 1 <= 20) continue;
        ++checked;
        const float expected = store.reference(i, j, first, last);
        EXPECT_TRUE(same_bits(correlations(i, j), expected))
            << "round " << round << ", series " << i << " and " << j << ": " << correlations(i, j)
            << " against " << expected;
      }
    }
    EXPECT_GT(checked, 100);
  }
  // A constant series, and a series constant over the whole overlap (1700-1720), correlate 0.
  const Store store(assorted_spans());
  correlations.compute(store.values(), kRows, store.table_view(), store.lt(), store.series(),
                       kFirstYear, 20);
  EXPECT_EQ(correlations(1, 3), 0.0f);
  EXPECT_EQ(correlations(4, 5), 0.0f);
}

TEST(PairCorrelations, CommonRowsCorrelationsArePearsnsBitForBit) {
  const Store store(assorted_spans());
  struct Window {
    int first, length;
  };
  for (const Window w : {Window{1700, 21}, Window{1650, 50}, Window{1601, 1}, Window{1890, 11}}) {
    std::vector<int> members;
    for (int i = 1; i <= store.series(); ++i) {
      if (store.span(i).first <= w.first && store.span(i).last >= w.first + w.length - 1)
        members.push_back(i);
    }
    ASSERT_GE(members.size(), 2u) << w.first;
    const analyses::CommonRowsCorrelations block(store.values(), kRows, members,
                                                 w.first - kFirstYear + 1, w.length);
    ASSERT_EQ(block.size(), static_cast<int>(members.size()));
    std::vector<float> r;
    for (int a = 0; a + 1 < block.size(); ++a) {
      block.row(a, r);
      for (int b = a + 1; b < block.size(); ++b) {
        const int i = members[static_cast<size_t>(a)], j = members[static_cast<size_t>(b)];
        const float expected = store.reference(i, j, w.first, w.first + w.length - 1);
        EXPECT_TRUE(same_bits(r[static_cast<size_t>(b)], expected))
            << "window " << w.first << "+" << w.length << ", series " << i << " and " << j << ": "
            << r[static_cast<size_t>(b)] << " against " << expected;
      }
    }
  }
}

}  // namespace
