// Element access for matrices handed to the analyses as one column-major view with a declared
// leading dimension (the way the series store and the correlation matrices are passed), so that a
// routine can work in the leading part of a larger block.
#pragma once

#include "runtime/array.hpp"

namespace analyses {

// Element (i, j), 1-based, of the column-major block a whose columns are ld elements apart.
template <class T>
inline T& element(runtime::Span1<T> a, int ld, int i, int j) {
  runtime::check_index(i, 1, ld);
  return a((j - 1) * ld + i);
}

// Rows r0..r0+len-1 of column j of the block, as a view whose element 1 is row r0.
template <class T>
inline runtime::Span1<T> column(runtime::Span1<T> a, int ld, int j, int r0, int len) {
  runtime::check_index(r0, 1, ld + 1);
  runtime::check_index(r0 - 1 + len, r0 - 1, ld);
  return a.sub((j - 1) * ld + r0, len);
}

}  // namespace analyses
