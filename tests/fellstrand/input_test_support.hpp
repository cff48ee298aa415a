// Shared fixture of the tests of fellstrand's input routines: a fresh temporary folder, scripted
// console answers and the console captured, files made from text and read back, stops caught, and
// the driver's data set arrays at small dimensions.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "runtime/array.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"

namespace fellstrand_input_test {

namespace fs = std::filesystem;

class InputFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    dir_ = fs::temp_directory_path() /
           ("dendro_fsinput_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
    runtime::console::set_streams(&input_, &console_);
  }
  void TearDown() override {
    runtime::close_all_units();
    runtime::console::use_standard_streams();
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  // The answers the console will read, one per line.
  void answers(const std::string& text) {
    input_.str(text);
    input_.clear();
    runtime::console::set_streams(&input_, &console_);
  }
  static void make_file(const std::string& name, const std::string& text) {
    std::ofstream out(name, std::ios::binary);
    out << text;
  }
  // Writes the text to a file and opens the unit on it for reading.
  void open_input(int unit, const std::string& text, const std::string& name = "data.txt") {
    make_file(name, text);
    ASSERT_EQ(runtime::open_unit(unit, name, runtime::FileStatus::old_file), 0);
  }
  static std::string contents(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Runs body, which must stop the run; returns the stop.
  runtime::StopRequest expect_stop(const std::function<void()>& body) {
    try {
      body();
    } catch (const runtime::StopRequest& request) {
      return request;
    }
    ADD_FAILURE() << "the run did not stop";
    return {};
  }
  std::string console() const { return console_.str(); }

  std::istringstream input_;
  std::ostringstream console_;
  fs::path old_, dir_;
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
