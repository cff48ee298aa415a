// The per-series iteration plot of a regional-curve run: one series in two panels, over
// biological years with the regional curve fit above and over calendar years below, followed by
// its own, wider plot options menu.
#pragma once

#include <string_view>

#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace sfgraphics {

// Draws series `iser`: `ring_values` (value i at biological year pith_offsets(iser) + i) with the
// fit `rc_fit` (index r = biological year r, valid from age_offset + 1) in the upper panel, titled
// with the first 30 characters of `title`, and `cal_values` (value i at the series' first year +
// i - 1, from column 1 of `series_table`; MAXNUM rows, columns 1 and 2 first and last years,
// column major) in the lower panel, titled series_ids(iser). `n_values` (at most `n_ages`) values
// of the series are drawn. Values equal to `missing_code` stay out of the limits. The answer
// "[n]o more plots" sets `more_plots` to 0; any other way out leaves it as it is.
void plt3(int MAXNUM, runtime::Span1<const float> cal_values,
          runtime::Span1<const float> ring_values, runtime::Span1<const float> rc_fit,
          runtime::Span1<const int> series_table, float missing_code, int n_ages, int iser,
          int n_values, runtime::Span1<const runtime::Text<8>> series_ids, std::string_view title,
          int& more_plots, runtime::Span1<const int> pith_offsets, int age_offset);

}  // namespace sfgraphics
