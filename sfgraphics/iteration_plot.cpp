/*
 * Draws one series of a regional-curve run in two panels and then runs a wider options menu. plt3
 * builds three point lists once: the series against biological year from its pith offset, the
 * leading fitted points of the curve from age_offset + 1, and the series against calendar year.
 * prepare resets the stored plt3 style, sets the upper panel through set_ticks, then sets the
 * lower panel's calendar limits and z range through a second ticit call. Options 22 to 25 edit the
 * lower panel's calendar limits and ticks, held in locals of this call; the menu's exit decides
 * more_plots.
 */
#include "sfgraphics/iteration_plot.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/plot.hpp"
#include "sfgraphics/plot_kit.hpp"
#include "sfgraphics/plot_states.hpp"

namespace sfgraphics {

namespace plot = runtime::plot;

namespace {

// Options 22 to 25 on the last rows are answered by the `extra` lambda below; the other numbered
// options go to the common menu.
const std::vector<std::string> kMenuBox = {
    "|******************** plot options menu *******************|",
    "| replot                 [0]  minor ticks y (top)     [11] |",
    "| background color       [1]  major ticks z (y bottom)[12] |",
    "| frame color            [-]  minor ticks z (y bottom)[13] |",
    "| text color             [-]  max. x (top)            [14] |",
    "| line color (top)       [4]  min. x (top)            [15] |",
    "| line color (bottom)    [5]  max. y (top)            [16] |",
    "| line style             [-]  min. y (top)            [17] |",
    "| curve width            [-]  max. z (Y bottom)       [18] |",
    "| major ticks x(top)     [8]  min. z (Y bottom)       [19] |",
    "| minor ticks x(top)     [9]  symbol type              [-] |",
    "| major ticks y(top)     [10] symbol color             [-] |",
    "| max. x (bottom)        [22] min. x (bottom)         [23] |",
    "| major ticks x (bottom) [24] minor ticks x (bottom)  [25] |",
    "|                                                          |",
    "|                   reset options  [99]                    |",
    "|----------------------------------------------------------|",
    "|           [s]ave   <[c]ontinue>  [n]o more plots         |",
    "|__________________________________________________________|"};

}  // namespace

void plt3(int MAXNUM, runtime::Span1<const float> cal_values,
          runtime::Span1<const float> ring_values, runtime::Span1<const float> rc_fit,
          runtime::Span1<const int> series_table, float missing_code, int n_ages, int iser,
          int n_values, runtime::Span1<const runtime::Text<8>> series_ids, std::string_view title,
          int& more_plots, runtime::Span1<const int> pith_offsets, int age_offset) {
  PlotStyle& style = plot_states().plt3;
  std::string title_text = fixed_text(title, 30);
  // An iser outside series_ids gives a label of eight blanks, and outside pith_offsets an offset
  // of 0, instead of a read past the array.
  std::string series_id =
      iser >= 1 && iser <= series_ids.size() ? series_ids(iser).str() : std::string(8, ' ');
  int pith_offset = iser >= 1 && iser <= pith_offsets.size() ? pith_offsets(iser) : 0;
  int first_year = element(series_table, MAXNUM, iser, 1, 0);
  // A series past the table gets 0 for both years.
  int last_year = element(series_table, MAXNUM, iser, 2, 0);
  // Points are capped at the shorter value array: n_values 120 with 100 ring values draws 100
  // points in each panel.
  int values = std::max(0, std::min({n_values, ring_values.size(), cal_values.size()}));

  // Upper panel: the series by biological year and the fit from age_offset + 1 on, of which the
  // first `fitted` points have a value; lower panel: the series by calendar year.
  std::vector<double> ring_x, ring_y, fit_x, fit_y, cal_x, cal_y;
  for (int i = 1; i <= values; ++i) {
    // Value i sits at biological year pith_offset + i, so an offset of 5 puts the first value at
    // year 6.
    ring_x.push_back(pith_offset + i);
    ring_y.push_back(ring_values(i));
    cal_x.push_back(first_year + i - 1);
    cal_y.push_back(cal_values(i));
  }
  int fitted = 0;
  for (int i = 1; i <= n_ages; ++i) {
    // Index r is biological year r; ages past the end of rc_fit read as missing_code.
    float fit = element(rc_fit, age_offset + i, missing_code);
    fit_x.push_back(age_offset + i);
    fit_y.push_back(fit);
    if (fit != missing_code) ++fitted;
  }
  // Keeps the first `fitted` ages: 50 ages of which the last 10 are missing leave 40 points, from
  // age_offset + 1 on.
  fit_x.resize(static_cast<size_t>(fitted));
  fit_y.resize(static_cast<size_t>(fitted));

  float cal_min = 0.0f, cal_max = 0.0f, cal_major = 0.0f;
  int cal_minor = 0;

  auto prepare = [&] {
    style.option = 99;
    sfspltstyle(style, 99);
    // The axis reaches the largest value drawn: the series' own values and the fitted values
    // from the age offset on (rows of the caller's arrays beyond them are not part of the plot).
    for (int i = 1; i <= values; ++i) {
      // Missing values are skipped; fitted values raise the top in the next line too, so the curve
      // stays inside the panel.
      if (ring_values(i) != missing_code) style.y_max = std::max(style.y_max, ring_values(i));
    }
    for (double fit : fit_y) style.y_max = std::max(style.y_max, static_cast<float>(fit));
    style.x_min = 0.0f;
    // The axis runs from 0 to the last age of the fit.
    style.x_max = static_cast<float>(n_ages + age_offset);
    style.y_min = 0.0f;
    set_ticks(style);
    // Taken from the table again on each run of prepare, so edits made through options 22 and 23
    // last until the next prepare.
    cal_min = static_cast<float>(first_year);
    cal_max = static_cast<float>(last_year);
    for (int i = 1; i <= values; ++i) {
      float value = cal_values(i);
      if (value == missing_code) continue;
      // The z range starts from the reset's 99999 and -99999, so the first present value replaces
      // both.
      style.z_max = std::max(style.z_max, value);
      style.z_min = std::min(style.z_min, value);
    }
    // The second axis of this call is a scratch range: only the calendar axis and the z axis
    // are wanted.
    float scratch_min = 0.0f, scratch_max = 100.0f, scratch_major = 0.0f;
    int scratch_minor = 0;
    // ticit's pairs here are calendar, scratch and z: the horizontal table picks the calendar
    // ticks, and the z top is raised and given ticks as a vertical axis.
    ticit(cal_min, cal_max, scratch_min, scratch_max, style.z_min, style.z_max, cal_minor,
          scratch_minor, style.minor_z, cal_major, scratch_major, style.major_z);
  };

  auto page = [&] {
    plot::col0(15);
    plot::ssub(1, 2);
    plot::width(1);
    plot::adv(0);
    plot::vpor(0.125, 0.92, 0.15, 0.85);
    plot::wind(style.x_min, style.x_max, style.y_min, style.y_max);
    draw_axes(style);
    plot::lab("Biological Year", "Y", title_text);
    plot::col0(1);
    plot::line(ring_x, ring_y);
    plot::col0(9);
    plot::width(2);
    plot::line(fit_x, fit_y);

    plot::col0(15);
    plot::width(1);
    plot::adv(0);
    plot::vpor(0.125, 0.92, 0.15, 0.85);
    plot::wind(cal_min, cal_max, style.z_min, style.z_max);
    // The lower panel's axes use its own calendar ticks and the style's z ticks instead of
    // draw_axes.
    plot::axes(cal_min, style.z_min, "abitnr", cal_major, cal_minor, "abinstv", style.major_z,
               style.minor_z);
    plot::lab("Calendar Year", "Y", series_id);
    plot::col0(1);
    plot::line(cal_x, cal_y);
  };

  // Returns true for the options it handles, so the menu does not report them as unknown.
  auto extra = [&](int option) {
    switch (option) {
      case 22:
        change_value("change Z(bottom) axis max value from: ", cal_max);
        return true;
      case 23:
        change_value("change Z(bottom) axis min. value from: ", cal_min);
        return true;
      case 24:
        change_value("change X(bottom) axis max tick value from: ", cal_major);
        return true;
      case 25: {
        // The count is shown like the other values of these options, in a real field.
        float shown = static_cast<float>(cal_minor);
        // Only the prompt is built from `shown`; the answer is read straight into the int
        // cal_minor.
        read_free(cal_minor,
                  change_value_prompt("change X(bottom) axis min tick value from: ", shown));
        return true;
      }
      default:
        return false;
    }
  };

  // Only the no_more_plots exit clears more_plots.
  if (show_figure(style, kMenuBox, page, prepare, extra) == MenuExit::no_more_plots) {
    more_plots = 0;
  }
}

}  // namespace sfgraphics
