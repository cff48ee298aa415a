// The pith offsets of a regional-curve run: the number of rings missing to the pith of every
// series, read from a text file in the order of the series of the data file.
#pragma once

#include <string>
#include <vector>

#include "fellstrand/result_files.hpp"
#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace fellstrand {

// The pith offset file a call of pithy read: its name as given and the number of offsets it
// holds, counted to its last line that is not blank (blank lines after it are no offsets). No
// name when no file was asked for.
struct PithFile {
  std::string name;
  int offsets = 0;
};

// Asks whether pith offsets come from a file. Without one, `pith_offsets`(1..MAXNUM) become 0 and
// `pith_file_flag` 0. With one, the file named by the user is read on `unit` (closed on return),
// after the header lines the user gives, one whole number per line in the first four columns or
// with the user's format, into `pith_offsets`(1), (2), ...; `pith_file_flag` becomes 1, and the
// file and its count of offsets are returned. Entries after the last offset read keep what they
// held. A line that does not read, whose field is blank while it holds text elsewhere, or whose
// number runs on past the first four columns, is refused with its line named, and the method is
// asked again. A file with MAXNUM or more offsets stops the program. `data_file_name` is shown as a
// reminder of the order the offsets must follow. A file that the run has written or will write
// (noted among the files it writes), or one of `later_results` that settings still to come may
// have it write, is refused with what it is and what becomes of it, and the name is asked again.
// A caller that refuses the file read says so (runtime::console::answer_refused) before asking
// again: the end of input then stops the program where the default, no file, would drop the
// offsets the user asked for.
PithFile pithy(int MAXNUM, int unit, runtime::Span1<int> pith_offsets, int& pith_file_flag,
               runtime::TextRef data_file_name, const std::vector<ResultFile>& later_results = {});

}  // namespace fellstrand
