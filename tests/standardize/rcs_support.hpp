// Shared fixture of the regional curve tests: a fresh temporary folder, fresh blocks, the console
// captured with scripted answers, files written and read back, and stops caught.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "toolkit/blocks.hpp"

namespace rcs_test {

namespace fs = std::filesystem;

class RcsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    dir_ = fs::temp_directory_path() /
           ("dendro_rcs_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
    toolkit::reset_blocks();
    runtime::console::set_streams(&input_, &console_);
  }
  void TearDown() override {
    runtime::close_all_units();
    runtime::console::use_standard_streams();
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  // The answers the console reads, one line each.
  void answers(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    input_.str(text);
    input_.clear();
  }
  std::string console() const { return console_.str(); }
  // True when every scripted answer was read and no read went past them.
  bool answers_used_up() {
    return input_.peek() == std::char_traits<char>::eof() && !runtime::console::input_ended();
  }

  static void write_file(const std::string& name, const std::string& text) {
    std::ofstream out(name, std::ios::binary);
    out << text;
  }
  static std::string contents(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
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

  // Runs body; returns the stop it ended with, if any.
  static std::optional<runtime::StopRequest> run(const std::function<void()>& body) {
    try {
      body();
    } catch (const runtime::StopRequest& stop) {
      return stop;
    }
    return std::nullopt;
  }

 private:
  fs::path old_, dir_;
  std::istringstream input_;
  std::ostringstream console_;
};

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
