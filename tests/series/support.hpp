// Shared fixture of the series tests: a fresh temporary folder, the console captured, files made
// from text and read back, and stops caught.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "tests/support/console_script.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/support/stop_capture.hpp"

namespace series_test {

namespace fs = std::filesystem;

class SeriesFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.emplace(test_support::test_folder_name("series"));
    console_.emplace();
  }
  void TearDown() override {
    console_.reset();
    folder_.reset();
  }

  // Writes the text to a file and opens the unit on it for reading.
  void open_input(int unit, const std::string& text, const std::string& name = "data.txt") {
    test_support::ScratchFolder::write(name, text);
    ASSERT_EQ(runtime::open_unit(unit, name, runtime::FileStatus::old_file), 0);
  }
  void open_output(int unit, const std::string& name) {
    ASSERT_EQ(runtime::open_unit(unit, name, runtime::FileStatus::replace), 0);
  }
  static std::string contents(const std::string& name) {
    return test_support::ScratchFolder::read(name);
  }
  // Runs body, which must stop the run; returns the stop.
  template <class Body>
  runtime::StopRequest expect_stop(Body&& body) {
    return test_support::expect_stop(body);
  }
  std::string console() const { return console_->transcript(); }

  std::optional<test_support::ScratchFolder> folder_;
  std::optional<test_support::ConsoleScript> console_;
};

}  // namespace series_test
