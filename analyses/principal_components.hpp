// Principal components of the correlation matrix of the series that cover the common period:
// eigenvalues and loadings, the number of components that carry signal (broken stick with a
// one-standard-error margin, or Kaiser-Guttman), component scores, then varimax factors of the
// kept components with their factor scores; tables in the general output, files of the data set.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// What the eigen analysis of one stage gives the cutoff dialogue and the report.
struct PcResult {
  int k = 0;         // components analysed: min(n, limit), or min(L, limit) for a shorter period
  int divisor = 0;   // the count the eigenvalues' percentages are taken of (n, or L)
  int bs_count = 0;  // the broken-stick count, at least 1
  int kg_count = 0;  // the Kaiser-Guttman count: eigenvalues of at least 1
  std::vector<float> serr;          // standard errors of the eigenvalues, sqrt(2 / L) times each
  std::vector<float> broken_stick;  // the broken-stick values, 1/j + ... + 1/k
  std::vector<float> variance;      // fractions of the total of the k eigenvalues
  std::vector<float> cumulative;    // their running sums
  std::vector<char> above_stick;    // '*' for the components the broken stick counts, else ' '
};

// The eigen analysis of the n-by-n correlation matrix corr (leading dimension maxser) over a
// period of `years` years: eigenvalues in descending order, the eigenvectors in the sign
// convention in the columns of corr, eigenvalues rescaled when the period is shorter than the
// number of components, the counts and fractions of PcResult (fractions(1..k) the variance
// fractions). Returns false, with n set to 0, when the eigen analysis fails.
bool principal_components(int& n, int years, int maxser, int component_limit,
                          runtime::Span1<float> eigenvalues, runtime::Span1<float> fractions,
                          runtime::Span1<float> corr, PcResult& r);

// Scores: each row t of data (years by series) projected on the first k columns of vectors
// (leading dimension maxser), into rows 1..years of columns 1..k of scores (leading dimension ld).
void component_scores(const runtime::Mat<float>& data, runtime::Span1<const float> vectors,
                      int maxser, int k, runtime::Span1<float> scores, int ld);

// What the varimax rotation gives its report.
struct FactorResult {
  std::vector<float> variance;    // variance fractions of the c factors
  std::vector<float> cumulative;  // their running sums
  bool scores = false;            // whether B'B could be inverted and the scores were made
};

// The varimax rotation of the c kept components of data's series: the eigenvector columns of
// corr become loadings (times the square roots of the eigenvalues), rotated holds the rotated
// loadings in the sign convention, eigenvalues(1..c) the factors' variance fractions and
// fractions(1..c) their running sums; when B'B of the rotated loadings B can be inverted, the
// factor scores data B (B'B)^-1 go to columns 1..c of common_data (leading dimension ld).
// work3 and work4 are work of maxser rows.
FactorResult varimax_factors(const runtime::Mat<float>& data, int c, runtime::Span1<float> corr,
                             runtime::Span1<float> rotated, runtime::Span1<float> work3,
                             runtime::Span1<float> work4, runtime::Span1<float> eigenvalues,
                             runtime::Span1<float> fractions, runtime::Span1<float> common_data,
                             int maxser, int ld);

// The answer of cutoff_menu that asks for the eigenvalue plot again.
constexpr int kReplot = -1;

// The console dialogue that chooses the number of components to keep, after the eigenvalue plot
// of the stage (data_kind 1 to 4): "B" (or an empty answer) the broken-stick count, "K" the
// Kaiser-Guttman count, "E" a number typed in free form (0 keeps none; a number outside 0..k_count
// or one that cannot be read is refused, and an empty answer goes back: the menu is shown again),
// "R" kReplot; any other answer is refused and shows the menu again. The end of input where the
// number is asked, or at the menu after a refused answer, ends the work (runtime/console.hpp).
int cutoff_menu(int k_count, int bs_count, int kg_count, int data_kind);

}  // namespace analyses
