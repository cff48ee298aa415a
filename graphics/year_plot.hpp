// The general year plot: one page of two panels (three in kind 3) over a common horizontal axis,
// usually years, drawing up to six curves, a sample depth and reference lines by plot kind,
// followed by the plot options menu.
#pragma once

#include <string_view>

#include "runtime/array.hpp"

namespace graphics {

// Draws the page of plot kind 1 to 9 and shows the plot options menu until the user continues.
//
// Kinds: 1 a series with its fitted curve (and first linearized fit `y6`, left out when y6(1) is
// -999), the curve's name and parameters, over its indices; 2 and 4 two curves in each panel;
// 3 two chronologies with second curves and reference lines, and the sample depth in a third
// panel; 5 values `y1` with error bars of two standard errors `y5` at the horizontal positions
// `y2`, over `y4` with a line at 0.85; 6 two curves in each panel with a line at 1 below; 7 two
// curves and a zero line in each panel; 8 two curves and a line at 1 in each panel; 9 a curve
// between two limit curves (`y2`, `y3` above; `y5`, `y6` below) with its mean line. A kind
// outside 1 to 9, or n below 1, draws no page; the menu still follows.
//
// Element i stands at first_year + i - 1 (kind 5: at y2(i)). Arrays a kind does not use may be
// empty; elements past the end of a shorter array count as 0. `plot_variant` sets the level of
// the upper mean line in kinds 3 and 9 (1: the mean of y1, otherwise 1). A `title2_text` of
// " autoregressive outliers" gives kind 1 its outlier form. `more_plots` becomes 0 when the user
// answers "n"; `curve_code` (kind 1's curve option code, for the curve name and parameter texts)
// becomes 4 when a code 1 to 3 has a displayed exponent of 0, which is a straight line.
void crnplt1(runtime::Span1<const float> y1, runtime::Span1<const float> y2,
             runtime::Span1<const float> y3, runtime::Span1<const float> y4,
             runtime::Span1<const float> y5, runtime::Span1<const float> y6,
             runtime::Span1<const int> sample_depth, int n, int first_year, int plot_variant,
             std::string_view series_name, std::string_view title1_text,
             std::string_view title2_text, std::string_view x_label1, std::string_view y_label1,
             std::string_view x_label2, std::string_view y_label2, int plot_kind, int& more_plots,
             runtime::Span1<const float> params, int& curve_code);

}  // namespace graphics
