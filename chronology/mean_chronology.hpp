// The mean chronology of the series store: one location per year over the series present, by the
// arithmetic mean, Tukey's biweight or a percentile (the mean chronology option icom(12)), with its
// sample depth, spread and standard error, variance stabilisation, robust weights, bootstrap
// limits and report.
#pragma once

#include "runtime/array.hpp"

namespace chronology {

// Builds the mean chronology of kind "n" (raw), "s" (standard), "r" (residual) or "b" (the
// age-aligned mean of regional curve standardization) from the series store in its calendar (or
// biological-age) layout, over the years F..L of row nser + 1 of series_table (row nser + 2 for
// "b"), year index i = 1..N for year F + i - 1.
//
// The current kind letter, the first character of commands positions 21-22, chooses the printed
// plot's scale, the value of a year without series (0.0 for "n", else 1.0), whether the variance
// stabilisation of icom(13) runs (not for "n") and the headings of the segment-length and
// autoregression sections. Options read: icom(12), icom(13), icom(17), icom(18), icom(19) and
// icom(72) (bootstrap limits). The seeds of `rand` are set to 12848, 13079 and 22085 first, so the
// limits repeat from run to run.
//
// Results for i = 1..N: sample_depth; chron_aux1 and chron_aux2 the mean segment length and mean
// ring age of the series present (0 without series); chron the mean (negative means raised to 0),
// after the stabilisation; year_work3 the spread (scale of `biwgt`); chron_error its standard
// error; boot_lower and boot_upper the 95 % limits, moved with the stabilisation's change of the
// mean. Every element of the two limit arrays that gets no limits (no bootstrap asked, a year
// without series, limits that could not be formed) holds 0; boot_flags(i) is 1 for a year with
// limits and 0 for one without, so that a genuine lower limit of 0 is told from no limits.
// year_work4 returns the autoregressive coefficients of the chronology (kinds "n", "s", "r");
// year_work1, year_work2 and year_work5 are work. data_summary_stat is the largest series mean of
// the raw data (scale of the printed plot); rbar_stat the mean correlation between the series for
// the rbar-weighted stabilisation.
//
// Writes the progress to the console and the yearly table (icom(17) >= 3), stabilisation notes
// and the chronology report to the general output file; with the biweight and icom(19) = 2 or 3
// or icom(18) > 0 keeps the robust weights (weights file and plot), holding the weights in the
// series store meanwhile and giving its values back unchanged.
void robsum(runtime::Span1<int> sample_depth, runtime::Span1<float> chron_aux1,
            runtime::Span1<float> chron_aux2, runtime::Span1<float> chron,
            runtime::Span1<float> year_work1, runtime::Span1<float> year_work2,
            runtime::Span1<float> year_work3, runtime::Span1<float> year_work4,
            runtime::Span1<float> year_work5, float data_summary_stat, float rbar_stat, char kind,
            runtime::Span1<float> chron_error, runtime::Span1<float> boot_lower,
            runtime::Span1<float> boot_upper, runtime::Span1<int> boot_flags);

}  // namespace chronology
