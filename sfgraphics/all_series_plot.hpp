// The all-series plot: every series of the data set twice on one set of axes, each over its own
// years, from a first set (blue) and a second set (red), with an optional reference curve over the
// years of the whole set, followed by the plot options menu.
#pragma once

#include <string_view>

#include "runtime/array.hpp"

namespace sfgraphics {

// `first_set` and `second_set` are column-major blocks of `ld` rows: column i holds series i in
// rows 1..n(i), row j for the year ify(i) + j - 1, with ify and ily in columns 1 and 2 of
// `series_table` (column major, MAXNUM rows; row nser + 1 holds the first and last year of the
// whole set) and n(i) = ily(i) - ify(i) + 1. -999.0 marks a missing value, which stays out of the
// limits. `reference` runs over the years of the whole set and is drawn unless its first value is
// -999.9. Labels are texts of 20 characters, the title 60, the legends 36. The column dimension is
// not read. "[n]o more plots" returns like "[c]ontinue".
void linguine2(runtime::Span1<const float> first_set, runtime::Span1<const float> second_set,
               runtime::Span1<const float> reference, int nser,
               runtime::Span1<const int> series_table, std::string_view x_label,
               std::string_view y_label, std::string_view title, std::string_view legend1,
               std::string_view legend2, int ld, int column_dimension, int MAXNUM);

}  // namespace sfgraphics
