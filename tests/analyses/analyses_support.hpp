// Shared fixtures of the analyses tests: a series store filled on calendar rows, a scratch
// folder for the files the analyses write, the general output file read back as lines, a
// scripted console, and an independent double-precision Pearson correlation.
#pragma once

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/array.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/text.hpp"
#include "tests/support/console_script.hpp"
#include "toolkit/blocks.hpp"

namespace analyses_test {

namespace fs = std::filesystem;

// Feeds the console one scripted line per read and keeps what it writes.
using ScriptedConsole = test_support::ConsoleScript;

inline std::vector<std::string> read_lines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of `lines` that start with `head` (after any blanks).
inline std::vector<std::string> lines_starting(const std::vector<std::string>& lines,
                                               const std::string& head) {
  std::vector<std::string> found;
  for (const std::string& line : lines) {
    const size_t at = line.find_first_not_of(' ');
    if (at != std::string::npos && line.compare(at, head.size(), head) == 0) found.push_back(line);
  }
  return found;
}

inline bool contains_line(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

// A scratch folder with the general output file open on its unit; the store, the option block
// and the unit table at their start-of-run state.
class AnalysesFixture {
 public:
  AnalysesFixture() {
    toolkit::reset_blocks();
    char pattern[] = "/tmp/analyses_test_XXXXXX";
    dir_ = ::mkdtemp(pattern);
    runtime::open_unit(toolkit::unit::kGeneralOutput, (dir_ / "out.txt").string(),
                       runtime::FileStatus::replace);
  }
  ~AnalysesFixture() {
    runtime::close_all_units();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  AnalysesFixture(const AnalysesFixture&) = delete;
  AnalysesFixture& operator=(const AnalysesFixture&) = delete;

  const fs::path& dir() const { return dir_; }

  // The data set spans first..last; the store is empty.
  void data_set(int first, int last) {
    first_ = first;
    last_ = last;
  }
  // Adds a series on the calendar rows of the data set (a value of -9.99 stays missing).
  int add_series(const std::string& id, int first_year, const std::vector<float>& values) {
    toolkit::Tsi1& s = toolkit::tsi1;
    const int j = ++s.nser;
    s.series_ids(j) = id;
    s.series_table(j, toolkit::col::ify) = first_year;
    s.series_table(j, toolkit::col::ily) = first_year + static_cast<int>(values.size()) - 1;
    for (size_t t = 0; t < values.size(); ++t) {
      s.series_values(first_year - first_ + 1 + static_cast<int>(t), j) = values[t];
    }
    s.series_table(j + 1, toolkit::col::ify) = first_;
    s.series_table(j + 1, toolkit::col::ily) = last_;
    return j;
  }
  // The general output file as written so far.
  std::vector<std::string> output() {
    runtime::flush_unit(toolkit::unit::kGeneralOutput);
    return read_lines(dir_ / "out.txt");
  }

  runtime::Span1<const float> values() { return toolkit::tsi1.series_values.all(); }
  runtime::Span1<int> table() { return toolkit::tsi1.series_table.all(); }
  runtime::Span1<const runtime::Text<8>> ids() {
    return runtime::Span1<const runtime::Text<8>>(toolkit::tsi1.series_id_store.data(),
                                                  toolkit::kMaxSeries);
  }
  int first_year() const { return first_; }
  int last_year() const { return last_; }

 private:
  fs::path dir_;
  int first_ = 0;
  int last_ = 0;
};

// Pearson correlation in double precision, the reference for the single-precision results.
inline double pearson(const std::vector<float>& x, const std::vector<float>& y) {
  const size_t n = x.size();
  double mx = 0, my = 0;
  for (size_t i = 0; i < n; ++i) {
    mx += x[i];
    my += y[i];
  }
  mx /= static_cast<double>(n);
  my /= static_cast<double>(n);
  double sxy = 0, sxx = 0, syy = 0;
  for (size_t i = 0; i < n; ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
    syy += (y[i] - my) * (y[i] - my);
  }
  return sxy / std::sqrt(sxx * syy);
}

// A reproducible series: a shared signal plus a series' own noise (a small linear
// congruential generator, so that the values do not depend on the standard library).
class Noise {
 public:
  explicit Noise(unsigned seed) : state_(seed) {}
  float next() {  // roughly uniform on -1..1
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<float>((state_ >> 8) & 0xFFFF) / 32768.0f - 1.0f;
  }

 private:
  unsigned state_;
};

inline std::vector<float> signal_series(int n, unsigned seed, float signal_weight,
                                        const std::vector<float>& signal, int signal_offset = 0) {
  Noise noise(seed);
  std::vector<float> v(static_cast<size_t>(n));
  for (int t = 0; t < n; ++t) {
    v[static_cast<size_t>(t)] =
        1.0f + signal_weight * signal[static_cast<size_t>(t + signal_offset)] + 0.3f * noise.next();
  }
  return v;
}

inline std::vector<float> common_signal(int n, unsigned seed) {
  Noise noise(seed);
  std::vector<float> v(static_cast<size_t>(n));
  for (float& x : v) x = noise.next();
  return v;
}

}  // namespace analyses_test
