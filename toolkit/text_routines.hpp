// Text routines on blank-padded, fixed-length texts: clearing, left-justifying, finding the end
// of a text, squeezing blanks out of file names, the prefix of a data set's file names, and the
// integer edit descriptors that typed answers are read with and numbers are written with.
#pragma once

#include <string>
#include <string_view>

#include "runtime/text.hpp"

namespace toolkit {

// Every character of the text becomes a blank.
void blank(runtime::TextRef text);

// Left-justifies a typed answer over its leading blanks and returns in fmt the descriptor
// "(iC)" for reading it as an integer, C being the number of non-blank characters.
void intfrm(runtime::TextRef answer, runtime::TextRef fmt);

// The integer descriptor just wide enough to write value ("(i1)" to "(i7)"); all blanks for a
// value of a million or more in magnitude.
void intfrm1(int value, runtime::TextRef fmt);

// An integer right-justified in `width` columns, as an I edit of that width writes it, or in full
// when it is wider: messages that report a value the user gave show it whole, never as asterisks.
std::string full_integer(long long value, int width);

// The end of the meaningful part of a text. mode 2: the last non-blank position (0 for a blank
// text); mode 3: the position before the first blank or period; any other mode: the position
// before the first blank. A text without such a character gives its full length.
void csr(std::string_view text, int& pos, int mode);

// Moves the text left over its leading blanks, blanking the freed end.
void lalign(runtime::TextRef text);

// Removes every blank that stands before a non-blank within the first n positions, so that the
// non-blank characters close up in their order, followed by blanks.
void stringclean(runtime::TextRef text, int n);

// The prefix that names every file of a data set: the data file's name up to its last non-blank
// character, less a final ".txt" (in lower case exactly; "site.TXT" keeps its ending).
std::string kalder_file_prefix(std::string_view data_file_name);

// Whether an answer to a file name question is "/" alone (blanks around it allowed), which leaves
// the program; any other answer is a file name, one that begins with "/" included.
bool exit_answer(std::string_view answer);

// Asks for a file name ("/" ends the program) and opens unit on it with the status named by the
// first letter of status (o old, n new, u unknown, s scratch), asking again while the open fails.
// Neither program calls it. It ends the program on any answer whose first character is "/", an
// absolute file name included; the programs' own file questions end only on "/" alone
// (exit_answer), and a new file question must follow that rule, not this one.
void openit(runtime::TextRef fname, std::string_view status, int unit);

// Reads a typed answer as an integer the way the option menus do (runtime/console.hpp lists which
// questions read which way): left-justified by intfrm and read with an integer field as wide as
// the answer's non-blank characters, blanks within it ignored, so "1 23" reads as 12 and "1,2"
// is no integer. False when the answer is not an integer (a blank answer included).
bool read_integer_width_as_typed(runtime::TextRef answer, int& value);

}  // namespace toolkit
