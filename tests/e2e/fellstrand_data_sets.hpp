// Small hand-made data sets for whole runs of fellstrand, in the single-column layout (per series
// an identifier line, a first-year line and one value per line).
#pragma once

#include <cmath>
#include <sstream>
#include <string>

namespace e2e {

// `count` series of `length` rings; series s starts `stagger` years after series s-1. The widths
// are positive and vary smoothly with the year (a shared signal) and with the series.
inline std::string fellstrand_single_column(int count, int length, int first_year, int stagger) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(3);
  for (int s = 1; s <= count; ++s) {
    const int start = first_year + (s - 1) * stagger;
    out << "T" << (s < 10 ? "0" : "") << s << "\n" << start << "\n";
    for (int k = 1; k <= length; ++k) {
      const int year = start + k - 1;
      const double growth = 1.5 * std::exp(-0.02 * k) + 0.5;
      const double signal = 1.0 + 0.2 * std::sin(0.7 * year) + 0.05 * std::cos(1.3 * (year + s));
      out << growth * signal << "\n";
    }
  }
  return out.str();
}

}  // namespace e2e
