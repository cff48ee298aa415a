// The release detection plot: the running means of a series with their error bars over the
// growth changes, the rescaled series and the release years, followed by the plot options menu.
#pragma once

#include <string_view>

#include "runtime/array.hpp"

namespace graphics {

// Draws the release detection of one series on two panels and shows the plot options menu.
//
// Upper panel: running_mean (the means of the windows of `window` values from element i of the
// series) and next_running_mean (those of the windows that follow), each with bars of
// se_threshold standard errors, over the years first_year + window - 1 on. Lower panel: the
// change_count growth changes, the n values of the series rescaled to their mean and spread, the
// release years that findrl picks (lines and a list), the threshold change_threshold / 100 and a
// zero line. A lower panel whose values (the growth changes and the first change_count rescaled
// values) leave -10 to 20, or that has no growth change, shows "Unable to display this plot" and
// no release years. A series without spread is drawn flat at the mean of the growth changes.
// The settings line shows window, change_threshold, se_threshold and prefilter_answer.
// x_label1 and the dimension are not read; release_mode goes to findrl. more_plots becomes 0 when
// the user answers "n".
void crnplt11(runtime::Span1<const float> series, runtime::Span1<const float> running_mean,
              runtime::Span1<const float> running_se, runtime::Span1<const float> next_running_mean,
              runtime::Span1<const float> next_running_se,
              runtime::Span1<const float> growth_change, int first_year, int n, int change_count,
              int window, int change_threshold, int se_threshold, std::string_view name,
              std::string_view title_text1, std::string_view title_text2, std::string_view x_label1,
              std::string_view y_label1, std::string_view x_label2, std::string_view y_label2,
              int& more_plots, int dimension, int release_mode, std::string_view prefilter_answer);

}  // namespace graphics
