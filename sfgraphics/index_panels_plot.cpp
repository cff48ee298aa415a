/*
 * Draws two stacked panels for the indices of several series: each series over its own calendar
 * years above, and below, the mean of the series present in each year. plt2 copies the series out
 * of the caller's block once. prepare resets the stored plt2 style, takes limits from the copied
 * values and records the set's first and last year for yearly_average. page draws both panels in a
 * 1 by 2 grid of subpages. The menu box renames options 4 and 5 for the two panels, and z2_options
 * adds 22 and 23.
 */
#include "sfgraphics/index_panels_plot.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/plot.hpp"
#include "sfgraphics/plot_kit.hpp"
#include "sfgraphics/plot_states.hpp"

namespace sfgraphics {

namespace plot = runtime::plot;

void plt2(int ld, int MAXNUM, runtime::Span1<const float> series_indices, int nser,
          runtime::Span1<const int> series_table, float missing) {
  StyleWithZ2& state = plot_states().plt2;
  PlotStyle& style = state.style;

  // Each series over its own years; rows beyond the caller's block are not drawn.
  struct Series {
    int first_year;
    std::vector<double> x;
    std::vector<double> y;
  };
  std::vector<Series> series;
  for (int i = 1; i <= nser; ++i) {
    Series s;
    s.first_year = element(series_table, MAXNUM, i, 1, 0);
    int last_year = element(series_table, MAXNUM, i, 2, -1);
    // Capped at ld, so a series reaching past the block is cut rather than read from the next
    // column.
    int rows = std::min(last_year - s.first_year + 1, ld);
    for (int j = 1; j <= rows; ++j) {
      s.x.push_back(s.first_year + j - 1);
      // Cells outside the block read as `missing`.
      s.y.push_back(element(series_indices, ld, j, i, missing));
    }
    series.push_back(std::move(s));
  }
  // The first and last year of the set, before ticit may widen the limits.
  int set_first = 0, set_last = -1;

  auto prepare = [&] {
    style.option = 99;
    sfspltstyle(style, 99);
    // The maxima start at -99999 and the minima at 99999 after the reset, so the first value
    // present replaces both.
    for (int i = 1; i <= nser; ++i) {
      const Series& s = series[i - 1];
      for (double v : s.y) {
        float value = static_cast<float>(v);
        if (value == missing) continue;
        style.y_max = std::max(style.y_max, value);
        style.y_min = std::min(style.y_min, value);
      }
      style.x_min = std::min(style.x_min, static_cast<float>(s.first_year));
      // The last year comes from the table, not from the copied rows, so x_max reaches ily even
      // where the rows were cut at ld.
      style.x_max =
          std::max(style.x_max, static_cast<float>(element(series_table, MAXNUM, i, 2, -1)));
    }
    // Cut to whole years; yearly_average indexes its slots from these.
    set_first = static_cast<int>(style.x_min);
    set_last = static_cast<int>(style.x_max);
    set_ticks(style);
  };

  // The average of the series present in each year of the set, with its year; years that no
  // series covers have none. Sums are taken in series order.
  auto yearly_average = [&](std::vector<double>& years, std::vector<double>& averages) {
    // One slot per year of the set: for 1900..1905, six slots, and a series starting in 1902 adds
    // its value j (from 0) at slot 2 + j. A reversed span gives no slots.
    int n_years = std::max(0, set_last - set_first + 1);
    std::vector<float> sums(static_cast<size_t>(n_years), 0.0f);
    std::vector<int> counts(static_cast<size_t>(n_years), 0);
    for (const Series& s : series) {
      for (size_t j = 0; j < s.y.size(); ++j) {
        float value = static_cast<float>(s.y[j]);
        long k = static_cast<long>(s.first_year) + static_cast<long>(j) - set_first;
        // Any k outside 0..n_years - 1 is skipped, so a value never lands outside sums.
        if (value == missing || k < 0 || k >= n_years) continue;
        sums[static_cast<size_t>(k)] += value;
        ++counts[static_cast<size_t>(k)];
      }
    }
    years.clear();
    averages.clear();
    for (int k = 0; k < n_years; ++k) {
      if (counts[k] == 0) continue;
      years.push_back(set_first + k);
      // Two values 1.2 and 0.8 in one year give 1.0. Years with no value are left out, so the
      // curve joins the years on either side.
      averages.push_back(sums[k] / static_cast<float>(counts[k]));
    }
  };

  // Both panels use the same window and axes from the style, so the lower panel shares the upper
  // panel's y range.
  auto panel_frame = [&] {
    plot::vpor(0.125, 0.92, 0.15, 0.85);
    plot::wind(style.x_min, style.x_max, style.y_min, style.y_max);
    draw_axes(style);
  };

  auto page = [&] {
    plot::col0(15);
    // Each adv(0) after ssub(1, 2) starts one of the two panels.
    plot::ssub(1, 2);
    plot::adv(0);
    plot::width(1);
    panel_frame();
    plot::lab("Calendar Year", "Y", "First Detrending");
    plot::col0(style.line_colour);
    for (const Series& s : series) plot::line(s.x, s.y);

    plot::adv(0);
    plot::col0(15);
    plot::width(1);
    panel_frame();
    plot::lab("Calendar Year", "Y", "Average Indices");
    std::vector<double> years, averages;
    yearly_average(years, averages);
    plot::col0(style.curve_colour);
    plot::line(years, averages);
    plot::col0(15);
  };

  // Only rows 5 and 6 of the common box change; the option numbers stay the same.
  std::vector<std::string> box = standard_menu_box();
  box[5] = "| line color(top)    [4]  min. x          [15] |";
  box[6] = "| line color(bottom) [5]  max. y          [16] |";
  show_figure(style, box, page, prepare, z2_options(state));
}

}  // namespace sfgraphics
