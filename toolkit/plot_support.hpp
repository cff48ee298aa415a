// Plotting-side services: the rounded axis scale of a data range, and naming the folder where
// the plotting library finds its data files.
#pragma once

#include <string_view>

namespace toolkit {

// A rounded axis for the range xmin..xmax with npts scale points: a lower bound axmin that is a
// whole multiple of step, step = u x 10^e with u from 1, 1.2, 1.6, 2, 2.5, 3, 4, 5, 6, 8, 10, and
// axmax = axmin + (npts - 1) steps. ier = 1 (nothing set) when xmin > xmax or npts < 2.
void scale(float xmin, float xmax, int npts, float& axmin, float& step, float& axmax, int& ier);

// Sets the environment entry PLPLOT_LIB to the folder (without trailing blanks), where PLplot
// looks for its fonts and colour maps for the rest of the run.
void set_plplot_libvar(std::string_view path);

}  // namespace toolkit
