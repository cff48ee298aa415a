#include "analyses/rbar.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "analyses/matrix_view.hpp"
#include "analyses/pair_correlations.hpp"
#include "runtime/io.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/statistics.hpp"
#include "toolkit/text_routines.hpp"

namespace analyses {

namespace {

// A pair counts for the all-series rbar only with an overlap longer than this.
constexpr int kMinOverlap = 20;
// With more windows than this the running rbar table is left to the running rbar file.
constexpr int kMaxTableWindows = 50;
constexpr int kWindowsPerBlock = 10;
// A correlation over fewer years than this is +1 or -1 whatever the values.
constexpr int kLeastEpsWindow = 3;
// The EPS denominator counts as 0 below this share of its two terms: single-precision rounding of
// rbar and nss leaves a pole a few units of 1e-7 away from 0.
constexpr float kPoleTolerance = 1e-5f;

// Row nser + 1 of the series table: the data set's first and last year.
int data_first_year(runtime::Span1<const int> table, int nser, int maxser) {
  return element(table, maxser + 2, nser + 1, toolkit::col::ify);
}
int data_last_year(runtime::Span1<const int> table, int nser, int maxser) {
  return element(table, maxser + 2, nser + 1, toolkit::col::ily);
}

// The smallest multiple of ten greater than year (years may be negative).
int next_decade(int year) {
  const int floor_div = year >= 0 ? year / 10 : -((-year + 9) / 10);
  return floor_div * 10 + 10;
}

// The expressed population signal of a window's rbar and mean number of series. It has no value
// (kNoRbar) where it cannot be computed: a window of fewer than three years, whose correlations
// are all +1 or -1, or an rbar at or beyond the pole of the formula, where the denominator is 0
// (within the rounding of rbar and nss) or negative, which would give an infinite, huge or
// sign-reversed signal.
float eps_of(float r, float nss, int window) {
  if (window < kLeastEpsWindow) return kNoRbar;
  const float spread = (1.0f - r) / nss;
  const float denominator = spread + r;
  if (!(denominator > kPoleTolerance * (spread + std::fabs(r)))) return kNoRbar;
  return r / denominator;
}

}  // namespace

void CorrelationSums::add(float r) {
  const double x = r;
  ++count;
  s1 += x;
  s2 += x * x;
  s3 += x * x * x;
  s4 += x * x * x * x;
}

CorrelationStatistics correlation_statistics(const CorrelationSums& sums) {
  CorrelationStatistics stats;
  const double m_count = static_cast<double>(sums.count);
  if (sums.count < 1) return stats;
  stats.mean = static_cast<float>(sums.s1 / m_count);
  if (sums.count < 2) return stats;
  const double mean = stats.mean;
  // Rounding can leave the sum of squared departures a little below 0 for equal correlations.
  const double ss = std::max(0.0, sums.s2 - m_count * mean * mean);
  const double s = std::sqrt(ss / (m_count - 1.0));
  stats.sdev = static_cast<float>(s);
  stats.serr = static_cast<float>(s / std::sqrt(m_count));
  if (s <= 0.0) return stats;
  const double s1 = sums.s1;
  if (sums.count >= 3) {
    const double third = m_count * sums.s3 - 3.0 * s1 * sums.s2 + 2.0 * s1 * s1 * s1 / m_count;
    stats.skew = static_cast<float>(third / (s * s * s * (m_count - 1.0) * (m_count - 2.0)));
  }
  if (sums.count >= 4) {
    const double fourth = m_count * sums.s4 - 4.0 * s1 * sums.s3 +
                          6.0 * s1 * s1 * sums.s2 / m_count -
                          3.0 * s1 * s1 * s1 * s1 / (m_count * m_count);
    stats.kurt = static_cast<float>(fourth / (s * s * s * s * (m_count - 2.0) * (m_count - 3.0)));
  }
  return stats;
}

void write_correlation_row(int unit, long long count, const CorrelationStatistics& stats,
                           float smallest, float largest) {
  // The mean ends in column 16 whichever width the count takes.
  const char* layout = count > 999 ? "(i8,f8.3,f10.3,f11.3,f9.3,f11.3,2f10.3)"
                                   : "(i7,f9.3,f10.3,f11.3,f9.3,f11.3,2f10.3)";
  runtime::write(unit, layout, count, stats.mean, stats.sdev, stats.serr, stats.skew, stats.kurt,
                 smallest, largest);
}

void rbar_coverage(int nser, int years, long long correlations, long long years_used,
                   float& pct_correlations, float& pct_years) {
  // In 64 bits: the pair-years of the largest data set pass 2^31.
  const long long pairs_possible = static_cast<long long>(nser) * (nser - 1) / 2;
  const long long years_possible = static_cast<long long>(nser) * (nser - 1) * years / 2;
  pct_correlations =
      pairs_possible > 0
          ? static_cast<float>(static_cast<double>(correlations) / pairs_possible * 100.0)
          : 0.0f;
  pct_years = years_possible > 0
                  ? static_cast<float>(static_cast<double>(years_used) / years_possible * 100.0)
                  : 0.0f;
}

void rbar(runtime::Span1<const float> series_values, runtime::Span1<const int> series_table,
          runtime::Span1<const runtime::Text<8>> series_ids, int nser, int ld, int maxser, int unit,
          float& rbar_result, OverlapCorrelations& correlations) {
  const int lt = maxser + 2;
  const int first_year = data_first_year(series_table, nser, maxser);
  const int last_year = data_last_year(series_table, nser, maxser);
  CorrelationSums sums;
  long long years_used = 0;
  float largest = -1.0f, smallest = 1.0f;
  int largest_pair[2] = {0, 0}, smallest_pair[2] = {0, 0};
  int largest_overlap = 0, smallest_overlap = 0;
  correlations.compute(series_values, ld, series_table, lt, nser, first_year, kMinOverlap);
  for (int i = 1; i < nser; ++i) {
    for (int j = i + 1; j <= nser; ++j) {
      const int first = std::max(element(series_table, lt, i, toolkit::col::ify),
                                 element(series_table, lt, j, toolkit::col::ify));
      const int last = std::min(element(series_table, lt, i, toolkit::col::ily),
                                element(series_table, lt, j, toolkit::col::ily));
      const int n = last - first + 1;
      if (n <= kMinOverlap) continue;
      const float r = correlations(i, j);
      sums.add(r);
      years_used += n;
      // The first pair always names both extremes: a correlation at or beyond +1 or -1 (as
      // rounding can make it) would otherwise leave an extreme without a pair, and the report
      // would name a series that is not there.
      if (r > largest || largest_pair[0] == 0) {
        largest = r;
        largest_pair[0] = i;
        largest_pair[1] = j;
        largest_overlap = n;
      }
      if (r < smallest || smallest_pair[0] == 0) {
        smallest = r;
        smallest_pair[0] = i;
        smallest_pair[1] = j;
        smallest_overlap = n;
      }
    }
  }
  const CorrelationStatistics stats = correlation_statistics(sums);
  rbar_result = stats.mean;

  float pct_corr = 0.0f, pct_years = 0.0f;
  rbar_coverage(nser, last_year - first_year + 1, sums.count, years_used, pct_corr, pct_years);

  if (sums.count > 0) {
    runtime::write(runtime::kConsoleOut,
                   "(/1x,'all possible series rbar: ',f7.4,2x,'+/-',f9.4,' 1sd')", stats.mean,
                   stats.sdev);
  } else {
    runtime::write(runtime::kConsoleOut,
                   "(/1x,'all possible series rbar: none, no pair overlaps by more than 20 "
                   "years')");
  }
  runtime::write(unit,
                 "(/1x,'|-------------------- all possible series rbar statistics ',"
                 "'---------------------|'/)");
  runtime::write(unit,
                 "(3x,'total    mean   standard   standard  skewess   kurtosis   ',"
                 "'minimum   maximum')");
  runtime::write(unit,
                 "(3x,'corrs    rbar   deviation    ','error    coeff      coeff      corr      "
                 "corr')");
  write_correlation_row(unit, sums.count, stats, sums.count > 0 ? smallest : kNoRbar,
                        sums.count > 0 ? largest : kNoRbar);
  runtime::write(runtime::kConsoleOut,
                 "(1x,'percent of all possible cross-correlations:',t49,f6.2)", pct_corr);
  runtime::write(runtime::kConsoleOut,
                 "(1x,'percent of all possible tree-ring years used:',t49,f6.2)", pct_years);
  if (sums.count > 0) {
    runtime::write(
        unit, "(/3x,'minimum correlation: ',f6.3,'   series  ',a8,'   and  ',a8,i7,' years')",
        smallest, series_ids(smallest_pair[0]), series_ids(smallest_pair[1]), smallest_overlap);
    runtime::write(
        unit, "(3x,'maximum correlation: ',f6.3,'   series  ',a8,'   and  ',a8,i7,' years')",
        largest, series_ids(largest_pair[0]), series_ids(largest_pair[1]), largest_overlap);
  }
  runtime::write(unit,
                 "(/7x,'percent of all possible correlations used ','(n>20 years): ',t68,f6.2)",
                 pct_corr);
  runtime::write(unit, "(7x,'percent of all possible tree-ring years ','used in rbar: ',t68,f6.2)",
                 pct_years);
}

void rrbar(runtime::Span1<const float> series_values, runtime::Span1<const int> series_table,
           int nser, int first_year, int /*last_year*/, int& count, float& rbar_value, float& sdev,
           float& serr, int ld, int maxser) {
  const int lt = maxser + 2;
  const int window = toolkit::icom(16);
  const int window_last = first_year + window - 1;
  const int row = first_year - data_first_year(series_table, nser, maxser) + 1;
  std::vector<int> covering;
  for (int i = 1; i <= nser; ++i) {
    if (element(series_table, lt, i, toolkit::col::ify) <= first_year &&
        element(series_table, lt, i, toolkit::col::ily) >= window_last) {
      covering.push_back(i);
    }
  }
  // Every pair of series that covers the whole window, in store order.
  const CommonRowsCorrelations block(series_values, ld, std::move(covering), row, window);
  double sum = 0.0, sum2 = 0.0;
  count = 0;
  std::vector<float> r;
  for (int a = 0; a + 1 < block.size(); ++a) {
    block.row(a, r);
    for (int b = a + 1; b < block.size(); ++b) {
      ++count;
      sum += r[static_cast<size_t>(b)];
      sum2 += static_cast<double>(r[static_cast<size_t>(b)]) * r[static_cast<size_t>(b)];
    }
  }
  if (count == 0) {
    rbar_value = sdev = serr = kNoRbar;
  } else if (count == 1) {
    rbar_value = static_cast<float>(sum);
    sdev = serr = 0.0f;
  } else {
    rbar_value = static_cast<float>(sum / count);
    const double mean = rbar_value;
    const double ss = std::max(0.0, sum2 - count * mean * mean);
    sdev = static_cast<float>(std::sqrt(ss / (count - 1)));
    serr = static_cast<float>(sdev / std::sqrt(static_cast<double>(count)));
  }
}

void runr(runtime::Span1<const float> series_values, runtime::Span1<const int> series_table,
          int chron_years, int nser, runtime::Span1<float> running_rbar, int& rbar_count, int ld,
          int maxser) {
  const int window = toolkit::icom(16);
  const int overlap = toolkit::icom(46);
  const int out = toolkit::logunits(3);
  runtime::write(runtime::kConsoleOut, "(1x,'window length: ',t22,i5)", window);
  runtime::write(runtime::kConsoleOut, "(1x,'window overlap: ',t22,i5)", overlap);
  rbar_count = 0;
  // The step between windows in 64 bits: the overlap is any integer the option holds.
  const long long step = static_cast<long long>(window) - overlap;
  if (window < 1 || step < 1) {
    // Windows could not advance (or would be empty): there is no running rbar to compute.
    runtime::write(runtime::kConsoleOut,
                   "(1x,'*** window overlap not below window length: ','no running rbar ***')");
    runtime::write(out,
                   "(/1x,'*** running rbar window length',a,' with overlap',a,"
                   "': overlap not below window length, no running rbar ***')",
                   toolkit::full_integer(window, 6), toolkit::full_integer(overlap, 6));
    return;
  }
  const int first_year = data_first_year(series_table, nser, maxser);
  const int last_year = data_last_year(series_table, nser, maxser);
  const int anchor = next_decade(first_year);
  const long long windows = (chron_years + step - 1) / step;
  for (long long k = 1; k <= windows; ++k) {
    const long long start_year = k == 1 ? first_year : anchor + (k - 1) * step;
    if (start_year + window - 1 > last_year) continue;
    const int start = static_cast<int>(start_year);
    const int end = start + window - 1;
    int count = 0;
    float r = 0.0f, sdev = 0.0f, serr = 0.0f;
    rrbar(series_values, series_table, nser, start, end, count, r, sdev, serr, ld, maxser);
    if (count == 0) continue;
    ++rbar_count;
    const int row = start - first_year + 1;
    long long present = 0;
    for (int j = 1; j <= nser; ++j) {
      runtime::Span1<const float> x = column(series_values, ld, j, row, window);
      for (int t = 1; t <= window; ++t) {
        if (x(t) != toolkit::kMissing) ++present;
      }
    }
    const float nss = static_cast<float>(present) / static_cast<float>(window);
    auto cell = [&](int c) -> float& { return element(running_rbar, ld, rbar_count, c); };
    cell(1) = static_cast<float>(start + window / 2);
    cell(2) = static_cast<float>(count);
    cell(3) = r;
    cell(4) = sdev;
    cell(5) = serr;
    cell(6) = eps_of(r, nss, window);
    cell(7) = nss;
  }
  runtime::write(runtime::kConsoleOut, "(1x,'segments calculated: ',t22,i5)", rbar_count);

  runtime::write(out,
                 "(/1x,'|--------------------------- running rbar ',"
                 "'statistics --------------------------|')");
  if (rbar_count > kMaxTableWindows) {
    runtime::write(out, "(/10x,i6,' running rbar segments calculated and ','stored in file')",
                   rbar_count);
    return;
  }
  for (int from = 1; from <= rbar_count; from += kWindowsPerBlock) {
    const int to = std::min(rbar_count, from + kWindowsPerBlock - 1);
    auto row_values = [&](int c) {
      std::vector<float> v;
      for (int w = from; w <= to; ++w) v.push_back(element(running_rbar, ld, w, c));
      return v;
    };
    runtime::write(out, "(/4x,'year',1x,10f7.0)", row_values(1));
    runtime::write(out, "(4x,'corr',1x,10f7.0)", row_values(2));
    runtime::write(out, "(4x,'rbar',10f7.3)", row_values(3));
    runtime::write(out, "(4x,'sdev',10f7.3)", row_values(4));
    runtime::write(out, "(4x,'serr',10f7.3)", row_values(5));
    runtime::write(out, "(4x,'eps ',10f7.3)", row_values(6));
    runtime::write(out, "(4x,'nss ',10f7.1)", row_values(7));
  }
}

}  // namespace analyses
