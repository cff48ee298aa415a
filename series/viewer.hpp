// The data file viewer: a look at an open text file on the console, five lines at a time under
// a column ruler, before the program reads it.
#pragma once

namespace series {

// Shows the first 80 columns of each line of the text file open on `unit`, numbered, five lines
// at a time; after every fifth line the user pages on (<ret>), reads on to the end and sees only
// the last five lines (e), or returns (m). At the end of the file the user returns (m) or sees the
// file again from its first line. Once a line with a tab has been read, tabs are shown as blanks.
// The file is only read, and is rewound on return; a closed console input returns at the end of
// the file.
void snoop(int unit);

}  // namespace series
