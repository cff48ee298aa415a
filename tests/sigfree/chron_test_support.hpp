// Helpers shared by the tests of the mean chronology, the running RBAR and the stabilisation:
// a scripted console, stop capture and matrices sized like the engine's.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/plot.hpp"
#include "runtime/stop.hpp"
#include "sfgraphics/plot_kit.hpp"

namespace chron_test {

// Answers from a string, and the console output collected.
class ScriptedConsole {
 public:
  explicit ScriptedConsole(const std::string& input = "") : in_(input) {
    runtime::console::set_streams(&in_, &out_);
  }
  ~ScriptedConsole() { runtime::console::use_standard_streams(); }
  ScriptedConsole(const ScriptedConsole&) = delete;
  ScriptedConsole& operator=(const ScriptedConsole&) = delete;
  std::string output() const { return out_.str(); }
  std::vector<std::string> lines() const {
    std::vector<std::string> all;
    std::istringstream in(out_.str());
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
  }
  bool input_used_up() { return in_.peek() == std::char_traits<char>::eof(); }

 private:
  std::istringstream in_;
  std::ostringstream out_;
};

// A scripted console whose plots are recorded, not drawn: each plot's options menu takes one
// answer line. texts() gives the texts the plots wrote (titles, legends), in order.
class PlotSession : public ScriptedConsole {
 public:
  explicit PlotSession(const std::string& input) : ScriptedConsole(input) {
    unsetenv("DISPLAY");
    sfgraphics::reset_plot_states();
    runtime::plot::start_recording(false);
  }
  ~PlotSession() {
    if (runtime::plot::recording()) runtime::plot::stop_recording();
  }
  // The texts written with mtex since the session began (the recording ends).
  std::vector<std::string> texts() {
    std::vector<std::string> found;
    for (const runtime::plot::Call& call : runtime::plot::stop_recording()) {
      if (call.name == "mtex" && call.texts.size() == 2) found.push_back(call.texts[1]);
    }
    return found;
  }
};

// Runs body and returns the stop it ended with; fails the test when it returns normally.
inline runtime::StopRequest expect_stop(const std::function<void()>& body) {
  try {
    body();
  } catch (const runtime::StopRequest& request) {
    return request;
  }
  ADD_FAILURE() << "the routine returned instead of stopping";
  return {};
}

// A fresh temporary folder that the test works in; removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    path_ = std::filesystem::temp_directory_path() /
            ("sigfree_chron_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
    std::filesystem::create_directories(path_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~TempFolder() {
    runtime::close_all_units();
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

 private:
  static int& counter() {
    static int c = 0;
    return c;
  }
  std::filesystem::path path_;
  std::filesystem::path old_;
};

inline std::vector<std::string> read_lines(const std::string& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace chron_test
