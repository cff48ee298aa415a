// Read-only 1-based views of a test's vectors, as the routines under test take their arrays.
#pragma once

#include <vector>

#include "runtime/array.hpp"

namespace test_support {

template <class T>
runtime::Span1<const T> view(const std::vector<T>& v) {
  return runtime::Span1<const T>(v.data(), static_cast<int>(v.size()));
}

}  // namespace test_support
