// The site-tree-core common-period analysis: the series that cover one chosen span of years,
// their statistics and correlations, split into within-tree and between-tree agreement by the
// site-tree-core mask, with the effective chronology signal, signal-to-noise ratio, expressed
// population signal (EPS) and subsample signal strength (SSS).
#pragma once

#include <string_view>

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
// data_kind: 1 raw, 2 transformed, 3 detrended, 4 prewhitened.
void comper(runtime::Span1<const float> series_values, runtime::Span1<float> corr1,
            runtime::Span1<float> corr2, runtime::Span1<float> corr3, runtime::Span1<float> corr4,
            runtime::Span1<float> year_work1, runtime::Span1<const int> series_table,
            runtime::Span1<const runtime::Text<8>> series_ids,
            runtime::Span1<runtime::Text<8>> common_ids, int nser, int ld, int maxser,
            runtime::Span1<float> series_stats, float& all_rbar, float& bt_sdev, float& eps,
            int data_kind);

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

}  // namespace analyses
