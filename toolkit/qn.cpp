#include "toolkit/qn.hpp"

#include <array>
#include <tuple>
#include <utility>
#include <vector>

namespace toolkit {

using runtime::Span1;

void sortq(Span1<const float> x, int n, Span1<float> y) {
  for (int i = 1; i <= n; ++i) y(i) = x(i);
  // The larger piece waits on the stack while the smaller is sorted, so the stack never holds
  // more pieces than the number of times n can be halved.
  std::array<std::pair<int, int>, 64> pending;
  int top = 0;
  int l = 1;
  int r = n;
  for (;;) {
    while (l < r) {
      const float pivot = y((l + r) / 2);
      int i = l;
      int j = r;
      while (i <= j) {
        while (y(i) < pivot) ++i;
        while (pivot < y(j)) --j;
        if (i <= j) {
          std::swap(y(i), y(j));
          ++i;
          --j;
        }
      }
      // Now y(l..j) <= pivot <= y(i..r).
      if (j - l < r - i) {
        pending[static_cast<size_t>(top++)] = {i, r};
        r = j;
      } else {
        pending[static_cast<size_t>(top++)] = {l, j};
        l = i;
      }
    }
    if (top == 0) return;
    std::tie(l, r) = pending[static_cast<size_t>(--top)];
  }
}

float pull(Span1<const float> a, int n, int k) {
  std::vector<float> copy(a.begin(), a.begin() + n);
  Span1<float> b(copy.data(), n);
  int l = 1;
  int r = n;
  while (l < r) {
    const float pivot = b(k);
    int i = l;
    int j = r;
    while (i <= j) {
      while (b(i) < pivot) ++i;
      while (pivot < b(j)) --j;
      if (i <= j) {
        std::swap(b(i), b(j));
        ++i;
        --j;
      }
    }
    // b(l..j) <= pivot <= b(i..r); keep the side that holds position k.
    if (j < k) l = i;
    if (k < i) r = j;
  }
  return b(k);
}

float whimed(Span1<float> a, Span1<int> iw, int n) {
  long long total = 0;
  for (int i = 1; i <= n; ++i) total += iw(i);
  long long rest = 0;  // weight of the values already dropped below the current range
  for (;;) {
    const float trial = pull(a, n, n / 2 + 1);
    long long below = 0;
    long long equal = 0;
    for (int i = 1; i <= n; ++i) {
      if (a(i) < trial) {
        below += iw(i);
      } else if (a(i) == trial) {
        equal += iw(i);
      }
    }
    int kept = 0;
    if (2 * (rest + below) > total) {
      for (int i = 1; i <= n; ++i) {
        if (a(i) < trial) {
          ++kept;
          a(kept) = a(i);
          iw(kept) = iw(i);
        }
      }
    } else if (2 * (rest + below + equal) > total) {
      return trial;
    } else {
      rest += below + equal;
      for (int i = 1; i <= n; ++i) {
        if (a(i) > trial) {
          ++kept;
          a(kept) = a(i);
          iw(kept) = iw(i);
        }
      }
    }
    n = kept;
  }
}

float qn(Span1<const float> x, int n) {
  if (n < 2) return 0.0f;
  const int h = n / 2 + 1;
  const long long k = static_cast<long long>(h) * (h - 1) / 2;
  std::vector<float> sorted(static_cast<size_t>(n));
  Span1<float> y(sorted.data(), n);
  sortq(x, n, y);

  // Row i of the implicit matrix of differences y(i) - y(n - j + 1) holds the candidates
  // j = left(i)..right(i); nl and nr count the differences below and up to the active ones.
  const size_t size = static_cast<size_t>(n) + 1;
  std::vector<int> left(size), right(size), p(size), q(size), weight(size);
  std::vector<float> candidates(size);
  for (int i = 1; i <= n; ++i) {
    left[static_cast<size_t>(i)] = n - i + 2;
    right[static_cast<size_t>(i)] = n;
  }
  long long nl = static_cast<long long>(n) * (n + 1) / 2;
  long long nr = static_cast<long long>(n) * n;
  const long long knew = k + nl;
  bool found = false;
  float answer = 0.0f;

  while (nr - nl > n && !found) {
    int count = 0;
    for (int i = 2; i <= n; ++i) {
      const size_t ui = static_cast<size_t>(i);
      if (left[ui] <= right[ui]) {
        ++count;
        const int w = right[ui] - left[ui] + 1;
        weight[static_cast<size_t>(count)] = w;
        candidates[static_cast<size_t>(count)] = y(i) - y(n + 1 - (left[ui] + w / 2));
      }
    }
    const float trial = whimed(Span1<float>(candidates.data() + 1, count),
                               Span1<int>(weight.data() + 1, count), count);

    int j = 0;
    for (int i = n; i >= 1; --i) {
      while (j < n && y(i) - y(n - j) < trial) ++j;
      p[static_cast<size_t>(i)] = j;
    }
    j = n + 1;
    for (int i = 1; i <= n; ++i) {
      // trial is not negative, so the scan stops at the latest where y(n - j + 2) is y(i).
      while (y(i) - y(n - j + 2) > trial) --j;
      q[static_cast<size_t>(i)] = j;
    }
    long long sum_p = 0;
    long long sum_q = 0;
    for (int i = 1; i <= n; ++i) {
      sum_p += p[static_cast<size_t>(i)];
      sum_q += q[static_cast<size_t>(i)] - 1;
    }
    if (knew <= sum_p) {
      right = p;
      nr = sum_p;
    } else if (knew > sum_q) {
      left = q;
      nl = sum_q;
    } else {
      found = true;
      answer = trial;
    }
  }
  if (!found) {
    // At most n candidates are left: take the wanted one directly.
    std::vector<float> rest;
    for (int i = 2; i <= n; ++i) {
      for (int jj = left[static_cast<size_t>(i)]; jj <= right[static_cast<size_t>(i)]; ++jj) {
        rest.push_back(y(i) - y(n - jj + 1));
      }
    }
    answer = pull(Span1<const float>(rest.data(), static_cast<int>(rest.size())),
                  static_cast<int>(rest.size()), static_cast<int>(knew - nl));
  }

  static constexpr float kSmallSampleFactor[10] = {0.0f,   0.0f,   0.399f, 0.994f, 0.512f,
                                                   0.844f, 0.611f, 0.857f, 0.669f, 0.872f};
  const float fn = static_cast<float>(n);
  float dn;
  if (n <= 9) {
    dn = kSmallSampleFactor[n];
  } else if (n % 2 == 1) {
    dn = fn / (fn + 1.4f);
  } else {
    dn = fn / (fn + 3.8f);
  }
  return dn * 2.2219f * answer;
}

}  // namespace toolkit
