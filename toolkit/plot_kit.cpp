#include "toolkit/plot_kit.hpp"

#include <string>

#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/plot.hpp"
#include "runtime/run_files.hpp"
#include "runtime/text.hpp"
#include "toolkit/plot_answers.hpp"

namespace toolkit {

namespace {

namespace console = runtime::console;
namespace plot = runtime::plot;

const std::string k13(13, ' ');
const std::string k15(15, ' ');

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

// A prompt after 13 blanks that keeps the cursor on its line; gives the text written.
std::string prompt(std::string_view text) {
  std::string written = k13 + std::string(text);
  console::put(written);
  return written;
}

// An empty line, "change ... from: " with the current value after 13 blanks, then "to > " on a
// line of its own; gives the prompt written last.
std::string ask_change(std::string_view text, const std::string& current) {
  console::line();
  console::line(k13 + std::string(text) + current);
  return prompt("to > ");
}

std::string major_tick_text(float value) { return runtime::write_text("(f6.0)", value); }
std::string limit_text(float value) { return runtime::write_text("(f8.3)", value); }
std::string count_text(int value) { return runtime::write_text("(i4)", value); }

void change_free(std::string_view text, float& value, const std::string& shown) {
  read_free_form(value, ask_change(text, shown));
}
void change_free(std::string_view text, int& value) {
  read_free_form(value, ask_change(text, count_text(value)));
}

// Draws a page from the thin pen up: the pen width that the lines drawn "at the pen width in
// force" take is set here, so a saved page shows them as the screen does (PLplot's PostScript
// driver would otherwise start with a heavier pen).
void start_page(const std::function<void()>& page) {
  plot::width(1);
  page();
}

}  // namespace

void style_dialogue(const StyleFields& f, int option) {
  if (option < 1 || option > 21) return;
  if (option == 2 || option == 3 || option == 4 || option == 5 || option == 21) colour_table();
  switch (option) {
    case 1: {
      background_table();
      console::line();
      int choice = -1;
      read_free_form(choice, prompt("select new background color [0/1/2] : "));
      if (choice == 0) {
        f.background_red = f.background_green = f.background_blue = 0;
        f.dark_background = 1;
      } else if (choice == 1) {
        f.background_red = f.background_green = f.background_blue = 255;
        f.dark_background = 0;
      } else if (choice == 2) {
        read_free_form(f.background_red, prompt("enter red value [0-255] > "));
        read_free_form(f.background_green, prompt("enter green value [0-255] > "));
        read_free_form(f.background_blue, prompt("enter blue value [0-255] > "));
        f.dark_background = 0;
      }
      break;
    }
    case 2:
      read_free_form(f.frame_color, prompt("select new frame color [0-15] : "));
      break;
    case 3:
      console::line();
      read_free_form(f.text_color, prompt("select new text color: [0-15] : "));
      break;
    case 4:
      read_four_columns(f.line_color, prompt("select new line color: [0-15] : "));
      break;
    case 5:
      read_four_columns(f.curve_color, prompt("select new curve color: [0-15] : "));
      break;
    case 6:
      console::line();
      read_four_columns(f.line_style, prompt("select new line style: [0-8] : "));
      break;
    case 7:
      console::line();
      read_four_columns(f.curve_width, prompt("select new curve width: [0-8]  : "));
      break;
    case 8:
      change_free("change x axis major tics from: ", f.x_major_tick,
                  major_tick_text(f.x_major_tick));
      break;
    case 9:
      change_free("change x axis minor tics from: ", f.x_minor_ticks);
      break;
    case 10:
      change_free("change y axis major tics from: ", f.y_major_tick,
                  major_tick_text(f.y_major_tick));
      break;
    case 11:
      read_four_columns(f.y_minor_ticks,
                        ask_change("change y axis minor tics from: ", count_text(f.y_minor_ticks)));
      break;
    case 12:
      change_free("change z axis major tics from: ", f.z_major_tick,
                  major_tick_text(f.z_major_tick));
      break;
    case 13:
      read_four_columns(f.z_minor_ticks,
                        ask_change("change z axis minor tics from: ", count_text(f.z_minor_ticks)));
      break;
    case 14:
      change_free("change x axis max value from: ", f.x_max, limit_text(f.x_max));
      break;
    case 15:
      change_free("change x axis min value from: ", f.x_min, limit_text(f.x_min));
      break;
    case 16:
      change_free("change y axis max value from: ", f.y_max, limit_text(f.y_max));
      break;
    case 17:
      change_free("change y axis min value from: ", f.y_min, limit_text(f.y_min));
      break;
    case 18:
      change_free("change z axis max value from: ", f.z_max, limit_text(f.z_max));
      break;
    case 19:
      change_free("change z axis min value from: ", f.z_min, limit_text(f.z_min));
      break;
    case 20:
      change_free("change symbol [0-126, 32 = no symbol]: ", f.symbol);
      break;
    case 21:
      change_free("change symbol color from: ", f.symbol_color);
      break;
    default:
      break;
  }
}

Background background_of(const StyleFields& style) {
  return {style.dark_background, style.background_red, style.background_green,
          style.background_blue};
}

void set_colours(const Background& background) {
  if (background.dark == 0) {
    plot::scol0(0, 255, 255, 255);
    plot::scol0(15, 0, 0, 0);
  } else {
    plot::scol0(15, 255, 255, 255);
    plot::scol0(0, 0, 0, 0);
  }
  plot::scolbg(background.red, background.green, background.blue);
}

void draw_on_screen(runtime::Text<8>& device, std::string_view geometry,
                    const Background& background, const std::function<void()>& page) {
  device = "xwin";
  plot::setopt("geometry", geometry);
  // The screen window stands for "xwin"; without a display PLplot's null device takes its place.
  plot::sdev(plot::screen_device());
  set_colours(background);
  plot::init();
  start_page(page);
  plot::end();
}

void save_dialogue(const Background& background, const std::function<void()>& page) {
  console::line();
  console::line(k15 + "NOTE: The image file you are about to create is PostScript. ");
  console::line(k15 + "To make this readily apparent to your OS we recommend adding");
  console::line(k15 + "the extension .ps to the file name.");
  console::put(k15 + "Enter plot file name > ");
  // The name is taken whole: a name cut at a field width would be another file.
  const std::string name = runtime::trim(console::read_aside());
  if (name.empty()) {
    console::line();
    console::line(k15 + "Error reading plot file name");
    console::line(k15 + "Try again and do not forget to append");
    console::line(k15 + "the extension .ps");
    return;
  }
  // PLplot takes the name "-" for standard output; the file of that name is meant.
  std::string file = name == "-" ? "./-" : name;
  // A page saved over a file the run reads, has open, has written or will write would destroy
  // it: the data, the list of data files, a log file, a file being written or a finished result.
  std::string read = runtime::what_the_run_reads(file);
  if (read.empty()) read = runtime::what_the_run_writes(file);
  if (!read.empty()) {
    console::line();
    console::line(k15 + "The plot file " + name + " is not written: it is " + read +
                  " of this run.");
    return;
  }
  plot::SaveResult saved = plot::save_postscript(
      file, "600x1000", [&] { start_page(page); }, [&] { set_colours(background); });
  if (!saved.opened) {
    console::line();
    console::line(k15 + "The plot file " + name + " cannot be written:");
    console::line(k15 + "check the name and that its folder exists, then try again.");
  } else if (!saved.saved) {
    // The file opened but did not take the whole page: the system's reason, and the menu again
    // so that the save can be tried once more.
    console::line();
    console::line(k15 + "The plot file " + name + " was not saved: " + saved.reason);
    console::line(k15 + "make room or choose another name, then try again.");
  }
}

std::string change_value_prompt(std::string_view text, float value) {
  console::line();
  console::line(k15 + std::string(text) + limit_text(value));
  return prompt("to > ");
}

void change_value(std::string_view text, float& value) {
  read_free_form(value, change_value_prompt(text, value));
}

MenuExit plot_options_menu(const PlotKit& kit, const StyleFields& style, const PlotMenu& menu,
                           const std::function<void()>& page, const std::function<void()>& setup) {
  auto on_screen = [&] {
    draw_on_screen(style.device, kit.screen_geometry, background_of(style), page);
  };
  for (;;) {
    console::line();
    console::line();
    for (const std::string& box_line : menu.box) console::line(k15 + box_line);
    console::line();
    console::put(k15 + " enter option number > ");
    std::string line = console::read_aside();
    std::string answer = line.substr(0, 2);
    answer.resize(2, ' ');

    if (answer == "S " || answer == "s ") {
      save_dialogue(background_of(style), page);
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
    bool number = menu_option_number(line, option);
    if (number && menu.typed_option != nullptr) *menu.typed_option = option;
    if (number && option >= 1 && option <= menu.last_style_option) {
      kit.edit_style(option);
    } else if (number && option == 0) {
      on_screen();
    } else if (number && option == 99) {
      setup();
      on_screen();
    } else if (!(number && menu.own_option && menu.own_option(option))) {
      console::line();
      console::line(k13 + (menu.unknown_option ? menu.unknown_option(answer)
                                               : std::string("unknown option")));
    }
  }
}

}  // namespace toolkit
