// The gap-filling plot: a series over its years with the growth trend its gaps were filled from,
// every run of missing years framed by a box, followed by the plot options menu.
#pragma once

#include <string_view>

#include "runtime/array.hpp"

namespace graphics {

// Draws series and trend_curve (n values each, element i at year first_year + i - 1) and, for
// every run of consecutive years among the missing_count missing_years, the series and the trend
// over the run and one year on each side in the curve and third colours, framed by a box open at
// the bottom from 0 to the top of the window. A run at the first or last year of the series is
// framed up to that year. The title is the name followed by title_text. plot_code is not read.
// more_plots becomes 0 when the user answers "n".
void crnplt5(runtime::Span1<const float> series, runtime::Span1<const float> trend_curve, int n,
             int first_year, std::string_view name, std::string_view title_text,
             std::string_view x_label, std::string_view y_label, std::string_view plot_code,
             int missing_count, runtime::Span1<const int> missing_years, int& more_plots);

}  // namespace graphics
