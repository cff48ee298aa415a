/*
 * Draws a page of four bar charts, one bar per series, from columns of the chronology store, then
 * runs the plot options menu. power1 clamps the series count and hands page to show_plot with a
 * set-up that only resets the style. page sets the x range; then for each entry of kPanels, panel
 * reads one column, writes its y limits and ticks into the shared style, and draws the bars and
 * the median and hinge lines.
 */
#include "graphics/transform_plot.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/plot_kit.hpp"
#include "runtime/format.hpp"
#include "runtime/plot.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/statistics.hpp"

namespace graphics {

namespace plot = runtime::plot;
using toolkit::tsi2;

namespace {

const std::vector<std::string>& menu_box() {
  static const std::vector<std::string> box = {"|************** plot options menu *************|",
                                               "| replot            [0] line color         [4] |",
                                               "| background color  [1] bar fill  color   [21] |",
                                               "| frame color       [2] curve style        [6] |",
                                               "| text color        [3] curve width        [7] |",
                                               "|                                              |",
                                               "|           reset plot options   [99]          |",
                                               "|----------------------------------------------|",
                                               "|              [s]ave  [c]ontinue              |",
                                               "|______________________________________________|"};
  return box;
}

// One bar chart of the page.
struct Panel {
  int column;            // column of the chronology store
  bool from_zero;        // the y range reaches down to 0 at least
  bool ticks_per_value;  // the ticks are chosen again after each value
  const char* y_label;
  const char* top_label;
  // The mtex displacement of the median text from the top edge; the negative values put it inside
  // the frame.
  double median_displacement;
  bool zero_line;
};

// Filled in this order into the 2 by 2 sub-pages.
constexpr Panel kPanels[] = {
    {1, true, true, "Skew", "Before Transformation Skew", -0.05, false},
    {2, true, false, "Correlation", "Spread vs. Level Correlation", -0.03, false},
    {4, false, false, "Skew", "After Transformation Skew", -0.02, true},
    {5, false, false, "Correlation", "Spread vs. Level Correlation", -0.01, true},
};

struct TransformPlot {
  int nser = 0;
  PlotStyle style;

  void ticks();
  void panel(const Panel& panel);
  void page();
};

// ticit on the x range and the panel's y range (the plot has no second vertical axis).
void TransformPlot::ticks() {
  // ticit needs a second vertical range; these locals take it and are discarded.
  float z_min = 0.0f, z_max = 0.0f;
  int z_minor = 0;
  float z_major = 0.0f;
  ticit(style.x_min, style.x_max, style.y_min, style.y_max, z_min, z_max, style.x_minor_ticks,
        style.y_minor_ticks, z_minor, style.x_major_tick, style.y_major_tick, z_major);
}

void TransformPlot::panel(const Panel& p) {
  const PlotStyle& s = style;
  std::vector<float> values(static_cast<size_t>(nser));
  for (int i = 1; i <= nser; ++i) values[static_cast<size_t>(i - 1)] = tsi2(i, p.column);

  // Limits: over the column's values, from 0 for the panels before the transformation.
  style.y_min = p.from_zero || nser == 0 ? 0.0f : values[0];
  style.y_max = nser == 0 ? 0.0f : values[0];
  for (float v : values) {
    style.y_min = std::min(style.y_min, v);
    style.y_max = std::max(style.y_max, v);
    // ticit raises y_max to a round value, so ticking after each value makes the next comparison
    // start from the raised end.
    if (p.ticks_per_value) ticks();
  }
  if (!p.ticks_per_value || nser == 0) ticks();

  plot::vpor(0.18, 0.96, 0.15, 0.75);
  plot::wind(s.x_min, s.x_max, s.y_min, s.y_max);
  plot::col0(s.frame_color);
  plot::axes(s.x_min, s.y_min, "abitnr", s.x_major_tick, s.x_minor_ticks, "abinstv", s.y_major_tick,
             s.y_minor_ticks);
  plot::col0(s.text_color);
  plot::lab("Series", p.y_label, p.top_label);

  // Each bar is a filled and outlined box 0.2 wide, centred on its series number, from 0 to its
  // value.
  plot::psty(3);
  plot::col0(s.symbol_color);
  for (int i = 1; i <= nser; ++i) {
    const double v = values[static_cast<size_t>(i - 1)];
    const std::vector<double> x = {i - 0.1, i - 0.1, i + 0.1, i + 0.1};
    const std::vector<double> y = {0.0, v, v, 0.0};
    plot::fill(x, y);
    plot::line(x, y);
  }
  const std::vector<double> across = {1.0, static_cast<double>(nser)};
  if (p.zero_line) plot::line(across, {0.0, 0.0});

  // Median and hinges, on a copy (mfs sorts it).
  float median = 0, upper = 0, lower = 0, spread = 0, smallest = 0, largest = 0;
  toolkit::mfs(runtime::Span1<float>(values.data(), nser), nser, median, upper, lower, spread,
               smallest, largest);
  plot::col0(s.line_color);
  plot::line(across, {median, median});
  plot::col0(s.curve_color);
  plot::line(across, {upper, upper});
  plot::line(across, {lower, lower});

  plot::col0(s.text_color);
  // f7.2 gives two decimals in seven characters: 0.123 shows as "Median:   0.12".
  plot::mtex("t", p.median_displacement, 0.36, 0.0,
             "Median:" + runtime::write_text("(f7.2)", median));
}

void TransformPlot::page() {
  // One series has no span of its own: it stands in the middle of 0 to 2.
  style.x_min = nser > 1 ? 1.0f : 0.0f;
  style.x_max = nser > 1 ? static_cast<float>(nser) : 2.0f;
  plot::fontld(1);
  plot::font(1);
  plot::ssub(1, 1);
  plot::adv(0);
  plot::vpor(0.1, 0.9, 0.1, 0.9);
  plot::col0(style.text_color);
  plot::mtex("t", 2.3, 0.3, 0.0, "Data Transform Statistics");
  // The title goes on one full-page sub-page first; after switching to 2 by 2, each adv(0) below
  // moves to the next panel.
  plot::ssub(2, 2);
  for (const Panel& p : kPanels) {
    plot::adv(0);
    panel(p);
  }
}

}  // namespace

void power1(int nser, std::string_view /*file_prefix*/, std::string_view /*title*/) {
  TransformPlot p;
  // panel reads rows 1 to nser through tsi2. A negative count gives empty panels.
  p.nser = std::clamp(nser, 0, toolkit::kMaxYears);

  auto page = [&p] { p.page(); };
  // A reset needs no data taken again, because page sets every limit and tick itself.
  auto setup = [&p] { kalpltstyle(p.style, 99); };

  PlotMenu menu;
  menu.box = menu_box();
  menu.last_style_option = 21;
  menu.offers_no_more_plots = false;
  menu.unknown_option = fixed_message("Unknown option re-enter a valid number or letter");
  // The menu offers no "[n]o more plots", so its exit is not read.
  show_plot(p.style, menu, page, setup);
}

}  // namespace graphics
