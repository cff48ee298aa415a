/*
 * Prints a table of N-year block means of measurements, fitted curve and indices, with a 54-column
 * character plot beside each row. pltdec1 picks the destination, works out the rows to print,
 * averages each block with block_mean, and sets two plot scales from the extreme means: one shared
 * by measurements and curve over columns 1..33 and one for indices over columns 34..54.
 * plot_column places a value on a scale and unit_index_column places the index value 1.
 */
#include "toolkit/decadal_means.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "runtime/io.hpp"

namespace toolkit {

using runtime::Span1;

namespace {

constexpr int kMeasurementColumns = 33;  // plot columns 1..33: measurements and curve
constexpr int kIndexColumns = 21;        // plot columns 34..54: indices
constexpr int kPlotWidth = kMeasurementColumns + kIndexColumns;

// Where a value falls on a plot scale starting at `lo` with the given step, counted from the
// plot column `first` (the column of lo), truncated as the table always has. A scale without
// width puts everything at its start; the result is kept within first..last.
int plot_column(float value, float lo, float step, int first, int last) {
  if (!(step > 0.0f)) return first;
  // The 0.5 plus truncation rounds to the nearest column: with lo = 0, step = 1 and first = 1, the
  // value 2.3 gives 3.8, column 3, and lo + 32 steps gives 33.5, column 33.
  const float at = (value - lo) / step + (static_cast<float>(first) + 0.5f);
  // A NaN fails the test and goes to the first column.
  if (!(at >= static_cast<float>(first))) return first;
  if (at >= static_cast<float>(last + 1)) return last;
  return static_cast<int>(at);
}

// The column of the index value 1 on the index scale, or 0 when it falls outside the plot.
int unit_index_column(float lo, float step) {
  if (!(step > 0.0f)) return lo == 1.0f ? kMeasurementColumns + 1 : 0;
  const float at = (1.0f - lo) / step + (static_cast<float>(kMeasurementColumns + 1) + 0.5f);
  // Columns outside 1..54 give 0, so no "|" is drawn.
  if (!(at >= 1.0f) || at >= static_cast<float>(kPlotWidth + 1)) return 0;
  return static_cast<int>(at);
}

float block_mean(Span1<const float> values, int first, int count) {
  float sum = 0.0f;
  // The sum runs over values(first..first + count - 1) in float.
  for (int i = first; i < first + count; ++i) sum += values(i);
  return sum / static_cast<float>(count);
}

}  // namespace

void pltdec1(Span1<const float> msmt, Span1<const float> fitted, Span1<const float> indices, int n,
             int first_year, int block_years, int unit, int popt, int screen_flag) {
  int out;
  if (popt < 5) {
    out = unit;
  } else if (screen_flag == 2) {
    out = runtime::kConsoleOut;
  } else {
    return;
  }
  const int nb = block_years;
  runtime::write(
      out, "(/t10,'***',i3,'-year means of ','measurements, curve fit (x), and indices ***')", nb);
  runtime::write(out, "(/t9,'msmt curve',t55,'index')");
  runtime::write(out, "('  year',2(' means'),t55,'means'/)");

  // Example: first_year 1873 and N = 10 give the label 1870 and span n + 3; n = 50 gives 5 rows,
  // since 53 is not a multiple of 10 and the last year, 1922, is not a multiple of 10.
  const int first_label = nb * (first_year / nb);
  const int span = n + (first_year - first_label);
  int rows = span / nb;
  if (span % nb == 0) --rows;
  if ((first_year + n - 1) % 10 == 0) --rows;

  std::vector<float> msmt_means, fitted_means, index_means;
  for (int k = 1; k <= rows; ++k) {
    // Blocks start at the series' first value, so the last row whose block would pass n is dropped
    // with all rows after it.
    if (k * nb > n) {
      rows = k - 1;
      break;
    }
    const int first = k * nb - nb + 1;
    msmt_means.push_back(block_mean(msmt, first, nb));
    fitted_means.push_back(block_mean(fitted, first, nb));
    index_means.push_back(block_mean(indices, first, nb));
  }
  // Without rows only the headings have been printed.
  if (rows <= 0) return;

  const auto [lo_m, hi_m] = std::minmax_element(msmt_means.begin(), msmt_means.end());
  const auto [lo_f, hi_f] = std::minmax_element(fitted_means.begin(), fitted_means.end());
  const auto [lo_i, hi_i] = std::minmax_element(index_means.begin(), index_means.end());
  const float lo1 = std::min(*lo_m, *lo_f);
  const float hi1 = std::max(*hi_m, *hi_f);
  const float lo3 = *lo_i;
  const float hi3 = *hi_i;
  // 33 columns hold 32 steps and 21 columns hold 20, so the highest mean lands in the last column.
  const float step1 = (hi1 - lo1) / 32.0f;
  const float step3 = (hi3 - lo3) / 20.0f;
  const int column_of_one = unit_index_column(lo3, step3);

  for (int k = 1; k <= rows; ++k) {
    const size_t b = static_cast<size_t>(k - 1);
    const int label = first_label + (k - 1) * nb;
    // abs keeps the digit valid for negative labels.
    const char digit = static_cast<char>('0' + std::abs((label / 10) % 10));
    std::array<char, kPlotWidth> line;
    line.fill(' ');
    const int p_m = plot_column(msmt_means[b], lo1, step1, 1, kMeasurementColumns);
    const int p_c = plot_column(fitted_means[b], lo1, step1, 1, kMeasurementColumns);
    const int p_i = plot_column(index_means[b], lo3, step3, kMeasurementColumns + 1, kPlotWidth);
    // Later marks overwrite earlier ones in the same column: the measurement digit covers the
    // index digit and the "|", and the "x" is drawn only where it would not cover the measurement
    // digit.
    if (column_of_one > 0) line[static_cast<size_t>(column_of_one - 1)] = '|';
    line[static_cast<size_t>(p_i - 1)] = digit;
    line[static_cast<size_t>(p_m - 1)] = digit;
    if (p_c != p_m) line[static_cast<size_t>(p_c - 1)] = 'x';
    // The format prints the first 33 columns at tab 21 and the other 21 at tab 62.
    std::array<char, kMeasurementColumns> left;
    std::array<char, kIndexColumns> right;
    std::copy(line.begin(), line.begin() + kMeasurementColumns, left.begin());
    std::copy(line.begin() + kMeasurementColumns, line.end(), right.begin());
    runtime::write(out, "(t2,i5,2f6.2,t54,f6.2,t21,33a1,t62,21a1)", label, msmt_means[b],
                   fitted_means[b], index_means[b], left, right);
  }
}

}  // namespace toolkit
