// Shared fixture of the chronology tests: a fresh temporary folder, the console captured with no
// input, the blocks reset, the general output file open, a series store filled from a table of
// series in calendar rows, and the builder run with year vectors of the driver's size.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "chronology/mean_chronology.hpp"
#include "runtime/array.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "tests/support/console_script.hpp"
#include "tests/support/scratch_folder.hpp"
#include "toolkit/blocks.hpp"

namespace chronology_test {

namespace fs = std::filesystem;
using runtime::Vec1;
using toolkit::kMaxYears;
using toolkit::kMissing;

// One series of the store: its first year and its values (kMissing for a missing year).
struct Series {
  int first_year;
  std::vector<float> values;
};

// Tukey's biweight as a direct double-precision evaluation: the median and the median absolute
// deviation (MAD); samples of at most five values give the median with 1.5 MAD; otherwise four
// passes with the divisor 7.5 MAD, each centred on the location of the one before. The weight of
// a value is (1 - u^2)^2 of the last pass, u = (x - its centre) / divisor, 0 beyond the divisor;
// without the passes every weight is 1.
struct BiweightReference {
  double location = 0, scale = 0, last_centre = 0, divisor = 0;
  bool iterated = false;
  double weight(float x) const {
    if (!iterated) return 1.0;
    const double u = (x - last_centre) / divisor;
    return std::fabs(u) < 1 ? (1 - u * u) * (1 - u * u) : 0.0;
  }
};

inline BiweightReference biweight_reference(std::vector<float> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  BiweightReference b;
  const double median = (static_cast<double>(v[(n - 1) / 2]) + v[n / 2]) / 2;
  b.location = median;
  if (n == 1) return b;
  std::vector<double> dev;
  for (float x : v) dev.push_back(std::fabs(x - median));
  std::sort(dev.begin(), dev.end());
  const double mad = (dev[(n - 1) / 2] + dev[n / 2]) / 2;
  if (n <= 5) {
    b.scale = 1.5 * mad;
    return b;
  }
  b.iterated = true;
  b.divisor = 7.5 * mad;
  double t = median;
  for (int pass = 0; pass < 4; ++pass) {
    double a = 0, bb = 0, w = 0, s = 0;
    for (float x : v) {
      const double u = (x - t) / b.divisor;
      if (std::fabs(u) >= 1) continue;
      const double q = 1 - u * u;
      a += (x - t) * (x - t) * q * q * q * q;
      bb += q * (1 - 5 * u * u);
      w += q * q;
      s += (x - t) * q * q;
    }
    b.scale = std::sqrt(a) * static_cast<double>(n) / std::sqrt(static_cast<double>(n - 1)) /
              std::fabs(bb);
    b.last_centre = t;
    t += s / w;
  }
  b.location = t;
  return b;
}

// What robsum leaves in the driver's year vectors.
struct Outputs {
  Vec1<int> sample_depth{kMaxYears, -1};
  Vec1<float> aux1{kMaxYears, -5.0f}, aux2{kMaxYears, -5.0f}, chron{kMaxYears, -5.0f};
  Vec1<float> work1{kMaxYears, 0.0f}, work2{kMaxYears, 0.0f}, work3{kMaxYears, 0.0f},
      work4{kMaxYears, 0.0f}, work5{kMaxYears, 0.0f};
  Vec1<float> error{kMaxYears, -5.0f};
  // Limits left by an earlier chronology: none of them may survive.
  Vec1<float> lower{kMaxYears, 123.0f}, upper{kMaxYears, 456.0f};
  Vec1<int> flags{kMaxYears, 7};
};

class ChronologyRun : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.emplace(test_support::test_folder_name("chron"));
    console_.emplace();
    toolkit::reset_blocks();
    toolkit::icom(12) = 1;
    toolkit::icom(17) = 3;
    toolkit::commands.file_prefix().assign("site.txt");
    ASSERT_EQ(runtime::open_unit(11, "out.txt", runtime::FileStatus::replace), 0);
  }
  void TearDown() override {
    console_.reset();
    folder_.reset();
    toolkit::reset_blocks();
  }

  // Fills the store with the series on calendar rows from the earliest first year; row nser + 1
  // of the series table holds the first and last year of all of them.
  static void load(const std::vector<Series>& series) {
    toolkit::Tsi1& s = toolkit::tsi1;
    s.series_values.fill(kMissing);
    int first = series.front().first_year;
    int last = first;
    for (const Series& one : series) {
      first = std::min(first, one.first_year);
      last = std::max(last, one.first_year + static_cast<int>(one.values.size()) - 1);
    }
    s.nser = static_cast<int>(series.size());
    for (int j = 1; j <= s.nser; ++j) {
      const Series& one = series[static_cast<size_t>(j - 1)];
      s.series_table(j, toolkit::col::ify) = one.first_year;
      s.series_table(j, toolkit::col::ily) =
          one.first_year + static_cast<int>(one.values.size()) - 1;
      s.series_table(j, toolkit::col::ics) = 1;
      std::string id(1, 'S');
      id += std::to_string(j);
      s.series_ids(j) = id;
      for (size_t t = 0; t < one.values.size(); ++t) {
        s.series_values(one.first_year - first + 1 + static_cast<int>(t), j) = one.values[t];
      }
    }
    s.series_table(s.nser + 1, toolkit::col::ify) = first;
    s.series_table(s.nser + 1, toolkit::col::ily) = last;
  }

  // Runs robsum with the current kind letter `letter` in the input format code.
  void run(Outputs& o, char kind, char letter, float data_summary_stat = 1.0f,
           float rbar_stat = 0.3f) {
    toolkit::commands.input_format_code().assign(std::string(1, letter) + " ");
    chronology::robsum(o.sample_depth, o.aux1, o.aux2, o.chron, o.work1, o.work2, o.work3, o.work4,
                       o.work5, data_summary_stat, rbar_stat, kind, o.error, o.lower, o.upper,
                       o.flags);
  }

  // The general output file as written so far.
  static std::string output() {
    runtime::flush_unit(11);
    return contents("out.txt");
  }
  static std::vector<std::string> output_lines() {
    std::vector<std::string> lines;
    std::istringstream in(output());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  static std::string contents(const std::string& name) {
    return test_support::ScratchFolder::read(name);
  }
  std::string console() const { return console_->transcript(); }

  std::optional<test_support::ScratchFolder> folder_;
  std::optional<test_support::ConsoleScript> console_;
};

}  // namespace chronology_test
