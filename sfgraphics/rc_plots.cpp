/*
 * Draws the three regional curve figures. Each routine binds its plot's style record from
 * plot_states, so menu edits carry over from one call to the next. It builds a prepare lambda
 * (reset, limits from the data, ticks) and a page lambda, and hands both to the kit, which draws
 * them and runs the options menu. Curves come from a column-major store through store_value, where
 * curve k takes columns 2k - 1 and 2k. plt4 and plt5 gather their points once, outside prepare, so
 * option 99 only recomputes the limits.
 */
#include "sfgraphics/rc_plots.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/plot.hpp"
#include "sfgraphics/plot_kit.hpp"
#include "sfgraphics/plot_states.hpp"

namespace sfgraphics {

namespace plot = runtime::plot;
namespace console = runtime::console;

namespace {

// Value of row r, column c (1 the curve, 2 the fit) of curve k of the regional curve store.
float store_value(runtime::Span1<const float> rc_curves, int mxy, int r, int c, int k,
                  float missing_code) {
  // Curve k's pair of columns starts at 2k - 1, so k = 3, c = 2 reads column 6. Rows or columns
  // outside the block give missing_code and look like missing values to the callers.
  return element(rc_curves, mxy, r, 2 * (k - 1) + c, missing_code);
}

// The points of one curve of the store: its rows age_offset + 1..age_offset + n_ages whose
// regional-curve value is not missing (nor zero, when `skip_zero`), with both values.
struct CurvePoints {
  // x holds the store row r itself, not r - age_offset. The three vectors always grow together and
  // keep equal length.
  std::vector<double> x;
  std::vector<double> curve;
  std::vector<double> fit;
};

CurvePoints curve_points(runtime::Span1<const float> rc_curves, int mxy, int k, int n_ages,
                         int age_offset, float missing_code, bool skip_zero) {
  CurvePoints points;
  for (int r = age_offset + 1; r <= age_offset + n_ages; ++r) {
    float value = store_value(rc_curves, mxy, r, 1, k, missing_code);
    if (value == missing_code || (skip_zero && value == 0.0f)) continue;
    points.x.push_back(r);
    points.curve.push_back(value);
    // The fit is kept even when it is missing, so the fit curve may carry missing_code at points
    // whose regional value is valid.
    points.fit.push_back(store_value(rc_curves, mxy, r, 2, k, missing_code));
  }
  return points;
}

void reset(PlotStyle& s) {
  // Both the option field and the call use 99. The call restores every default but the tick
  // fields, which keep the last plot's values until set_ticks replaces them.
  s.option = 99;
  sfspltstyle(s, 99);
}

}  // namespace

void plt1(runtime::Span1<const float> rc_mean, runtime::Span1<const float> rc_fit, int first_index,
          int last_index, float missing_code, std::string_view title, int age_offset) {
  StyleWithZ2& state = plot_states().plt1;
  PlotStyle& style = state.style;
  std::string title_text = fixed_text(title, 30);
  // The points, from position 1 on, and the count of those with a fitted value.
  std::vector<double> x, means, fits;
  int count = 0;

  auto prepare = [&] {
    reset(style);
    // This start is narrower than the reset's ±99999 placeholders. If every value in range is
    // missing, y_max stays at -9999 and y_min at 9999.
    style.y_max = -9999.0f;
    style.y_min = 9999.0f;
    x.clear();
    means.clear();
    fits.clear();
    count = 0;
    // The limits read the unshifted index i, while each point is taken at j = i + age_offset. With
    // first_index 1 and age_offset 5, the first point is element 6, drawn at x = 6.
    for (int i = first_index; i <= last_index; ++i) {
      int j = i + age_offset;
      for (float value : {element(rc_mean, i, missing_code), element(rc_fit, i, missing_code)}) {
        if (value == missing_code) continue;
        style.y_max = std::max(style.y_max, value);
        style.y_min = std::min(style.y_min, value);
      }
      float fit = element(rc_fit, j, missing_code);
      x.push_back(j);
      means.push_back(element(rc_mean, j, missing_code));
      fits.push_back(fit);
      // count tallies the points that have a fitted value, but the page draws the first count
      // points in order, whatever lies among them.
      if (fit != missing_code) ++count;
    }
    style.x_min = 0.0f;
    // For example, last_index 150 and age_offset 5 give an axis from 0 to 155.
    style.x_max = static_cast<float>(last_index + age_offset);
    set_ticks(style);
  };

  auto page = [&] {
    draw_frame(style);
    plot::lab("Biological Year", "Y", title_text);
    // Both lines use the same leading count points: the means in line_colour at the current width,
    // then the fits in curve_colour at width 2.
    std::vector<double> px(x.begin(), x.begin() + count);
    plot::col0(style.line_colour);
    plot::line(px, std::vector<double>(means.begin(), means.begin() + count));
    plot::col0(style.curve_colour);
    plot::width(2);
    plot::line(px, std::vector<double>(fits.begin(), fits.begin() + count));
  };

  std::vector<std::string> box = standard_menu_box();
  // Row 6 of the standard box is replaced to name options 5 and 16. z2_options adds options 22 and
  // 23 to the menu.
  box[6] = "| curve  color       [5]  max. y          [16] |";
  show_figure(style, box, page, prepare, z2_options(state));
}

void plt4(int mxy, runtime::Span1<const float> rc_curves, int n_ages, int n_curves, int age_offset,
          float missing_code) {
  PlotStyle& style = plot_states().plt4;

  auto prepare = [&] {
    reset(style);
    // y_min is pinned to 0. y_max grows from the reset's placeholder over every row 1..mxy of both
    // columns of every curve, not only the rows that are drawn.
    style.x_min = 0.0f;
    style.x_max = static_cast<float>(n_ages);
    style.y_min = 0.0f;
    for (int k = 1; k <= n_curves; ++k) {
      for (int c = 1; c <= 2; ++c) {
        for (int r = 1; r <= mxy; ++r) {
          float value = store_value(rc_curves, mxy, r, c, k, missing_code);
          if (value != missing_code) style.y_max = std::max(style.y_max, value);
        }
      }
    }
    set_ticks(style);
  };
  // prepare runs before the count check, so the record is reset and limited even when no figure
  // follows. Because it already ran, the end uses draw_on_screen and the menu directly instead of
  // show_figure, which would prepare again.
  prepare();

  if (n_curves > 20) {
    console::line();
    console::line(" Too many Regional curves to plot. Try ");
    console::line(" plotting them outside this program.");
    console::pause(" Hit RETURN to Continue");
    return;
  }
  // The grid is columns by rows, and each layout holds its range of curves: 1-4 give 2 by 2, 5-8
  // give 2 by 4, 9-10 give 2 by 5, 11-15 give 3 by 5 and 16-20 give 4 by 5.
  int columns = 2, rows = 2;
  if (n_curves >= 16) {
    columns = 4;
    rows = 5;
  } else if (n_curves >= 11) {
    columns = 3;
    rows = 5;
  } else if (n_curves >= 9) {
    rows = 5;
  } else if (n_curves >= 5) {
    rows = 4;
  }

  std::vector<CurvePoints> curves;
  // Points are gathered once here. Option 99 reruns prepare but keeps these vectors.
  for (int k = 1; k <= n_curves; ++k) {
    curves.push_back(curve_points(rc_curves, mxy, k, n_ages, age_offset, missing_code, false));
  }

  auto page = [&] {
    plot::ssub(columns, rows);
    for (int k = 1; k <= n_curves; ++k) {
      plot::col0(15);
      // adv(0) moves to the next sub-page, so panel k lands in the k-th cell of the grid set by
      // ssub.
      plot::adv(0);
      plot::width(1);
      plot::vpor(0.125, 0.85, 0.2, 0.7);
      plot::wind(style.x_min, style.x_max, style.y_min, style.y_max);
      draw_axes(style);
      if (k == 1) {
        plot::lab("Biological Year", "Y", "Initial RC and Fit");
      } else {
        // Curve k holds iteration k - 1, written in three positions: k = 4 gives "Iteration #
        // 3".
        plot::lab("Biological Year", "Y", "Iteration #  " + runtime::write_text("(i3)", k - 1));
      }
      const CurvePoints& points = curves[k - 1];
      plot::col0(style.line_colour);
      plot::width(1);
      plot::line(points.x, points.curve);
      plot::col0(style.curve_colour);
      plot::width(1);
      plot::line(points.x, points.fit);
    }
  };

  draw_on_screen(style, page);
  plot_options_menu(style, standard_menu_box(), page, prepare);
}

void plt5(int mxy, runtime::Span1<const float> rc_curves, int n_ages, int n_curves, int age_offset,
          float missing_code) {
  PlotStyle& style = plot_states().plt5;

  auto prepare = [&] {
    reset(style);
    style.line_colour = 1;
    style.curve_colour = 9;
    style.x_min = 0.0f;
    style.x_max = static_cast<float>(n_ages);
    for (int k = 1; k <= n_curves; ++k) {
      for (int c = 1; c <= 2; ++c) {
        for (int r = 1; r <= mxy; ++r) {
          float value = store_value(rc_curves, mxy, r, c, k, missing_code);
          if (value == missing_code) continue;
          style.y_max = std::max(style.y_max, value);
          // Zeros count toward y_max but not toward y_min, which matches the points, since
          // skip_zero drops zeros from them.
          if (value != 0.0f) style.y_min = std::min(style.y_min, value);
        }
      }
    }
    set_ticks(style);
  };

  std::vector<CurvePoints> curves;
  for (int k = 1; k <= n_curves; ++k) {
    curves.push_back(curve_points(rc_curves, mxy, k, n_ages, age_offset, missing_code, true));
  }

  auto page = [&] {
    plot::ssub(1, 1);
    plot::col0(15);
    plot::adv(0);
    plot::width(1);
    plot::vpor(0.125, 0.92, 0.15, 0.85);
    // The window reaches 10 units beyond x_max, while the record's own limits are unchanged.
    plot::wind(style.x_min, style.x_max + 10.0f, style.y_min, style.y_max);
    draw_axes(style);
    plot::lab("Biological Year", "Y", "Regional Curves");
    plot::col0(style.line_colour);
    // Both labels sit inside the frame (negative displacement from the bottom), side by side, each
    // in the colour of the curve it names.
    plot::mtex("b", -26.5, 0.41, 0.0, "Initial");
    plot::col0(style.curve_colour);
    plot::mtex("b", -26.5, 0.49, 0.0, "/Final");
    for (int k = 1; k <= n_curves; ++k) {
      plot::col0(15);
      // Middle curves are drawn in colour 15, the last in curve_colour and the first in
      // line_colour. The last-curve check wins, so a single curve is drawn in curve_colour.
      if (k == n_curves) {
        plot::col0(style.curve_colour);
      } else if (k == 1) {
        plot::col0(style.line_colour);
      }
      plot::line(curves[k - 1].x, curves[k - 1].curve);
    }
  };

  show_figure(style, standard_menu_box(), page, prepare);
}

}  // namespace sfgraphics
