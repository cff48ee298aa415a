// The Qn estimator of scale: a multiple of the k-th smallest pairwise distance |x(i) - x(j)|,
// i < j, k = h(h - 1)/2 with h = n/2 + 1, found in O(n log n) by selection over the sorted
// sample, with its helpers (weighted high median, sorted copy, k-th smallest value).
#pragma once

#include "runtime/array.hpp"

namespace toolkit {

// Qn of x(1..n): the k-th smallest pairwise distance times 2.2219 and the small-sample factor
// (tabled for n = 2..9, n/(n + 1.4) for odd and n/(n + 3.8) for even n from 10 on). Single
// precision. x is not changed. A sample of fewer than two values has no spread to measure and
// gives 0.
float qn(runtime::Span1<const float> x, int n);

// y(1..n) = x(1..n) sorted ascending (quicksort with the middle element of each piece as pivot).
void sortq(runtime::Span1<const float> x, int n, runtime::Span1<float> y);

// The weighted high median of a(1..n) with the positive integer weights iw(1..n): the smallest
// value whose weight together with the weight of the smaller values exceeds half the total
// weight. a and iw are reordered and shortened while it works.
float whimed(runtime::Span1<float> a, runtime::Span1<int> iw, int n);

// The k-th smallest of a(1..n), 1 <= k <= n, by Hoare's selection on a copy; a is not changed.
float pull(runtime::Span1<const float> a, int n, int k);

}  // namespace toolkit
