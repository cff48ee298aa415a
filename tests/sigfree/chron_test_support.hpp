// Helpers shared by the tests of the mean chronology, the running RBAR and the stabilisation:
// a scripted console, stop capture and matrices sized like the engine's.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/array.hpp"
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

// The pairs of series 1..nser that cover the window of `window` rows from row `start` (series
// k covers rows table(k, 1) to table(k, 2)) with w Sxy - Sx Sy > 0, worked out in integers from
// whole-number values; zero_pairs counts the pairs of two varying series whose covariance is
// exactly 0. The reference that the window correlations are held to.
inline int exact_positive_pairs(const runtime::Mat<float>& values, const runtime::Mat<int>& table,
                                int nser, int start, int window, int& zero_pairs) {
  int count = 0;
  for (int i = 1; i < nser; ++i) {
    for (int k = i + 1; k <= nser; ++k) {
      if (std::max(table(i, 1), table(k, 1)) > start) continue;
      if (std::min(table(i, 2), table(k, 2)) < start + window - 1) continue;
      long long sx = 0, sy = 0, sxy = 0, sxx = 0, syy = 0;
      for (int y = start; y < start + window; ++y) {
        const long long x = static_cast<long long>(values(y, i));
        const long long z = static_cast<long long>(values(y, k));
        sx += x;
        sy += z;
        sxy += x * z;
        sxx += x * x;
        syy += z * z;
      }
      const long long covariance = window * sxy - sx * sy;
      const bool varies = window * sxx - sx * sx > 0 && window * syy - sy * sy > 0;
      if (varies && covariance == 0) ++zero_pairs;
      if (varies && covariance > 0) ++count;
    }
  }
  return count;
}

inline std::vector<std::string> read_lines(const std::string& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace chron_test
