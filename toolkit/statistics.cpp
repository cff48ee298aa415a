#include "toolkit/statistics.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "runtime/stop.hpp"

namespace toolkit {

using runtime::Span1;

namespace {

struct Moments {
  float mean = kNoStatistic;
  float adev = kNoStatistic;
  float sdev = kNoStatistic;
  float var = kNoStatistic;
  float skew = kNoStatistic;
  float kurt = kNoStatistic;
  float msens = kNoStatistic;
  float ac1 = kNoStatistic;
};

// The moments over the positions 1..n that `flagged` accepts. Mean sensitivity and the lag-1
// products run over adjacent accepted pairs; the lag-1 sum is divided by the number of accepted
// values when `ac1_over_count` is set (the whole-series statistic), else by the number of pairs.
template <class Flagged>
Moments moments_over(Span1<const float> x, int n, Flagged flagged, bool ac1_over_count) {
  Moments out;
  int m = 0;
  float sum = 0.0f;
  for (int i = 1; i <= n; ++i) {
    if (flagged(i)) {
      ++m;
      sum += x(i);
    }
  }
  if (m == 0) return out;
  const float fm = static_cast<float>(m);
  out.mean = sum / fm;
  if (m == 1) return out;

  float sum_abs = 0.0f;
  float sum2 = 0.0f;
  float sum3 = 0.0f;
  float sum4 = 0.0f;
  float sensitivity = 0.0f;
  int pairs = 0;
  for (int i = 1; i <= n; ++i) {
    if (!flagged(i)) continue;
    float d = x(i) - out.mean;
    sum_abs += std::fabs(d);
    float power = d * d;
    sum2 += power;
    power *= d;
    sum3 += power;
    power *= d;
    sum4 += power;
    if (i < n && flagged(i + 1)) {
      ++pairs;
      float pair_mean = (x(i) + x(i + 1)) * 0.5f;
      if (pair_mean > 0.0f) sensitivity += std::fabs((x(i + 1) - x(i)) / pair_mean);
    }
  }
  out.adev = sum_abs / fm;
  out.var = sum2 / (fm - 1.0f);
  if (pairs > 0) out.msens = sensitivity / static_cast<float>(pairs);
  if (out.var <= 0.0f) return out;

  out.sdev = std::sqrt(out.var);
  float c3 = 1.0f;
  if (m >= 3) c3 = std::sqrt(fm * (fm - 1.0f)) / (fm - 2.0f) * (1.0f + 8.5f / fm);
  out.skew = sum3 / (fm * (out.sdev * out.sdev * out.sdev)) * c3;
  float c4 = 1.0f;
  if (m >= 4) c4 = fm * fm * (fm + 1.0f) / ((fm - 1.0f) * (fm - 2.0f) * (fm - 3.0f));
  out.kurt = sum4 / (fm * (out.var * out.var)) * c4;

  // Lag-1 autocorrelation of the values standardised by the population deviation.
  const float s = std::sqrt(out.var * (fm - 1.0f) / fm);
  if (pairs == 0 || !(s > 0.0f)) return out;
  float lag_sum = 0.0f;
  for (int i = 1; i < n; ++i) {
    if (flagged(i) && flagged(i + 1)) {
      float z0 = (x(i) - out.mean) / s;
      float z1 = (x(i + 1) - out.mean) / s;
      lag_sum += z0 * z1;
    }
  }
  out.ac1 = lag_sum / (ac1_over_count ? fm : static_cast<float>(pairs));
  return out;
}

void hand_out(const Moments& m, float& mean, float& adev, float& sdev, float& var, float& skew,
              float& kurt, float& msens, float& ac1) {
  mean = m.mean;
  adev = m.adev;
  sdev = m.sdev;
  var = m.var;
  skew = m.skew;
  kurt = m.kurt;
  msens = m.msens;
  ac1 = m.ac1;
}

// Median and hinges of the sorted values s(1..n), n >= 1.
void hinges_of_sorted(Span1<const float> s, int n, float& median, float& upper_hinge,
                      float& lower_hinge, float& hspread, float& xmin, float& xmax) {
  const int h = n / 2;
  median = (s(h + 1) + s(n - h)) / 2.0f;
  const int a = (n + 1) / 2;
  const int b = a / 2;
  lower_hinge = (s(b + 1) + s(a - b)) / 2.0f;
  upper_hinge = (s(n - a + b + 1) + s(n - b)) / 2.0f;
  hspread = upper_hinge - lower_hinge;
  xmin = s(1);
  xmax = s(n);
}

void no_hinges(float& median, float& upper_hinge, float& lower_hinge, float& hspread, float& xmin,
               float& xmax) {
  median = upper_hinge = lower_hinge = hspread = xmin = xmax = kNoStatistic;
}

// Correlation and least-squares line over the positions that `flagged` accepts.
template <class Flagged>
void correlation_over(Span1<const float> x, Span1<const float> y, int n, Flagged flagged, float& r,
                      float& intercept, float& slope) {
  int count = 0;
  float sum_x = 0.0f;
  float sum_y = 0.0f;
  bool x_constant = true;
  bool y_constant = true;
  int first = 0;
  for (int i = 1; i <= n; ++i) {
    if (!flagged(i)) continue;
    if (count == 0) {
      first = i;
    } else {
      x_constant = x_constant && x(i) == x(first);
      y_constant = y_constant && y(i) == y(first);
    }
    ++count;
    sum_x += x(i);
    sum_y += y(i);
  }
  r = 0.0f;
  slope = 0.0f;
  intercept = 0.0f;
  if (count == 0) return;
  const float fc = static_cast<float>(count);
  const float mean_x = sum_x / fc;
  const float mean_y = sum_y / fc;
  // Without two pairs that vary in both series there is no correlation and the best line is
  // the level of y.
  intercept = mean_y;
  if (count < 2 || x_constant || y_constant) return;
  float sxx = 0.0f;
  float syy = 0.0f;
  float sxy = 0.0f;
  for (int i = 1; i <= n; ++i) {
    if (!flagged(i)) continue;
    float dx = x(i) - mean_x;
    float dy = y(i) - mean_y;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
  }
  const float product = sxx * syy;
  if (!(product > 0.0f)) return;  // deviations too small to square in single precision
  r = sxy / std::sqrt(product);
  slope = r * std::sqrt(syy / (fc - 1.0f)) / std::sqrt(sxx / (fc - 1.0f));
  intercept = mean_y - slope * mean_x;
}

// The fast sorts below take arrays of at most this many values.
constexpr int kMostForWork = 1 << 16;

// The work storage of one fast sort of n values, made by the sort itself so that sorts may run
// on several threads at once: on the stack for the short arrays that the robust means sort again
// and again, from the heap for longer ones. Neither is preset: every sort writes each cell of
// its work storage before reading it.
template <class T>
class SortWork {
 public:
  explicit SortWork(int n) {
    if (n > kOnStack) heap_ = std::make_unique_for_overwrite<T[]>(static_cast<size_t>(n));
  }
  T* data() { return heap_ ? heap_.get() : stack_.data(); }

 private:
  static constexpr int kOnStack = 512;
  std::array<T, kOnStack> stack_;
  std::unique_ptr<T[]> heap_;
};

// Whether arr(1..n) holds neither NaN nor -0: then values that compare equal are equal bit for
// bit, and every sort gives the same array.
bool plain_values(int n, Span1<const float> arr) {
  for (int i = 1; i <= n; ++i) {
    const float v = arr(i);
    if (std::isnan(v) || (v == 0.0f && std::signbit(v))) return false;
  }
  return true;
}

// Sorts arr(1..n) of plain values (above) ascending by the bits of each value, a byte at a time
// from the lowest: the bits are turned into unsigned keys in the order of the values (the sign
// bit set for values of 0 and above, every bit flipped for negative values), and a byte that all
// keys share takes no pass.
void radix_sort(int n, Span1<float> arr) {
  SortWork<std::uint32_t> keys_work(n);
  SortWork<std::uint32_t> moved_work(n);
  std::uint32_t* keys = keys_work.data();
  std::uint32_t* moved = moved_work.data();
  std::array<std::array<int, 256>, 4> counts{};
  for (int i = 1; i <= n; ++i) {
    std::uint32_t bits = 0;
    const float v = arr(i);
    std::memcpy(&bits, &v, sizeof bits);
    const std::uint32_t key = (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
    keys[static_cast<size_t>(i - 1)] = key;
    for (size_t byte = 0; byte < 4; ++byte) ++counts[byte][(key >> (8 * byte)) & 0xFFu];
  }
  for (size_t byte = 0; byte < 4; ++byte) {
    std::array<int, 256>& count = counts[byte];
    if (count[(keys[0] >> (8 * byte)) & 0xFFu] == n) continue;
    int place = 0;
    for (int& c : count) {
      const int here = c;
      c = place;
      place += here;
    }
    for (int i = 0; i < n; ++i) {
      const std::uint32_t key = keys[i];
      moved[count[(key >> (8 * byte)) & 0xFFu]++] = key;
    }
    std::swap(keys, moved);
  }
  for (int i = 1; i <= n; ++i) {
    const std::uint32_t key = keys[static_cast<size_t>(i - 1)];
    const std::uint32_t bits = (key & 0x80000000u) != 0 ? key & 0x7FFFFFFFu : ~key;
    float v = 0.0f;
    std::memcpy(&v, &bits, sizeof v);
    arr(i) = v;
  }
}

// Sorts arr(1..n) ascending by one merge when it is made of two monotone runs: a falling run
// followed by a rising one (the distances of sorted values from a point inside them) or a rising
// run followed by a falling one (weights that peak at such a point); a rising array is left as
// it is. Such arrays are sorted again and again by the robust means. arr holds plain values
// (above). Returns false, with arr untouched, for any other array.
bool merge_two_runs(int n, Span1<float> arr) {
  int rising = 1;  // arr(1..rising) rises (never falls)
  while (rising < n && !(arr(rising + 1) < arr(rising))) ++rising;
  if (rising == n) return true;
  int falling = 1;  // arr(1..falling) falls (never rises)
  while (falling < n && !(arr(falling + 1) > arr(falling))) ++falling;

  // The ascending runs to merge: arr(low_first) .. arr(low_last) and arr(high_first) ..
  // arr(high_last), each read in its own direction.
  int split = 0;
  bool first_rises = true;
  int k = rising;
  while (k < n && !(arr(k + 1) > arr(k))) ++k;
  if (k == n) {
    split = rising;
  } else {
    k = falling;
    while (k < n && !(arr(k + 1) < arr(k))) ++k;
    if (k != n) return false;
    split = falling;
    first_rises = false;
  }

  SortWork<float> merged_work(n);
  float* merged = merged_work.data();
  // First run: ascending from its start (rising) or from its end (falling); second run:
  // ascending from the array's end (falling) or from its start (rising).
  int a = first_rises ? 1 : split;
  const int a_step = first_rises ? 1 : -1;
  int a_left = split;
  int b = first_rises ? n : split + 1;
  const int b_step = first_rises ? -1 : 1;
  int b_left = n - split;
  for (size_t out = 0; out < static_cast<size_t>(n); ++out) {
    if (b_left == 0 || (a_left > 0 && !(arr(b) < arr(a)))) {
      merged[out] = arr(a);
      a += a_step;
      --a_left;
    } else {
      merged[out] = arr(b);
      b += b_step;
      --b_left;
    }
  }
  for (int i = 1; i <= n; ++i) arr(i) = merged[static_cast<size_t>(i - 1)];
  return true;
}

}  // namespace

void moment(Span1<const float> x, int n, float& mean, float& adev, float& sdev, float& var,
            float& skew, float& kurt, float& msens, float& ac1) {
  Moments m = moments_over(
      x, n, [](int) { return true; }, true);
  hand_out(m, mean, adev, sdev, var, skew, kurt, msens, ac1);
}

void moment1(Span1<const float> x, Span1<const int> valid, int n, float& mean, float& adev,
             float& sdev, float& var, float& skew, float& kurt, float& msens, float& ac1) {
  Moments m = moments_over(
      x, n, [&valid](int i) { return valid(i) > 0; }, false);
  hand_out(m, mean, adev, sdev, var, skew, kurt, msens, ac1);
}

void mfs(Span1<float> x, int n, float& median, float& upper_hinge, float& lower_hinge,
         float& hspread, float& xmin, float& xmax) {
  if (n <= 0) {
    no_hinges(median, upper_hinge, lower_hinge, hspread, xmin, xmax);
    return;
  }
  qcksrt(n, x);
  hinges_of_sorted(x, n, median, upper_hinge, lower_hinge, hspread, xmin, xmax);
}

void mfs1(Span1<const float> x, Span1<float> work, Span1<const int> valid, int n, float& median,
          float& upper_hinge, float& lower_hinge, float& hspread, float& xmin, float& xmax) {
  int m = 0;
  for (int i = 1; i <= n; ++i) {
    if (valid(i) > 0) work(++m) = x(i);
  }
  if (m == 0) {
    no_hinges(median, upper_hinge, lower_hinge, hspread, xmin, xmax);
    return;
  }
  qcksrt(m, work);
  hinges_of_sorted(work, m, median, upper_hinge, lower_hinge, hspread, xmin, xmax);
}

void pearsn(Span1<const float> x, Span1<const float> y, int n, float& r, float& intercept,
            float& slope) {
  correlation_over(
      x, y, n, [](int) { return true; }, r, intercept, slope);
}

void pearsn1(Span1<const float> x, Span1<const float> y, Span1<const int> valid, int n, float& r,
             float& intercept, float& slope) {
  correlation_over(
      x, y, n, [&valid](int i) { return valid(i) > 0; }, r, intercept, slope);
}

void qcksrt(int n, Span1<float> arr) {
  // Arrays of plain values have only one sorted order, which faster ways reach as well: one
  // merge for two monotone runs, sorting by bits for longer arrays.
  // Their work arrays are made for each call, so only arrays up to a modest length take them.
  constexpr int kLeastForBits = 64;
  if (n >= 2 && n <= kMostForWork && plain_values(n, arr)) {
    if (merge_two_runs(n, arr)) return;
    if (n >= kLeastForBits) {
      radix_sort(n, arr);
      return;
    }
  }
  constexpr int kInsertionSpan = 7;  // pieces with ir - l below this are sorted by insertion
  constexpr int kStackLimit = 10000;
  std::array<int, kStackLimit> stack;
  int top = 0;  // entries on the stack
  int l = 1;
  int ir = n;
  int f = 0;  // the partitioning generator, restarted at every call
  for (;;) {
    if (ir - l < kInsertionSpan) {
      // Straight insertion of arr(l+1..ir). Everything below l is already no larger than the
      // piece, so the search for a place stops there at the latest.
      for (int j = l + 1; j <= ir; ++j) {
        float a = arr(j);
        int i = j - 1;
        while (i >= 1 && arr(i) > a) {
          arr(i + 1) = arr(i);
          --i;
        }
        arr(i + 1) = a;
      }
      if (top == 0) return;
      ir = stack[static_cast<size_t>(--top)];
      l = stack[static_cast<size_t>(--top)];
      continue;
    }
    f = (211 * f + 1663) % 7875;
    float fraction = static_cast<float>(f) * 0.00012698413f;
    int q = l + static_cast<int>(static_cast<float>(ir - l + 1) * fraction);
    float a = arr(q);
    arr(q) = arr(l);
    // Partition around a, filling the hole left at l from either end in turn.
    int i = l;
    int j = ir;
    for (;;) {
      while (j > 0 && a < arr(j)) --j;
      if (j <= i) {
        arr(i) = a;
        break;
      }
      arr(i) = arr(j);
      ++i;
      while (i <= n && a > arr(i)) ++i;
      if (j <= i) {
        arr(j) = a;
        i = j;
        break;
      }
      arr(j) = arr(i);
      --j;
    }
    if (top + 2 > kStackLimit) runtime::fatal("nstack must be made larger.");
    if (ir - i >= i - l) {
      stack[static_cast<size_t>(top++)] = i + 1;
      stack[static_cast<size_t>(top++)] = ir;
      ir = i - 1;
    } else {
      stack[static_cast<size_t>(top++)] = l;
      stack[static_cast<size_t>(top++)] = i - 1;
      l = i + 1;
    }
  }
}

void sort(int n, Span1<float> arr) {
  if (n <= 1) return;
  int l = n / 2 + 1;
  int ir = n;
  for (;;) {
    float r;
    if (l > 1) {
      // Building the heap: sift each parent down in turn.
      --l;
      r = arr(l);
    } else {
      // Taking the heap apart: the largest goes to the end, the last element is sifted down.
      r = arr(ir);
      arr(ir) = arr(1);
      --ir;
      if (ir == 1) {
        arr(1) = r;
        return;
      }
    }
    int i = l;
    int j = 2 * l;
    while (j <= ir) {
      if (j < ir && arr(j) < arr(j + 1)) ++j;
      if (!(r < arr(j))) break;
      arr(i) = arr(j);
      i = j;
      j = 2 * j;
    }
    arr(i) = r;
  }
}

void rank(Span1<float> arr, int n) {
  for (int i = 1; i <= n; ++i) {
    int largest = i;
    for (int k = i + 1; k <= n; ++k) {
      if (arr(k) > arr(largest)) largest = k;
    }
    float held = arr(i);
    arr(i) = arr(largest);
    arr(largest) = held;
  }
}

}  // namespace toolkit
