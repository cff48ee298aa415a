// The index panels plot: the indices of every series from the first detrending over their own
// calendar years, and below them the year-by-year average of those indices, followed by the plot
// options menu.
#pragma once

#include "runtime/array.hpp"

namespace sfgraphics {

// `series_indices` is a column-major block of `ld` rows: column i holds the indices of series i
// in rows 1..n(i), row j for the year ify(i) + j - 1, where ify and ily are columns 1 and 2 of
// `series_table` (column major, MAXNUM rows) and n(i) = ily(i) - ify(i) + 1. Values equal to
// `missing` stay out of the limits and the average but are drawn. No argument is changed;
// "[n]o more plots" returns like "[c]ontinue".
void plt2(int ld, int MAXNUM, runtime::Span1<const float> series_indices, int nser,
          runtime::Span1<const int> series_table, float missing);

}  // namespace sfgraphics
