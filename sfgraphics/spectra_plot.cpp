/*
 * plt6 turns the frequency column and the first two power columns of a spectra block into two
 * log-power curves inside its prepare lambda, so option 99 rebuilds them. The page draws each
 * curve with its legend, and show_figure runs the menu on the record kept in plot_states.
 */
#include "sfgraphics/spectra_plot.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "runtime/plot.hpp"
#include "sfgraphics/plot_kit.hpp"
#include "sfgraphics/plot_states.hpp"

namespace sfgraphics {

namespace plot = runtime::plot;

void plt6(int ld, int /*column_dimension*/, int ncols, int n, runtime::Span1<const float> spectra,
          std::string_view legend1, std::string_view legend2) {
  PlotStyle& style = plot_states().plt6;
  std::string legend1_text = fixed_text(legend1, 18), legend2_text = fixed_text(legend2, 18);
  // Rows beyond ld, or a negative n, are not read: n = 9000 with ld = 5000 reads 5000 rows.
  int rows = std::max(0, std::min(n, ld));

  // The two curves: frequency and base-10 logarithm of the power. A power of zero or below has
  // no logarithm; its row stays out of that curve and of the limits.
  struct Curve {
    std::vector<double> x;
    std::vector<double> y;
  };
  Curve curves[2];

  auto prepare = [&] {
    style.option = 99;
    sfspltstyle(style, 99);
    style.line_colour = 9;
    style.curve_colour = 1;
    curves[0] = Curve{};
    curves[1] = Curve{};
    for (int c = 1; c <= ncols; ++c) {
      for (int i = 1; i <= rows; ++i) {
        float frequency = element(spectra, ld, i, 1, 0.0f);
        // Column 1 only sets the x limits. Every later column reuses row i's frequency as its x
        // value.
        if (c == 1) {
          style.x_max = std::max(style.x_max, frequency);
          style.x_min = std::min(style.x_min, frequency);
          continue;
        }
        float power = element(spectra, ld, i, c, 0.0f);
        // Because the test is negated, NaN powers are dropped too.
        if (!(power > 0.0f)) continue;
        // 0.4342945 is 1/ln 10, which turns the natural logarithm into base 10.
        float log_power = std::log(power) * 0.4342945f;
        style.y_max = std::max(style.y_max, log_power);
        style.y_min = std::min(style.y_min, log_power);
        // Every power column up to ncols widens the y limits, but only columns 2 and 3 become
        // curves. With ncols 1 both curves stay empty.
        if (c <= 3) {
          curves[c - 2].x.push_back(frequency);
          curves[c - 2].y.push_back(log_power);
        }
      }
    }
    set_ticks(style);
  };

  auto page = [&] {
    draw_frame(style);
    plot::lab("Frequency (cycles/yr.)", "log10 Power", " ");
    double displacement = -43.25;
    plot::col0(style.line_colour);
    plot::mtex("rv", displacement, 1.065, 0.0, legend1_text);
    plot::line(curves[0].x, curves[0].y);
    // The second legend moves 24 units along, from -43.25 to -19.25.
    displacement += 24.0;
    plot::col0(style.curve_colour);
    plot::mtex("rv", displacement, 1.065, 0.0, legend2_text);
    plot::line(curves[1].x, curves[1].y);
  };

  show_figure(style, standard_menu_box(), page, prepare);
}

}  // namespace sfgraphics
