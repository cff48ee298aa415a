/*
 * Builds the scatter figure. scatplt copies each series' points out of the caller's blocks once,
 * with the series' line evaluated at those points. It then hands a prepare lambda (reset, limits
 * over all points, ticks) and a page lambda to show_figure. The style record comes from
 * plot_states, so menu edits persist across calls; scatter_title, built on six_digits, gives the
 * fixed title.
 */
#include "sfgraphics/scatter_plot.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "runtime/format.hpp"
#include "runtime/plot.hpp"
#include "sfgraphics/plot_kit.hpp"
#include "sfgraphics/plot_states.hpp"

namespace sfgraphics {

namespace plot = runtime::plot;

namespace {

// A number with six significant digits, right-justified in 11 positions: fixed-point from 0.1 up
// to below a million in magnitude, otherwise with an exponent (then in 12 positions, so that a
// negative value keeps all six digits).
std::string six_digits(float value) {
  float magnitude = std::fabs(value);
  // Infinities and NaN take the fixed form and never reach log10.
  if (!std::isfinite(value)) return runtime::write_text("(f11.6)", value);
  if (magnitude >= 0.1f && magnitude < 1.0f) return runtime::write_text("(f11.6)", value);
  // The decimals shrink as the whole digits grow: 123.456 has floor(log10) = 2, so 3 whole digits
  // and f11.3, and 999999.4 gets f11.0. The bound 999999.5 keeps values that f11.0 would round to
  // seven digits out of this branch.
  if (magnitude >= 1.0f && magnitude < 999999.5f) {
    int whole_digits = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    int decimals = std::max(0, 6 - whole_digits);
    std::string format = "(f11." + std::to_string(decimals) + ")";
    return runtime::write_text(format, value);
  }
  // Everything else, zero included (it is below 0.1), is written with one digit before the point
  // and five after.
  return runtime::write_text("(1pe12.5)", value);
}

}  // namespace

std::string scatter_title(float pooled_intercept, float pooled_slope, float pooled_r) {
  // The parts total 48 characters, or 51 when all three numbers take the exponent form, so
  // fixed_text pads to 55 and never cuts.
  return fixed_text("Y=" + six_digits(pooled_intercept) + " + " + six_digits(pooled_slope) +
                        "(x)  Rho= " + six_digits(pooled_r),
                    55);
}

void scatplt(int ld, int /*series_dimension*/, runtime::Span1<const float> levels,
             runtime::Span1<const float> spreads, runtime::Span1<const float> slopes,
             runtime::Span1<const float> intercepts, runtime::Span1<const int> counts, int nser,
             int /*pooled_count*/, runtime::Span1<const float> /*pooled_levels*/, float pooled_r,
             float pooled_intercept, float pooled_slope) {
  PlotStyle& style = plot_states().scatplt;

  // The points of each series and its line at those points.
  struct Series {
    std::vector<double> x;
    std::vector<double> y;
    std::vector<double> line;
  };
  std::vector<Series> series;
  for (int i = 1; i <= nser; ++i) {
    Series s;
    // A series beyond counts gets 0 points, and the count never exceeds ld, so reads stay within a
    // column. A zero or negative count gives an empty series.
    int count = std::min(i <= counts.size() ? counts(i) : 0, ld);
    // A missing slope or intercept reads as 0, and so does any point beyond the blocks.
    float slope = element(slopes, i, 0.0f), intercept = element(intercepts, i, 0.0f);
    for (int j = 1; j <= count; ++j) {
      float x = element(levels, ld, j, i, 0.0f);
      s.x.push_back(x);
      s.y.push_back(element(spreads, ld, j, i, 0.0f));
      s.line.push_back(slope * x + intercept);
    }
    series.push_back(std::move(s));
  }
  std::string title = scatter_title(pooled_intercept, pooled_slope, pooled_r);

  auto prepare = [&] {
    style.option = 99;
    sfspltstyle(style, 99);
    style.line_colour = 15;
    style.curve_colour = 1;
    // The limits start from the reset's placeholders. With no points at all they stay there, with
    // x_max at -99999 below x_min at 99999.
    for (const Series& s : series) {
      for (size_t j = 0; j < s.x.size(); ++j) {
        style.x_max = std::max(style.x_max, static_cast<float>(s.x[j]));
        style.x_min = std::min(style.x_min, static_cast<float>(s.x[j]));
        style.y_max = std::max(style.y_max, static_cast<float>(s.y[j]));
        style.y_min = std::min(style.y_min, static_cast<float>(s.y[j]));
      }
    }
    set_ticks(style);
  };

  auto page = [&] {
    draw_frame(style);
    plot::lab("log(LEVEL)", "log(SPREAD)", title);
    for (const Series& s : series) {
      if (s.x.empty()) continue;
      plot::col0(style.line_colour);
      plot::width(2);
      // Points use symbol code 1 in line_colour. The width of 2 set here also applies to the line
      // drawn after it.
      plot::poin(s.x, s.y, 1);
      plot::col0(style.curve_colour);
      plot::line(s.x, s.line);
    }
  };

  show_figure(style, standard_menu_box(), page, prepare);
}

}  // namespace sfgraphics
