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

// `count` series of `length` rings from 1801 on, `stagger` years apart: a negative-exponential
// growth curve times a common swing of the given amplitude and period, times a deterministic
// noise of +-10 % from a linear congruential sequence started at `seed`.
inline std::string fellstrand_noisy_single_column(int count, int length, int stagger,
                                                  double amplitude, double period, unsigned seed) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(3);
  unsigned state = seed;
  auto noise = [&state](double a) {
    state = state * 1103515245u + 12345u;
    return a * (static_cast<double>((state >> 8) & 0xFFFFu) / 32767.5 - 1.0);
  };
  const double pi = 3.14159265358979323846;
  for (int s = 1; s <= count; ++s) {
    const int start = 1801 + (s - 1) * stagger;
    out << "T" << (s < 10 ? "0" : "") << s << "\n" << start << "\n";
    for (int k = 1; k <= length; ++k) {
      const int year = start + k - 1;
      const double growth = 1.5 * std::exp(-0.02 * k) + 0.5;
      const double signal = 1.0 + amplitude * std::sin(2.0 * pi * year / period);
      out << growth * signal * (1.0 + noise(0.1)) << "\n";
    }
  }
  return out.str();
}

}  // namespace e2e
