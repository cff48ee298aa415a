// Help for the input data format menu: an example screen of each input layout, and a pager that
// lists the data file itself.
#pragma once

namespace fellstrand {

// The input format help menu: shows the example screen of the layout chosen, runs snoop on the
// data file open on `unit` when the answer is not a digit, and returns when the user enters 0.
// `unused` is not read.
void dathlp(int unit, int unused);

// Lists the file open on `unit` on the console, 100 characters of each line, five lines at a
// time, with a jump to its last five lines. Leaves the file rewound.
void snoop(int unit);

}  // namespace fellstrand
