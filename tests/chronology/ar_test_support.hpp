// Test support for the autoregressive modelling: a deterministic noise source, autoregressive
// series of known structure, a small data set in the series store, and independent double
// precision references for lag sums, Yule-Walker coefficients and the filters.
#pragma once

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/array.hpp"
#include "runtime/console.hpp"
#include "tests/support/console_script.hpp"
#include "toolkit/blocks.hpp"

namespace ar_test {

// Standard normal values from a 64-bit linear congruential generator by Box-Muller, so the
// fixtures do not depend on the library's distributions.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state_(seed * 2862933555777941757ULL + 3037000493ULL) {}
  double uniform() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return (static_cast<double>(state_ >> 11) + 0.5) / 9007199254740992.0;
  }
  double normal() {
    const double u1 = uniform();
    const double u2 = uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
  }

 private:
  std::uint64_t state_;
};

// n values of x(t) = level + sum phi(j) (x(t-j) - level) + e(t), after a burn-in of 200 values.
inline std::vector<float> ar_series(const std::vector<double>& phi, int n, std::uint64_t seed,
                                    double level = 1.0, double sd = 0.1) {
  Noise noise(seed);
  const int burn = 200;
  std::vector<double> u(static_cast<size_t>(n + burn), 0.0);
  for (int t = 0; t < n + burn; ++t) {
    double v = sd * noise.normal();
    for (size_t j = 1; j <= phi.size(); ++j) {
      if (t - static_cast<int>(j) >= 0) v += phi[j - 1] * u[static_cast<size_t>(t) - j];
    }
    u[static_cast<size_t>(t)] = v;
  }
  std::vector<float> x(static_cast<size_t>(n));
  for (int t = 0; t < n; ++t)
    x[static_cast<size_t>(t)] = static_cast<float>(level + u[static_cast<size_t>(t + burn)]);
  return x;
}

struct Series {
  std::string id;
  int first_year;
  std::vector<float> values;
  int last_year() const { return first_year + static_cast<int>(values.size()) - 1; }
};

// Puts the series into the store in the calendar layout: row 1 is the earliest first year,
// -9.99 outside each series; every series saved (ics = 1).
inline void load_store(const std::vector<Series>& series) {
  toolkit::Tsi1& s = toolkit::tsi1;
  s.reset();
  s.nser = static_cast<int>(series.size());
  int first = series.front().first_year;
  int last = series.front().last_year();
  for (const Series& one : series) {
    first = std::min(first, one.first_year);
    last = std::max(last, one.last_year());
  }
  for (int i = 1; i <= s.nser; ++i) {
    const Series& one = series[static_cast<size_t>(i - 1)];
    s.series_ids(i) = one.id;
    s.series_table(i, toolkit::col::ify) = one.first_year;
    s.series_table(i, toolkit::col::ily) = one.last_year();
    s.series_table(i, toolkit::col::ics) = 1;
    for (size_t t = 0; t < one.values.size(); ++t) {
      s.series_values(one.first_year - first + 1 + static_cast<int>(t), i) = one.values[t];
    }
  }
  s.series_table(s.nser + 1, toolkit::col::ify) = first;
  s.series_table(s.nser + 1, toolkit::col::ily) = last;
}

// The values of series i as the store holds them on its calendar rows.
inline std::vector<float> stored(int i) {
  toolkit::Tsi1& s = toolkit::tsi1;
  const int first = s.series_table(s.nser + 1, toolkit::col::ify);
  const int r0 = s.series_table(i, toolkit::col::ify) - first + 1;
  const int n = s.series_table(i, toolkit::col::ily) - s.series_table(i, toolkit::col::ify) + 1;
  std::vector<float> v;
  for (int t = 0; t < n; ++t) v.push_back(s.series_values(r0 + t, i));
  return v;
}

template <class T>
runtime::Span1<T> span(std::vector<T>& v) {
  return runtime::Span1<T>(v.data(), static_cast<int>(v.size()));
}
template <class T>
runtime::Span1<const T> cspan(const std::vector<T>& v) {
  return runtime::Span1<const T>(v.data(), static_cast<int>(v.size()));
}

// Durbin-Levinson in double precision on lag sums c(0..maxlag): phi[k][j] (k, j from 1) and the
// error sums v[0..maxlag-1].
struct YuleWalker {
  std::vector<std::vector<double>> phi;
  std::vector<double> v;
};
inline YuleWalker durbin_levinson(const std::vector<double>& c, int max_order) {
  YuleWalker yw;
  yw.phi.assign(static_cast<size_t>(max_order) + 1,
                std::vector<double>(static_cast<size_t>(max_order) + 1, 0.0));
  yw.v.assign(static_cast<size_t>(max_order) + 1, 0.0);
  yw.v[0] = c[0];
  for (int k = 1; k <= max_order; ++k) {
    const double v = yw.v[static_cast<size_t>(k - 1)];
    double num = c[static_cast<size_t>(k)];
    for (int j = 1; j < k; ++j) num -= yw.phi[k - 1][j] * c[static_cast<size_t>(k - j)];
    yw.phi[k][k] = num / v;
    for (int j = 1; j < k; ++j)
      yw.phi[k][j] = yw.phi[k - 1][j] - yw.phi[k][k] * yw.phi[k - 1][k - j];
    double e = c[0];
    for (int j = 1; j <= k; ++j) e -= yw.phi[k][j] * c[static_cast<size_t>(j)];
    yw.v[static_cast<size_t>(k)] = e;
  }
  return yw;
}

// The prewhitened values e(t) = u(t) - sum phi(j) u(t-j) of the centred series u, with p backcasts
// in front (nearest first, each from the places after it; a place past the series counts as 0).
inline std::vector<double> backcast(const std::vector<double>& u, const std::vector<float>& phi,
                                    int p) {
  const int n = static_cast<int>(u.size());
  std::vector<double> w(static_cast<size_t>(n + p), 0.0);
  for (int t = 0; t < n; ++t) w[static_cast<size_t>(p + t)] = u[static_cast<size_t>(t)];
  for (int d = p - 1; d >= 0; --d) {
    double s = 0;
    for (int j = 1; j <= p; ++j) {
      if (d + j < n + p) s += phi[static_cast<size_t>(j - 1)] * w[static_cast<size_t>(d + j)];
    }
    w[static_cast<size_t>(d)] = s;
  }
  return w;
}
inline std::vector<double> prewhitened(const std::vector<double>& u, const std::vector<float>& phi,
                                       int p) {
  const std::vector<double> w = backcast(u, phi, p);
  std::vector<double> e;
  for (size_t t = 0; t < u.size(); ++t) {
    double v = w[t + static_cast<size_t>(p)];
    for (int j = 1; j <= p; ++j) {
      v -= phi[static_cast<size_t>(j - 1)] * w[t + static_cast<size_t>(p - j)];
    }
    e.push_back(v);
  }
  return e;
}

// While alive the console reads `answers` and writes into a transcript.
using Console = test_support::ConsoleScript;

}  // namespace ar_test
