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
#include "tests/support/fellstrand_plot_session.hpp"

namespace sfgraphics_test {

using runtime::plot::Call;

// While alive: the console reads `answers` and writes into a transcript; with `record` the plot
// calls are recorded and kept from PLplot. Every session starts from the plots' start-of-run
// state and without a display.
using Session = test_support::FellstrandPlotSession;
using test_support::count_named;
using test_support::line_x;
using test_support::line_y;
using test_support::named;
using test_support::occurrences;
using test_support::passes;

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

// The world window (x from, x to, y from, y to) set by the `which`-th "wind" call of a pass.
inline std::vector<double> window(const std::vector<Call>& pass, int which = 0) {
  return named(pass, "wind")[static_cast<size_t>(which)].numbers;
}

}  // namespace sfgraphics_test
