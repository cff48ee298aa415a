// Log files of kalder: one per data set, holding every setting of the run time menu, one line per
// option, so that every data set is processed from a file and an interactive run can be repeated
// in batch mode. `mlf` makes them, `wlf` writes the option lines, `batch` reads them back.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "runtime/text.hpp"

namespace kalder {

// Makes one log file per name of the file of data file names open on unit 9 (from its current
// position), through the run time menu once ("y" in the answer position) or once per file ("n").
void mlf();

// Writes the 23 option lines of the option block and the site-tree-core mask to the unit.
void wlf(const std::array<int, 151>& icom_words, std::string_view mask, int unit);

// Reads the log file open on unit 21 into the option block and the mask, echoing it with fresh
// labels. batch_status: 0 when every line was read, else the number of the failing option.
void batch(int& batch_status, int data_set_count, std::string_view data_file_name);

// The log file name of a data file name (toolkit::file_of with toolkit::files::log).
std::string log_file_name(std::string_view data_file_name);

// Once standard input has ended every answer is a default that nobody gave: a log file or batch
// detail file holding a user's settings is then never written over. The message that says the
// file is kept, when input has ended and the named file exists; "" otherwise.
std::string kept_at_end_of_input(const std::string& name);
// Stops the run with that message, after an empty line, when the file is to be kept.
void keep_file_at_end_of_input(const std::string& name);

constexpr int kLogUnit = 21;

}  // namespace kalder
