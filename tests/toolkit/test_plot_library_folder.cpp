/*
 * Checks that setting the plot library folder drops trailing blanks from the path before storing
 * it in PLPLOT_LIB.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "toolkit/plot_library_folder.hpp"

namespace {

TEST(PlotLibraryFolder, SetsTheLibraryFolderWithoutTrailingBlanks) {
  toolkit::set_plplot_libvar("/Applications/PLPLOT_DATA     ");
  ASSERT_NE(std::getenv("PLPLOT_LIB"), nullptr);
  EXPECT_STREQ(std::getenv("PLPLOT_LIB"), "/Applications/PLPLOT_DATA");
}

}  // namespace
