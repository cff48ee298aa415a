// Test support for the plots: scripted console answers, a transcript, and the calls handed to the
// plotting device (recorded, not drawn).
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/plot.hpp"

namespace graphics_test {

using runtime::plot::Call;

// While alive: the console reads `answers` and writes into a transcript; with `record` the plot
// calls are recorded and kept from PLplot.
class Session {
 public:
  explicit Session(const std::string& answers, bool record = true) : in_(answers) {
    runtime::console::set_streams(&in_, &out_);
    if (record) runtime::plot::start_recording(false);
  }
  ~Session() {
    if (runtime::plot::recording()) runtime::plot::stop_recording();
    runtime::console::use_standard_streams();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Ends the recording and gives the calls.
  std::vector<Call> calls() { return runtime::plot::stop_recording(); }
  std::string transcript() const { return out_.str(); }

 private:
  std::istringstream in_;
  std::ostringstream out_;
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

// The y values of a recorded polyline (its numbers are the x values, then the y values).
inline std::vector<double> line_y(const Call& call) {
  size_t half = call.numbers.size() / 2;
  return std::vector<double>(call.numbers.begin() + static_cast<long>(half), call.numbers.end());
}
inline std::vector<double> line_x(const Call& call) {
  size_t half = call.numbers.size() / 2;
  return std::vector<double>(call.numbers.begin(), call.numbers.begin() + static_cast<long>(half));
}

// Number of times `text` occurs in `haystack`.
inline int occurrences(const std::string& haystack, const std::string& text) {
  int n = 0;
  for (size_t at = haystack.find(text); at != std::string::npos; at = haystack.find(text, at + 1))
    ++n;
  return n;
}

}  // namespace graphics_test
