// The record pairs in which the per-series autoregressive modelling parks series in its scratch
// files ("res.tmp" and the outlier scratch): identifier, first year, last year and number of
// values, then the values in a layout that gives every single-precision value back exactly.
#pragma once

#include <string_view>

#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace chronology {

void write_scratch_series(int unit, const runtime::Text<8>& id, int first_year, int last_year,
                          runtime::Span1<const float> values);

// Reads the next record pair into id and values(1..n). A pair that is missing, unreadable or of
// another length than n ends the program with a message naming the file.
void read_scratch_series(int unit, std::string_view file, runtime::Text<8>& id, int n,
                         runtime::Span1<float> values);

}  // namespace chronology
