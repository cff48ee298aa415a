// Shared fixture of the regional curve tests: a fresh temporary folder, fresh blocks, the console
// captured with scripted answers, plot calls recorded (not drawn), the series store filled on
// calendar rows, files written and read back, and stops caught.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/plot.hpp"
#include "runtime/stop.hpp"
#include "tests/support/console_script.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/support/stop_capture.hpp"
#include "toolkit/blocks.hpp"

namespace rcs_test {

namespace fs = std::filesystem;

class RcsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.emplace(test_support::test_folder_name("rcs"));
    toolkit::reset_blocks();
    console_.emplace();
    runtime::plot::start_recording(false);
  }
  void TearDown() override {
    if (runtime::plot::recording()) runtime::plot::stop_recording();
    runtime::close_all_units();
    toolkit::reset_blocks();
    console_.reset();
    folder_.reset();
  }

  // The answers the console reads, one line each.
  void answers(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    console_->answers(text);
  }
  std::string console() const { return console_->transcript(); }
  // True when every scripted answer was read and no read went past them.
  bool answers_used_up() { return static_cast<bool>(console_->every_answer_read_once()); }

  static void write_file(const std::string& name, const std::string& text) {
    std::ofstream out(name, std::ios::binary);
    out << text;
  }
  static std::string contents(const std::string& name) {
    return test_support::ScratchFolder::read(name);
  }
  // Opens the general output file (unit 11) on "out.txt".
  static void open_general_output() {
    ASSERT_EQ(runtime::open_unit(11, "out.txt", runtime::FileStatus::replace), 0);
  }
  // Closes the general output file and returns what was written to it.
  static std::string general_output() {
    runtime::close_unit(11);
    return contents("out.txt");
  }

  // Puts series (first year, values) into the store on calendar rows: row r of every column is
  // the year F + r - 1, F the earliest first year, -9.99 outside a series; every series is saved.
  struct Series {
    std::string id;
    int first_year;
    std::vector<float> values;
  };
  static void load_store(const std::vector<Series>& data) {
    toolkit::Tsi1& store = toolkit::tsi1;
    store.reset();
    const int nser = static_cast<int>(data.size());
    int first = data[0].first_year, last = first;
    for (const Series& s : data) {
      first = std::min(first, s.first_year);
      last = std::max(last, s.first_year + static_cast<int>(s.values.size()) - 1);
    }
    for (int i = 1; i <= nser; ++i) {
      const Series& s = data[static_cast<size_t>(i - 1)];
      store.series_ids(i) = s.id;
      store.series_table(i, toolkit::col::ify) = s.first_year;
      store.series_table(i, toolkit::col::ily) =
          s.first_year + static_cast<int>(s.values.size()) - 1;
      store.series_table(i, toolkit::col::ics) = 1;
      store.series_table(i, toolkit::col::icu) = 1;
      for (size_t k = 0; k < s.values.size(); ++k) {
        store.series_values(s.first_year - first + 1 + static_cast<int>(k), i) = s.values[k];
      }
    }
    store.series_table(nser + 1, toolkit::col::ify) = first;
    store.series_table(nser + 1, toolkit::col::ily) = last;
    store.nser = nser;
  }

  // Runs body; returns the stop it ended with, if any.
  static std::optional<runtime::StopRequest> run(const std::function<void()>& body) {
    return test_support::run_to_stop(body);
  }

 private:
  std::optional<test_support::ScratchFolder> folder_;
  std::optional<test_support::ConsoleScript> console_;
};

// The least-squares line of y(1..n) on t = 1..n, in double precision: the independent check of a
// regional curve of option 4.
struct Line {
  double slope = 0, intercept = 0;
  double at(int t) const { return intercept + slope * t; }
};
inline Line least_squares(const std::function<double(int)>& y, int n) {
  double st = 0, sy = 0, stt = 0, sty = 0;
  for (int t = 1; t <= n; ++t) {
    st += t;
    sy += y(t);
    stt += static_cast<double>(t) * t;
    sty += t * y(t);
  }
  Line line;
  line.slope = (n * sty - st * sy) / (n * stt - st * st);
  line.intercept = (sy - line.slope * st) / n;
  return line;
}

// The lines of a text.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace rcs_test
