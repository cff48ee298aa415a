// The scatter plot of the adaptive power transformation: the (log level, log spread) points of
// every series with the series' own least-squares line, titled with the pooled line and its
// correlation, followed by the plot options menu.
#pragma once

#include <string>

#include "runtime/array.hpp"

namespace sfgraphics {

// `levels` and `spreads` are column-major blocks of `ld` rows: column i holds the counts(i)
// points of series i (at most 9000). Series i's line is y = slopes(i) x + intercepts(i), drawn at
// the series' own points. The series dimension, the pooled count and the pooled levels are not
// read. The title shows the pooled intercept, slope and correlation. "[n]o more plots" returns
// like "[c]ontinue".
void scatplt(int ld, int series_dimension, runtime::Span1<const float> levels,
             runtime::Span1<const float> spreads, runtime::Span1<const float> slopes,
             runtime::Span1<const float> intercepts, runtime::Span1<const int> counts, int nser,
             int pooled_count, runtime::Span1<const float> pooled_levels, float pooled_r,
             float pooled_intercept, float pooled_slope);

// The 55-character title of the figure: "Y=", the intercept, " + ", the slope, "(x)  Rho= " and
// the correlation, each number with six significant digits in 11 positions (12 with an exponent).
std::string scatter_title(float pooled_intercept, float pooled_slope, float pooled_r);

}  // namespace sfgraphics
