// The plot kit that both programs' plots share: the style dialogue, the colour set-up, the screen
// page, the PostScript save dialogue and the plot options menu loop. Each program keeps the plot
// style record of its documents (its own field names and reset values) and its thin entry points
// (kalder's `kalpltstyle`, fellstrand's `sfspltstyle`), and hands the kit its record's fields.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/text.hpp"

namespace toolkit {

// The fields of a plot style record that the shared kit reads and writes, whatever the program
// calls them. The x axis is the horizontal axis, y the vertical axis of the first panel and z
// that of the second.
struct StyleFields {
  runtime::Text<8>& device;
  int& background_red;
  int& background_green;
  int& background_blue;
  int& dark_background;  // 1 after choosing a black background, else 0
  int& line_style;
  int& curve_width;
  int& line_color;
  int& curve_color;
  int& text_color;
  int& frame_color;
  int& x_minor_ticks;
  int& y_minor_ticks;
  int& z_minor_ticks;
  int& symbol;
  int& symbol_color;
  float& x_major_tick;
  float& y_major_tick;
  float& z_major_tick;
  float& x_max;
  float& x_min;
  float& y_max;
  float& y_min;
  float& z_max;
  float& z_min;
};

// The style dialogue of options 1 to 21 (background, frame, text, line and curve colours, line
// style, curve width, ticks, axis limits, symbol and symbol colour): the prompt, then the value
// read into its field. Any other option does nothing. Typed values are stored as typed: the
// ranges in the prompts are not checked.
void style_dialogue(const StyleFields& style, int option);

// The background of a page: colours 0 and 15 as white and black (the other way round on a dark
// background), then the background colour.
struct Background {
  int dark;
  int red;
  int green;
  int blue;
};
Background background_of(const StyleFields& style);
void set_colours(const Background& background);

// Draws a page on the screen: `device` back to "xwin" (PLplot's null device when no display is
// there), the window size `geometry`, the colour set-up, initialisation, the page from the thin
// pen up, end of the page.
void draw_on_screen(runtime::Text<8>& device, std::string_view geometry,
                    const Background& background, const std::function<void()>& page);

// The PostScript save dialogue: the note on the file type, the file name (the whole answer, blanks
// around it dropped) and the page drawn into that file as colour PostScript. A name that is empty
// or cannot be written gets a message and nothing is drawn, and so does the name of a file the run
// reads or has open (runtime/run_files.hpp), which is never replaced; a page that does not reach
// its file whole (a full disk) gets a message with the system's reason. The menu follows either
// way.
void save_dialogue(const Background& background, const std::function<void()>& page);

// How a plot's menu was left.
enum class MenuExit { continue_plots, no_more_plots };

// What a program's plots share in their menus: the screen window size and the program's style
// editor (kalpltstyle or sfspltstyle on the plot's record).
struct PlotKit {
  std::string_view screen_geometry;
  std::function<void(int option)> edit_style;
};

// The parts of the plot options menu that differ from plot to plot.
struct PlotMenu {
  // The lines of the menu box, each written after 15 blanks.
  std::vector<std::string> box;
  // Options 1 to this number go to the style editor.
  int last_style_option = 21;
  // Whether "N" and "n" are answers of this menu (they end it with MenuExit::no_more_plots).
  bool offers_no_more_plots = true;
  // The text written (after an empty line and 13 blanks) for an answer the menu does not know;
  // it is given the first two characters typed.
  std::function<std::string(std::string_view answer)> unknown_option;
  // The plot's own option numbers: returns true when it handled the option.
  std::function<bool(int option)> own_option;
  // Where the number typed is kept, for records that hold it.
  int* typed_option = nullptr;
};

// The plot options menu, shown after every drawing until the user leaves it: "s" saves the page
// as PostScript, "c", "y" or an empty answer continue, "n" (where offered) asks for no more plots,
// style option numbers change one style value without drawing, 0 draws the page again on the
// screen, 99 runs `setup` (style reset, data and limits taken again) and draws the page, and the
// plot's own numbers go to its handler. The letters are the first two characters of the answer;
// a number is the whole answer; anything else gets the plot's unknown-option message.
MenuExit plot_options_menu(const PlotKit& kit, const StyleFields& style, const PlotMenu& menu,
                           const std::function<void()>& page, const std::function<void()>& setup);

// A plot's own value option: an empty line, the text after 15 blanks with the current value in
// 8 positions with 3 decimals, then "to > " after 13 blanks on its own line (the prompt alone
// gives the prompt written); the value is read free-form.
std::string change_value_prompt(std::string_view text, float value);
void change_value(std::string_view text, float& value);

}  // namespace toolkit
