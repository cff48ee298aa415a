// The printed table of N-year means of a series, its fitted curve and its indices, with a
// character plot of the three means beside each row.
#pragma once

#include "runtime/array.hpp"

namespace toolkit {

// Prints the means of msmt, fitted and indices (n consecutive years from first_year, no missing
// values) over consecutive blocks of block_years (N > 0) values, the first block starting at the
// series' first value. Row labels run from first_year rounded to a multiple of N (by integer
// division) in steps of N; a block that would run past the series is not printed, nor is the
// last one when the labels reach a multiple of N at the series' end or the series' last year is
// a multiple of 10. The plot beside each row puts the tens digit of the label at the measurement
// mean and at the index mean, an "x" at the curve mean (when apart from the measurement mean) and
// a "|" at the index value 1 when it falls within the plot. When all measurement and curve means
// (or all index means) are equal, as with a single row, their plot scale has no width and every
// mark of it stands at its left end (the "|" only when the index means are exactly 1).
// Destination: file unit `unit` when popt < 5; with popt >= 5 the console when screen_flag = 2,
// otherwise nothing is printed.
void pltdec1(runtime::Span1<const float> msmt, runtime::Span1<const float> fitted,
             runtime::Span1<const float> indices, int n, int first_year, int block_years, int unit,
             int popt, int screen_flag);

}  // namespace toolkit
