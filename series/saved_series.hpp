// Saved series files: the series of the store written at one point of a data set's road (raw,
// gap-filled, transformed, curves, indices, residuals, outliers, weights) in the layout that the
// core series save option chooses: Tucson ring-width, Tucson index, CRU, compact, or a table with
// one column per series separated by blanks, tabs or commas.
#pragma once

#include <string>
#include <string_view>

#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace series {

// The column layouts hold at most this many series in the store.
constexpr int kMaxColumnSeries = 1000;

// Writes every series whose save flag (ics) is 1, in store order, to the file open on the scratch
// unit (14), in the layout of option 18 (icom(18)):
//   1 Tucson ring widths, 2 Tucson indices, 3 CRU, each through trrw with the three header lines
//     of the text option block; in 2 and 3 a negative value (the missing code among them) is
//     written as a zero index with a sample depth of 1;
//   4 compact, through datw;
//   5, 6, 7 one line per year of the saved series' joint span, the year (i6) and a column (f8.4)
//     per series after a blank, a tab or a comma, under a header line of the identifiers; in 5 a
//     missing value is written as a period, in 6 and 7 as -9.9900. A store of more than
//     kMaxColumnSeries series is refused with a console message and nothing is written.
// Any other value writes nothing. series_values(r, i) is the year F + r - 1, F being ify of row
// nser+1 of `series_table`. `year_work1` and `valid_flags` are scratch (in layouts 2 and 3 they
// are left holding the last saved series and ones; in 4 the compact writer's integers);
// `series_marks` receives, in layouts 5 to 7, the store index of each saved column. `kind_text`
// tags the lines of layouts 1 to 4 (its first three characters). `data_title` is not read.
void sis(runtime::Mat<float>& series_values, runtime::Span1<float> year_work1, int nser,
         runtime::Mat<int>& series_table, runtime::Span1<const runtime::Text<8>> series_ids,
         runtime::Span1<int> valid_flags, runtime::Span1<int> series_marks,
         runtime::TextRef data_title, int year_dimension, int series_dimension,
         std::string_view kind_text);

// The first steps of writing a saved series file: opens the scratch unit (14) on the file named
// by the prefix and the suffix (runtime::file_name, at full length), replacing any earlier file
// of that name, and in layouts 1 to 3 writes the three 100-character header lines held in
// `header_lines` (300 characters) as they stand. The caller then calls sis and closes the unit.
// A file that cannot be made ends the program with a message. Returns the file name.
std::string open_saved_series(std::string_view prefix, std::string_view suffix,
                              runtime::TextRef header_lines);

}  // namespace series
