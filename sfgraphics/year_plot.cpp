/*
 * plot1 draws two series against years, with an optional reference line, a title and legends, then
 * runs the menu with the z2 options. Points and the reference are copied once. prepare only resets
 * the record and derives the limits, rounding both axes through toolkit::scale, and the page draws
 * in the record's colours.
 */
#include "sfgraphics/year_plot.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/plot.hpp"
#include "sfgraphics/plot_kit.hpp"
#include "sfgraphics/plot_states.hpp"
#include "toolkit/axis_scale.hpp"

namespace sfgraphics {

namespace plot = runtime::plot;

namespace {

// element returns this value for an empty reference, and a first reference value equal to it also
// means there is no reference.
constexpr float kNoReference = -999.9f;
// A first reference value exactly equal to this caps y_max at 1 before padding and draws the
// reference in the record's line style.
constexpr float kEpsThreshold = 0.85f;

// toolkit::scale with 10 tick marks over low..high; the limits and step stay as they are when
// scale refuses the range.
void round_axis(float& low, float& high, float& step) {
  float new_low = low, new_step = step, new_high = high;
  int status = 0;
  // The status is not read; only the output values are copied back.
  toolkit::scale(low, high, 10, new_low, new_step, new_high, status);
  low = new_low;
  step = new_step;
  high = new_high;
}

bool legend_written(const std::string& legend) {
  // A legend counts as written when its first five characters hold a non-blank, so one that starts
  // with five blanks is never drawn.
  return legend.substr(0, 5).find_first_not_of(' ') != std::string::npos;
}

}  // namespace

void plot1(runtime::Span1<const float> y1, runtime::Span1<const float> y2, int n, int first_year,
           std::string_view x_label, std::string_view y_label, std::string_view title,
           runtime::Span1<const float> reference, std::string_view legend1,
           std::string_view legend2, int reference_width) {
  StyleWithZ2& state = plot_states().plot1;
  PlotStyle& style = state.style;
  // Points beyond a shorter array are not drawn.
  int points = std::max(0, std::min({n, y1.size(), y2.size()}));
  float reference_first = element(reference, 1, kNoReference);
  bool has_reference = reference_first != kNoReference;
  // The reference draws no more points than the series have and no more than it holds itself.
  int reference_points = std::min(points, reference.size());
  std::string x_text = fixed_text(x_label, 20), y_text = fixed_text(y_label, 20);
  std::string title_text = fixed_text(title, 60);
  std::string legend1_text = fixed_text(legend1, 36), legend2_text = fixed_text(legend2, 36);

  std::vector<double> x(static_cast<size_t>(points));
  std::vector<double> first(x.size()), second(x.size());
  for (int i = 1; i <= points; ++i) {
    // Years count from first_year, so with first_year 1850 the point i = 1 sits at 1850.
    x[i - 1] = static_cast<float>(first_year + i - 1);
    first[i - 1] = y1(i);
    second[i - 1] = y2(i);
  }
  std::vector<double> ref_x(x.begin(), x.begin() + (has_reference ? reference_points : 0));
  std::vector<double> ref_y(ref_x.size());
  for (size_t i = 0; i < ref_y.size(); ++i) ref_y[i] = reference(static_cast<int>(i) + 1);

  auto prepare = [&] {
    style.option = 99;
    sfspltstyle(style, 99);
    style.line_colour = 1;
    style.curve_colour = 9;
    style.y_max = -100000.0f;
    style.y_min = 100000.0f;
    for (int i = 1; i <= points; ++i) {
      style.y_max = std::max({style.y_max, y1(i), y2(i)});
      style.y_min = std::min({style.y_min, y1(i), y2(i)});
    }
    if (reference_first == kEpsThreshold) style.y_max = 1.0f;
    // The span is truncated to an integer before taking a tenth: a span of 57.3 pads by 5 on each
    // side, and a span under 10 pads by nothing.
    int span = static_cast<int>(style.y_max - style.y_min);
    int pad = span / 10;
    style.y_min -= static_cast<float>(pad);
    style.y_max += static_cast<float>(pad);
    style.x_min = static_cast<float>(first_year);
    // The x axis covers all n years even when a shorter array cut the points.
    style.x_max = static_cast<float>(first_year + n - 1);
    round_axis(style.x_min, style.x_max, style.major_x);
    style.minor_x = 5;
    // A reference width of 0 anchors the y axis at 0 before rounding, which drops the lower pad.
    if (reference_width == 0) style.y_min = 0.0f;
    round_axis(style.y_min, style.y_max, style.major_y);
    style.minor_y = 5;
  };

  auto page = [&] {
    draw_frame(style);
    if (has_reference) {
      plot::width(reference_width);
      // The reference is drawn first, so the series are drawn over it.
      plot::lsty(reference_first == kEpsThreshold ? style.line_style : 1);
      plot::col0(15);
      plot::line(ref_x, ref_y);
    }
    plot::font(1);
    plot::width(1);
    plot::lab(x_text, y_text, " ");
    plot::mtex("b", -30.0, 0.5, 0.5, title_text);
    plot::lsty(1);
    plot::col0(style.line_colour);
    // The first series' width comes from line_style, the second's from curve_width.
    plot::width(style.line_style);
    plot::line(x, first);
    plot::width(1);
    if (legend_written(legend1_text)) plot::mtex("b", -28.0, 0.06, 0.0, legend1_text);
    plot::col0(style.curve_colour);
    plot::width(style.curve_width);
    plot::line(x, second);
    plot::width(1);
    if (legend_written(legend2_text)) plot::mtex("b", -28.0, 0.55, 0.0, legend2_text);
  };

  std::vector<std::string> box = standard_menu_box();
  // Rows 6 to 8 of the box name options 5, 6, 7, 16 and 17, and show max. z with no option number.
  box[6] = "| curve  color       [5]  max. y          [16] |";
  box[7] = "| line  width        [6]  min. y          [17] |";
  box[8] = "| curve width        [7]  max. z           [-] |";
  show_figure(style, box, page, prepare, z2_options(state));
}

}  // namespace sfgraphics
