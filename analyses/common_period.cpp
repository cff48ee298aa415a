/*
 * Finds the series that cover the whole period first..last and measures how well they agree. The
 * path is common_period, then the report writers, with pca run between the two halves of the
 * report. common_period takes each covering series in data-set order, works out its moments,
 * writes its standardised values into common_data, and summarises each statistic with moment and
 * mfs. It then builds the correlation matrix of the covering series and splits the pairs into
 * within-tree and between-tree groups by the tree numbers that stc writes into column cpa. From
 * the all-series rbar it derives SNR, EPS and SSS. comper reads the period and options from icom,
 * runs common_period, fills common_ids, writes the report and returns the headline figures; wtcpa
 * and btcpa run a single tree group on its own and write its block.
 */
#include "analyses/common_period.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "analyses/matrix_view.hpp"
#include "analyses/pair_correlations.hpp"
#include "analyses/principal_components.hpp"
#include "analyses/rbar.hpp"
#include "runtime/io.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/statistics.hpp"

namespace analyses {

namespace {

// The header is written when c == 1 or c is a multiple of 20. With 45 series it therefore appears
// before series 1, 20 and 40, not before 21 and 41.
constexpr int kSeriesPerHeader = 20;  // the per-series table repeats its header this often
constexpr int kValuesPerLine = 12;    // SSS and EPS lists

// The years of series i inside the period first..last; a series covers the period when this is
// the whole period length.
int period_overlap(runtime::Span1<const int> table, int lt, int i, int first, int last) {
  // Worked example: a series with years 1900..1990 over the period 1950..2000 gives min(1990,
  // 2000) - max(1900, 1950) + 1 = 41. That is short of the 51 years in the period, so the series
  // does not cover it.
  return std::min(element(table, lt, i, toolkit::col::ily), last) -
         std::max(element(table, lt, i, toolkit::col::ify), first) + 1;
}

bool covers(runtime::Span1<const int> table, int lt, int i, int first, int last) {
  // The overlap can never exceed the period length, so covering means the overlap equals it
  // exactly.
  return period_overlap(table, lt, i, first, last) >= last - first + 1;
}

// The correlation of series i and j over the period (rows from row0, len values).
float period_correlation(runtime::Span1<const float> values, int ldy, int i, int j, int row0,
                         int len) {
  // pearsn also fits a regression line; only its correlation is returned here, and the intercept
  // and slope are discarded.
  float r = 0.0f, intercept = 0.0f, slope = 0.0f;
  toolkit::pearsn(column(values, ldy, i, row0, len), column(values, ldy, j, row0, len), len, r,
                  intercept, slope);
  return r;
}

// Statistics of a within-tree or between-tree group: a mean of exactly 1 has no spread. A group
// without a pair has mean and spread 0.
void finish_tree_group(TreeGroup& g) {
  // Without a pair, rbar and sdev keep their zero defaults and stats is left untouched.
  if (g.group.sums.count == 0) return;
  g.stats = correlation_statistics(g.group.sums);
  if (g.stats.mean == 1.0f) g.stats.sdev = g.stats.serr = 0.0f;
  g.rbar = g.stats.mean;
  g.sdev = g.stats.sdev;
}

void write_statistics_heading(int unit) {
  runtime::write(unit,
                 "(3x,'total    mean   standard   standard  skewess   kurtosis   ',"
                 "'minimum   maximum')");
  runtime::write(unit,
                 "(3x,'corrs    rbar   deviation    ','error    coeff      coeff      corr      "
                 "corr')");
}

// The block of a within-tree or between-tree group: its banner, then its statistics row or, without
// a pair, the message that there is none.
void write_tree_group(const TreeGroup& g, std::string_view banner, std::string_view none,
                      int unit) {
  runtime::write(unit, banner);
  // The count is the number of correlations added, not the number of series. A tree group with
  // series but no covering pair still prints the message.
  if (g.count() == 0) {
    runtime::write(unit, none);
    return;
  }
  write_statistics_heading(unit);
  write_correlation_row(unit, g.group.sums.count, g.stats, g.group.smallest, g.group.largest);
}

void write_within_tree(const TreeGroup& g, int unit) {
  write_tree_group(g,
                   "(/1x,'|------------------ within-tree common period rbar statistics ',"
                   "'-----------------|'/)",
                   "(29x,'no within-tree series found')", unit);
}

void write_between_tree(const TreeGroup& g, int unit) {
  write_tree_group(g,
                   "(/1x,'|----------------- between-tree common period rbar statistics ',"
                   "'-----------------|'/)",
                   "(28x,'no between-tree series found')", unit);
}

// The k = 1..N values in blocks of twelve: the numbers k, then the values after the label.
void write_by_sample_size(int unit, const std::vector<float>& values,
                          std::string_view value_format) {
  // The values print in blocks of twelve. With 15 values the blocks are k = 1..12 and then k =
  // 13..15.
  const int count = static_cast<int>(values.size());
  for (int from = 1; from <= count; from += kValuesPerLine) {
    const int to = std::min(count, from + kValuesPerLine - 1);
    std::vector<int> numbers;
    std::vector<float> row;
    for (int k = from; k <= to; ++k) {
      numbers.push_back(k);
      // k is the 1-based sample size printed above each value; values is 0-based, so value k sits
      // at index k - 1.
      row.push_back(values[static_cast<size_t>(k - 1)]);
    }
    runtime::write(unit, "(7x,12i6)", numbers);
    runtime::write(unit, value_format, row);
  }
}

// The report up to the principal components: the per-series table (printout option above 1),
// the message when fewer than two series cover the period, or the summary of the per-series
// statistics.
void write_series_statistics(const CommonPeriodResult& r,
                             runtime::Span1<const runtime::Text<8>> common_ids, int printout,
                             int unit) {
  const int taken_count = static_cast<int>(r.taken.size());
  if (printout > 1) {
    runtime::write(unit,
                   "(/1x,'|----------------------- statistics of the common period ',"
                   "'----------------------|')");
    for (int c = 1; c <= taken_count; ++c) {
      if (c == 1 || c % kSeriesPerHeader == 0) {
        runtime::write(unit,
                       "(/1x,'series   ident   frst   last   year    mean   stdev   skew   kurt   "
                       "sens   ac(1)')");
      }
      // row[0] holds the years, which is the same for every series taken. r.length is printed in
      // its place, so only row[1..6] are written from the row.
      const std::array<float, 7>& row = r.series_statistics[static_cast<size_t>(c - 1)];
      runtime::write(unit, "(1x,i5,2x,a8,i6,2i7,2f8.3,3f7.3,f8.3)", c, common_ids(c), r.first,
                     r.last, r.length, row[1], row[2], row[3], row[4], row[5], row[6]);
    }
  }
  // The per-series table above is written before these checks, so with printout above 1 a single
  // covering series is still listed before the message.
  if (r.outcome == CommonPeriodResult::Outcome::no_series_taken) {
    runtime::write(unit, "(/17x,'*** no series found in common analysis period ***')");
    return;
  }
  if (r.outcome == CommonPeriodResult::Outcome::one_series_taken) {
    runtime::write(unit, "(/14x,'*** only one series found in common analysis period ***')");
    return;
  }

  runtime::write(unit,
                 "(/1x,'|------------ summary of common period tree-ring series statistics ',"
                 "'------------|'/)");
  runtime::write(unit, "(32x,'year    mean   stdev   skew   kurt   sens   ac(1)')");
  // There are eight summary lines, one per label. Line s reads entry s of each of the seven
  // statistic columns, so summary[k][s] is statistic k's s-th summary figure.
  for (size_t s = 0; s < 8; ++s) {
    // The years column as a whole number: its mean rounded, the other statistics truncated.
    const float years = r.summary[0][s];
    const long long whole = s == 0 ? std::llround(years) : static_cast<long long>(years);
    runtime::write(unit, "(1x,a,t33,i4,2f8.3,3f7.3,f8.3)", toolkit::kSummaryLabels[s], whole,
                   r.summary[1][s], r.summary[2][s], r.summary[3][s], r.summary[4][s],
                   r.summary[5][s], r.summary[6][s]);
  }
}

// The report after the principal components: the all-series, within-tree and between-tree
// statistics and the final figures with SSS and EPS by sample size.
void write_agreement(const CommonPeriodResult& r, runtime::Span1<const runtime::Text<8>> series_ids,
                     int unit) {
  const CorrelationGroup& all = r.all;
  runtime::write(unit,
                 "(/1x,'|------------------ all series common period rbar statistics ',"
                 "'------------------|'/)");
  write_statistics_heading(unit);
  write_correlation_row(unit, all.sums.count, r.all_stats, all.smallest, all.largest);
  // The extreme pairs hold data-set series numbers, not positions among the series taken. That is
  // why the names come from series_ids rather than common_ids.
  runtime::write(unit,
                 "(/3x,'minimum correlation: ',f6.3,'   series  ',a8,'   and  ',a8,i7,' years')",
                 all.smallest, series_ids(all.smallest_pair[0]), series_ids(all.smallest_pair[1]),
                 all.smallest_years);
  runtime::write(unit,
                 "(3x,'maximum correlation: ',f6.3,'   series  ',a8,'   and  ',a8,i7,' years')",
                 all.largest, series_ids(all.largest_pair[0]), series_ids(all.largest_pair[1]),
                 all.largest_years);
  write_within_tree(r.within, unit);
  write_between_tree(r.between, unit);

  runtime::write(unit,
                 "(/1x,'|--------------------- final rbar, eps, and sss statistics ',"
                 "'--------------------|')");
  runtime::write(unit, "(/39x,'number     rbar     sdev')");
  runtime::write(unit, "(14x,'      all series rbar: ',i7,f10.3,f9.3)", all.sums.count,
                 r.all_stats.mean, r.all_stats.sdev);
  runtime::write(unit, "(14x,'    within-trees rbar: ',i7,f10.3,f9.3)", r.within.count(),
                 r.within.rbar, r.within.sdev);
  runtime::write(unit, "(14x,'   between-trees rbar: ',i7,f10.3,f9.3)", r.between.count(),
                 r.between.rbar, r.between.sdev);
  // ceff is printed only when some within-tree pair was found. The reff line below is printed
  // regardless, showing kNoRbar when reff was never computed.
  if (r.within.count() > 0) {
    runtime::write(unit, "(/19x,'effective number of cores  -  ceff: ',t56,f8.3)", r.within.ceff);
  }
  runtime::write(unit, "(/17x,'effective chronology signal  -  reff: ',t56,f8.3)", r.reff);
  runtime::write(unit, "(23x,'signal-to-noise ratio  -   snr: ',t56,f8.3)", r.snr);
  runtime::write(unit, "(17x,'expressed population signal  -   eps: ',t56,f8.3)", r.eps);

  runtime::write(unit,
                 "(/3x,'fractional common variance between the reduced sample-size chronology ',"
                 "'and the')");
  runtime::write(unit, "(12x,'fully replicated chronology (subsample signal strength - sss)')");
  runtime::write(unit, "(/19x,'sss as function of the number of trees in sample')");
  write_by_sample_size(unit, r.sss, "(1x,' sss:',t9,12f6.3)");

  runtime::write(unit,
                 "(/5x,'fractional common variance between the reduced sample-size chronology ',"
                 "'and')");
  runtime::write(unit, "(18x,'the expressed population signal or eps chronology')");
  runtime::write(unit, "(/19x,'eps as function of the number of trees in sample')");
  write_by_sample_size(unit, r.eps_by_size, "(1x,' eps:',t9,12f6.3)");
}

}  // namespace

void stc(runtime::Span1<const runtime::Text<8>> ids, runtime::Span1<int> table, int n,
         std::string_view mask, int maxser) {
  // The table has maxser + 2 rows per column, the same layout every function here uses.
  const int lt = maxser + 2;
  int site_chars = 0, tree_chars = 0;
  for (size_t k = 0; k < mask.size() && k < 8; ++k) {
    if (mask[k] == 'S' || mask[k] == 's') ++site_chars;
    if (mask[k] == 'T' || mask[k] == 't') ++tree_chars;
  }
  // Only the count of S and T characters among the first eight mask characters matters, not where
  // they sit. The key is always the leading characters of the identifier: a mask "SSSTTC" gives a
  // key length of 5.
  const int key_length = std::min(site_chars + tree_chars, 8);
  // Clearing column cpa first makes 0 mean "not yet numbered" for the scan below.
  for (int i = 1; i <= n; ++i) element(table, lt, i, toolkit::col::cpa) = 0;
  int tree = 0;
  // Each series not yet numbered opens a new tree. It matches its own key, so after the loop every
  // series 1..n has a tree number from 1 upward.
  for (int ref = 1; ref <= n; ++ref) {
    if (element(table, lt, ref, toolkit::col::cpa) != 0) continue;
    ++tree;
    const std::string_view key = ids(ref).sub(1, key_length);
    // The scan can start at ref because every earlier series already has a number.
    for (int i = ref; i <= n; ++i) {
      int& cpa = element(table, lt, i, toolkit::col::cpa);
      if (cpa == 0 && ids(i).sub(1, key_length) == key) cpa = tree;
    }
  }
}

void CorrelationGroup::add(float r, int i, int j, int years) {
  sums.add(r);
  // The first pair always names both extremes: a correlation at or beyond +1 or -1 (as rounding
  // can make it) would otherwise leave an extreme without a pair, and the report would name a
  // series that is not there.
  if (r > largest || largest_pair[0] == 0) {
    largest = r;
    largest_pair = {i, j};
    largest_years = years;
  }
  if (r < smallest || smallest_pair[0] == 0) {
    smallest = r;
    smallest_pair = {i, j};
    smallest_years = years;
  }
}

TreeGroup within_tree_correlations(runtime::Span1<const float> values,
                                   runtime::Span1<const int> table, int n, int first, int last,
                                   int ldy, int maxser) {
  const int lt = maxser + 2;
  const int length = last - first + 1;
  // Row n + 1 of column ify gives the year of row 1 in values. With 1800 there and first at 1850,
  // the period starts at row 51.
  const int row0 = first - element(table, lt, n + 1, toolkit::col::ify) + 1;
  TreeGroup g;
  double inverse_sizes = 0.0;
  int listed = 0;
  std::vector<int> members;
  // Tree numbers never exceed n. Once every series has been counted into some tree, no further
  // tree can have members, so the loop stops early.
  for (int tree = 1; tree <= n && listed < n; ++tree) {
    members.clear();
    for (int i = 1; i <= n; ++i) {
      if (element(table, lt, i, toolkit::col::cpa) == tree) members.push_back(i);
    }
    if (members.empty()) continue;
    ++g.tree_count;
    listed += static_cast<int>(members.size());
    // Every member of the tree counts toward ceff here, including series that do not cover the
    // period and so give no correlation.
    inverse_sizes += 1.0 / static_cast<double>(members.size());
    for (size_t a = 0; a + 1 < members.size(); ++a) {
      for (size_t b = a + 1; b < members.size(); ++b) {
        const int i = members[a], j = members[b];
        // A pair contributes only when both series cover the whole period. Correlations are
        // therefore always over exactly length years.
        if (!covers(table, lt, i, first, last) || !covers(table, lt, j, first, last)) continue;
        g.group.add(period_correlation(values, ldy, i, j, row0, length), i, j, length);
      }
    }
  }
  // ceff is the harmonic mean of tree sizes. Trees of 2 and 4 series give 2 / (1/2 + 1/4) = 2.667.
  // When no tree has members, ceff is 0 rather than a division by zero.
  g.ceff = g.tree_count > 0 ? static_cast<float>(g.tree_count / inverse_sizes) : 0.0f;
  finish_tree_group(g);
  return g;
}

TreeGroup between_tree_correlations(runtime::Span1<const float> values,
                                    runtime::Span1<const int> table, int n, int first, int last,
                                    int ldy, int maxser) {
  const int lt = maxser + 2;
  const int length = last - first + 1;
  const int row0 = first - element(table, lt, n + 1, toolkit::col::ify) + 1;
  TreeGroup g;
  std::vector<int> members;
  for (int i = 1; i <= n; ++i) {
    // Only series with a tree number and full coverage go into the block. All their pairwise
    // correlations are then formed together, and same-tree pairs are skipped below.
    if (element(table, lt, i, toolkit::col::cpa) != 0 && covers(table, lt, i, first, last)) {
      members.push_back(i);
    }
  }
  const CommonRowsCorrelations block(values, ldy, members, row0, length);
  std::vector<float> r;
  for (int a = 0; a + 1 < block.size(); ++a) {
    const int i = members[static_cast<size_t>(a)];
    const int tree_i = element(table, lt, i, toolkit::col::cpa);
    // After this call, r[b] is used as the correlation of members a and b.
    block.row(a, r);
    for (int b = a + 1; b < block.size(); ++b) {
      const int j = members[static_cast<size_t>(b)];
      // Pairs within one tree belong to the within-tree group and are left out here.
      if (element(table, lt, j, toolkit::col::cpa) == tree_i) continue;
      g.group.add(r[static_cast<size_t>(b)], i, j, length);
    }
  }
  finish_tree_group(g);
  return g;
}

void wtcpa(runtime::Span1<const float> values, runtime::Span1<const int> table, int n, int first,
           int last, int ldy, int maxser, int& tree_count, int& wt_count, float& ceff,
           float& wt_rbar, float& wt_sdev, int unit) {
  const TreeGroup g = within_tree_correlations(values, table, n, first, last, ldy, maxser);
  tree_count = g.tree_count;
  wt_count = g.count();
  ceff = g.ceff;
  wt_rbar = g.rbar;
  wt_sdev = g.sdev;
  write_within_tree(g, unit);
}

void btcpa(runtime::Span1<const float> values, runtime::Span1<const int> table, int n, int first,
           int last, int ldy, int maxser, int& bt_count, float& bt_rbar, float& bt_sdev, int unit) {
  const TreeGroup g = between_tree_correlations(values, table, n, first, last, ldy, maxser);
  bt_count = g.count();
  bt_rbar = g.rbar;
  bt_sdev = g.sdev;
  write_between_tree(g, unit);
}

CommonPeriodResult common_period(runtime::Span1<const float> series_values,
                                 runtime::Span1<const int> series_table, int nser, int first,
                                 int last, int ld, int maxser, runtime::Span1<float> series_stats,
                                 runtime::Span1<float> corr1, runtime::Span1<float> common_data) {
  using Outcome = CommonPeriodResult::Outcome;
  CommonPeriodResult r;
  // With fewer than two series the outcome stays too_few_series, and the period, lists and figures
  // keep their defaults.
  if (nser < 2) return r;
  const int lt = maxser + 2;
  r.first = first;
  r.last = last;
  r.length = last - first + 1;
  const int length = r.length;
  const int row0 = first - element(series_table, lt, nser + 1, toolkit::col::ify) + 1;

  // The series that cover the whole period, with their statistics and standardised values. A
  // period that ends before it starts has no series.
  std::vector<int> position(static_cast<size_t>(nser) + 1, 0);  // series -> position taken
  // A period whose last year is before its first has length 0 or less. It takes no series, so the
  // outcome becomes no_series_taken.
  if (length >= 1) {
    for (int i = 1; i <= nser; ++i) {
      if (!covers(series_table, lt, i, first, last)) continue;
      r.taken.push_back(i);
      const int c = static_cast<int>(r.taken.size());
      // position maps a data-set series number to its 1-based place among the series taken. That
      // place is also its row and column in corr1 and its column in common_data.
      position[static_cast<size_t>(i)] = c;
      runtime::Span1<const float> x = column(series_values, ld, i, row0, length);
      float mean, adev, sdev, var, skew, kurt, msens, ac1;
      toolkit::moment(x, length, mean, adev, sdev, var, skew, kurt, msens, ac1);
      const std::array<float, 7> row = {
          static_cast<float>(length), mean, sdev, skew, kurt, msens, ac1};
      r.series_statistics.push_back(row);
      // Column k of series_stats gets statistic k at row c, in the same order as the row array:
      // years first, lag-1 autocorrelation seventh.
      for (int k = 1; k <= 7; ++k)
        element(series_stats, maxser, c, k) = row[static_cast<size_t>(k - 1)];
      // A series without spread over the period (moment's no-value) stands as zeros.
      for (int t = 1; t <= length; ++t) {
        element(common_data, ld, t, c) = sdev > 0.0f ? (x(t) - mean) / sdev : 0.0f;
      }
    }
  }
  const int taken_count = static_cast<int>(r.taken.size());
  // The result keeps the series statistics gathered so far, so the report can still print them
  // before stopping.
  if (taken_count < 2) {
    r.outcome = taken_count == 0 ? Outcome::no_series_taken : Outcome::one_series_taken;
    return r;
  }
  r.outcome = Outcome::analysed;

  // Summary of the per-series statistics; mfs leaves each column sorted.
  for (int k = 1; k <= 7; ++k) {
    runtime::Span1<float> values = column(series_stats, maxser, k, 1, taken_count);
    float mean, adev, sdev, var, skew, kurt, msens, ac1;
    toolkit::moment(values, taken_count, mean, adev, sdev, var, skew, kurt, msens, ac1);
    float median, upper, lower, spread, smallest, largest;
    // mfs sorts each column of series_stats in place. After this the rows no longer line up with
    // common_ids, which is why r.series_statistics keeps the unsorted copy for the table.
    toolkit::mfs(values, taken_count, median, upper, lower, spread, smallest, largest);
    r.summary[static_cast<size_t>(k - 1)] = {mean,     sdev,  median, spread,
                                             smallest, lower, upper,  largest};
  }

  // Correlations of every pair that covers the period, into the matrix at their positions.
  for (int j = 1; j <= nser; ++j) {
    // The whole nser by nser block starts as the identity. Only rows and columns 1..N of the
    // series taken are then overwritten, so any rows beyond N stay identity.
    for (int i = 1; i <= nser; ++i) element(corr1, maxser, i, j) = i == j ? 1.0f : 0.0f;
  }
  const CommonRowsCorrelations block(series_values, ld, r.taken, row0, length);
  std::vector<float> row;
  for (int a = 0; a + 1 < block.size(); ++a) {
    const int i = r.taken[static_cast<size_t>(a)];
    const int p = position[static_cast<size_t>(i)];
    block.row(a, row);
    for (int b = a + 1; b < block.size(); ++b) {
      const int j = r.taken[static_cast<size_t>(b)];
      const int q = position[static_cast<size_t>(j)];
      const float rho = row[static_cast<size_t>(b)];
      // The matrix is filled symmetrically, with both entries taken from the same block
      // correlation.
      element(corr1, maxser, p, q) = rho;
      element(corr1, maxser, q, p) = rho;
      // The all-series group records pairs by data-set number, ready for the report's series_ids
      // lookup.
      r.all.add(rho, i, j, length);
    }
  }
  r.all_stats = correlation_statistics(r.all.sums);
  r.within = within_tree_correlations(series_values, series_table, nser, first, last, ld, maxser);
  r.between = between_tree_correlations(series_values, series_table, nser, first, last, ld, maxser);

  // Final figures from the all-series rbar and the number of series taken.
  const float rbar = r.all_stats.mean;
  const float n = static_cast<float>(taken_count);
  if (r.within.count() > 0 && r.between.count() > 0) {
    // reff = between rbar / ((1 - within rbar) / ceff + within rbar). With 0.5, 0.8 and ceff 2
    // that is 0.5 / 0.9 = 0.556. Without pairs in both groups, reff stays kNoRbar.
    r.reff = r.between.rbar / ((1.0f - r.within.rbar) / r.within.ceff + r.within.rbar);
  }
  // With N = 10 and rbar = 0.4: SNR = 4 / 0.6 = 6.667 and EPS = 0.4 / (0.06 + 0.4) = 0.870.
  r.snr = n * rbar / (1.0f - rbar);
  r.eps = rbar / ((1.0f - rbar) / n + rbar);
  for (int k = 1; k <= taken_count; ++k) {
    // SSS(k) = k(1 + (N - 1) rbar) / (N(1 + (k - 1) rbar)), which reaches 1 at k = N. With N = 10,
    // rbar = 0.4 and k = 5 it is 23 / 26 = 0.885.
    const float sss = k * (1.0f + (n - 1.0f) * rbar) / (n * (1.0f + (k - 1) * rbar));
    r.sss.push_back(sss);
    r.eps_by_size.push_back(sss * r.eps);
  }
  return r;
}

void comper(runtime::Span1<const float> series_values, runtime::Span1<float> corr1,
            runtime::Span1<float> corr2, runtime::Span1<float> corr3, runtime::Span1<float> corr4,
            runtime::Span1<float> year_work1, runtime::Span1<const int> series_table,
            runtime::Span1<const runtime::Text<8>> series_ids,
            runtime::Span1<runtime::Text<8>> common_ids, int nser, int ld, int maxser,
            runtime::Span1<float> series_stats, float& all_rbar, float& bt_sdev, float& eps,
            int data_kind) {
  using Outcome = CommonPeriodResult::Outcome;
  const int out = toolkit::logunits(3);
  // All three outputs start as kNoRbar, so every early return leaves them in that state.
  all_rbar = bt_sdev = eps = kNoRbar;
  if (nser < 2) {
    runtime::write(out,
                   "(/9x,'*** number of series < 2, no common period analysis performed ***')");
    return;
  }
  // The period ends come from icom(14) and icom(44); icom(17) sets the printout level and icom(19)
  // the summary plots passed to pca.
  const int first = toolkit::icom(14);
  const int last = toolkit::icom(44);
  const int printout = toolkit::icom(17);
  int summary_plots = toolkit::icom(19);

  // common_data is a local ld by maxser work matrix. common_period fills columns 1..N with the
  // standardised values that pca then reads.
  runtime::Mat<float> common_data = runtime::Mat<float>::raw(ld, maxser);
  const CommonPeriodResult r = common_period(series_values, series_table, nser, first, last, ld,
                                             maxser, series_stats, corr1, common_data.all());
  const int taken_count = static_cast<int>(r.taken.size());
  // common_ids(c) names the c-th series taken, so it lines up with the columns of common_data and
  // corr1.
  for (int c = 1; c <= taken_count; ++c)
    common_ids(c) = series_ids(r.taken[static_cast<size_t>(c - 1)]);
  write_series_statistics(r, common_ids, printout, out);
  // When fewer than two series cover the period, the report stops after the message, and pca and
  // the agreement section are skipped.
  if (r.outcome != Outcome::analysed) return;

  // Principal components. pca sets its count to 0 when the eigen analysis fails; the figures
  // after it rest on the correlations alone and keep the number of series taken.
  int pc_series = taken_count;
  const std::array<int, 2> period = {first, last};
  // Columns 8 and 9 of series_stats, rows 1..maxser, are passed to pca, past the seven statistic
  // columns that common_period fills.
  pca(common_data.all(), corr2, corr3, corr4, column(series_stats, maxser, 8, 1, maxser),
      column(series_stats, maxser, 9, 1, maxser), toolkit::commands.file_prefix().view(),
      common_ids, pc_series, runtime::Span1<const int>(period.data(), 2), corr1, summary_plots,
      data_kind, maxser, ld, maxser, out);

  write_agreement(r, series_ids, out);
  all_rbar = r.all_stats.mean;
  bt_sdev = r.between.sdev;
  eps = r.eps;
  // year_work1(k) receives SSS for k = 1..N; entries past N are left as they were.
  for (int k = 1; k <= taken_count; ++k) year_work1(k) = r.sss[static_cast<size_t>(k - 1)];
}

}  // namespace analyses
