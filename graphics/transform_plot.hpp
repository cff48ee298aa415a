// The transformation plot: the skewness and the spread-versus-level correlation of every series
// before and after the data transformation, as four bar charts with their medians and hinges.
#pragma once

#include <string_view>

namespace graphics {

// Draws the page "Data Transform Statistics" from rows 1 to nser of the chronology store, where
// the transformation has left one row per series: column 1 the skewness before, 2 the spread
// versus level correlation before, 4 and 5 the same after the transformation. Each panel shows
// one bar per series with the median line and the two hinge lines and its median as a text. The
// two texts are not read. The menu offers no "no more plots".
void power1(int nser, std::string_view file_prefix, std::string_view title);

}  // namespace graphics
