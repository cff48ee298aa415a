// The Tucson decadal layouts: ring widths (ten values of a decade to a line, hundredths or
// thousandths of a millimetre, ended by a stop marker) and tree-ring indices (ten pairs of an
// index in thousandths and a sample depth to a line, ended by the filler 9990). One call reads or
// writes one series; with code "cr" the index writer also writes the CRU layout. The marker that
// ends a ring-width series sets its unit and what each 999 in it was (runtime/decade_series.hpp).
#pragma once

#include <string>
#include <string_view>

#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace series {

// Width of one header line; the header-line argument of trrw holds three of them in a row, as the
// text option block does (commands positions 88-387).
constexpr int kHeaderLineLength = 100;

// Reads or writes one series in a Tucson layout, by `code`:
//   "mr" reads ring widths, "ir" reads indices, "mw" writes ring widths, "iw" writes indices and
//   "cr" writes the CRU layout (header line, then index value lines).
//
// Reading: returns the next series of the open file in `identifier`, `first_year`, `n` and x
// (millimetres, or index values), and for "ir" the sample depths (unless `identifier` is passed
// in beginning with "******"). Lines that are not data lines are text lines: the first of a call
// is the title (shown on the console, copied to `title` and header line 1), the second and third
// become header lines 2 and 3; more than 25 in one call stop the run. Every data line after a
// series' first must carry the series' identifier and the year of its next value, and every value
// field up to the stop marker or filler must be filled; a line that is not, a line of the series
// that does not read as its values, and a tab or other character that is not plain text in the
// identifier and year columns of a data line are refused (runtime::RecordRefusal, naming the file,
// the line and the series), since read on they would move values to other years. A blank field on
// the last line of the file keeps the report of a series cut off there. A line with "#" in column
// 80 before the first value hands the series to the self-describing block reader (datar).
// `counter` counts the calls of a file (0 before the first; the header lines are blanked on the
// first). At the end of the file `n` and `counter` become -999; a series cut off by the end of the
// file before its stop marker or filler is dropped and reported by name. Values beyond
// `year_limit` are counted in `n` but not stored.
//
// Writing: appends the series (n values from first_year) to the open unit; nothing for n < 1.
// Ring widths are always written in thousandths with the stop marker -9999, indices in
// thousandths with the depths (or 1 for every value when depths(1) is not above 0). A value, depth
// or year that does not fit its field, or an index that would read back as the end filler, is
// reported by series and year on the console and in the general output file (when open).
//
// `echo_unit` (reading) also receives the title and text lines when above 0; `kind_tag` (3
// characters) marks written lines; `header_lines` holds three lines of kHeaderLineLength.
void trrw(runtime::TextRef identifier, int& first_year, int& n, runtime::Span1<float> x,
          runtime::Span1<int> depths, int& counter, int unit, int echo_unit, std::string_view code,
          runtime::TextRef title, std::string_view kind_tag, int year_limit,
          runtime::TextRef header_lines);

// The place of a year in its decade, 0 to 9 for negative years too (-15 has place 5).
int decade_place(int year);

// The width of the identifier field on a ring-width (8) or index (6) line of the year, as the
// writer narrows it for long negative years (one column less from -1001 to -9999, two for -1000
// and from -10000 on). A line's identifier is compared with its series' over these columns.
int identifier_width(int year, bool index);

// Whether a line reads as a data line of the ring-width or index layout whose identifier starts in
// column 1 (as the writer places it); its identifier goes to `identifier`.
bool decade_line_identifier(std::string record, bool index, runtime::Text<8>& identifier);

}  // namespace series
