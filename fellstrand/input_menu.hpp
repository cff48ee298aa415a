// Reading fellstrand's one data set: the input data format menu and the readers of the
// single-column and multiple-column layouts (the Tucson layouts are read through trrw).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/array.hpp"
#include "runtime/format.hpp"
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
// line, a first-year line and one value per line; empty lines are passed over wherever a field is
// expected). `success` is 1 when the file was read to its end, 0 after an error and its message;
// a series without values, one of more than `mxy` values and more than `MAXNUM` - 1 series are
// such errors. `nser` holds the series read on return.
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

// ---- what the column readers and the pith offset reader share ----

// Shows the refusal of a record of the file open on `unit` that is not the one its place in the
// series requires: after an empty line, the text of runtime::RecordRefusal, "<file>, line <line>:
// series <series>: expected <expected>, found <found>". It throws nothing: the reader then fails
// as it does on a line it cannot read. (The Tucson reader throws the refusal, which loaddat
// catches and shows so.)
void show_refusal(int unit, int line, std::string_view series, std::string_view expected,
                  std::string_view found);

// The text as it can be shown in a message: a tab as "<tab>", another control character or a
// byte beyond plain text as "<0xNN>".
std::string visible(std::string_view text);

// What a formatted read took from the file: the text of each item's field as written
// (blank-padded to its width) and the line it stands on, and the lines read. A blank field reads
// as zero, and only its text tells it from a written zero.
struct ReadFields {
  std::vector<std::string> fields;
  std::vector<int> lines;
  std::vector<std::string> records;  // the lines read, the first of them line first_line
  int first_line = 0;

  // The whole line item k was read from.
  const std::string& record_of(size_t k) const {
    return records[static_cast<size_t>(lines[k] - first_line)];
  }
};

// Reads `items` by `format` from the records of `unit`, as runtime::read_items does, and gives in
// `read` what each item was read from; `read.fields` is left empty when the read does not succeed.
// A line of blanks and tabs is read as a blank line: its fields are blank and read as zeros.
runtime::IoStatus read_items_with_fields(int unit, const runtime::Format& format,
                                         const std::vector<runtime::InItem>& items,
                                         ReadFields& read);

}  // namespace fellstrand
