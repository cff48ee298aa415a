// The help pages of the run time menu's options, shown when a question of the options dialogue is
// answered with "h".
#pragma once

namespace kalder {

// Writes the help page of an option (2 to 20; every other number gets the page of option 1).
// Option 4 has seven pages; after each of them the user hits return to go on.
void helpq(int option);

}  // namespace kalder
