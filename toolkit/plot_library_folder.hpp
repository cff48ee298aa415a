// Where the plotting library finds its data files: both programs name the folder first thing.
#pragma once

#include <string_view>

namespace toolkit {

// Sets the environment entry PLPLOT_LIB to the folder (without trailing blanks), where PLplot
// looks for its fonts and colour maps for the rest of the run.
void set_plplot_libvar(std::string_view path);

}  // namespace toolkit
