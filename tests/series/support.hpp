// Shared fixture of the series tests: a fresh temporary folder, the console captured, files made
// from text and read back, and stops caught.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace series_test {

namespace fs = std::filesystem;

class SeriesFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    dir_ = fs::temp_directory_path() /
           ("dendro_series_" + std::to_string(::getpid()) + "_" +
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

  // Writes the text to a file and opens the unit on it for reading.
  void open_input(int unit, const std::string& text, const std::string& name = "data.txt") {
    {
      std::ofstream out(name, std::ios::binary);
      out << text;
    }
    ASSERT_EQ(runtime::open_unit(unit, name, runtime::FileStatus::old_file), 0);
  }
  void open_output(int unit, const std::string& name) {
    ASSERT_EQ(runtime::open_unit(unit, name, runtime::FileStatus::replace), 0);
  }
  static std::string contents(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Runs body, which must stop the run; returns the stop with everything the console showed.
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

}  // namespace series_test
