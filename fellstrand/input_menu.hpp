// Reading fellstrand's one data set: the input data format menu and the readers of the
// single-column and multiple-column layouts (the Tucson layouts are read through trrw).
#pragma once

#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace fellstrand {

// Shows the input data format menu and reads every series of the data file open on `unit` in the
// chosen layout: series i in rows 1 to nyr of column i of `series_values`, its first year, last
// year and length in row i of `series_table`, its identifier in `series_ids`(i); row nser + 1 of
// `series_table` holds the set's first year, last year and span. The Tucson layouts also fill
// `header_lines`. `load_error_flag` becomes 0 when the set was read and 1 when reading failed and
// the user has been told why. At most `mxy` values per series, `MAXNUM` - 1 series, and a span of
// at most `mxy` years are accepted: a file beyond them is refused with a message (flag 1).
// Quitting at the menu (an entry that is not a whole number) also returns with the flag 1.
void loaddat(int mxy, int MAXNUM, runtime::Mat<float>& series_values,
             runtime::Mat<int>& series_table, runtime::Span1<runtime::Text<8>> series_ids, int unit,
             int& nser, runtime::Span1<runtime::Text<100>> header_lines, int& load_error_flag);

// Reads the rest of the file open on `unit` in the single-column layout (per series an identifier
// line, a first-year line and one value per line). `success` is 1 when the file was read to its
// end, 0 after an error and its message; a series without values, one of more than `mxy` values
// and more than `MAXNUM` - 1 series are such errors. `nser` holds the series read on return.
void rd1col(int mxy, int MAXNUM, int unit, runtime::Mat<float>& series_values,
            runtime::Span1<runtime::Text<8>> series_ids, runtime::Mat<int>& series_table, int& nser,
            int& success);

// Reads the rest of the file open on `unit` in the multiple-column layout (a column-name line,
// then one row per year: the year and one field per series, or the user's sentinel), after asking
// for the number of columns and the sentinel ("*" matches a field of asterisks). The name line and
// every row are read from a line of their own (blank lines are passed over). `success` as for
// rd1col; a line with fewer or more fields than columns (reported by its line number), more than
// `mxy` rows, more than `MAXNUM` columns and a column without values are errors.
void rdmcol(int mxy, int MAXNUM, int unit, runtime::Mat<float>& series_values,
            runtime::Span1<runtime::Text<8>> series_ids, runtime::Mat<int>& series_table, int& nser,
            int& success);

}  // namespace fellstrand
