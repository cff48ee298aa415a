// The statistics table of single series: the moments of every series of the store after
// detrending, and their summary over all series.
#pragma once

#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace standardize {

// Fills row i of series_stats with the length, mean, standard deviation, skewness, kurtosis,
// mean sensitivity and lag-1 autocorrelation (moment) of series i, taken from its calendar rows
// (row r = year ify(nser+1) + r - 1); with printout_option > 1 the table of these goes to `unit`.
// With more than one series, whatever the printout option, each of the seven columns is then
// sorted over rows 1..nser and its rows 1 to 8 replaced by the column's mean, standard deviation,
// median, interquartile range, minimum, lower hinge, upper hinge and maximum, which are printed
// as the summary. Columns 8 to 12 are not touched. The dimensions are not read.
void sstat(runtime::Mat<float>& series_values, runtime::Mat<float>& series_stats,
           runtime::Mat<int>& series_table, runtime::Span1<runtime::Text<8>> series_ids, int nser,
           int year_dimension, int series_dimension, int unit, int printout_option);

}  // namespace standardize
