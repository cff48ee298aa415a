// The spectra plot: the base-10 logarithm of the power of two chronologies against frequency in
// cycles per year, each with its legend above the frame, followed by the plot options menu.
#pragma once

#include <string_view>

#include "runtime/array.hpp"

namespace sfgraphics {

// `spectra` is a column-major block of `ld` rows: column 1 the frequencies (ascending), columns 2
// and 3 the powers (positive) of the first and second chronology; rows 1..n are drawn (n at most
// 9000), and columns 1..ncols read. The column dimension is not read. Legends are texts of 18
// characters. "[n]o more plots" returns like "[c]ontinue".
void plt6(int ld, int column_dimension, int ncols, int n, runtime::Span1<const float> spectra,
          std::string_view legend1, std::string_view legend2);

}  // namespace sfgraphics
