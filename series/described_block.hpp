// The self-describing series block: a series inside a Tucson file whose header line names its
// number of values, its first year and the format in which its values follow, so that a series
// of any column layout can join a data set.
#pragma once

#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace series {

// Reads one self-describing block from the unit, which stands at the block's first line (the
// line with "#" in column 80). Lines are read 100 columns wide.
//
// `line` (in/out) receives every line read that does not begin with "n" and two blanks, cut to
// its length (at most 100), so on return it holds the last of them: the block's first line, or
// the last comment line before the header. The header is the first line whose numbers read with
// "(2(2x,i8),t23,a)" and whose format text (columns 23-30) holds both "(" and ")"; the n values
// then follow in that format.
//
// On return `n` is the header's count, or -999 when the file ends before a header. Values 1 to
// min(n, year_limit) are stored in x; a count above the year limit is returned with no values
// read, so that the caller's length test ends the run. A header with a negative count, a format
// text that is no valid format, values that cannot all be read, a value field left blank and a
// value after the count (a filled field on the last value line or a line of values before
// anything else) stop the run with a message: no value of an earlier series stands in for one that
// was not read, no blank reads as a zero, and no value is left over unread.
//
// Before the header every line is a comment by the layout, one with "#" in column 80 too. When
// lines of values (nothing but numbers, or decade lines of the Tucson layout, ring widths or
// indices by `index`) come before another block's first line or the end of the file, this block
// has no header that reads and its lines would be lost as comments: the block and every series of
// decade lines among them are named on the console and in the general output file. At the end of
// the file `line` then holds the block's first line, by which the caller names the block.
void datar(runtime::TextRef line, int& n, runtime::Span1<float> x, int& first_year, int unit,
           int year_limit, bool index = false);

}  // namespace series
