/*
 * Holds the pieces every sfgraphics plot shares: stored styles, default reset, tick choice,
 * drawing helpers and the options menu path. A plot resets its style with sfspltstyle(style, 99),
 * fills in its limits, calls set_ticks and hands page and prepare to show_figure, which prepares,
 * draws on screen and runs plot_options_menu. Menu options other than 99 go to
 * toolkit::style_dialogue through `fields`. The element overloads read 1-based, column-major
 * blocks and return the caller's default for any index outside them.
 */
#include "sfgraphics/plot_kit.hpp"

#include <cmath>
#include <string>

#include "runtime/plot.hpp"
#include "sfgraphics/plot_states.hpp"
#include "toolkit/axis_scale.hpp"
#include "toolkit/plot_answers.hpp"
#include "toolkit/plot_kit.hpp"

namespace sfgraphics {

namespace plot = runtime::plot;

namespace {

// fellstrand's screen window.
constexpr std::string_view kScreenGeometry = "1000x600";

// The members are listed in the order toolkit::StyleFields takes them; each position must match
// it.
toolkit::StyleFields fields(PlotStyle& r) {
  return {r.device,        r.bg_red,      r.bg_green,    r.bg_blue,      r.dark_background,
          r.line_style,    r.curve_width, r.line_colour, r.curve_colour, r.text_colour,
          r.frame_colour,  r.minor_x,     r.minor_y,     r.minor_z,      r.symbol,
          r.symbol_colour, r.major_x,     r.major_y,     r.major_z,      r.x_max,
          r.x_min,         r.y_max,       r.y_min,       r.z_max,        r.z_min};
}

toolkit::Background background(const PlotStyle& r) {
  return {r.dark_background, r.bg_red, r.bg_green, r.bg_blue};
}

// The whole part of a real, cut toward zero.
float whole(float value) { return std::trunc(value); }

// A row applies to every span up to and including `up_to`.
struct TickRow {
  float up_to;
  float major;
  int minor;
};

// Horizontal axis: span up to the row's bound -> step and minor count.
constexpr TickRow kHorizontalTicks[] = {
    {0.1f, 0.02f, 5},   {1.0f, 0.1f, 10},      {5.0f, 0.25f, 4},    {15.0f, 0.5f, 5},
    {25.0f, 1.0f, 10},  {50.0f, 10.0f, 10},    {100.0f, 20.0f, 5},  {200.0f, 20.0f, 10},
    {500.0f, 50.0f, 5}, {1000.0f, 100.0f, 10}, {2000.0f, 250.0f, 5}};

// Vertical axes, after their maximum has been raised to a round value.
constexpr TickRow kVerticalTicks[] = {{0.1f, 0.02f, 5},   {1.0f, 0.1f, 10},   {2.0f, 0.5f, 4},
                                      {4.0f, 1.0f, 4},    {10.0f, 2.0f, 4},   {50.0f, 5.0f, 5},
                                      {100.0f, 10.0f, 2}, {500.0f, 100.0f, 5}};

// Step and minor count of a span from a table; false when the span is beyond the table.
template <size_t N>
bool from_table(const TickRow (&table)[N], float span, float& major, int& minor) {
  // The first row whose bound reaches the span wins: a horizontal span of 100 gives step 20 with 5
  // minor intervals, 120 gives step 20 with 10.
  for (const TickRow& row : table) {
    if (span <= row.up_to) {
      major = row.major;
      minor = row.minor;
      return true;
    }
  }
  return false;
}

// An axis too wide for the tables: toolkit::scale with 10 tick marks gives the step and new
// limits (left as they were when scale refuses the range); 5 minor intervals.
void scaled_axis(float& low, float& high, int& minor, float& major) {
  float new_low = low, step = major, new_high = high;
  int status = 0;
  // The step and limits are copied back whatever status reports; they start as the old values, so
  // a refused range keeps them.
  toolkit::scale(low, high, 10, new_low, step, new_high, status);
  low = new_low;
  major = step;
  high = new_high;
  minor = 5;
}

// Raises the maximum of a vertical axis to the next half unit of its order of size (a whole
// number below 10 gains 0.5, a multiple of 10 below 100 gains 5, of 100 gains 50).
float raised_maximum(float m) {
  // Below 10 the top rises to the next half unit: 3.2 gives 3.5, 3.7 gives 4.0, and a whole 3.0
  // gives 3.5.
  if (m < 10.0f) {
    float f = m - whole(m);
    return f <= 0.5f ? m + 0.5f - f : m + 1.0f - f;
  }
  // Below 100 it rises to the next 5: 42 gives 45, 47 gives 50.
  if (m < 100.0f) {
    float g = m - 10.0f * whole(m / 10.0f);
    return g <= 5.0f ? m + 5.0f - g : m + 10.0f - g;
  }
  // From 100 on it rises to the next 50: 120 gives 150, 160 gives 200.
  float g = m - 100.0f * whole(m / 100.0f);
  return g <= 50.0f ? m + 50.0f - g : m + 100.0f - g;
}

void vertical_axis(float& low, float& high, int& minor, float& major) {
  high = raised_maximum(high);
  // The span is measured after the raise: 0..13 becomes 0..15, which falls in the row up to 50,
  // with step 5 and 5 minor intervals.
  if (!from_table(kVerticalTicks, high - low, major, minor)) scaled_axis(low, high, minor, major);
}

}  // namespace

PlotStates& plot_states() {
  // Built on the first call and kept for the rest of the program, so every plot reads and writes
  // the same styles.
  static PlotStates states;
  return states;
}

// Replaces every stored style with a freshly built PlotStates.
void reset_plot_states() { plot_states() = PlotStates{}; }

void sfspltstyle(PlotStyle& record, int option) {
  // Maxima start at -99999 and minima at 99999, so the first data value replaces both; any other
  // option goes to the toolkit's style dialogue.
  if (option == 99) {
    record.device = "xwin";
    record.option = 99;
    record.bg_red = record.bg_green = record.bg_blue = 255;
    record.line_style = 1;
    record.curve_width = 2;
    record.line_colour = 15;
    record.curve_colour = 1;
    record.third_colour = 9;
    record.text_colour = 15;
    record.frame_colour = 15;
    record.symbol = 20;
    record.symbol_colour = 9;
    record.x_max = record.y_max = record.z_max = -99999.0f;
    record.x_min = record.y_min = record.z_min = 99999.0f;
    record.dark_background = 0;
    return;
  }
  toolkit::style_dialogue(fields(record), option);
}

void ticit(float& x_min, float& x_max, float& y_min, float& y_max, float& y2_min, float& y2_max,
           int& minor_x, int& minor_y, int& minor_y2, float& major_x, float& major_y,
           float& major_y2) {
  // The horizontal span is taken as an absolute value; the vertical axes use high - low as it
  // stands.
  if (!from_table(kHorizontalTicks, std::fabs(x_max - x_min), major_x, minor_x)) {
    scaled_axis(x_min, x_max, minor_x, major_x);
  }
  vertical_axis(y_min, y_max, minor_y, major_y);
  vertical_axis(y2_min, y2_max, minor_y2, major_y2);
}

void set_ticks(PlotStyle& record) {
  ticit(record.x_min, record.x_max, record.y_min, record.y_max, record.z_min, record.z_max,
        record.minor_x, record.minor_y, record.minor_z, record.major_x, record.major_y,
        record.major_z);
}

void set_colours(const PlotStyle& record) { toolkit::set_colours(background(record)); }

void draw_axes(const PlotStyle& record) {
  plot::axes(record.x_min, record.y_min, "abitnr", record.major_x, record.minor_x, "abinstv",
             record.major_y, record.minor_y);
}

void draw_frame(const PlotStyle& record, int across, int down, Viewport viewport) {
  plot::ssub(across, down);
  plot::col0(15);
  plot::adv(0);
  plot::width(1);
  plot::vpor(viewport.x_min, viewport.x_max, viewport.y_min, viewport.y_max);
  plot::wind(record.x_min, record.x_max, record.y_min, record.y_max);
  draw_axes(record);
}

void draw_on_screen(PlotStyle& record, const std::function<void()>& page) {
  toolkit::draw_on_screen(record.device, kScreenGeometry, background(record), page);
}

void save_dialogue(const PlotStyle& record, const std::function<void()>& page) {
  toolkit::save_dialogue(background(record), page);
}

std::vector<std::string> standard_menu_box() {
  return {"|************* plot options menu **************|",
          "| replot             [0]  minor ticks y   [11] |",
          "| background color   [1]  major ticks z    [-] |",
          "| frame color        [-]  minor ticks z    [-] |",
          "| text color         [-]  max. x          [14] |",
          "| line color         [4]  min. x          [15] |",
          "| curve color        [5]  max. y          [16] |",
          "| line style         [-]  min. y          [17] |",
          "| curve width        [-]  max. z           [-] |",
          "| major ticks x      [8]  min. z           [-] |",
          "| minor ticks x      [9]  symbol type      [-] |",
          "| major ticks y     [10]  symbol color     [-] |",
          "|                                              |",
          "|              reset options  [99]             |",
          "|----------------------------------------------|",
          "|    [s]ave   <[c]ontinue>  [n]o more plots    |",
          "|______________________________________________|"};
}

MenuExit plot_options_menu(PlotStyle& record, const std::vector<std::string>& box,
                           const std::function<void()>& page, const std::function<void()>& prepare,
                           const std::function<bool(int option)>& extra_option) {
  // The kit calls sfspltstyle for style options, so the reset (99) goes through the same defaults
  // as each plot's prepare.
  toolkit::PlotKit kit{kScreenGeometry, [&record](int option) { sfspltstyle(record, option); }};
  toolkit::PlotMenu menu;
  menu.box = box;
  menu.last_style_option = 21;
  menu.offers_no_more_plots = true;
  menu.unknown_option = [](std::string_view) {
    return std::string("unknown option re-enter a valid request");
  };
  menu.own_option = extra_option;
  // The typed option is written into record.option.
  menu.typed_option = &record.option;
  return toolkit::plot_options_menu(kit, fields(record), menu, page, prepare);
}

MenuExit show_figure(PlotStyle& record, const std::vector<std::string>& box,
                     const std::function<void()>& page, const std::function<void()>& prepare,
                     const std::function<bool(int option)>& extra_option) {
  // prepare runs before the first draw, so page always sees limits and ticks.
  prepare();
  draw_on_screen(record, page);
  return plot_options_menu(record, box, page, prepare, extra_option);
}

// Captures `state` by reference, so the returned function edits the stored z2 limits and must not
// outlive `state`.
std::function<bool(int option)> z2_options(StyleWithZ2& state) {
  return [&state](int option) {
    if (option == 22) {
      change_value("change z2 axis max value from: ", state.z2_max);
      return true;
    }
    if (option == 23) {
      change_value("change z2 axis min. value from: ", state.z2_min);
      return true;
    }
    return false;
  };
}

std::string change_value_prompt(std::string_view text, float value) {
  return toolkit::change_value_prompt(text, value);
}

void change_value(std::string_view text, float& value) { toolkit::change_value(text, value); }

void read_free(float& value, std::string_view prompt) { toolkit::read_free_form(value, prompt); }
void read_free(int& value, std::string_view prompt) { toolkit::read_free_form(value, prompt); }

float element(runtime::Span1<const float> values, int i, float outside) {
  // Indexes are 1-based; anything outside 1..size returns `outside`.
  return i >= 1 && i <= values.size() ? values(i) : outside;
}

namespace {

template <class T>
T block_element(runtime::Span1<const T> block, int ld, int row, int column, T outside) {
  // A row past ld is refused, so it never spills into the next column.
  if (row < 1 || row > ld || column < 1) return outside;
  // Column major: ld 50, row 3, column 2 gives index 53. The product is taken in long, not int.
  long index = static_cast<long>(column - 1) * ld + row;
  return index <= block.size() ? block(static_cast<int>(index)) : outside;
}

}  // namespace

float element(runtime::Span1<const float> block, int ld, int row, int column, float outside) {
  return block_element(block, ld, row, column, outside);
}

int element(runtime::Span1<const int> block, int ld, int row, int column, int outside) {
  return block_element(block, ld, row, column, outside);
}

std::string fixed_text(std::string_view text, int length) {
  // Cut to `length`, then padded with blanks: "abc" at 5 gives "abc  ".
  std::string fixed(text.substr(0, static_cast<size_t>(length)));
  fixed.resize(static_cast<size_t>(length), ' ');
  return fixed;
}

}  // namespace sfgraphics
