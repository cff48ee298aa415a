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

constexpr int kSeriesPerHeader = 20;  // the per-series table repeats its header this often
constexpr int kValuesPerLine = 12;    // SSS and EPS lists

// The years of series i inside the period first..last; a series covers the period when this is
// the whole period length.
int period_overlap(runtime::Span1<const int> table, int lt, int i, int first, int last) {
  return std::min(element(table, lt, i, toolkit::col::ily), last) -
         std::max(element(table, lt, i, toolkit::col::ify), first) + 1;
}

bool covers(runtime::Span1<const int> table, int lt, int i, int first, int last) {
  return period_overlap(table, lt, i, first, last) >= last - first + 1;
}

// The correlation of series i and j over the period (rows from row0, len values).
float period_correlation(runtime::Span1<const float> values, int ldy, int i, int j, int row0,
                         int len) {
  float r = 0.0f, intercept = 0.0f, slope = 0.0f;
  toolkit::pearsn(column(values, ldy, i, row0, len), column(values, ldy, j, row0, len), len, r,
                  intercept, slope);
  return r;
}

// A group of correlations with its extremes, and the series pairs and lengths behind them.
struct CorrelationGroup {
  CorrelationSums sums;
  float largest = -1.0f, smallest = 1.0f;
  int largest_pair[2] = {0, 0}, smallest_pair[2] = {0, 0};
  int largest_years = 0, smallest_years = 0;

  void add(float r, int i, int j, int years) {
    sums.add(r);
    // The first pair always names both extremes: a correlation at or beyond +1 or -1 (as rounding
    // can make it) would otherwise leave an extreme without a pair, and the report would name a
    // series that is not there.
    if (r > largest || largest_pair[0] == 0) {
      largest = r;
      largest_pair[0] = i;
      largest_pair[1] = j;
      largest_years = years;
    }
    if (r < smallest || smallest_pair[0] == 0) {
      smallest = r;
      smallest_pair[0] = i;
      smallest_pair[1] = j;
      smallest_years = years;
    }
  }
};

// Statistics of a within-tree or between-tree group: a mean of exactly 1 has no spread.
CorrelationStatistics tree_group_statistics(const CorrelationSums& sums) {
  CorrelationStatistics stats = correlation_statistics(sums);
  if (sums.count > 0 && stats.mean == 1.0f) stats.sdev = stats.serr = 0.0f;
  return stats;
}

void write_statistics_heading(int unit) {
  runtime::write(unit,
                 "(3x,'total    mean   standard   standard  skewess   kurtosis   ',"
                 "'minimum   maximum')");
  runtime::write(unit,
                 "(3x,'corrs    rbar   deviation    ','error    coeff      coeff      corr      "
                 "corr')");
}

// The k = 1..count values in blocks of twelve: the numbers k, then the values after the label.
void write_by_sample_size(int unit, runtime::Span1<const float> values, int count,
                          std::string_view value_format) {
  for (int from = 1; from <= count; from += kValuesPerLine) {
    const int to = std::min(count, from + kValuesPerLine - 1);
    std::vector<int> numbers;
    std::vector<float> row;
    for (int k = from; k <= to; ++k) {
      numbers.push_back(k);
      row.push_back(values(k));
    }
    runtime::write(unit, "(7x,12i6)", numbers);
    runtime::write(unit, value_format, row);
  }
}

}  // namespace

void stc(runtime::Span1<const runtime::Text<8>> ids, runtime::Span1<int> table, int n,
         std::string_view mask, int maxser) {
  const int lt = maxser + 2;
  int site_chars = 0, tree_chars = 0;
  for (size_t k = 0; k < mask.size() && k < 8; ++k) {
    if (mask[k] == 'S' || mask[k] == 's') ++site_chars;
    if (mask[k] == 'T' || mask[k] == 't') ++tree_chars;
  }
  const int key_length = std::min(site_chars + tree_chars, 8);
  for (int i = 1; i <= n; ++i) element(table, lt, i, toolkit::col::cpa) = 0;
  int tree = 0;
  for (int ref = 1; ref <= n; ++ref) {
    if (element(table, lt, ref, toolkit::col::cpa) != 0) continue;
    ++tree;
    const std::string_view key = ids(ref).sub(1, key_length);
    for (int i = ref; i <= n; ++i) {
      int& cpa = element(table, lt, i, toolkit::col::cpa);
      if (cpa == 0 && ids(i).sub(1, key_length) == key) cpa = tree;
    }
  }
}

void wtcpa(runtime::Span1<const float> values, runtime::Span1<const int> table, int n, int first,
           int last, int ldy, int maxser, int& tree_count, int& wt_count, float& ceff,
           float& wt_rbar, float& wt_sdev, int unit) {
  const int lt = maxser + 2;
  const int length = last - first + 1;
  const int row0 = first - element(table, lt, n + 1, toolkit::col::ify) + 1;
  CorrelationGroup group;
  tree_count = 0;
  double inverse_sizes = 0.0;
  int listed = 0;
  std::vector<int> members;
  for (int tree = 1; tree <= n && listed < n; ++tree) {
    members.clear();
    for (int i = 1; i <= n; ++i) {
      if (element(table, lt, i, toolkit::col::cpa) == tree) members.push_back(i);
    }
    if (members.empty()) continue;
    ++tree_count;
    listed += static_cast<int>(members.size());
    inverse_sizes += 1.0 / static_cast<double>(members.size());
    for (size_t a = 0; a + 1 < members.size(); ++a) {
      for (size_t b = a + 1; b < members.size(); ++b) {
        const int i = members[a], j = members[b];
        if (!covers(table, lt, i, first, last) || !covers(table, lt, j, first, last)) continue;
        group.add(period_correlation(values, ldy, i, j, row0, length), i, j, length);
      }
    }
  }
  ceff = tree_count > 0 ? static_cast<float>(tree_count / inverse_sizes) : 0.0f;
  wt_count = static_cast<int>(group.sums.count);

  runtime::write(unit,
                 "(/1x,'|------------------ within-tree common period rbar statistics ',"
                 "'-----------------|'/)");
  if (wt_count == 0) {
    wt_rbar = wt_sdev = 0.0f;
    runtime::write(unit, "(29x,'no within-tree series found')");
    return;
  }
  const CorrelationStatistics stats = tree_group_statistics(group.sums);
  wt_rbar = stats.mean;
  wt_sdev = stats.sdev;
  write_statistics_heading(unit);
  write_correlation_row(unit, group.sums.count, stats, group.smallest, group.largest);
}

void btcpa(runtime::Span1<const float> values, runtime::Span1<const int> table, int n, int first,
           int last, int ldy, int maxser, int& bt_count, float& bt_rbar, float& bt_sdev, int unit) {
  const int lt = maxser + 2;
  const int length = last - first + 1;
  const int row0 = first - element(table, lt, n + 1, toolkit::col::ify) + 1;
  CorrelationGroup group;
  std::vector<int> members;
  for (int i = 1; i <= n; ++i) {
    if (element(table, lt, i, toolkit::col::cpa) != 0 && covers(table, lt, i, first, last)) {
      members.push_back(i);
    }
  }
  const CommonRowsCorrelations block(values, ldy, members, row0, length);
  std::vector<float> r;
  for (int a = 0; a + 1 < block.size(); ++a) {
    const int i = members[static_cast<size_t>(a)];
    const int tree_i = element(table, lt, i, toolkit::col::cpa);
    block.row(a, r);
    for (int b = a + 1; b < block.size(); ++b) {
      const int j = members[static_cast<size_t>(b)];
      if (element(table, lt, j, toolkit::col::cpa) == tree_i) continue;
      group.add(r[static_cast<size_t>(b)], i, j, length);
    }
  }
  bt_count = static_cast<int>(group.sums.count);
  runtime::write(unit,
                 "(/1x,'|----------------- between-tree common period rbar statistics ',"
                 "'-----------------|'/)");
  if (bt_count == 0) {
    bt_rbar = bt_sdev = 0.0f;
    runtime::write(unit, "(28x,'no between-tree series found')");
    return;
  }
  const CorrelationStatistics stats = tree_group_statistics(group.sums);
  bt_rbar = stats.mean;
  bt_sdev = stats.sdev;
  write_statistics_heading(unit);
  write_correlation_row(unit, group.sums.count, stats, group.smallest, group.largest);
}

void comper(runtime::Span1<const float> series_values, runtime::Span1<float> corr1,
            runtime::Span1<float> corr2, runtime::Span1<float> corr3, runtime::Span1<float> corr4,
            runtime::Span1<float> year_work1, runtime::Span1<const int> series_table,
            runtime::Span1<const runtime::Text<8>> series_ids,
            runtime::Span1<runtime::Text<8>> common_ids, int nser, int ld, int maxser,
            runtime::Span1<float> series_stats, float& all_rbar, float& bt_sdev, float& eps,
            int data_kind) {
  const int out = toolkit::logunits(3);
  const int lt = maxser + 2;
  all_rbar = bt_sdev = eps = kNoRbar;
  if (nser < 2) {
    runtime::write(out,
                   "(/9x,'*** number of series < 2, no common period analysis performed ***')");
    return;
  }
  const int first = toolkit::icom(14);
  const int last = toolkit::icom(44);
  const int printout = toolkit::icom(17);
  int summary_plots = toolkit::icom(19);
  const int length = last - first + 1;
  const int data_first = element(series_table, lt, nser + 1, toolkit::col::ify);
  const int row0 = first - data_first + 1;
  auto stat = [&](int row, int c) -> float& { return element(series_stats, maxser, row, c); };

  // The series that cover the whole period, with their statistics and standardised values. A
  // period that ends before it starts has no series.
  runtime::Mat<float> common_data = runtime::Mat<float>::raw(ld, maxser);
  std::vector<int> taken;  // position among the series taken -> series number
  std::vector<int> position(static_cast<size_t>(nser) + 1, 0);
  if (length >= 1) {
    for (int i = 1; i <= nser; ++i) {
      if (!covers(series_table, lt, i, first, last)) continue;
      taken.push_back(i);
      const int c = static_cast<int>(taken.size());
      position[static_cast<size_t>(i)] = c;
      common_ids(c) = series_ids(i);
      runtime::Span1<const float> x = column(series_values, ld, i, row0, length);
      float mean, adev, sdev, var, skew, kurt, msens, ac1;
      toolkit::moment(x, length, mean, adev, sdev, var, skew, kurt, msens, ac1);
      const float row_stats[7] = {static_cast<float>(length), mean, sdev, skew, kurt, msens, ac1};
      for (int k = 1; k <= 7; ++k) stat(c, k) = row_stats[k - 1];
      // A series without spread over the period (moment's no-value) stands as zeros.
      for (int t = 1; t <= length; ++t) {
        common_data(t, c) = sdev > 0.0f ? (x(t) - mean) / sdev : 0.0f;
      }
    }
  }
  const int taken_count = static_cast<int>(taken.size());

  if (printout > 1) {
    runtime::write(out,
                   "(/1x,'|----------------------- statistics of the common period ',"
                   "'----------------------|')");
    for (int c = 1; c <= taken_count; ++c) {
      if (c == 1 || c % kSeriesPerHeader == 0) {
        runtime::write(out,
                       "(/1x,'series   ident   frst   last   year    mean   stdev   skew   kurt   "
                       "sens   ac(1)')");
      }
      runtime::write(out, "(1x,i5,2x,a8,i6,2i7,2f8.3,3f7.3,f8.3)", c, common_ids(c), first, last,
                     length, stat(c, 2), stat(c, 3), stat(c, 4), stat(c, 5), stat(c, 6),
                     stat(c, 7));
    }
  }
  if (taken_count == 0) {
    runtime::write(out, "(/17x,'*** no series found in common analysis period ***')");
    return;
  }
  if (taken_count == 1) {
    runtime::write(out, "(/14x,'*** only one series found in common analysis period ***')");
    return;
  }

  // Summary of the per-series statistics; mfs leaves each column sorted.
  std::array<std::array<float, 8>, 7> summary{};
  for (int k = 1; k <= 7; ++k) {
    runtime::Span1<float> values = column(series_stats, maxser, k, 1, taken_count);
    float mean, adev, sdev, var, skew, kurt, msens, ac1;
    toolkit::moment(values, taken_count, mean, adev, sdev, var, skew, kurt, msens, ac1);
    float median, upper, lower, spread, smallest, largest;
    toolkit::mfs(values, taken_count, median, upper, lower, spread, smallest, largest);
    summary[k - 1] = {mean, sdev, median, spread, smallest, lower, upper, largest};
  }
  runtime::write(out,
                 "(/1x,'|------------ summary of common period tree-ring series statistics ',"
                 "'------------|'/)");
  runtime::write(out, "(32x,'year    mean   stdev   skew   kurt   sens   ac(1)')");
  static constexpr const char* kSummaryLabels[8] = {"arithmetic mean",
                                                    "standard deviation",
                                                    "median (50th quantile)",
                                                    "interquartile range",
                                                    "minimum value",
                                                    "lower hinge (25th quantile)",
                                                    "upper hinge (75th quantile)",
                                                    "maximum value"};
  for (int s = 0; s < 8; ++s) {
    // The years column as a whole number: its mean rounded, the other statistics truncated.
    const float years = summary[0][s];
    const long long whole = s == 0 ? std::llround(years) : static_cast<long long>(years);
    runtime::write(out, "(1x,a,t33,i4,2f8.3,3f7.3,f8.3)", kSummaryLabels[s], whole, summary[1][s],
                   summary[2][s], summary[3][s], summary[4][s], summary[5][s], summary[6][s]);
  }

  // Correlations of every pair that covers the period, into the matrix at their positions.
  for (int j = 1; j <= nser; ++j) {
    for (int i = 1; i <= nser; ++i) element(corr1, maxser, i, j) = i == j ? 1.0f : 0.0f;
  }
  CorrelationGroup all;
  const CommonRowsCorrelations block(series_values, ld, taken, row0, length);
  std::vector<float> row;
  for (int a = 0; a + 1 < block.size(); ++a) {
    const int i = taken[static_cast<size_t>(a)];
    const int p = position[static_cast<size_t>(i)];
    block.row(a, row);
    for (int b = a + 1; b < block.size(); ++b) {
      const int j = taken[static_cast<size_t>(b)];
      const int q = position[static_cast<size_t>(j)];
      const float r = row[static_cast<size_t>(b)];
      element(corr1, maxser, p, q) = r;
      element(corr1, maxser, q, p) = r;
      all.add(r, i, j, length);
    }
  }

  // Principal components. pca sets its count to 0 when the eigen analysis fails; the figures
  // below rest on the correlations alone and keep the number of series taken.
  int pc_series = taken_count;
  const std::array<int, 2> period = {first, last};
  pca(common_data.all(), corr2, corr3, corr4, column(series_stats, maxser, 8, 1, maxser),
      column(series_stats, maxser, 9, 1, maxser), toolkit::commands.file_prefix().view(),
      common_ids, pc_series, runtime::Span1<const int>(period.data(), 2), corr1, summary_plots,
      data_kind, maxser, ld, maxser, out);

  const CorrelationStatistics stats = correlation_statistics(all.sums);
  all_rbar = stats.mean;
  runtime::write(out,
                 "(/1x,'|------------------ all series common period rbar statistics ',"
                 "'------------------|'/)");
  write_statistics_heading(out);
  write_correlation_row(out, all.sums.count, stats, all.smallest, all.largest);
  runtime::write(out,
                 "(/3x,'minimum correlation: ',f6.3,'   series  ',a8,'   and  ',a8,i7,' years')",
                 all.smallest, series_ids(all.smallest_pair[0]), series_ids(all.smallest_pair[1]),
                 all.smallest_years);
  runtime::write(out,
                 "(3x,'maximum correlation: ',f6.3,'   series  ',a8,'   and  ',a8,i7,' years')",
                 all.largest, series_ids(all.largest_pair[0]), series_ids(all.largest_pair[1]),
                 all.largest_years);

  int tree_count = 0, wt_count = 0, bt_count = 0;
  float ceff = 0.0f, wt_rbar = 0.0f, wt_sdev = 0.0f, bt_rbar = 0.0f;
  wtcpa(series_values, series_table, nser, first, last, ld, maxser, tree_count, wt_count, ceff,
        wt_rbar, wt_sdev, out);
  btcpa(series_values, series_table, nser, first, last, ld, maxser, bt_count, bt_rbar, bt_sdev,
        out);

  // Final figures from the all-series rbar and the number of series taken.
  const float r = all_rbar;
  const float n = static_cast<float>(taken_count);
  const float reff =
      wt_count > 0 && bt_count > 0 ? bt_rbar / ((1.0f - wt_rbar) / ceff + wt_rbar) : kNoRbar;
  const float snr = n * r / (1.0f - r);
  eps = r / ((1.0f - r) / n + r);
  for (int k = 1; k <= taken_count; ++k) {
    year_work1(k) = k * (1.0f + (n - 1.0f) * r) / (n * (1.0f + (k - 1) * r));
  }

  runtime::write(out,
                 "(/1x,'|--------------------- final rbar, eps, and sss statistics ',"
                 "'--------------------|')");
  runtime::write(out, "(/39x,'number     rbar     sdev')");
  runtime::write(out, "(14x,'      all series rbar: ',i7,f10.3,f9.3)", all.sums.count, all_rbar,
                 stats.sdev);
  runtime::write(out, "(14x,'    within-trees rbar: ',i7,f10.3,f9.3)", wt_count, wt_rbar, wt_sdev);
  runtime::write(out, "(14x,'   between-trees rbar: ',i7,f10.3,f9.3)", bt_count, bt_rbar, bt_sdev);
  if (wt_count > 0) {
    runtime::write(out, "(/19x,'effective number of cores  -  ceff: ',t56,f8.3)", ceff);
  }
  runtime::write(out, "(/17x,'effective chronology signal  -  reff: ',t56,f8.3)", reff);
  runtime::write(out, "(23x,'signal-to-noise ratio  -   snr: ',t56,f8.3)", snr);
  runtime::write(out, "(17x,'expressed population signal  -   eps: ',t56,f8.3)", eps);

  runtime::write(out,
                 "(/3x,'fractional common variance between the reduced sample-size chronology ',"
                 "'and the')");
  runtime::write(out, "(12x,'fully replicated chronology (subsample signal strength - sss)')");
  runtime::write(out, "(/19x,'sss as function of the number of trees in sample')");
  write_by_sample_size(out, year_work1, taken_count, "(1x,' sss:',t9,12f6.3)");

  runtime::write(out,
                 "(/5x,'fractional common variance between the reduced sample-size chronology ',"
                 "'and')");
  runtime::write(out, "(18x,'the expressed population signal or eps chronology')");
  runtime::write(out, "(/19x,'eps as function of the number of trees in sample')");
  runtime::Vec1<float> eps_by_size(taken_count);
  for (int k = 1; k <= taken_count; ++k) eps_by_size(k) = year_work1(k) * eps;
  write_by_sample_size(out, eps_by_size, taken_count, "(1x,' eps:',t9,12f6.3)");
}

}  // namespace analyses
