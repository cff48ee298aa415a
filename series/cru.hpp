// The CRU decadal layout: a header line with the identifier, first and last year, then value
// lines of ten pairs of a four-column value and a three-column sample depth. The reader takes the
// values as hundredths; the writer (trrw with code "cr") writes thousandths, so a series written
// and read back comes in ten times as large.
#pragma once

#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace series {

// Reads the next series of the open unit: identifier (6 characters, blank-padded to 8), first
// year, number of values n (last year - first year + 1), values x and sample depths. Up to five
// text lines may stand before a header (the first is the title, shown on the console and copied
// to `title`); a sixth stops the run, as do value lines that cannot be read. All-blank lines are
// skipped, and a line whose year columns are blank is a text line, not a header. Each value line
// must carry the series' identifier and the year of its first value (the first line may give its
// decade's first year) and a filled field for every value; a line that does not, and a tab or
// other character that is not plain text in the header's or a value line's identifier and year
// columns, stop the run naming the file, the line and the series. So does a value after the
// header's last year: in a later field of the series' last line, or on a value line of the series
// for the next decade (refuse_value_left_over). `counter` is incremented per series read. At the
// end of the file n and counter become -999. Values beyond `year_limit` are counted in n but not
// stored.
void rinfrn(runtime::TextRef identifier, int& first_year, int& n, runtime::Span1<float> x,
            runtime::Span1<int> depths, int& counter, int unit, runtime::TextRef title,
            int year_limit);

// Writes the CRU header line: the identifier's first six characters, the first and the last
// year, in four columns each, or five when either year is -1000 or below.
void write_cru_header(runtime::TextRef identifier, int first_year, int last_year, int unit);

}  // namespace series
