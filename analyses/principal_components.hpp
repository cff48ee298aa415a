// Principal components of the correlation matrix of the series that cover the common period:
// eigenvalues and loadings, the number of components that carry signal (broken stick with a
// one-standard-error margin, or Kaiser-Guttman), component scores, then varimax factors of the
// kept components with their factor scores; tables in the general output, files of the data set.
#pragma once

#include <string>
#include <string_view>

#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace analyses {

// The principal-component analysis of one stage of the common-period analysis.
// common_data (ld rows by maxser): the standardised values of the n series over the years
// years(1)..years(2), row t for year years(1) + t - 1; replaced by the component scores and then
// (columns 1..C) by the factor scores. corr (leading dimension maxser): the n-by-n correlation
// matrix; replaced by the eigenvectors, the first C columns then by the loadings. rotated: the
// varimax loadings; work3, work4: work. eigenvalues: the eigenvalues, then (rows 1..C) the
// variance fractions of the factors; fractions: work. Up to component_limit components are kept
// (fewer when the period is shorter than n). With summary_plots_option 2 or 3 the cutoff is asked
// on the console and the plots are drawn; a plot may set the option to 0. The output file names
// are the file prefix (less a final ".txt") with "_pcloads_", "_pcscores_", "_vfloads_" or
// "_vfscores_" and the stage ("raw", "trn", "det", "res" for data_kind 1 to 4) with ".txt". When
// the eigen analysis fails, n is set to 0 and nothing further is done.
void pca(runtime::Span1<float> common_data, runtime::Span1<float> rotated,
         runtime::Span1<float> work3, runtime::Span1<float> work4,
         runtime::Span1<float> eigenvalues, runtime::Span1<float> fractions,
         std::string_view file_prefix, runtime::Span1<const runtime::Text<8>> common_ids, int& n,
         runtime::Span1<const int> years, runtime::Span1<float> corr, int& summary_plots_option,
         int data_kind, int maxser, int ld, int component_limit, int unit);

// The answer of cutoff_menu that asks for the eigenvalue plot again.
constexpr int kReplot = -1;

// The console dialogue that chooses the number of components to keep, after the eigenvalue plot
// of the stage (data_kind 1 to 4): "B" (or an empty answer) the broken-stick count, "K" the
// Kaiser-Guttman count, "E" a number typed in free form (0 keeps none; a number outside 0..k_count
// or one that cannot be read shows the menu again), "R" kReplot; any other answer shows the menu
// again.
int cutoff_menu(int k_count, int bs_count, int kg_count, int data_kind);

// The stem of the principal-component file names: the prefix without trailing blanks and
// without a final ".txt".
std::string pc_file_stem(std::string_view file_prefix);

}  // namespace analyses
