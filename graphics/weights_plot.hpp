// The robust weights plot: the yearly median, lower hinge and smallest of the biweight weights
// of a mean chronology on a fixed scale, followed by the plot options menu.
#pragma once

#include <string_view>

#include "runtime/array.hpp"

namespace graphics {

// Draws weight_median (curve colour, curve width), weight_lower_hinge (line colour) and
// weight_minimum (third colour), n values each with element i at year first_year + i - 1, on a
// weight axis from 0 to 1.5; values outside it (-9.99 for a year without weights) are clipped.
// The title is the name (at most its first 50 characters) followed by title_text. plot_code and
// kind are not read. The answer "n" ends the menu like continue: nothing is handed back.
void crnplt7(runtime::Span1<const float> weight_median,
             runtime::Span1<const float> weight_lower_hinge,
             runtime::Span1<const float> weight_minimum, int n, int first_year,
             std::string_view name, std::string_view title_text, std::string_view x_label,
             std::string_view y_label, std::string_view plot_code, int kind);

}  // namespace graphics
