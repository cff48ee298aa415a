// A fresh temporary folder that a test works in: made empty, made the working folder for the
// life of the object, and removed afterwards with every file unit closed first. A unit that
// cannot be written at that close fails the test with the program's message: the program's stop
// must not leave the destructor, where it would end the whole test program.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace test_support {

// The folder name for the running test: <prefix>_<test name>.
inline std::string test_folder_name(const std::string& prefix) {
  return prefix + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

class ScratchFolder {
 public:
  // The folder is <temp>/<name>_<process id>, so parallel test programs never share one.
  explicit ScratchFolder(const std::string& name)
      : old_(std::filesystem::current_path()),
        dir_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  // A folder of its own for each object made this way in the process.
  ScratchFolder() : ScratchFolder("scratch_" + std::to_string(next_number()++)) {}
  ~ScratchFolder() {
    try {
      runtime::close_all_units();  // closes every unit before it reports one it could not write
    } catch (const runtime::StopRequest& request) {
      ADD_FAILURE() << "a file unit could not be closed at the end of the test:\n"
                    << request.message;
    }
    std::filesystem::current_path(old_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return dir_; }

  // A whole file as text (empty when it cannot be read).
  static std::string read(const std::filesystem::path& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void write(const std::filesystem::path& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }

 private:
  static int& next_number() {
    static int n = 0;
    return n;
  }
  std::filesystem::path old_, dir_;
};

}  // namespace test_support
