/*
 * Draws the columns of one matrix as curves over a shared run of years, with an optional reference
 * curve beneath them. spaghetti copies the years, the reference and the columns out of the
 * caller's block once. prepare resets the stored spaghetti style, takes y limits from the values
 * present and x limits from first_year and n, and page draws the reference first so the curves lie
 * over it. show_figure runs prepare, draws the page and opens the common options menu.
 */
#include "sfgraphics/many_curve_plot.hpp"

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
constexpr float kNoReference = -999.9f;
}  // namespace

void spaghetti(runtime::Span1<const float> curves, runtime::Span1<const float> reference, int n,
               int ncurves, int first_year, std::string_view x_label, std::string_view y_label,
               std::string_view title, std::string_view legend1, std::string_view legend2, int ld,
               int /*column_dimension*/, int plot_kind) {
  PlotStyle& style = plot_states().spaghetti;
  // n is capped at ld and kept at 0 or more: n 120 with ld 100 gives 100 points, although x_max
  // below still reaches first_year + n - 1.
  int points = std::max(0, std::min(n, ld));
  std::string x_text = fixed_text(x_label, 20), y_text = fixed_text(y_label, 20);
  std::string title_text = fixed_text(title, 60);
  std::string legend1_text = fixed_text(legend1, 36), legend2_text = fixed_text(legend2, 36);

  std::vector<double> x(static_cast<size_t>(points));
  for (int i = 1; i <= points; ++i) x[i - 1] = static_cast<float>(first_year + i - 1);
  bool has_reference = element(reference, 1, kNoReference) != kNoReference;
  std::vector<double> ref_x, ref_y;
  if (has_reference) {
    // The reference uses the same years as the curves, cut to its own length.
    int count = std::min(points, reference.size());
    ref_x.assign(x.begin(), x.begin() + count);
    for (int i = 1; i <= count; ++i) ref_y.push_back(reference(i));
  }
  // The columns as drawn (a value beyond the caller's block reads as missing).
  std::vector<std::vector<double>> columns(static_cast<size_t>(std::max(ncurves, 0)));
  for (int j = 1; j <= ncurves; ++j) {
    std::vector<double>& column = columns[j - 1];
    for (int i = 1; i <= points; ++i)
      column.push_back(element(curves, ld, i, j, sigfree::kMissing));
  }

  auto prepare = [&] {
    style.option = 99;
    sfspltstyle(style, 99);
    for (const std::vector<double>& column : columns) {
      for (double v : column) {
        float value = static_cast<float>(v);
        if (value == sigfree::kMissing) continue;
        style.y_max = std::max(style.y_max, value);
        style.y_min = std::min(style.y_min, value);
      }
    }
    style.x_min = static_cast<float>(first_year);
    style.x_max = static_cast<float>(first_year + n - 1);
    set_ticks(style);
    // Set after set_ticks, so the y ticks stay those picked for the data range.
    if (plot_kind == 3) style.y_max = 0.01f;
    style.line_colour = 15;
    style.curve_colour = 1;
  };

  auto page = [&] {
    plot::font(1);
    draw_frame(style);
    plot::lab(x_text, y_text, " ");
    plot::mtex("b", -30.0, 0.5, 0.5, title_text);
    plot::lsty(1);
    plot::col0(15);
    if (has_reference) {
      plot::width(1);
      plot::line(ref_x, ref_y);
    }
    for (int j = 1; j <= ncurves; ++j) {
      int colour = style.line_colour;
      // With a single column the first rule applies and it is drawn in colour 9.
      if (j == 1) {
        colour = 9;
      } else if (j == ncurves) {
        colour = style.curve_colour;
      }
      plot::col0(colour);
      plot::line(x, columns[j - 1]);
    }
    plot::col0(9);
    plot::mtex("b", -28.0, 0.2, 0.0, legend1_text);
    plot::col0(1);
    plot::mtex("b", -28.0, 0.55, 0.0, legend2_text);
  };

  show_figure(style, standard_menu_box(), page, prepare);
}

}  // namespace sfgraphics
