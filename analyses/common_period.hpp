// The site-tree-core common-period analysis: the series that cover one chosen span of years,
// their statistics and correlations, split into within-tree and between-tree agreement by the
// site-tree-core mask, with the effective chronology signal, signal-to-noise ratio, expressed
// population signal (EPS) and subsample signal strength (SSS).
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "analyses/rbar.hpp"
#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace analyses {

// Numbers the trees: series whose identifiers agree in the site characters (as many as the mask
// has "S" or "s") and the tree characters that follow (as many as it has "T" or "t") share a
// tree number in column cpa of table (maxser + 2 rows); trees are numbered 1, 2, ... in the
// order of their first series. The comparison is exact (case and blanks count).
void stc(runtime::Span1<const runtime::Text<8>> ids, runtime::Span1<int> table, int n,
         std::string_view mask, int maxser);

// The common-period analysis of the period icom(14)..icom(44) on the series store, written to
// the general output file: the series covering the whole period (their identifiers in
// common_ids, their statistics in rows 1..N, columns 1 to 7, of series_stats, leading dimension
// maxser, then sorted column by column), their correlations (corr1, leading dimension maxser),
// the principal components of those (pca, with corr2 to corr4 as its work), the all-series,
// within-tree and between-tree rbar, and the final figures. year_work1(k) gets the SSS of k
// series. all_rbar, bt_sdev and eps return the all-series rbar, the spread of the between-tree
// correlations and the EPS of the N series; all three are kNoRbar when the analysis stops early.
// data_kind: 1 raw, 2 transformed, 3 detrended, 4 prewhitened. The numbers come from
// common_period; the report is written from its result, with pca in its place.
void comper(runtime::Span1<const float> series_values, runtime::Span1<float> corr1,
            runtime::Span1<float> corr2, runtime::Span1<float> corr3, runtime::Span1<float> corr4,
            runtime::Span1<float> year_work1, runtime::Span1<const int> series_table,
            runtime::Span1<const runtime::Text<8>> series_ids,
            runtime::Span1<runtime::Text<8>> common_ids, int nser, int ld, int maxser,
            runtime::Span1<float> series_stats, float& all_rbar, float& bt_sdev, float& eps,
            int data_kind);

// A group of correlations (all pairs, within-tree or between-tree pairs) with its extremes, each
// named by its pair of series (numbers in the data set) and the years they share.
struct CorrelationGroup {
  CorrelationSums sums;
  float largest = -1.0f, smallest = 1.0f;
  std::array<int, 2> largest_pair{}, smallest_pair{};
  int largest_years = 0, smallest_years = 0;

  void add(float r, int i, int j, int years);
};

// The within-tree or between-tree correlations of the common period.
struct TreeGroup {
  CorrelationGroup group;
  CorrelationStatistics stats;  // of the group; the spread and its error 0 when the mean is 1
  float rbar = 0.0f;            // the group's mean and standard deviation, 0 without a pair
  float sdev = 0.0f;
  int tree_count = 0;  // within-tree only: trees with at least one series
  float ceff = 0.0f;   // within-tree only: the harmonic mean of the number of series per tree
  int count() const { return static_cast<int>(group.sums.count); }
};

// Within-tree correlations over the period first..last: every pair of series of one tree (column
// cpa of table, maxser + 2 rows) that covers the period, over its values of the period (values:
// calendar rows, columns ldy apart).
TreeGroup within_tree_correlations(runtime::Span1<const float> values,
                                   runtime::Span1<const int> table, int n, int first, int last,
                                   int ldy, int maxser);

// Between-tree correlations over the period: every pair of series of two different trees (both
// tree numbers non-zero) that covers it.
TreeGroup between_tree_correlations(runtime::Span1<const float> values,
                                    runtime::Span1<const int> table, int n, int first, int last,
                                    int ldy, int maxser);

// Within-tree correlations over the period first..last: every pair of series of one tree that
// covers the period. tree_count: trees with at least one series; wt_count: correlations; ceff:
// the harmonic mean of the number of series per tree; wt_rbar, wt_sdev: mean and standard
// deviation (both 0 without a pair). Writes its block to unit.
void wtcpa(runtime::Span1<const float> values, runtime::Span1<const int> table, int n, int first,
           int last, int ldy, int maxser, int& tree_count, int& wt_count, float& ceff,
           float& wt_rbar, float& wt_sdev, int unit);

// Between-tree correlations over the period: every pair of series of two different trees that
// covers it. bt_count: correlations; bt_rbar, bt_sdev: mean and standard deviation (both 0
// without a pair). Writes its block to unit.
void btcpa(runtime::Span1<const float> values, runtime::Span1<const int> table, int n, int first,
           int last, int ldy, int maxser, int& bt_count, float& bt_rbar, float& bt_sdev, int unit);

// What the common-period analysis of one stage gives its report.
struct CommonPeriodResult {
  enum class Outcome {
    analysed,          // at least two series cover the period
    too_few_series,    // the data set has fewer than two series: nothing else is filled in
    no_series_taken,   // no series covers the period
    one_series_taken,  // only one does
  };
  Outcome outcome = Outcome::too_few_series;
  int first = 0, last = 0, length = 0;  // the period and its number of years
  std::vector<int> taken;               // the series that cover the period, in data-set order
  // Per series taken, before the summary sorts them: years, mean, standard deviation, skewness,
  // kurtosis, mean sensitivity and lag-1 autocorrelation over the period.
  std::vector<std::array<float, 7>> series_statistics;
  // Per column of series_statistics: mean, standard deviation, median, interquartile range,
  // minimum, lower hinge, upper hinge and maximum over the series taken.
  std::array<std::array<float, 8>, 7> summary{};
  CorrelationGroup all;             // every pair of the series taken
  CorrelationStatistics all_stats;  // their statistics; all_stats.mean is the rbar
  TreeGroup within, between;        // pairs of one tree, pairs of two trees
  float reff = kNoRbar;             // effective chronology signal, with within-tree pairs only
  float snr = 0.0f, eps = 0.0f;     // signal-to-noise ratio and EPS of the series taken
  std::vector<float> sss;           // SSS of k = 1..N series
  std::vector<float> eps_by_size;   // EPS of k = 1..N series: SSS(k) times the EPS
};

// The numbers of the common-period analysis of the period first..last, without writing anything:
// the series that cover the period (the per-series statistics in rows 1..N, columns 1 to 7, of
// series_stats, leading dimension maxser, each column then sorted; their standardised values, or
// zeros for a series without spread, in columns 1..N of common_data, leading dimension ld, row t
// for year first + t - 1), the correlation matrix of those series in corr1 (leading dimension
// maxser, the identity over nser by nser around it), the all-series, within-tree and
// between-tree correlations (tree numbers in column cpa of series_table) and the final figures.
CommonPeriodResult common_period(runtime::Span1<const float> series_values,
                                 runtime::Span1<const int> series_table, int nser, int first,
                                 int last, int ld, int maxser, runtime::Span1<float> series_stats,
                                 runtime::Span1<float> corr1, runtime::Span1<float> common_data);

}  // namespace analyses
