// Small builders of plot arguments for the tests: 1-based views of vectors and column-major
// blocks with a leading dimension.
#pragma once

#include <vector>

#include "runtime/array.hpp"
#include "tests/support/spans.hpp"

namespace sfgraphics_test {

using test_support::view;

// A column-major block of `ld` rows.
template <class T>
struct Block {
  int ld;
  std::vector<T> values;
  Block(int rows, int cols, T fill = T()) : ld(rows), values(size_t(rows) * cols, fill) {}
  T& at(int row, int col) { return values[size_t(col - 1) * ld + (row - 1)]; }
};

}  // namespace sfgraphics_test
