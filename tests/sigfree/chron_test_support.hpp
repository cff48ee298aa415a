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
#include "tests/support/console_script.hpp"
#include "tests/support/fellstrand_plot_session.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/support/stop_capture.hpp"

namespace chron_test {

// Answers from a string, and the console output collected.
using ScriptedConsole = test_support::ConsoleScript;

// A scripted console whose plots are recorded, not drawn: each plot's options menu takes one
// answer line. texts() gives the texts the plots wrote (titles, legends), in order.
using PlotSession = test_support::FellstrandPlotSession;

using test_support::expect_stop;

// A fresh temporary folder that the test works in; removed afterwards.
using TempFolder = test_support::ScratchFolder;

inline std::vector<std::string> read_lines(const std::string& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace chron_test
