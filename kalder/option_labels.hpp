// The labels that say in words what an option value means: one table of short texts, each
// beginning with "!" so that it reads as a comment after the values of a log-file line. The run
// time menu, the log files and each data set's option table all take their labels from gmh.
#pragma once

#include "runtime/text.hpp"
#include "toolkit/blocks.hpp"

namespace kalder {

// Length of a label as the callers hold it.
constexpr int kLabelLength = 50;

// The label of an option value. option is a menu option (1 to 20) or one of the three
// stand-dynamics settings (21 running mean window, 22 percent growth change, 23 standard error
// threshold); label_key selects the value, as each caller forms it from the option's slots (for
// most options the value itself, negated when the option's plot flag is set). A key with no label
// for its option leaves the label blank; an option number outside 1 to 23 gets the fallback
// "!bloody hell if i know!". The labels of options 4 and 5 begin with "!" and four blanks, which
// the callers overwrite with "1st-", "2nd-" or "rcs-". The label is cut or blank-padded to its
// length.
void gmh(int option, int label_key, runtime::TextRef label);

// The label key of option line `option` (1 to 23) of the run time menu, a log file or a data
// set's option table, formed from the slots of the option block: the value itself for most
// options, negated when the option's plot flag is set (option 10: minus the order plus one);
// option 2 is keyed by its plot flag, options 21 to 23 by the three stand-dynamics settings, and
// option 12 by its mean type and bootstrap flag together (a combination with no label gives a key
// without one).
int label_key(int option, toolkit::ICommands& block);

// The 13 column names of a tab-delimited statistics table, each but the last followed by a TAB.
void header(runtime::TextRef text);

}  // namespace kalder
