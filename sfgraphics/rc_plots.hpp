// The regional curve plots: curves indexed by biological age (ring age counted from the pith),
// drawn one with its fit (`plt1`), as a grid of panels for the initial curve and every iteration
// (`plt4`), or all iterations in one panel (`plt5`), each followed by the plot options menu.
#pragma once

#include <string_view>

#include "runtime/array.hpp"

namespace sfgraphics {

// One regional curve `rc_mean` with its fitted curve `rc_fit` (index r = biological year r),
// over the indices first_index..last_index shifted by `age_offset` (the biological years before
// the curves' first valid index). Values equal to `missing_code` stay out of the limits; points
// whose fitted value is missing are left out of the point count. The first 30 characters of
// `title` are the top label. "[n]o more plots" returns like "[c]ontinue".
void plt1(runtime::Span1<const float> rc_mean, runtime::Span1<const float> rc_fit, int first_index,
          int last_index, float missing_code, std::string_view title, int age_offset);

// A grid of panels, one per curve of `rc_curves` (mxy rows, 2 columns, up to 100 curves, column
// major: curve k's column 1 is the regional curve and column 2 its fit; curve 1 is the initial
// curve, curve k + 1 the one of iteration k), over rows age_offset + 1..age_offset + n_ages.
// With more than 20 curves it writes that there are too many, waits for one line and returns
// without a figure or a menu.
void plt4(int mxy, runtime::Span1<const float> rc_curves, int n_ages, int n_curves, int age_offset,
          float missing_code);

// The regional curves (column 1) of all curves of `rc_curves` in one panel, the initial one and
// the final one in their own colours; arguments as for plt4.
void plt5(int mxy, runtime::Span1<const float> rc_curves, int n_ages, int n_curves, int age_offset,
          float missing_code);

}  // namespace sfgraphics
