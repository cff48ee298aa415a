// Test support for the curve-fit, spline and smoother tests: the console redirected to strings,
// and a dense linear solver used as an independent reference.
#pragma once

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/stop.hpp"

namespace curves_test {

// Redirects the console for the life of the object: answers come from `input`, and everything
// written is kept in output().
class ConsoleCapture {
 public:
  explicit ConsoleCapture(const std::string& input = "") : in_(input) {
    runtime::console::set_streams(&in_, &out_);
  }
  ~ConsoleCapture() { runtime::console::use_standard_streams(); }
  std::string output() const { return out_.str(); }

 private:
  std::istringstream in_;
  std::ostringstream out_;
};

// Runs body and returns the status of the program stop it makes; -1 when it does not stop.
template <class Body>
int stop_status(Body&& body) {
  try {
    body();
  } catch (const runtime::StopRequest& request) {
    return request.status;
  }
  return -1;
}

using Matrix = std::vector<std::vector<long double>>;

// Solves a x = b by Gaussian elimination with partial pivoting (a and b are copied).
inline std::vector<long double> dense_solve(Matrix a, std::vector<long double> b) {
  const size_t n = b.size();
  for (size_t col = 0; col < n; ++col) {
    size_t pivot = col;
    for (size_t r = col + 1; r < n; ++r) {
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    }
    std::swap(a[col], a[pivot]);
    std::swap(b[col], b[pivot]);
    for (size_t r = col + 1; r < n; ++r) {
      const long double f = a[r][col] / a[col][col];
      for (size_t c = col; c < n; ++c) a[r][c] -= f * a[col][c];
      b[r] -= f * b[col];
    }
  }
  std::vector<long double> x(n);
  for (size_t i = n; i-- > 0;) {
    long double s = b[i];
    for (size_t c = i + 1; c < n; ++c) s -= a[i][c] * x[c];
    x[i] = s / a[i][i];
  }
  return x;
}

}  // namespace curves_test
