// Pith offsets of regional curve standardization and the alignment of the series store by
// cambial age: where the offsets come from (the batch detail settings, or a pith offset file
// through its dialogue, reformat step and typed or free read), the checks that they fit the
// store, and the moves of every series from its calendar rows to its aligned rows and back.
#pragma once

#include <string>
#include <string_view>

#include "runtime/array.hpp"
#include "runtime/format.hpp"
#include "runtime/text.hpp"

namespace standardize {

// Obtains the pith offsets p(1..nser): the number of rings between the pith and the first
// measured ring of every series. In batch mode (batch answer not "n" or "N") they are the yfp
// column of `series_table`; otherwise the pith offset dialogue asks for a pith offset file ("0" or
// an empty answer: all offsets 0; "/" ends the program), shows it, offers to reformat it, asks for
// its read format and reads it. With `printout` above 1 the offsets are listed in the general
// output file. A file whose number of values differs from nser, or with a second unreadable
// record, ends the program.
void rcs_pith_offsets(runtime::Span1<int> pith_offsets, int nser, runtime::Mat<int>& series_table,
                      runtime::Span1<const runtime::Text<8>> series_ids, int printout);

// Reads the pith offset file open on `unit` to its end, one value a record, by the typed format or
// in free form (format null: the first value of a record, blank records skipped). The first
// unreadable record is the title (its first 40 characters are shown); a second ends the program
// with the number of values read before it. Returns the number of values; only the first
// pith_offsets.size() of them are stored, so a long file never writes past the table.
int read_pith_offset_file(int unit, const runtime::Format* format,
                          runtime::Span1<int> pith_offsets);

// The reformat step of the pith offset file `file_name` open on the scratch unit: the user says
// how many columns the table has, which column holds the offsets and whether they are first
// cambial ages; only then is the file copied byte for byte under a save name, said on the console,
// and rewritten as one "(i5)" value a record, taken from that column, less 1 for first cambial
// ages. The save name is the file name followed by "_save"; when that file exists already (an
// earlier reformat), the copy goes to the first free name "_save2", "_save3", ..., so that no
// saved original is ever overwritten. When input ends inside the questions or the copy cannot be
// made, the file is left as it is; so it is when no record holds that many whole numbers, which
// is said, and the data set ends. `row_buffer` holds one record of the table (its size bounds
// the columns). Returns false when nothing was reformatted.
bool reformat_pith_offset_file(std::string_view file_name, runtime::Span1<int> row_buffer);

// The offset table of the general output file: per group of eight series, a line of identifiers
// and a line of offsets; or the all-zero line when the offsets add up to less than 1.
void write_pith_offset_table(int unit, runtime::Span1<const int> pith_offsets, int nser,
                             runtime::Span1<const runtime::Text<8>> series_ids);

// Refuses offsets the alignment cannot take: a negative offset (a first ring before the pith) and
// offsets that would move a series past the last of the `year_limit` rows of the store. The
// message names the series; the program ends after a pause.
void check_pith_offsets(runtime::Span1<const int> pith_offsets, int nser,
                        const runtime::Mat<int>& series_table,
                        runtime::Span1<const runtime::Text<8>> series_ids, int year_limit);

// The aligned layout between the alignment and the return to calendar years.
struct RcsAlignment {
  int m = 0;           // the smallest pith offset (at most 9999): row r holds cambial age m + r
  int length = 0;      // L, the number of ages of the regional curve
  int first_year = 0;  // the data set's calendar span, kept while the table holds ages
  int last_year = 0;
  runtime::Mat<int> saved_table;  // rows 1 to nser + 2 of the series table
};

// Moves every series from its calendar rows to rows p(i) - m + 1 to p(i) - m + n(i) (missing
// values inside a series move with it), sets idt(i) = `detrending_option` and yfp(i) = p(i),
// ify(i) and ily(i) to the cambial ages p(i) + 1 and p(i) + n(i), and rows nser + 1 and nser + 2
// to m + 1 and m + L. `year_work1` is scratch.
void rcs_align(runtime::Mat<float>& series_values, int nser, runtime::Mat<int>& series_table,
               runtime::Span1<const int> pith_offsets, int detrending_option,
               runtime::Span1<float> year_work1, RcsAlignment& alignment);

// Returns every series to its calendar rows: the series table gets its calendar years back (yfp,
// idt and the age range of row nser + 2 stay), and every column holds its series' values in their
// calendar rows with -9.99 elsewhere. `year_work1` is scratch.
void rcs_restore_calendar(runtime::Mat<float>& series_values, int nser,
                          runtime::Mat<int>& series_table, runtime::Span1<const int> pith_offsets,
                          runtime::Span1<float> year_work1, RcsAlignment& alignment);

}  // namespace standardize
