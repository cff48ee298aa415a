// What regional curve standardization writes and draws: the aligned measurements and indices as
// series files, the bootstrap limits of the age-aligned mean with their smoothed versions (the
// smoothing computed apart from their plot and "_rcs_95%cl.txt"), the "rcs" and "err" records of
// the chronology files, and the plot of every series with the regional curve at its own ages.
#pragma once

#include <string>
#include <string_view>

#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace standardize {

// The data set's file prefix: commands positions 28-87 up to the last non-blank character.
std::string rcs_prefix();

// Saves every series of the store to be saved in the layout of the core series save option
// (`layout`, 1 or more) as `prefix` followed by `suffix`, with the kind text `kind`; with the
// series table holding cambial ages the series stand on the cambial-age axis. In layouts 1 to 3
// the three header lines go first, characters 83 to 85 of lines 2 and 3 blanked in the text
// option block itself. `year_work1` is scratch.
void save_rcs_series(std::string_view prefix, std::string_view suffix, std::string_view kind,
                     int layout, runtime::Span1<float> year_work1, runtime::TextRef data_title);

// The bootstrap limits of the age-aligned mean `mean` (ages 1 to length) made ready for their plot
// and file: an age without limits (boot_flags 0; a lower limit of 0 with the flag 1 is a genuine
// limit) gets the mean as both limits. The mean is smoothed into smooth_mean and the limits into
// smooth_lower and smooth_upper by cubic splines of `stiffness` years, the limits over the span
// from the first to the last age with more than five series; an age with five series or fewer,
// or without limits, gets the smoothed mean as its smoothed limits. A spline that cannot be made
// (fewer than four values) leaves the values unsmoothed. Nothing is written or drawn.
void smooth_rcs_bootstrap(runtime::Span1<const float> mean, runtime::Span1<float> boot_lower,
                          runtime::Span1<float> boot_upper, runtime::Span1<const int> boot_flags,
                          runtime::Span1<float> smooth_mean, runtime::Span1<float> smooth_lower,
                          runtime::Span1<float> smooth_upper,
                          runtime::Span1<const int> sample_depth, int length, int stiffness);

// The bootstrap limits smoothed by smooth_rcs_bootstrap; with `plot` above 0 they are drawn
// (kind 9, `summary_plots` as the plot's more-plots flag); then written to the file prefix
// followed by "_rcs_95%cl.txt".
void rcs_bootstrap(runtime::Span1<const float> mean, runtime::Span1<float> boot_lower,
                   runtime::Span1<float> boot_upper, runtime::Span1<const int> boot_flags,
                   runtime::Span1<float> smooth_mean, runtime::Span1<float> smooth_lower,
                   runtime::Span1<float> smooth_upper, runtime::Span1<const int> sample_depth,
                   int length, int stiffness, int plot, int summary_plots);

// The bootstrap file: a header record naming the spline stiffness, then one "(2i6,6f8.3)" record
// per age: age, number of series, mean, limits, smoothed mean, smoothed limits.
void write_rcs_bootstrap_file(std::string_view file_name, runtime::Span1<const float> mean,
                              runtime::Span1<const float> boot_lower,
                              runtime::Span1<const float> boot_upper,
                              runtime::Span1<const float> smooth_mean,
                              runtime::Span1<const float> smooth_lower,
                              runtime::Span1<const float> smooth_upper,
                              runtime::Span1<const int> sample_depth, int length, int stiffness);

// Appends the age-aligned chronology `mean` (kind "rcs") to the chronology files of units 13 and
// 34 and its standard error (kind "err") to the error files of units 17 and 39, "years" 1 to
// length, in the output format of the text option block, after the header lines unless that
// format is "cr". A data title without text becomes the prefix and " -- no data title line
// provided --"; characters 54 to 80 of the title become " age-aligned rcs chronology".
void write_rcs_chronologies(runtime::TextRef data_title, runtime::Span1<float> mean,
                            runtime::Span1<float> error, runtime::Span1<int> sample_depth,
                            int length);

// The plot of series i after its return to calendar rows: its measurements rebuilt from its
// indices and the regional curve from its first aligned age r0 (index times curve, or index plus
// curve rescaled to the series' measured mean and deviation `mean_i` and `sdev_i` for difference
// indices), with its indices. year_work1 to year_work4 are work; `plot_flag` is cleared when the
// user asks for no more plots.
void plot_rcs_series(int i, int r0, runtime::Span1<const float> detrend_work, int index_option,
                     float mean_i, float sdev_i, runtime::Span1<float> year_work1,
                     runtime::Span1<float> year_work2, runtime::Span1<float> year_work3,
                     runtime::Span1<float> year_work4, runtime::Span1<const int> sample_depth,
                     runtime::Span1<const float> params, int& code, int& plot_flag);

}  // namespace standardize
