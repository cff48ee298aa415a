// The pooled autoregression plot: autocorrelations, partial autocorrelations, model coefficients
// and impulse response of the pooled autoregressive model, as bars over the lags 0 to 10.
#pragma once

#include <string_view>

#include "runtime/array.hpp"

namespace graphics {

// Draws the page titled with the file prefix (its first 60 characters) and "Pooled
// Autoregression": one panel for each of the four columns of ar_stats (rows 1 to 11, lags 0 to
// 10, leading dimension ld), on fixed axes from -0.5 to 1.0. The autocorrelations get the band
// of Bartlett's two standard errors and the partial autocorrelations the band 2 /
// sqrt(chron_years); with chron_years below 1 no band can be drawn. pooled_order and the last
// argument are not read. The answer "n" ends the menu like continue.
void arhist1(runtime::Span1<const float> ar_stats, int ld, int pooled_order,
             std::string_view file_prefix, int chron_years, int summary_plots);

}  // namespace graphics
