// The two-curve year plot: two curves over calendar years (or any integer axis that starts at a
// given value, such as iteration numbers), with an optional reference curve, axis labels, a
// title and a legend for each curve, followed by the plot options menu.
#pragma once

#include <string_view>

#include "runtime/array.hpp"

namespace sfgraphics {

// Draws `y1` and `y2` (n values each, at most 9000; point i at first_year + i - 1) and runs the
// menu until the user leaves it. `reference` is a third curve of n values: a first value of
// -999.9 means there is none, a first value of 0.85 marks the EPS threshold (the vertical axis
// then reaches 1 and the line is drawn in the record's line style). `reference_width` is the pen
// width of the reference curve; 0 also makes the vertical axis start at zero. Labels are texts of
// 20 characters, the title 60, the legends 36 (a legend whose first five characters are blank is
// not written). "[n]o more plots" returns like "[c]ontinue".
void plot1(runtime::Span1<const float> y1, runtime::Span1<const float> y2, int n, int first_year,
           std::string_view x_label, std::string_view y_label, std::string_view title,
           runtime::Span1<const float> reference, std::string_view legend1,
           std::string_view legend2, int reference_width);

}  // namespace sfgraphics
