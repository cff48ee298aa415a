#include "graphics/plot_kit.hpp"

#include <cmath>
#include <string>

#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/plot.hpp"
#include "runtime/stop.hpp"
#include "toolkit/plot_support.hpp"

namespace graphics {

namespace console = runtime::console;
namespace plot = runtime::plot;

namespace {

const std::string k13(13, ' ');
const std::string k15(15, ' ');

// Fortran's INT of a real: the whole part, cut toward zero.
int whole(float value) { return static_cast<int>(std::trunc(value)); }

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

// A prompt that keeps the cursor on its line, after 13 blanks.
std::string prompt(std::string_view text) {
  std::string written = k13 + std::string(text);
  console::put(written);
  return written;
}

// "change ... from: " with the current value, then "to > " on the next line.
std::string ask_change(std::string_view text, const std::string& current) {
  console::line();
  console::line(k13 + std::string(text) + current);
  return prompt("to > ");
}

std::string major_tick_text(float value) { return runtime::write_text("(f6.0)", value); }
std::string limit_text(float value) { return runtime::write_text("(f8.3)", value); }
std::string count_text(int value) { return runtime::write_text("(i4)", value); }

// Tick step and minor count of an x span (whole years), from the fixed table; false when the
// span is too wide for it.
bool x_ticks_from_table(int span, float& major, int& minor) {
  struct Row {
    int up_to;
    float major;
    int minor;
  };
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
    m = f <= 0.5f ? m + (0.5f - f) : m + (1.0f - f);
  } else if (m < 100.0f) {
    float f = m - 10.0f * static_cast<float>(whole(m / 10.0f));
    m = f <= 5.0f ? m + (5.0f - f) : m + (10.0f - f);
  } else {
    float f = m - 100.0f * static_cast<float>(whole(m / 100.0f));
    m = f <= 50.0f ? m + (50.0f - f) : m + (100.0f - f);
  }
  high = m;
  if (!vertical_ticks_from_table(whole(m - low), major, minor)) {
    float new_low = low, step = major, new_high = high;
    int ier = 0;
    toolkit::scale(low, m, 10, new_low, step, new_high, ier);
    low = new_low;
    major = step;
    high = new_high;
  }
}

// Draws a page from the thin pen up: the pen width that the lines drawn "at the pen width in
// force" take is set here, so a saved page shows them as the screen does (PLplot's PostScript
// driver would otherwise start with a heavier pen).
void start_page(const std::function<void()>& page) {
  plot::width(1);
  page();
}

}  // namespace

void kalpltstyle(PlotStyle& style, int option) {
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
  if (option < 1 || option > 21) return;

  if (option == 2 || option == 3 || option == 4 || option == 5 || option == 21) colour_table();
  switch (option) {
    case 1: {
      background_table();
      console::line();
      int choice = -1;
      read_free_form(choice, prompt("select new background color [0/1/2] : "));
      if (choice == 0) {
        style.background_red = style.background_green = style.background_blue = 0;
        style.black_background = 1;
      } else if (choice == 1) {
        style.background_red = style.background_green = style.background_blue = 255;
        style.black_background = 0;
      } else if (choice == 2) {
        read_free_form(style.background_red, prompt("enter red value [0-255] > "));
        read_free_form(style.background_green, prompt("enter green value [0-255] > "));
        read_free_form(style.background_blue, prompt("enter blue value [0-255] > "));
        style.black_background = 0;
      }
      break;
    }
    case 2:
      read_free_form(style.frame_color, prompt("select new frame color [0-15] : "));
      break;
    case 3:
      console::line();
      read_free_form(style.text_color, prompt("select new text color: [0-15] : "));
      break;
    case 4:
      toolkit::read_four_columns(style.line_color, prompt("select new line color: [0-15] : "));
      break;
    case 5:
      toolkit::read_four_columns(style.curve_color, prompt("select new curve color: [0-15] : "));
      break;
    case 6:
      console::line();
      toolkit::read_four_columns(style.line_style, prompt("select new line style: [0-8] : "));
      break;
    case 7:
      console::line();
      toolkit::read_four_columns(style.curve_width, prompt("select new curve width: [0-8]  : "));
      break;
    case 8:
      read_free_form(style.x_major_tick, ask_change("change x axis major tics from: ",
                                                    major_tick_text(style.x_major_tick)));
      break;
    case 9:
      read_free_form(style.x_minor_ticks, ask_change("change x axis minor tics from: ",
                                                     count_text(style.x_minor_ticks)));
      break;
    case 10:
      read_free_form(style.y_major_tick, ask_change("change y axis major tics from: ",
                                                    major_tick_text(style.y_major_tick)));
      break;
    case 11:
      toolkit::read_four_columns(style.y_minor_ticks, ask_change("change y axis minor tics from: ",
                                                                 count_text(style.y_minor_ticks)));
      break;
    case 12:
      read_free_form(style.z_major_tick, ask_change("change z axis major tics from: ",
                                                    major_tick_text(style.z_major_tick)));
      break;
    case 13:
      toolkit::read_four_columns(style.z_minor_ticks, ask_change("change z axis minor tics from: ",
                                                                 count_text(style.z_minor_ticks)));
      break;
    case 14:
      read_free_form(style.x_max,
                     ask_change("change x axis max value from: ", limit_text(style.x_max)));
      break;
    case 15:
      read_free_form(style.x_min,
                     ask_change("change x axis min value from: ", limit_text(style.x_min)));
      break;
    case 16:
      read_free_form(style.y_max,
                     ask_change("change y axis max value from: ", limit_text(style.y_max)));
      break;
    case 17:
      read_free_form(style.y_min,
                     ask_change("change y axis min value from: ", limit_text(style.y_min)));
      break;
    case 18:
      read_free_form(style.z_max,
                     ask_change("change z axis max value from: ", limit_text(style.z_max)));
      break;
    case 19:
      read_free_form(style.z_min,
                     ask_change("change z axis min value from: ", limit_text(style.z_min)));
      break;
    case 20:
      read_free_form(style.symbol, ask_change("change symbol [0-126, 32 = no symbol]: ",
                                              count_text(style.symbol)));
      break;
    case 21:
      read_free_form(style.symbol_color,
                     ask_change("change symbol color from: ", count_text(style.symbol_color)));
      break;
    default:
      break;
  }
}

void ticit(float& x_min, float& x_max, float& y_min, float& y_max, float& z_min, float& z_max,
           int& x_minor_ticks, int& y_minor_ticks, int& z_minor_ticks, float& x_major_tick,
           float& y_major_tick, float& z_major_tick) {
  if (!x_ticks_from_table(whole(x_max - x_min), x_major_tick, x_minor_ticks)) {
    float new_min = x_min, step = x_major_tick, new_max = x_max;
    int ier = 0;
    toolkit::scale(x_min, x_max, 10, new_min, step, new_max, ier);
    x_min = new_min;
    x_major_tick = step;
    x_max = new_max;
  }
  vertical_ticks(y_min, y_max, y_minor_ticks, y_major_tick);
  vertical_ticks(z_min, z_max, z_minor_ticks, z_major_tick);
}

void round_to_decades(float& x_min, float& x_max) {
  x_min = 10.0f * static_cast<float>(whole(x_min / 10.0f));
  x_max = x_max + 10.0f - (x_max - 10.0f * static_cast<float>(whole(x_max / 10.0f)));
}

void set_colours(const PlotStyle& style) {
  if (style.black_background == 0) {
    plot::scol0(0, 255, 255, 255);
    plot::scol0(15, 0, 0, 0);
  } else {
    plot::scol0(15, 255, 255, 255);
    plot::scol0(0, 0, 0, 0);
  }
  plot::scolbg(style.background_red, style.background_green, style.background_blue);
}

void draw_on_screen(PlotStyle& style, const std::function<void()>& page) {
  style.device = "xwin";
  plot::setopt("geometry", "1000x700");
  // The screen window stands for "xwin"; without a display the null device takes its place.
  plot::sdev(style.device.trimmed() == "xwin" ? plot::screen_device() : style.device.trimmed());
  set_colours(style);
  plot::init();
  start_page(page);
  plot::end();
}

void save_dialogue(const PlotStyle& style, const std::function<void()>& page) {
  console::line();
  console::line(k15 + "NOTE: The image file you are about to create is PostScript. ");
  console::line(k15 + "To make this readily apparent to your OS we recommend adding");
  console::line(k15 + "the extension .ps to the file name.");
  console::put(k15 + "Enter plot file name > ");
  std::string answer = console::read_line();
  if (answer.size() > 70) answer.resize(70);
  std::string name = runtime::trim(answer);
  if (name.empty()) {
    console::line();
    console::line(k15 + "Error reading plot file name");
    console::line(k15 + "Try again and do not forget to append");
    console::line(k15 + "the extension .ps");
    return;
  }
  // PLplot takes the name "-" for standard output; the file of that name is meant.
  std::string file = name == "-" ? "./-" : name;
  bool saved = plot::save_postscript(
      file, "600x1000", [&] { start_page(page); }, [&] { set_colours(style); });
  if (!saved) {
    console::line();
    console::line(k15 + "The plot file " + name + " cannot be written:");
    console::line(k15 + "check the name and that its folder exists, then try again.");
  }
}

void read_free_form(float& value, std::string_view prompt) {
  toolkit::read_free_form(value, prompt);
}
void read_free_form(int& value, std::string_view prompt) { toolkit::read_free_form(value, prompt); }

std::function<std::string(std::string_view)> fixed_message(std::string text) {
  return [text = std::move(text)](std::string_view) { return text; };
}

MenuExit plot_options_menu(PlotStyle& style, const PlotMenu& menu,
                           const std::function<void()>& page, const std::function<void()>& setup) {
  for (;;) {
    console::line();
    console::line();
    for (const std::string& box_line : menu.box) console::line(k15 + box_line);
    console::line();
    console::put(k15 + " enter option number > ");
    std::string line = console::read_line();
    std::string answer = line.substr(0, 2);
    answer.resize(2, ' ');

    if (answer == "S " || answer == "s ") {
      save_dialogue(style, page);
      continue;
    }
    if (answer == "C " || answer == "c " || answer == "  " || answer == "Y " || answer == "y ") {
      return MenuExit::continue_plots;
    }
    if (menu.offers_no_more_plots && (answer == "N " || answer == "n ")) {
      return MenuExit::no_more_plots;
    }
    int option = 0;
    // The whole answer is the number: "150" is no option, not option 15.
    bool number = toolkit::menu_option_number(line, option);
    if (number && option >= 1 && option <= menu.last_style_option) {
      kalpltstyle(style, option);
    } else if (number && option == 0) {
      draw_on_screen(style, page);
    } else if (number && option == 99) {
      setup();
      draw_on_screen(style, page);
    } else if (!(number && menu.own_option && menu.own_option(option))) {
      console::line();
      console::line(k13 + (menu.unknown_option ? menu.unknown_option(answer)
                                               : std::string("unknown option")));
    }
  }
}

}  // namespace graphics
