// Plot tests: a scripted console whose plot calls are recorded instead of drawn, and helpers to
// pick the recorded calls apart.
#pragma once

#include <string>
#include <vector>

#include "runtime/plot.hpp"
#include "tests/support/console_script.hpp"

namespace test_support {

using runtime::plot::Call;

// While alive: the console reads `answers` and writes into a transcript; with `record` the plot
// calls are recorded and kept from PLplot.
class PlotSession : public ConsoleScript {
 public:
  explicit PlotSession(const std::string& answers, bool record = true) : ConsoleScript(answers) {
    if (record) runtime::plot::start_recording(false);
  }
  ~PlotSession() {
    if (runtime::plot::recording()) runtime::plot::stop_recording();
  }

  // Ends the recording and gives the calls.
  std::vector<Call> calls() { return runtime::plot::stop_recording(); }
};

inline std::vector<Call> named(const std::vector<Call>& calls, const std::string& name) {
  std::vector<Call> found;
  for (const Call& call : calls)
    if (call.name == name) found.push_back(call);
  return found;
}

inline int count_named(const std::vector<Call>& calls, const std::string& name) {
  return static_cast<int>(named(calls, name).size());
}

// The calls of each drawing pass: from one "init" to the next "end" or "end1".
inline std::vector<std::vector<Call>> passes(const std::vector<Call>& calls) {
  std::vector<std::vector<Call>> found;
  bool inside = false;
  for (const Call& call : calls) {
    if (call.name == "init") {
      found.emplace_back();
      inside = true;
    }
    if (inside) found.back().push_back(call);
    if (call.name == "end" || call.name == "end1") inside = false;
  }
  return found;
}

// A recorded polyline or marker set: x values, then y values (a marker code last for "poin").
inline std::vector<double> line_x(const Call& call) {
  size_t half = call.numbers.size() / 2;
  return std::vector<double>(call.numbers.begin(), call.numbers.begin() + static_cast<long>(half));
}
inline std::vector<double> line_y(const Call& call) {
  size_t half = call.numbers.size() / 2;
  return std::vector<double>(call.numbers.begin() + static_cast<long>(half),
                             call.numbers.begin() + static_cast<long>(2 * half));
}

// Number of times `text` occurs in `haystack` (overlapping occurrences counted).
inline int occurrences(const std::string& haystack, const std::string& text) {
  int n = 0;
  for (size_t at = haystack.find(text); at != std::string::npos; at = haystack.find(text, at + 1))
    ++n;
  return n;
}

}  // namespace test_support
