// Shared fixture of the tests of fellstrand's input routines: a fresh temporary folder, scripted
// console answers and the console captured, files made from text and read back, stops caught, and
// the driver's data set arrays at small dimensions.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "runtime/array.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "tests/support/console_script.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/support/stop_capture.hpp"

namespace fellstrand_input_test {

namespace fs = std::filesystem;

class InputFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.emplace(test_support::test_folder_name("fsinput"));
    console_.emplace();
  }
  void TearDown() override {
    console_.reset();
    folder_.reset();
  }

  // The answers the console will read, one per line.
  void answers(const std::string& text) { console_->answers(text); }
  static void make_file(const std::string& name, const std::string& text) {
    test_support::ScratchFolder::write(name, text);
  }
  // Writes the text to a file and opens the unit on it for reading.
  void open_input(int unit, const std::string& text, const std::string& name = "data.txt") {
    make_file(name, text);
    ASSERT_EQ(runtime::open_unit(unit, name, runtime::FileStatus::old_file), 0);
  }
  static std::string contents(const std::string& name) {
    return test_support::ScratchFolder::read(name);
  }
  // Runs body, which must stop the run; returns the stop.
  runtime::StopRequest expect_stop(const std::function<void()>& body) {
    return test_support::expect_stop(body);
  }
  std::string console() const { return console_->transcript(); }

  std::optional<test_support::ScratchFolder> folder_;
  std::optional<test_support::ConsoleScript> console_;
};

// The driver's data set arrays, at dimensions small enough for tests of the limits.
struct DataSet {
  DataSet(int rows, int series)
      : mxy(rows),
        MAXNUM(series),
        series_values(rows, series, -999.0f),
        series_table(series, 3, 0),
        series_ids(series),
        header_lines(3) {}

  int mxy;
  int MAXNUM;
  runtime::Mat<float> series_values;
  runtime::Mat<int> series_table;
  runtime::Vec1<runtime::Text<8>> series_ids;
  runtime::Vec1<runtime::Text<100>> header_lines;
  int nser = 0;
  int load_error_flag = -1;
};

}  // namespace fellstrand_input_test
