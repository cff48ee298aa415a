// Shared fixture of the tests of fellstrand's driver: a fresh temporary folder as the working
// folder, scripted console answers with the console captured, the summary output file open, stops
// caught, and a small data set in the driver's storage.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fellstrand/driver.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "tests/support/console_script.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/support/stop_capture.hpp"

namespace fellstrand_driver_test {

namespace fs = std::filesystem;

// One series of a test data set: identifier, first year and values.
struct SeriesSpec {
  std::string id;
  int first_year;
  std::vector<float> values;
};

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.emplace(test_support::test_folder_name("fsdriver"));
    console_.emplace();
    answers("");
    ASSERT_EQ(
        runtime::open_unit(fellstrand::kSummaryUnit, "summary.txt", runtime::FileStatus::replace),
        0);
  }
  void TearDown() override {
    console_.reset();
    folder_.reset();
  }

  // The answers the console will read, one per line.
  void answers(const std::string& text) { console_->answers(text); }
  static std::string contents(const std::string& name) {
    return test_support::ScratchFolder::read(name);
  }
  // The summary output file as written so far.
  std::string summary() {
    runtime::flush_unit(fellstrand::kSummaryUnit);
    return contents("summary.txt");
  }
  std::string console() const { return console_->transcript(); }
  // Runs body, which must stop the run; returns the stop.
  runtime::StopRequest expect_stop(const std::function<void()>& body) {
    return test_support::expect_stop(body);
  }

  // Loads the series into the run's storage as the reader leaves them, with the totals row.
  static void load(fellstrand::RunStorage& run, const std::vector<SeriesSpec>& set) {
    run.nser = static_cast<int>(set.size());
    run.series_in_file = run.nser;
    int first = std::numeric_limits<int>::max();
    int last = std::numeric_limits<int>::min();
    for (int i = 1; i <= run.nser; ++i) {
      const SeriesSpec& s = set[static_cast<size_t>(i - 1)];
      const int n = static_cast<int>(s.values.size());
      run.series_ids(i) = s.id;
      run.series_table(i, 1) = s.first_year;
      run.series_table(i, 2) = s.first_year + n - 1;
      run.series_table(i, 3) = n;
      run.series_values.col(i).fill(sigfree::kMissing);
      run.series_indices.col(i).fill(sigfree::kMissing);
      for (int r = 1; r <= n; ++r) run.series_values(r, i) = s.values[static_cast<size_t>(r - 1)];
      first = std::min(first, s.first_year);
      last = std::max(last, s.first_year + n - 1);
    }
    run.series_table(run.nser + 1, 1) = first;
    run.series_table(run.nser + 1, 2) = last;
    run.series_table(run.nser + 1, 3) = last - first + 1;
    run.chron_first_year = first;
    run.chron_last_year = last;
    run.chron_years = last - first + 1;
  }
  // Values year - 1000 over first..last (so a value tells its year), as a series.
  static SeriesSpec years_series(const std::string& id, int first, int last) {
    SeriesSpec s{id, first, {}};
    for (int y = first; y <= last; ++y) s.values.push_back(static_cast<float>(y - 1000));
    return s;
  }

  std::optional<test_support::ScratchFolder> folder_;
  std::optional<test_support::ConsoleScript> console_;
};

}  // namespace fellstrand_driver_test
