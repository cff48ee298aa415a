/*
 * Points PLplot at its data folder by setting PLPLOT_LIB with trailing blanks dropped, overwriting
 * any earlier setting.
 */
#include "toolkit/plot_library_folder.hpp"

#include <cstdlib>
#include <string>

#include "runtime/text.hpp"

namespace toolkit {

void set_plplot_libvar(std::string_view path) {
  std::string folder = runtime::trim_right(path);
  setenv("PLPLOT_LIB", folder.c_str(), 1);
}

}  // namespace toolkit
