// The robust weights of a biweight mean chronology (collected year by year in a scratch file,
// saved as a weights file of the data set and summarised in the weights plot) and the bootstrap
// confidence limits of a year's mean.
#pragma once

#include <string_view>

#include "runtime/array.hpp"

namespace chronology {

// Scratch files of one call of the chronology builder: the yearly weights rows, and the series
// store while it carries the weights.
constexpr std::string_view kWeightsScratch = "biwgts.dat";
constexpr std::string_view kStoreScratch = "rob.tmp";

// The record layout of both scratch files: the year, then one value per series of the store in
// store order. The values are written with nine significant digits, which reads back as the same
// single-precision value whatever its size, so the store comes back exactly as it was.
constexpr std::string_view kScratchWriteFormat = "(i6,5001(1x,1pe15.8))";
constexpr std::string_view kScratchReadFormat = "(6x,5001(1x,e15.8))";

// Opens the scratch weights file, empty, on the scratch unit; a file that cannot be made ends the
// program with a message.
void open_weights_scratch();

// Writes one scratch record: the year and values(1..nser).
void write_scratch_row(int unit, int year, runtime::Span1<const float> values, int nser);

// After the last year: when the largest sample depth exceeds 5, puts the weights into the series
// store, saves them as the weights file of the kind (icom(18) > 0; the file prefix followed by
// "_raw_wgts.txt", "_ind_wgts.txt", "_res_wgts.txt" or "_rcs_wgts.txt" for "n", "s", "r", "b",
// at full length), draws the weights plot from the
// yearly median, lower hinge and smallest weight (icom(19) = 2 or 3) and restores the store; with
// a smaller depth only discards the scratch weights file. Rows 1..n of the store are the years
// from first_year.
void save_weights(char kind, int first_year, int n, int max_depth);

// The 95 % bootstrap limits of a year's location `mean` of values(1..k) (series order). Fewer than
// six values: both limits are the mean. Otherwise 1000 resamples (700 for six values) drawn with
// replacement, each located by `biwgt` under the current mean chronology option, and the
// bias-corrected and accelerated limits of `mccon` (its percentile limits where the bias
// correction is undefined). replicates receives the replicates (sorted); resample, work and
// replicate_weights (k values each) are work arrays; values is left as it was. Returns false, with
// both limits 0, when no limits could be formed.
bool bootstrap_limits(runtime::Span1<float> values, runtime::Span1<float> replicates,
                      runtime::Span1<float> resample, runtime::Span1<float> work,
                      runtime::Span1<float> replicate_weights, int k, float mean, float& lower,
                      float& upper);

}  // namespace chronology
