// The compact data format: one header line per series (count, first year, identifier, a decimal
// exponent and the real format of the value lines) followed by the values as integers whose common
// power of ten is factored out into the exponent, so that every line holds at most 80 columns.
#pragma once

#include <string_view>

#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace series {

// What keeps a series from being written in the compact format.
enum class CompactFault {
  none,
  not_finite,  // a value that is not a finite number (bad_index names the first)
  too_large,   // values too large for any scale of six-digit integers
};

// How the compact format stores a series: integers of `width` characters, each times
// 10^exponent, as datw writes them and cdf reads them back.
struct CompactCoding {
  CompactFault fault = CompactFault::none;
  int width = 1;
  int exponent = 0;
  int bad_index = 0;
};

// The integers of the compact format for x(1..n), into iwork(1..n): the values scaled by the
// largest power of ten (at most 10^16, at least 10^-16) that keeps every one within six
// characters, a negative one within five digits and its sign, rounded to the nearest integer;
// then divided by the largest power of ten that divides them all, which sets the width of the
// fields. The exponent is the power of ten that brings the integers back to the values. On a
// fault nothing of iwork is defined. Nothing is done for n < 1.
CompactCoding compact_coding(runtime::Span1<const float> x, runtime::Span1<int> iwork, int n);

// Replaces x(1..n) by the values that writing them with datw and reading them back with cdf
// gives: each the float of its integer times 10^exponent (the scaling done in double precision),
// so values keep at most six significant digits of the series' largest magnitude. iwork (n
// elements) receives the integers. On a fault x is left as it was.
CompactCoding compact_round(runtime::Span1<float> x, runtime::Span1<int> iwork, int n);

// Writes one series: the header line, then the n values as integers of at most six characters
// (sign included) with the largest common power of ten divided out; `iwork` (n elements) receives
// the written integers. The identifier is used up to its 40th character, without trailing blanks;
// `kind_tag` (3 characters) follows the header's "~". Nothing is written for n < 1. A value that
// is not finite, or too large for any scale, stops the run with a message, since the file could
// not be read back. `year_dimension` is not used.
void datw(std::string_view identifier, runtime::Span1<const float> x, runtime::Span1<int> iwork,
          int n, int first_year, int unit, std::string_view kind_tag, int year_dimension);

// Reads the next series of the open unit: identifier (columns 22-29 of the header), values x
// (the integers read with the header's format, times 10 to the header's exponent), first year and
// n. Up to three text lines may stand before a header: the first is the title (shown on the
// console, copied to `title`), the second and third are shown and skipped, a fourth stops the run.
// All-blank lines are skipped; a line whose count and year columns are blank is a text line.
// At the end of the file n and `counter` become -999; otherwise `counter` is incremented. A count
// above `year_limit`, a negative count, a header whose exponent or format cannot be read and value
// lines that cannot be read stop the run with a message; so do a value field left blank (a short
// or blank line among the values), a value after the count (a filled field on the last value line
// or a line of values before the next header) and a character that is not plain text in the
// header's columns 1-29, naming the file, the line and the series.
void cdf(runtime::TextRef identifier, runtime::Span1<float> x, int& first_year, int& n,
         int& counter, int unit, int year_limit, runtime::TextRef title);

// The older reader of the compact format, which finds the header's fields by searching. A header
// is a line whose last non-blank character is "~" (count before the first "=", first year before
// the second, identifier from three columns after it up to the exponent, exponent and format in
// the eleven columns before the "~"); a line ending in "@" has the same fields with an integer
// format such as "(13i6)" before the "@", read as the real format "(13f6.0)" with exponent 0; a
// line beginning with "|" holds the identifier (columns 2-9), the count and the first year (i8
// each) and is followed by the values in free form. Other lines are skipped. At the end of the
// file before a header n becomes -999. A count above `year_limit` is returned with no values read;
// unreadable headers or values stop the run with " >> sbr datr:  read error" or
// " >> sbr datr:  eof unexpected".
void datr(runtime::TextRef identifier, runtime::Span1<float> x, int& first_year, int& n, int unit,
          int year_limit);

}  // namespace series
