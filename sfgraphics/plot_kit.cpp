#include "sfgraphics/plot_kit.hpp"

#include <cmath>
#include <string>

#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/plot.hpp"
#include "runtime/stop.hpp"
#include "sfgraphics/plot_states.hpp"
#include "toolkit/plot_support.hpp"
#include "toolkit/text_routines.hpp"

namespace sfgraphics {

namespace console = runtime::console;
namespace plot = runtime::plot;

namespace {

const std::string k13(13, ' ');
const std::string k15(15, ' ');

// The whole part of a real, cut toward zero.
float whole(float value) { return std::trunc(value); }

void colour_table() {
  console::line();
  console::line(k13 + "color table ______________________________________________");
  console::line(k13 + "white(0) red(1)  yellow(2)  green(3)  aquamarine(4) pink(5) ");
  console::line(k13 + "wheat(6)  grey(7)  browm(8)  blue(9)  blueviolet(10)");
  console::line(k13 + "cyan(11)  turquoise(12)  magenta(13)  salmon(14)  black(15)");
  console::line(k13 + "___________________________________________________________");
  console::line();
}

void background_table() {
  console::line();
  console::line(k13 + "color table (background only) ____________________________");
  console::line(k13 + "black(0) white(1)  user defined (2)");
  console::line(k13 + "___________________________________________________________");
  console::line();
}

// A prompt after 13 blanks that keeps the cursor on its line.
std::string prompt(std::string_view text) {
  std::string written = k13 + std::string(text);
  console::put(written);
  return written;
}

// A blank line, "change ... from: " with the current value after 13 blanks, then "to > " on a
// line of its own.
std::string ask_change(std::string_view text, const std::string& current) {
  console::line();
  console::line(k13 + std::string(text) + current);
  return prompt("to > ");
}

std::string major_text(float value) { return runtime::write_text("(f6.0)", value); }
std::string limit_text(float value) { return runtime::write_text("(f8.3)", value); }
std::string count_text(int value) { return runtime::write_text("(i4)", value); }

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
  toolkit::scale(low, high, 10, new_low, step, new_high, status);
  low = new_low;
  major = step;
  high = new_high;
  minor = 5;
}

// Raises the maximum of a vertical axis to the next half unit of its order of size (a whole
// number below 10 gains 0.5, a multiple of 10 below 100 gains 5, of 100 gains 50).
float raised_maximum(float m) {
  if (m < 10.0f) {
    float f = m - whole(m);
    return f <= 0.5f ? m + 0.5f - f : m + 1.0f - f;
  }
  if (m < 100.0f) {
    float g = m - 10.0f * whole(m / 10.0f);
    return g <= 5.0f ? m + 5.0f - g : m + 10.0f - g;
  }
  float g = m - 100.0f * whole(m / 100.0f);
  return g <= 50.0f ? m + 50.0f - g : m + 100.0f - g;
}

void vertical_axis(float& low, float& high, int& minor, float& major) {
  high = raised_maximum(high);
  if (!from_table(kVerticalTicks, high - low, major, minor)) scaled_axis(low, high, minor, major);
}

}  // namespace

PlotStates& plot_states() {
  static PlotStates states;
  return states;
}

void reset_plot_states() { plot_states() = PlotStates{}; }

void sfspltstyle(PlotStyle& record, int option) {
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
  if (option < 1 || option > 21) return;

  if (option == 2 || option == 3 || option == 4 || option == 5 || option == 21) colour_table();
  switch (option) {
    case 1: {
      background_table();
      console::line();
      int choice = -1;
      read_free(choice, prompt("select new background color [0/1/2] : "));
      if (choice == 0) {
        record.bg_red = record.bg_green = record.bg_blue = 0;
        record.dark_background = 1;
      } else if (choice == 1) {
        record.bg_red = record.bg_green = record.bg_blue = 255;
        record.dark_background = 0;
      } else if (choice == 2) {
        read_free(record.bg_red, prompt("enter red value [0-255] > "));
        read_free(record.bg_green, prompt("enter green value [0-255] > "));
        read_free(record.bg_blue, prompt("enter blue value [0-255] > "));
        record.dark_background = 0;
      }
      break;
    }
    case 2:
      read_free(record.frame_colour, prompt("select new frame color [0-15] : "));
      break;
    case 3:
      console::line();
      read_free(record.text_colour, prompt("select new text color: [0-15] : "));
      break;
    case 4:
      toolkit::read_four_columns(record.line_colour, prompt("select new line color: [0-15] : "));
      break;
    case 5:
      toolkit::read_four_columns(record.curve_colour, prompt("select new curve color: [0-15] : "));
      break;
    case 6:
      console::line();
      toolkit::read_four_columns(record.line_style, prompt("select new line style: [0-8] : "));
      break;
    case 7:
      console::line();
      toolkit::read_four_columns(record.curve_width, prompt("select new curve width: [0-8]  : "));
      break;
    case 8:
      read_free(record.major_x,
                ask_change("change x axis major tics from: ", major_text(record.major_x)));
      break;
    case 9:
      read_free(record.minor_x,
                ask_change("change x axis minor tics from: ", count_text(record.minor_x)));
      break;
    case 10:
      read_free(record.major_y,
                ask_change("change y axis major tics from: ", major_text(record.major_y)));
      break;
    case 11:
      toolkit::read_four_columns(record.minor_y, ask_change("change y axis minor tics from: ",
                                                            count_text(record.minor_y)));
      break;
    case 12:
      read_free(record.major_z,
                ask_change("change z axis major tics from: ", major_text(record.major_z)));
      break;
    case 13:
      toolkit::read_four_columns(record.minor_z, ask_change("change z axis minor tics from: ",
                                                            count_text(record.minor_z)));
      break;
    case 14:
      read_free(record.x_max,
                ask_change("change x axis max value from: ", limit_text(record.x_max)));
      break;
    case 15:
      read_free(record.x_min,
                ask_change("change x axis min value from: ", limit_text(record.x_min)));
      break;
    case 16:
      read_free(record.y_max,
                ask_change("change y axis max value from: ", limit_text(record.y_max)));
      break;
    case 17:
      read_free(record.y_min,
                ask_change("change y axis min value from: ", limit_text(record.y_min)));
      break;
    case 18:
      read_free(record.z_max,
                ask_change("change z axis max value from: ", limit_text(record.z_max)));
      break;
    case 19:
      read_free(record.z_min,
                ask_change("change z axis min value from: ", limit_text(record.z_min)));
      break;
    case 20:
      read_free(record.symbol,
                ask_change("change symbol [0-126, 32 = no symbol]: ", count_text(record.symbol)));
      break;
    case 21:
      read_free(record.symbol_colour,
                ask_change("change symbol color from: ", count_text(record.symbol_colour)));
      break;
    default:
      break;
  }
}

void ticit(float& x_min, float& x_max, float& y_min, float& y_max, float& y2_min, float& y2_max,
           int& minor_x, int& minor_y, int& minor_y2, float& major_x, float& major_y,
           float& major_y2) {
  if (!from_table(kHorizontalTicks, std::fabs(x_max - x_min), major_x, minor_x)) {
    scaled_axis(x_min, x_max, minor_x, major_x);
  }
  vertical_axis(y_min, y_max, minor_y, major_y);
  vertical_axis(y2_min, y2_max, minor_y2, major_y2);
}

void set_colours(const PlotStyle& record) {
  if (record.dark_background == 0) {
    plot::scol0(0, 255, 255, 255);
    plot::scol0(15, 0, 0, 0);
  } else {
    plot::scol0(15, 255, 255, 255);
    plot::scol0(0, 0, 0, 0);
  }
  plot::scolbg(record.bg_red, record.bg_green, record.bg_blue);
}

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
  record.device = "xwin";
  // The screen window stands for "xwin"; without a display PLplot's null device takes its place.
  std::string device = record.device.trimmed();
  plot::sdev(device == "xwin" ? plot::screen_device() : device);
  plot::setopt("geometry", "1000x600");
  set_colours(record);
  plot::init();
  page();
  plot::end();
}

void save_dialogue(const PlotStyle& record, const std::function<void()>& page) {
  console::line();
  console::line(k15 + "NOTE: The image file you are about to create is PostScript. ");
  console::line(k15 + "To make this readily apparent to your OS we recommend adding");
  console::line(k15 + "the extension .ps to the file name.");
  console::put(k15 + "Enter plot file name > ");
  runtime::Text<70> file_name;
  file_name = console::read_line();
  toolkit::lalign(file_name);
  std::string name = file_name.trimmed();
  if (name.empty()) {
    console::line();
    console::line(k15 + "Error reading plot file name");
    console::line(k15 + "Try again and do not forget to append");
    console::line(k15 + "the extension .ps");
    return;
  }
  // PLplot takes the name "-" for standard output; the file of that name is meant.
  std::string file = name == "-" ? "./-" : name;
  if (!plot::save_postscript(file, "600x1000", page, [&] { set_colours(record); })) {
    console::line();
    console::line(k15 + "The plot file " + name + " cannot be written:");
    console::line(k15 + "check the name and that its folder exists, then try again.");
  }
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
  for (;;) {
    console::line();
    console::line();
    for (const std::string& box_line : box) console::line(k15 + box_line);
    console::line();
    console::put(k15 + " enter option number > ");
    std::string line = console::read_line();
    std::string answer = line.substr(0, 2);
    answer.resize(2, ' ');

    if (answer == "S " || answer == "s ") {
      save_dialogue(record, page);
      continue;
    }
    if (answer == "C " || answer == "c " || answer == "  " || answer == "Y " || answer == "y ") {
      return MenuExit::continue_plots;
    }
    if (answer == "N " || answer == "n ") return MenuExit::no_more_plots;

    int option = 0;
    // The whole answer is the number: "150" is no option, not option 15.
    bool number = toolkit::menu_option_number(line, option);
    if (number) record.option = option;
    if (number && option >= 1 && option <= 21) {
      sfspltstyle(record, option);
    } else if (number && option == 0) {
      draw_on_screen(record, page);
    } else if (number && option == 99) {
      prepare();
      draw_on_screen(record, page);
    } else if (!(number && extra_option && extra_option(option))) {
      console::line();
      console::line(k13 + "unknown option re-enter a valid request");
    }
  }
}

std::string change_value_prompt(std::string_view text, float value) {
  console::line();
  console::line(k15 + std::string(text) + limit_text(value));
  return prompt("to > ");
}

void change_value(std::string_view text, float& value) {
  read_free(value, change_value_prompt(text, value));
}

void read_free(float& value, std::string_view prompt) { toolkit::read_free_form(value, prompt); }
void read_free(int& value, std::string_view prompt) { toolkit::read_free_form(value, prompt); }

float element(runtime::Span1<const float> values, int i, float outside) {
  return i >= 1 && i <= values.size() ? values(i) : outside;
}

namespace {

template <class T>
T block_element(runtime::Span1<const T> block, int ld, int row, int column, T outside) {
  if (row < 1 || row > ld || column < 1) return outside;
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
  std::string fixed(text.substr(0, static_cast<size_t>(length)));
  fixed.resize(static_cast<size_t>(length), ' ');
  return fixed;
}

}  // namespace sfgraphics
