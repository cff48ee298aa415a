#include "toolkit/statistics.hpp"

#include <array>

#include "runtime/stop.hpp"

namespace toolkit {

using runtime::Span1;

void qcksrt(int n, Span1<float> arr) {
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
