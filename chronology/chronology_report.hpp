// What the mean chronology builder reports about a chronology in the general output file: the
// yearly table with its character plot of the mean, the chronology statistics, the spread against
// the mean with the efficiency of the robust mean, the segment lengths of the series, and the
// autocorrelations and autoregressive model of the chronology.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "runtime/array.hpp"

namespace chronology {

// The scale of the printed mean plot: the header's scale text, the value of one plot character and
// the plot position of the index mark (0 when the scale has no index marks).
struct PlotScale {
  std::string_view scale_text;
  float value_per_char = 0.0f;
  int index_mark = 0;
};

// The scale for the current kind letter: measurements ("n") on one of four ranges chosen by the
// largest series mean data_summary_stat, indices (any other letter) from 0 to 3 with the mark of
// the index value 1.0 on character 12.
PlotScale plot_scale(char letter, float data_summary_stat);

// The 32 characters of the plot beside a year's row: the last digit of the year at the mean, a bar
// from zero to it (measurements), or from the index value 1.0 to it between the ":" marks of 0, 1
// and 2 (indices). A mean beyond the plot stands on its last character.
std::array<char, 32> plot_line(char letter, const PlotScale& scale, float mean, int year);

// The heading of the yearly table: title by estimator (mean_option = icom(12)) and kind, the units
// line and the column header ending in the scale text.
void write_yearly_heading(int unit, int mean_option, char kind, const PlotScale& scale);

// One row of the yearly table.
void write_yearly_row(int unit, int year, int depth, float mean, float spread, float se, float eff,
                      int iters, const std::array<char, 32>& line);

// The efficiencies of the years of one chronology: a year whose robust mean was no more efficient
// than the arithmetic mean (efficiency 1 or less) is "unimproved", any other "improved".
struct EfficiencyLists {
  std::vector<float> improved;
  std::vector<float> unimproved;
  void add(float eff);
};

// The chronology statistics: the title, and the first and last year, the number of years and the
// moments of chron over the years with series (sample_depth > 0). The number of years takes an i9
// field from 1000 years on.
void write_chronology_statistics(int unit, int mean_option, char kind, int first_year,
                                 int last_year, int n, runtime::Span1<const float> chron,
                                 runtime::Span1<const int> sample_depth);

// The yearly spread against the yearly mean (correlation and least-squares line over the years
// with series, all 0 with fewer than two series in the store) with the counts of the two
// efficiency lists; for the biweight (mean_option 2) also the median, hinges and extremes of each
// list. An empty list shows the statistics' no-value -99.00 in every field. Written for the
// arithmetic and biweight means only.
void write_efficiency_results(int unit, int mean_option, int nser, int n,
                              runtime::Span1<const float> mean, runtime::Span1<const float> spread,
                              runtime::Span1<const int> sample_depth, EfficiencyLists& lists);

// The median, hinges and extremes of the segment lengths lengths(1..nser), which are sorted.
void write_segment_lengths(int unit, runtime::Span1<float> lengths, int nser);

// Autocorrelations, partial autocorrelations and their 95 % limits of chron at lags 1 to 10 over
// the years with series, headed by the kind ("n", "s" or "r").
void write_autocorrelations(int unit, char kind, runtime::Span1<const float> chron,
                            runtime::Span1<const int> sample_depth, int n);

// The autoregressive model of chron (Burg, order 0 to 10 by the corrected Akaike criterion over
// the years with series): order, fraction of variance explained and coefficients, headed by the
// current kind letter (no heading for a letter other than "n", "s" or "r"). coef receives the
// coefficients; wk1, wk2 (n values) and wkm (11 values) are work arrays.
void write_autoregression(int unit, char letter, runtime::Span1<const float> chron,
                          runtime::Span1<const int> sample_depth, int n, runtime::Span1<float> coef,
                          runtime::Span1<float> wk1, runtime::Span1<float> wk2,
                          runtime::Span1<float> wkm);

}  // namespace chronology
