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

}  // namespace analyses
