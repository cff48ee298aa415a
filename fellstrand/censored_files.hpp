// Saving a censored or truncated data set as a Tucson ring-width file named after its rule.
#pragma once

#include <string>

#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace fellstrand {

// Writes the reduced data set to the censored data file on `unit`: the three `header_lines` with
// the rule's code in columns 85-88 (the code stays in `header_lines`), then series 1 to nser in
// the Tucson ring-width layout tagged with the rule's code in lower case. `answer` is the series
// processing menu answer '2' to '7'; `value` its number (y1 for '7'), `second_value` y2 for '7'
// and 0 otherwise. The file is named after the data file's prefix and the rule, for example
// site_mnsl=50.txt, and its name is reported on the console. A name that reaches a file the run
// reads (the data file through a link) or a result it writes is not written: the console says
// why, the reduced set stays as it is in memory, and that line is returned (empty when the file
// is written). `year_work1` is scratch.
std::string savcen(char answer, int value, int second_value, runtime::Mat<float>& series_values,
                   runtime::Span1<float> year_work1, int nser, runtime::Mat<int>& series_table,
                   runtime::Span1<const runtime::Text<8>> series_ids,
                   runtime::Span1<runtime::Text<100>> header_lines, runtime::TextRef data_file_name,
                   int unit, int mxy, int MAXNUM);

}  // namespace fellstrand
