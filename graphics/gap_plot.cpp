/*
 * Draws a series with its growth trend and frames each run of missing years. crnplt5 loads the
 * caller's arguments into a GapPlot, and show_plot runs its setup and then page. setup copies the
 * spans into double vectors, groups the missing years into runs and fixes the ranges and ticks;
 * page draws only from those results. The menu's answer "n" sets the caller's more_plots to 0.
 */
#include "graphics/gap_plot.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "graphics/plot_kit.hpp"
#include "graphics/plot_texts.hpp"
#include "runtime/plot.hpp"

namespace graphics {

namespace plot = runtime::plot;
using runtime::Span1;

namespace {

// The spans and views are only read in setup; page works from the copies, gaps and style.
struct GapPlot {
  // The caller's arguments.
  Span1<const float> in_series, in_trend;
  Span1<const int> in_missing;
  int n = 0, first_year = 0, missing_count = 0;
  std::string_view name, title_text, x_label_in, y_label_in;

  PlotStyle style;
  int length = 0;
  std::vector<double> years, series, trend;
  std::vector<std::pair<int, int>> gaps;  // first and last missing year of each run
  std::string title, x_label, y_label;

  void setup();
  void page() const;
};

void GapPlot::setup() {
  kalpltstyle(style, 99);

  // n is cut to 0 up to the shorter span, so a too large n never reads past either span.
  length = std::clamp(n, 0, std::min(in_series.size(), in_trend.size()));
  years.resize(static_cast<size_t>(length));
  series.resize(static_cast<size_t>(length));
  trend.resize(static_cast<size_t>(length));
  for (int i = 1; i <= length; ++i) {
    years[static_cast<size_t>(i - 1)] = first_year + i - 1;
    series[static_cast<size_t>(i - 1)] = in_series(i);
    trend[static_cast<size_t>(i - 1)] = in_trend(i);
  }

  // Runs of consecutive missing years: a year right after the one before extends the run, any
  // other year starts a new one.
  gaps.clear();
  const int missing = std::clamp(missing_count, 0, in_missing.size());
  for (int m = 1; m <= missing; ++m) {
    const int year = in_missing(m);
    // Runs come from adjacent entries, so the years must be ascending to join: 1901, 1902, 1905
    // gives (1901, 1902) and (1905, 1905).
    if (m > 1 && year == in_missing(m - 1) + 1) {
      gaps.back().second = year;
    } else {
      gaps.emplace_back(year, year);
    }
  }

  title = joined_title(name, title_text, 60, 51);
  x_label = justified_label(x_label_in, 50);
  y_label = in_field(y_label_in, 50);

  // The top of the window is the largest series value; the trend is not looked at, and with length
  // 0 the top stays 0.
  float highest = 0.0f;
  for (int i = 1; i <= length; ++i)
    highest = i == 1 ? in_series(1) : std::max(highest, in_series(i));
  style.x_min = static_cast<float>(first_year);
  style.x_max = static_cast<float>(first_year + length - 1);
  // Years 1903 to 1987, for example, widen to 1900 to 1990 before set_ticks picks the steps.
  round_to_decades(style.x_min, style.x_max);
  style.y_min = 0.0f;
  style.y_max = highest;
  set_ticks(style);
}

void GapPlot::page() const {
  const PlotStyle& s = style;
  draw_one_panel_frame(s, x_label, y_label, title);
  plot::lsty(s.line_style);
  plot::col0(s.line_color);
  plot::line(years, series);
  plot::width(s.curve_width);
  plot::line(years, trend);
  plot::width(s.line_style);

  // Each run with one year on each side, kept within the series' own years.
  const int last_year = first_year + length - 1;
  // With first_year 1900, length 100 and the run (1950, 1952): from 1949, to 1953, indices 49 to
  // 53, five points. A run lying wholly outside the series gives from > to and is skipped.
  for (const auto& [a, b] : gaps) {
    const int from = std::max(a - 1, first_year);
    const int to = std::min(b + 1, last_year);
    if (from > to) continue;
    const auto begin = static_cast<long>(from - first_year);
    const auto end = static_cast<long>(to - first_year + 1);
    std::vector<double> x(years.begin() + begin, years.begin() + end);
    std::vector<double> y(series.begin() + begin, series.begin() + end);
    std::vector<double> t(trend.begin() + begin, trend.begin() + end);
    plot::width(s.curve_width);
    plot::col0(s.curve_color);
    plot::line(x, y);
    plot::col0(s.third_color);
    plot::line(x, t);

    plot::col0(s.line_color);
    plot::width(s.line_style);
    // Two uprights and a top edge at y_max; the box has no bottom edge.
    plot::line({static_cast<double>(from), static_cast<double>(from)}, {0.0, s.y_max});
    plot::line({static_cast<double>(to), static_cast<double>(to)}, {0.0, s.y_max});
    plot::line(x, std::vector<double>(x.size(), s.y_max));
  }
}

}  // namespace

void crnplt5(Span1<const float> series, Span1<const float> trend_curve, int n, int first_year,
             std::string_view name, std::string_view title_text, std::string_view x_label,
             std::string_view y_label, std::string_view /*plot_code*/, int missing_count,
             Span1<const int> missing_years, int& more_plots) {
  GapPlot p;
  p.in_series = series;
  p.in_trend = trend_curve;
  p.in_missing = missing_years;
  p.n = n;
  p.first_year = first_year;
  p.missing_count = missing_count;
  p.name = name;
  p.title_text = title_text;
  p.x_label_in = x_label;
  p.y_label_in = y_label;

  auto page = [&p] { p.page(); };
  auto setup = [&p] { p.setup(); };

  PlotMenu menu = xy_limits_menu();
  // Only row 13 is replaced, keeping the rest of the xy limits box.
  menu.box[13] = "|            reset plot options  [99]          |";
  // Other exits leave more_plots as the caller set it.
  if (show_plot(p.style, menu, page, setup) == MenuExit::no_more_plots) more_plots = 0;
}

}  // namespace graphics
