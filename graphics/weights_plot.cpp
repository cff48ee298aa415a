/*
 * Plots three yearly series of a chronology's weights (median, lower hinge and minimum) as lines
 * on one panel, then shows the x and y limits menu. crnplt7 copies the values into a WeightsPlot.
 * setup gives it a fixed vertical range and a year range rounded by round_to_decades. page draws
 * the frame and the three lines from that state.
 */
#include "graphics/weights_plot.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/plot_kit.hpp"
#include "graphics/plot_texts.hpp"
#include "runtime/plot.hpp"

namespace graphics {

namespace plot = runtime::plot;
using runtime::Span1;

namespace {

struct WeightsPlot {
  PlotStyle style;
  int first_year = 0, length = 0;
  std::vector<double> years, median, hinge, minimum;
  std::string title, x_label, y_label;

  void setup();
  void page() const;
};

void WeightsPlot::setup() {
  kalpltstyle(style, 99);
  // The horizontal range runs from first_year to the last copied year. With length 0, x_max is
  // first_year - 1.
  style.x_min = static_cast<float>(first_year);
  style.x_max = static_cast<float>(first_year + length - 1);
  round_to_decades(style.x_min, style.x_max);
  // The vertical scale is fixed at 0 to 1 and is not fitted to the data.
  style.y_min = 0.0f;
  style.y_max = 1.0f;
  set_ticks(style);
}

void WeightsPlot::page() const {
  const PlotStyle& s = style;
  draw_one_panel_frame(s, x_label, y_label, title);
  plot::lsty(s.line_style);
  plot::col0(s.curve_color);
  plot::width(s.curve_width);
  plot::line(years, median);
  plot::col0(s.line_color);
  plot::width(s.line_style);
  plot::line(years, hinge);
  plot::col0(s.third_color);
  plot::line(years, minimum);
}

}  // namespace

void crnplt7(Span1<const float> weight_median, Span1<const float> weight_lower_hinge,
             Span1<const float> weight_minimum, int n, int first_year, std::string_view name,
             std::string_view title_text, std::string_view x_label, std::string_view y_label,
             std::string_view /*plot_code*/, int /*kind*/) {
  WeightsPlot p;
  p.first_year = first_year;
  // Only years present in all three arrays are drawn. With n = 60 and sizes 50, 55 and 70, 50
  // points are drawn. A negative n gives no points.
  p.length = std::clamp(
      n, 0, std::min({weight_median.size(), weight_lower_hinge.size(), weight_minimum.size()}));
  for (int i = 1; i <= p.length; ++i) {
    p.years.push_back(first_year + i - 1);
    p.median.push_back(weight_median(i));
    p.hinge.push_back(weight_lower_hinge(i));
    p.minimum.push_back(weight_minimum(i));
  }
  p.title = joined_title(in_field(name, 50), title_text, 70, 61);
  p.x_label = justified_label(x_label, 50);
  p.y_label = in_field(y_label, 50);

  // Both lambdas capture p by reference. show_plot receives them as callbacks, so p must stay
  // alive until it returns.
  auto page = [&p] { p.page(); };
  auto setup = [&p] { p.setup(); };

  // "n" ends the menu like continue: this plot has no flag to hand back.
  show_plot(p.style, xy_limits_menu(), page, setup);
}

}  // namespace graphics
