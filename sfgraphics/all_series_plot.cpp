/*
 * Draws every series of two data sets on one set of axes, with an optional reference curve,
 * through the shared figure path of plot_kit. linguine2 first copies each series' years and values
 * out of the caller's column-major blocks, and the reference when present, into vectors. prepare
 * then resets the stored linguine2 style and takes limits and ticks from those vectors, and page
 * draws frame, labels, curves and legends from them. show_figure runs prepare, draws page on
 * screen and then hands both to the options menu.
 */
#include "sfgraphics/all_series_plot.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "fellstrand/limits.hpp"
#include "runtime/plot.hpp"
#include "sfgraphics/plot_kit.hpp"
#include "sfgraphics/plot_states.hpp"

namespace sfgraphics {

namespace plot = runtime::plot;

namespace {

// The first reference value is compared exactly with this sentinel, so the caller must store
// exactly -999.9f to mean no reference curve.
constexpr float kNoReference = -999.9f;

// One series of one set as drawn: its years and values.
struct SeriesLine {
  std::vector<double> x;
  std::vector<double> y;
};

// Series i of a set over its own years; the rows stop at the end of the caller's block.
SeriesLine series_line(runtime::Span1<const float> set, int ld, int i, int first_year,
                       int last_year) {
  SeriesLine series;
  // Rows are capped at ld so a long series never reads into the next column: years 1901..2000 with
  // ld 50 give 50 points, 1901..1950. A last year before the first gives no rows.
  int rows = std::min(last_year - first_year + 1, ld);
  for (int j = 1; j <= rows; ++j) {
    series.x.push_back(static_cast<float>(first_year + j - 1));
    // Cells outside the block read as kMissing; such values are still drawn, and only the limits
    // skip them.
    series.y.push_back(element(set, ld, j, i, sigfree::kMissing));
  }
  return series;
}

}  // namespace

void linguine2(runtime::Span1<const float> first_set, runtime::Span1<const float> second_set,
               runtime::Span1<const float> reference, int nser,
               runtime::Span1<const int> series_table, std::string_view x_label,
               std::string_view y_label, std::string_view title, std::string_view legend1,
               std::string_view legend2, int ld, int /*column_dimension*/, int MAXNUM) {
  PlotStyle& style = plot_states().linguine2;
  std::string x_text = fixed_text(x_label, 20), y_text = fixed_text(y_label, 20);
  std::string title_text = fixed_text(title, 60);
  std::string legend1_text = fixed_text(legend1, 36), legend2_text = fixed_text(legend2, 36);

  std::vector<int> first_years, last_years;
  std::vector<SeriesLine> first_lines, second_lines;
  for (int i = 1; i <= nser; ++i) {
    // A series index past the table gives first year 0 and last year -1, hence an empty line.
    int first_year = element(series_table, MAXNUM, i, 1, 0);
    int last_year = element(series_table, MAXNUM, i, 2, -1);
    first_years.push_back(first_year);
    last_years.push_back(last_year);
    first_lines.push_back(series_line(first_set, ld, i, first_year, last_year));
    second_lines.push_back(series_line(second_set, ld, i, first_year, last_year));
  }
  // An empty reference reads as the sentinel, so it counts as absent.
  bool has_reference = element(reference, 1, kNoReference) != kNoReference;
  SeriesLine reference_line;
  if (has_reference) {
    // Row nser + 1 holds the span of the whole set; the curve is capped at the reference's length,
    // so span 1900..1999 with 60 values draws 1900..1959.
    int set_first = element(series_table, MAXNUM, nser + 1, 1, 0);
    int set_last = element(series_table, MAXNUM, nser + 1, 2, -1);
    int count = std::min(set_last - set_first + 1, reference.size());
    for (int j = 1; j <= count; ++j) {
      reference_line.x.push_back(static_cast<float>(set_first + j - 1));
      reference_line.y.push_back(reference(j));
    }
  }

  // Starts again from the 99 defaults each time it runs, so the limits always come from the data.
  auto prepare = [&] {
    style.option = 99;
    sfspltstyle(style, 99);
    style.x_min = 100000.0f;
    style.x_max = -100000.0f;
    float low[2] = {100000.0f, 100000.0f};
    float high[2] = {-100000.0f, -100000.0f};
    for (int i = 1; i <= nser; ++i) {
      style.x_min = std::min(style.x_min, static_cast<float>(first_years[i - 1]));
      style.x_max = std::max(style.x_max, static_cast<float>(last_years[i - 1]));
      for (int set = 0; set < 2; ++set) {
        const SeriesLine& series = set == 0 ? first_lines[i - 1] : second_lines[i - 1];
        for (double v : series.y) {
          float value = static_cast<float>(v);
          if (value == sigfree::kMissing) continue;
          high[set] = std::max(high[set], value);
          low[set] = std::min(low[set], value);
        }
      }
    }
    style.y_max = std::max(high[0], high[1]);
    style.y_min = std::min(low[0], low[1]);
    // Both ends move out by a tenth of the range and the bottom is clipped at zero: values 2..12
    // give 1..13, and 0.5..10.5 give a bottom of -0.5, clipped to 0.
    float spread = style.y_max - style.y_min;
    style.y_min -= spread / 10.0f;
    style.y_max += spread / 10.0f;
    if (style.y_min < 0.0f) style.y_min = 0.0f;
    // set_ticks raises the top once more, for example 13 to 15, and picks the ticks.
    set_ticks(style);
  };

  auto page = [&] {
    draw_frame(style);
    plot::font(1);
    plot::lab(x_text, y_text, " ");
    plot::mtex("b", -30.0, 0.5, 0.5, title_text);
    plot::lsty(1);
    // Colours 9 and 1 match the legend colours set at the end of page.
    plot::col0(9);
    for (const SeriesLine& series : first_lines) plot::line(series.x, series.y);
    plot::col0(1);
    for (const SeriesLine& series : second_lines) plot::line(series.x, series.y);
    if (has_reference) {
      plot::width(2);
      plot::col0(15);
      plot::line(reference_line.x, reference_line.y);
    }
    plot::width(1);
    plot::col0(9);
    plot::mtex("b", -28.0, 0.12, 0.0, legend1_text);
    plot::col0(1);
    plot::mtex("b", -28.0, 0.65, 0.0, legend2_text);
  };

  show_figure(style, standard_menu_box(), page, prepare);
}

}  // namespace sfgraphics
