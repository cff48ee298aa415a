// The state that fellstrand's plots keep from one call to the next: each plot's style record and
// the values of its extra menu options. One object for the run; reset_plot_states restores it.
#pragma once

#include <functional>

#include "sfgraphics/plot_kit.hpp"

namespace sfgraphics {

// A style record with the two values that the extra options 22 and 23 of some plots edit and
// nothing draws.
struct StyleWithZ2 {
  PlotStyle style;
  float z2_max = 0.0f;
  float z2_min = 0.0f;
};

// The extra options 22 and 23 of those plots: each shows the current z2 upper or lower end, reads
// the new one free-form (change_value) and returns to the menu without drawing.
std::function<bool(int option)> z2_options(StyleWithZ2& state);

struct PlotStates {
  StyleWithZ2 plot1;
  StyleWithZ2 plt1;
  StyleWithZ2 plt2;
  PlotStyle plt3;
  PlotStyle plt4;
  PlotStyle plt5;
  PlotStyle plt6;
  PlotStyle spaghetti;
  PlotStyle scatplt;
  PlotStyle linguine2;
};

PlotStates& plot_states();

}  // namespace sfgraphics
