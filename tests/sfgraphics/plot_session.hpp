// Test support for fellstrand's plots: scripted console answers, the transcript, and the calls
// handed to the plotting device (recorded, not drawn), with helpers to pick calls out.
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/plot.hpp"
#include "sfgraphics/plot_kit.hpp"

namespace sfgraphics_test {

using runtime::plot::Call;

// While alive: the console reads `answers` and writes into a transcript; with `record` the plot
// calls are recorded and kept from PLplot. Every session starts from the plots' start-of-run
// state and without a display.
class Session {
 public:
  explicit Session(const std::string& answers, bool record = true) : in_(answers) {
    unsetenv("DISPLAY");
    sfgraphics::reset_plot_states();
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

// A drawn curve with the colour and pen width in force when it was drawn.
struct Drawn {
  int colour;
  double width;
  std::vector<double> x;
  std::vector<double> y;
};

// The polylines of one pass in order, with their colour and width.
inline std::vector<Drawn> lines_of(const std::vector<Call>& pass) {
  std::vector<Drawn> drawn;
  int colour = -1;
  double width = -1;
  for (const Call& call : pass) {
    if (call.name == "col0") colour = static_cast<int>(call.numbers[0]);
    if (call.name == "width") width = call.numbers[0];
    if (call.name == "line") drawn.push_back({colour, width, line_x(call), line_y(call)});
  }
  return drawn;
}

// A text written with mtex or lab, and the colour in force.
struct Written {
  int colour;
  Call call;
};
inline std::vector<Written> texts_of(const std::vector<Call>& pass) {
  std::vector<Written> written;
  int colour = -1;
  for (const Call& call : pass) {
    if (call.name == "col0") colour = static_cast<int>(call.numbers[0]);
    if (call.name == "mtex" || call.name == "lab") written.push_back({colour, call});
  }
  return written;
}

inline int occurrences(const std::string& haystack, const std::string& text) {
  int n = 0;
  for (size_t at = haystack.find(text); at != std::string::npos; at = haystack.find(text, at + 1))
    ++n;
  return n;
}

}  // namespace sfgraphics_test
