// The question dialogue of the run time menu: the questions that change one option of the option
// block (icommands) or, for option 15, the site-tree-core mask of commands.
#pragma once

namespace kalder {

// Asks the questions of one option (1 to 20; a number below 1 or above 20 gets the questions of
// option 1) and stores the answers in the option's slots of the option block, or in the mask.
// At a question that takes them, "/" ends the program (status 0, no message), "h" shows the
// option's help page and asks again, and an empty answer (or one beginning with a blank) takes
// the question's default. Inadmissible answers ask again without a message. Where a question has
// no default and standard input has ended, the program stops with a message (status 1).
void query(int option);

}  // namespace kalder
