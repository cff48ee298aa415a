/*
 * Holds the shared plotting machinery: the default style, the choice of axis ticks, the one-panel
 * frame, the option menus and the glue to toolkit. Each plot calls show_plot with its own setup
 * and page. show_plot runs setup, draws page in the 1000x700 screen window and then passes both to
 * toolkit's options menu. Style options other than 99 reach toolkit through fields, which lists
 * the style members positionally. Ticks come from fixed tables and fall back to toolkit::scale
 * when a span is too wide.
 */
#include "graphics/plot_kit.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "runtime/plot.hpp"
#include "toolkit/axis_scale.hpp"
#include "toolkit/plot_kit.hpp"

namespace graphics {

namespace plot = runtime::plot;

namespace {

// kalder's screen window.
constexpr std::string_view kScreenGeometry = "1000x700";

// The braces are positional, so the order must follow the members of toolkit::StyleFields;
// third_color is not among them.
toolkit::StyleFields fields(PlotStyle& s) {
  return {s.device,
          s.background_red,
          s.background_green,
          s.background_blue,
          s.black_background,
          s.line_style,
          s.curve_width,
          s.line_color,
          s.curve_color,
          s.text_color,
          s.frame_color,
          s.x_minor_ticks,
          s.y_minor_ticks,
          s.z_minor_ticks,
          s.symbol,
          s.symbol_color,
          s.x_major_tick,
          s.y_major_tick,
          s.z_major_tick,
          s.x_max,
          s.x_min,
          s.y_max,
          s.y_min,
          s.z_max,
          s.z_min};
}

toolkit::Background background(const PlotStyle& s) {
  return {s.black_background, s.background_red, s.background_green, s.background_blue};
}

// Fortran's INT of a real: the whole part, cut toward zero.
int whole(float value) { return static_cast<int>(std::trunc(value)); }

// Tick step and minor count of an x span (whole years), from the fixed table; false when the
// span is too wide for it.
bool x_ticks_from_table(int span, float& major, int& minor) {
  struct Row {
    int up_to;
    float major;
    int minor;
  };
  // The first row whose up_to is not below the span wins: span 87 takes the 100 row, major 20 with
  // 5 minor ticks; a span of 0 or less takes the first row, one above 2000 none.
  static constexpr Row kRows[] = {{0, 0.05f, 5},      {1, 0.1f, 10},    {5, 0.25f, 4},
                                  {15, 1.0f, 5},      {25, 5.0f, 1},    {50, 10.0f, 10},
                                  {100, 20.0f, 5},    {200, 20.0f, 10}, {500, 50.0f, 5},
                                  {1000, 100.0f, 10}, {2000, 250.0f, 5}};
  for (const Row& row : kRows) {
    if (span <= row.up_to) {
      major = row.major;
      minor = row.minor;
      return true;
    }
  }
  return false;
}

// The same for a vertical span.
bool vertical_ticks_from_table(int span, float& major, int& minor) {
  struct Row {
    int up_to;
    float major;
    int minor;
  };
  // Span 3 takes the 5 row, major 1 with 4 minor ticks; above 500 no row fits.
  static constexpr Row kRows[] = {{0, 0.1f, 5},   {2, 0.5f, 4},    {5, 1.0f, 4},    {10, 2.0f, 2},
                                  {50, 10.0f, 5}, {100, 10.0f, 2}, {500, 100.0f, 5}};
  for (const Row& row : kRows) {
    if (span <= row.up_to) {
      major = row.major;
      minor = row.minor;
      return true;
    }
  }
  return false;
}

// Raises the upper end of a vertical range to the next half step of its order of size (an end on
// a whole step moves up by half a step, one on a half step stays), then picks its ticks.
void vertical_ticks(float& low, float& high, int& minor, float& major) {
  float m = high;
  if (m < 10.0f) {
    float f = m - static_cast<float>(whole(m));
    // Below 10 the step is 1: 3.2 becomes 3.5, 3.7 becomes 4.0, 3.0 becomes 3.5 and 3.5 stays.
    // From 10 the step is 10, and from 100 it is 100, so 42 becomes 45 and 250 stays.
    m = f <= 0.5f ? m + (0.5f - f) : m + (1.0f - f);
  } else if (m < 100.0f) {
    float f = m - 10.0f * static_cast<float>(whole(m / 10.0f));
    m = f <= 5.0f ? m + (5.0f - f) : m + (10.0f - f);
  } else {
    float f = m - 100.0f * static_cast<float>(whole(m / 100.0f));
    m = f <= 50.0f ? m + (50.0f - f) : m + (100.0f - f);
  }
  high = m;
  // When a row fits, low is left as it was; otherwise toolkit::scale, asked for about 10 steps,
  // replaces low, major and high together.
  if (!vertical_ticks_from_table(whole(m - low), major, minor)) {
    float new_low = low, step = major, new_high = high;
    int ier = 0;
    toolkit::scale(low, m, 10, new_low, step, new_high, ier);
    low = new_low;
    major = step;
    high = new_high;
  }
}

}  // namespace

void kalpltstyle(PlotStyle& style, int option) {
  // Option 99 leaves ranges and ticks alone, so each caller sets them after it, as both setups do.
  if (option == 99) {
    style.device = "xwin";
    style.background_red = style.background_green = style.background_blue = 255;
    style.black_background = 0;
    style.line_style = 1;
    style.curve_width = 2;
    style.line_color = 15;
    style.curve_color = 1;
    style.third_color = 9;
    style.text_color = 15;
    style.frame_color = 15;
    style.symbol = 20;
    style.symbol_color = 9;
    return;
  }
  toolkit::style_dialogue(fields(style), option);
}

void ticit(float& x_min, float& x_max, float& y_min, float& y_max, float& z_min, float& z_max,
           int& x_minor_ticks, int& y_minor_ticks, int& z_minor_ticks, float& x_major_tick,
           float& y_major_tick, float& z_major_tick) {
  // A wide x span may have x_min and x_max moved by toolkit::scale; a table hit changes only the
  // ticks.
  if (!x_ticks_from_table(whole(x_max - x_min), x_major_tick, x_minor_ticks)) {
    float new_min = x_min, step = x_major_tick, new_max = x_max;
    int ier = 0;
    toolkit::scale(x_min, x_max, 10, new_min, step, new_max, ier);
    x_min = new_min;
    x_major_tick = step;
    x_max = new_max;
  }
  // The z range gets its top raised like y even on plots that have no z.
  vertical_ticks(y_min, y_max, y_minor_ticks, y_major_tick);
  vertical_ticks(z_min, z_max, z_minor_ticks, z_major_tick);
}

void set_ticks(PlotStyle& style) {
  ticit(style.x_min, style.x_max, style.y_min, style.y_max, style.z_min, style.z_max,
        style.x_minor_ticks, style.y_minor_ticks, style.z_minor_ticks, style.x_major_tick,
        style.y_major_tick, style.z_major_tick);
}

void round_to_decades(float& x_min, float& x_max) {
  // The whole part is cut toward zero: 1903 becomes 1900 and 1987 becomes 1990, while 1990 moves
  // on to 2000, since the upper end always gains 10 less its remainder.
  x_min = 10.0f * static_cast<float>(whole(x_min / 10.0f));
  x_max = x_max + 10.0f - (x_max - 10.0f * static_cast<float>(whole(x_max / 10.0f)));
}

void draw_one_panel_frame(const PlotStyle& style, std::string_view x_label,
                          std::string_view y_label, std::string_view title) {
  plot::fontld(1);
  plot::font(1);
  plot::ssub(1, 1);
  plot::adv(0);
  plot::vpor(0.12, 0.95, 0.2, 0.8);
  plot::wind(style.x_min, style.x_max, style.y_min, style.y_max);
  plot::col0(style.frame_color);
  // The tick steps and counts are read from style, so they must be set before the frame is drawn.
  plot::axes(style.x_min, style.y_min, "abinst", style.x_major_tick, style.x_minor_ticks, "abinstv",
             style.y_major_tick, style.y_minor_ticks);
  plot::col0(style.text_color);
  plot::lab(x_label, y_label, title);
}

void set_colours(const PlotStyle& style) { toolkit::set_colours(background(style)); }

void draw_on_screen(PlotStyle& style, const std::function<void()>& page) {
  toolkit::draw_on_screen(style.device, kScreenGeometry, background(style), page);
}

void save_dialogue(const PlotStyle& style, const std::function<void()>& page) {
  toolkit::save_dialogue(background(style), page);
}

std::vector<std::string> reference_menu_box() {
  return {"|************* plot options menu **************|",
          "| replot             [0]  minor ticks y   [11] |",
          "| background color   [1]  major ticks z   [12] |",
          "| frame color        [2]  minor ticks z   [13] |",
          "| text color         [3]  max. x          [14] |",
          "| line color         [4]  min. x          [15] |",
          "| curve  color       [5]  max. y          [16] |",
          "| line style         [6]  min. y          [17] |",
          "| curve width        [7]  max. z          [18] |",
          "| major ticks x      [8]  min. z          [19] |",
          "| minor ticks x      [9]  symbol type     [20] |",
          "| major ticks y     [10]  symbol color    [21] |",
          "|                                              |",
          "|              reset options  [99]             |",
          "|----------------------------------------------|",
          "|    [s]ave   <[c]ontinue>  [n]o more plots    |",
          "|______________________________________________|"};
}

std::vector<std::string> xy_limits_menu_box() {
  std::vector<std::string> box = reference_menu_box();
  // Row 6 renames option 5; rows 8 to 11 drop the z and symbol entries on the right, so 17 is the
  // highest option still shown.
  box[6] = "| fit  color         [5]  max. y          [16] |";
  box[8] = "| curve width        [7]                  [  ] |";
  box[9] = "| major ticks x      [8]                  [  ] |";
  box[10] = "| minor ticks x      [9]                  [  ] |";
  box[11] = "| major ticks y     [10]                  [  ] |";
  box[13] = "|           reset plot options  [99]           |";
  return box;
}

std::vector<std::string> short_menu_box() {
  return {"|************* plot options menu ***************|",
          "| replot             [0] line color         [4] |",
          "| background color   [1] bar fill  color    [5] |",
          "| frame color        [2] curve style        [6] |",
          "| text color         [3] curve width        [7] |",
          "|                                               |",
          "|              reset options  [99]              |",
          "|-----------------------------------------------|",
          "|             [s]ave   <[c]ontinue>             |",
          "|_______________________________________________|"};
}

// The answer itself is ignored; every unknown answer gets the same text.
std::function<std::string(std::string_view)> fixed_message(std::string text) {
  return [text = std::move(text)](std::string_view) { return text; };
}

PlotMenu xy_limits_menu() {
  PlotMenu menu;
  menu.box = xy_limits_menu_box();
  // Matches the box, whose last remaining style option is min. y [17]; the short menu stops at 7.
  menu.last_style_option = 17;
  menu.unknown_option = fixed_message("Unknown option re-enter a valid request");
  return menu;
}

PlotMenu short_menu() {
  PlotMenu menu;
  menu.box = short_menu_box();
  menu.last_style_option = 7;
  menu.unknown_option = [](std::string_view answer) {
    return "Unknown option " + std::string(answer) + " re-enter a valid choise";
  };
  return menu;
}

MenuExit plot_options_menu(PlotStyle& style, const PlotMenu& menu,
                           const std::function<void()>& page, const std::function<void()>& setup) {
  // The kit's callback sends each style option to kalpltstyle, so 99 restores the defaults set
  // here.
  toolkit::PlotKit kit{kScreenGeometry, [&style](int option) { kalpltstyle(style, option); }};
  return toolkit::plot_options_menu(kit, fields(style), menu, page, setup);
}

MenuExit show_plot(PlotStyle& style, const PlotMenu& menu, const std::function<void()>& page,
                   const std::function<void()>& setup) {
  // setup must run before the first draw, since page reads the ranges and vectors that setup
  // fills; the menu receives both for its redraws.
  setup();
  draw_on_screen(style, page);
  return plot_options_menu(style, menu, page, setup);
}

}  // namespace graphics
