// Shared fixture of the detrending tests: a fresh temporary folder, the blocks reset, the console
// scripted and captured, plot calls recorded (not drawn), the series store filled on calendar
// rows, and files read back.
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

namespace standardize_test {

namespace fs = std::filesystem;

struct SeriesData {
  std::string id;
  int first_year;
  std::vector<float> values;
};

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.emplace(test_support::test_folder_name("standardize"));
    console_.emplace();
    toolkit::reset_blocks();
    answers("");
    runtime::plot::start_recording(false);
  }
  void TearDown() override {
    if (runtime::plot::recording()) runtime::plot::stop_recording();
    console_.reset();
    folder_.reset();
    toolkit::reset_blocks();
  }

  // The console's answers from now on, one line each.
  void answers(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    answers(text);
  }
  void answers(const std::string& text) {
    console_->answers(text);
    console_->clear_transcript();
  }
  std::string console() const { return console_->transcript(); }
  // True when every answer was read and no read went past them.
  bool all_answers_read() { return static_cast<bool>(console_->every_answer_read_once()); }

  // Puts the series into the store on calendar rows: row r of every column is the year
  // F + r - 1, F the earliest first year, -9.99 outside a series.
  static void load_store(const std::vector<SeriesData>& data) {
    toolkit::Tsi1& store = toolkit::tsi1;
    store.reset();
    const int nser = static_cast<int>(data.size());
    int first = data[0].first_year, last = first;
    for (const SeriesData& s : data) {
      first = std::min(first, s.first_year);
      last = std::max(last, s.first_year + static_cast<int>(s.values.size()) - 1);
    }
    for (int i = 1; i <= nser; ++i) {
      const SeriesData& s = data[static_cast<size_t>(i - 1)];
      store.series_ids(i) = s.id;
      store.series_table(i, toolkit::col::ify) = s.first_year;
      store.series_table(i, toolkit::col::ily) =
          s.first_year + static_cast<int>(s.values.size()) - 1;
      store.series_table(i, toolkit::col::ics) = 1;
      for (size_t k = 0; k < s.values.size(); ++k) {
        store.series_values(s.first_year - first + 1 + static_cast<int>(k), i) = s.values[k];
      }
    }
    store.series_table(nser + 1, toolkit::col::ify) = first;
    store.series_table(nser + 1, toolkit::col::ily) = last;
    store.nser = nser;
  }

  static void open_output(int unit, const std::string& name) {
    ASSERT_EQ(runtime::open_unit(unit, name, runtime::FileStatus::replace), 0);
  }
  // The file's lines (the unit closed first when it is open on it).
  static std::vector<std::string> lines_of_file(const std::string& name) {
    std::ifstream in(name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  static std::string contents(const std::string& name) {
    return test_support::ScratchFolder::read(name);
  }
  // Runs body; returns the stop it ended with, if any.
  static std::optional<runtime::StopRequest> run(const std::function<void()>& body) {
    return test_support::run_to_stop(body);
  }

 private:
  std::optional<test_support::ScratchFolder> folder_;
  std::optional<test_support::ConsoleScript> console_;
};

// Number of times needle occurs in text.
inline int count_of(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + needle.size())) {
    ++n;
  }
  return n;
}

inline int count_lines(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

}  // namespace standardize_test
