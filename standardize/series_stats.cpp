/*
 * Fills series_stats with seven moments per series, computed over each series' own calendar rows,
 * and prints them as a table when the printout option exceeds 1. With more than one series it then
 * summarises each of the seven columns with moment and mfs, overwrites rows 1 to 8 of the column
 * with the summary and prints it. After the call those rows no longer hold per-series values.
 */
#include "standardize/series_stats.hpp"

#include <array>

#include "runtime/io.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/statistics.hpp"

namespace standardize {

namespace {

void table_heading(int unit) {
  runtime::write(unit, "(a)", "");
  runtime::write(unit, "(t2,a,a)", "series   ident   frst   last   ",
                 "year    mean   stdev   skew   kurt   sens   ac(1)");
}

}  // namespace

void sstat(runtime::Mat<float>& series_values, runtime::Mat<float>& series_stats,
           runtime::Mat<int>& series_table, runtime::Span1<runtime::Text<8>> series_ids, int nser,
           [[maybe_unused]] int year_dimension, [[maybe_unused]] int series_dimension, int unit,
           int printout_option) {
  using toolkit::col::ify;
  using toolkit::col::ily;
  // Controls only the per-series table; the summary is printed whatever the option.
  const bool table = printout_option > 1;
  if (table) {
    runtime::write(unit, "(a)", "");
    runtime::write(unit, "(t2,a,a)", "|-------------------- statistics of ",
                   "single tree-ring series -------------------|");
  }
  // The table row after the last series holds the data set's span, so this is the calendar year of
  // values row 1.
  const int first_year = series_table(nser + 1, ify);
  for (int i = 1; i <= nser; ++i) {
    const int n = series_table(i, ily) - series_table(i, ify) + 1;
    // Example: data set from 1900 and series from 1902 gives r0 = 3.
    const int r0 = series_table(i, ify) - first_year + 1;
    float mean, adev, sdev, var, skew, kurt, msens, ac1;
    toolkit::moment(series_values.col(i, r0), n, mean, adev, sdev, var, skew, kurt, msens, ac1);
    const std::array<float, 7> row = {static_cast<float>(n), mean, sdev, skew, kurt, msens, ac1};
    for (int c = 1; c <= 7; ++c) series_stats(i, c) = row[static_cast<size_t>(c - 1)];
    if (!table) continue;
    // Headings come before series 1 and before series 20, 40, and so on, so the first block has 19
    // rows and later blocks have 20.
    if (i == 1 || i % 20 == 0) table_heading(unit);
    runtime::write(unit, "(t2,i5,2x,a8,i6,2i7,2f8.3,3f7.3,f8.3)", i, series_ids(i),
                   series_table(i, ify), series_table(i, ily), n, mean, sdev, skew, kurt, msens,
                   ac1);
  }
  // With zero or one series there is no summary.
  if (nser <= 1) return;

  runtime::write(unit, "(a)", "");
  runtime::write(unit, "(t2,a,a)", "|---------------- summary of single ",
                 "tree-ring series statistics ---------------|");
  runtime::write(unit, "(a)", "");
  for (int c = 1; c <= 7; ++c) {
    runtime::Span1<float> column = series_stats.col(c);
    float mean, adev, sdev, var, skew, kurt, msens, ac1;
    toolkit::moment(column, nser, mean, adev, sdev, var, skew, kurt, msens, ac1);
    float median, upper, lower, spread, low, high;
    toolkit::mfs(column, nser, median, upper, lower, spread, low, high);
    const std::array<float, 8> summary = {mean, sdev, median, spread, low, lower, upper, high};
    // Written only after moment and mfs have both read the whole column. With fewer than 8 series,
    // rows past nser are written too.
    for (int r = 1; r <= 8; ++r) column(r) = summary[static_cast<size_t>(r - 1)];
  }
  runtime::write(unit, "(t33,a,a)", "year    mean   stdev   skew   kurt   sens   ", "ac(1)");
  for (int r = 1; r <= 8; ++r) {
    // The mean length is rounded, the other rows' lengths truncated.
    const float length = series_stats(r, 1) + (r == 1 ? 0.5f : 0.0f);
    runtime::write(unit, "(t2,a,t33,i4,2f8.3,3f7.3,f8.3)",
                   toolkit::kSummaryLabels[static_cast<size_t>(r - 1)], static_cast<int>(length),
                   series_stats(r, 2), series_stats(r, 3), series_stats(r, 4), series_stats(r, 5),
                   series_stats(r, 6), series_stats(r, 7));
  }
}

}  // namespace standardize
