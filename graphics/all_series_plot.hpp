// The all-series plot: every series of the series store overlaid in one panel, by years or, for
// regional-curve data, aligned by ring number, with the mean curve on top when there is one.
#pragma once

#include <string_view>

#include "runtime/text.hpp"

namespace graphics {

// Draws the series of toolkit::tsi1 under the data set's name (the file prefix up to its first
// blank) and shows the plot options menu until the user continues. The series are drawn by ring
// number when `plot_kind` is 5 and the first detrending option icom(4) is -2 (regional curve
// standardization), otherwise by years. The mean curve in tsi1.work_series is drawn unless its
// first value is negative. `plot_title` comes back left-justified.
void crnplt3(runtime::TextRef plot_title, std::string_view x_label, std::string_view y_label,
             int plot_kind);

}  // namespace graphics
