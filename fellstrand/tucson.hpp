// fellstrand's reader and writer of the Tucson decadal layouts: ring widths (ten values of a
// decade to a line, ended by a stop marker) and tree-ring indices (ten index and sample-depth
// pairs to a line, ended by the filler 9990), with the self-describing series block inside them.
// One call reads the next series of an open file or appends one series to an open file. The
// marker that ends a ring-width series sets its unit and what each 999 in it was
// (runtime/decade_series.hpp).
#pragma once

#include <string_view>

#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace fellstrand {

// Reads or writes one series in a Tucson layout, by `code`: "mr" reads ring widths, "ir" reads
// indices, "mw" writes ring widths, "iw" writes indices.
//
// Reading: returns the next series of the file open on `unit` in `name`, `first_year`, `n` and x
// (millimetres for ring widths, the file's integers divided by 1000 for indices), and for "ir"
// the sample depth of every value in `depth`. `status` counts the calls of one file: the caller
// sets it to 0 before the first call, which blanks the three `header_lines`; at the end of the file
// `status` and `n` become -999. Lines that are not data lines are title lines, shown on the console
// (and on `echo_unit` when it is above 0); the first of a call becomes `title`, the first three of
// a call become header lines 1 to 3. More than 25 of them in one call end the call with n = 0. A
// line with "#" in column 80 before the first value of a call hands the series to `datar`.
// Every data line after a series' first must continue it (its identifier, the year after the
// values taken so far, and a full line before it), every value field before the series' end must
// be filled, and the identifier and year columns must hold plain text: a line that breaks this is
// refused with the file, the line and the series named, and the call returns with n = 0. A series
// whose last line is cut short or lacks its end at the end of the file is dropped, and said so.
// At most min(`dimension`, size of x) values are stored (and depths, at most the size of depth);
// a longer series is returned with its full count in `n`, so that the caller can refuse it, and
// the values beyond the limit are not stored.
//
// Writing: appends the n values from `first_year` to the file open on `unit` (nothing for n < 1):
// ring widths in thousandths of a millimetre ended by -9999, indices in thousandths with their
// depths (1 for every value when depth(1) is not above 0), each full line marked with the
// 6-character kind `tag`. `title` is blanked; `status`, `echo_unit`, `dimension` and
// `header_lines` are not used.
void trrw(runtime::TextRef name, int& first_year, int& n, runtime::Span1<float> x,
          runtime::Span1<int> depth, int& status, int unit, int echo_unit, std::string_view code,
          runtime::TextRef title, std::string_view tag, int dimension,
          runtime::Span1<runtime::Text<100>> header_lines);

// Reads one series of the self-describing block layout from the current line of `unit` on: the
// lines up to the count line are title lines (each replaces `title`, cut to 80 characters, unless
// it begins with "n" and two blanks); the count line holds n in columns 3-10, the first year in
// 13-20 and the values' format in 23-30; the n values follow in that format. A count line never
// found gives n = -999. Values that cannot all be read give ">> sbr datar:  error reading data" or
// ">> sbr datar:  unexpected end reading data" and n = 0; a value field left blank, and a value
// after the count (a filled field on the last value line or a line of values before anything
// else), are refused with their line named. A block that meets the next block or the end of the
// file before its count line is named on the console. At most min(`dimension`, size of x) values
// are stored; a longer count is returned as it is with no values read, for the caller to refuse.
void datar(runtime::TextRef title, int& n, runtime::Span1<float> x, int& first_year, int unit,
           int dimension);

}  // namespace fellstrand
