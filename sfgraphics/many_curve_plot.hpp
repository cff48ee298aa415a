// The many-curve plot: the columns of a matrix over one run of years on one set of axes, the
// first in blue, the last in the curve colour and the others in the line colour, over an
// optional reference curve, followed by the plot options menu.
#pragma once

#include <string_view>

#include "runtime/array.hpp"

namespace sfgraphics {

// `curves` is a column-major block of `ld` rows: column j holds curve j in rows 1..n (n at most
// 9000), row i for the year first_year + i - 1; -999.0 marks a missing value, which stays out of
// the limits. `reference` (n values) is drawn under the curves unless its first value is -999.9.
// Labels are texts of 20 characters, the title 60, the legends 36 (both written, even when
// blank). The column dimension is not read. `plot_kind` 3 (iteration differences) puts the top
// of the vertical axis at 0.01. "[n]o more plots" returns like "[c]ontinue".
void spaghetti(runtime::Span1<const float> curves, runtime::Span1<const float> reference, int n,
               int ncurves, int first_year, std::string_view x_label, std::string_view y_label,
               std::string_view title, std::string_view legend1, std::string_view legend2, int ld,
               int column_dimension, int plot_kind);

}  // namespace sfgraphics
