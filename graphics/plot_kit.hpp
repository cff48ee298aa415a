// What every plot of kalder shares: the plot style values and the dialogue that changes them
// (`kalpltstyle`), the tick chooser (`ticit`), the decade rounding of year axes, the colour
// set-up, drawing a page on the screen or into a PostScript file, and the plot options menu that
// ends every plot. The dialogue, colour set-up, pages, save dialogue and menu loop are the plot kit
// that both programs share (toolkit/plot_kit.hpp); here are kalder's settings for it.
//
// A plot routine keeps its own PlotStyle for the length of a call, writes a set-up routine (reset
// the style, take its data, set limits and ticks) and a page routine (the panels, drawn between
// the library's initialisation and end), and hands both with its menu to show_plot, which runs
// the set-up, draws the page on the screen and then runs the plot options menu.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/text.hpp"
#include "toolkit/plot_kit.hpp"

namespace graphics {

// The plot style values: colours (indices into colour map 0), line settings, tick settings and
// axis limits of one plot. The x axis is the horizontal axis, y the vertical axis of the first
// panel and z that of the second panel. kalpltstyle option 99 resets all but the tick and limit
// fields, which each plot sets from its data right after the reset.
struct PlotStyle {
  runtime::Text<8> device{"xwin"};
  int background_red = 255;
  int background_green = 255;
  int background_blue = 255;
  int black_background = 0;
  int line_style = 1;
  int curve_width = 2;
  int line_color = 15;
  int curve_color = 1;
  int third_color = 9;
  int text_color = 15;
  int frame_color = 15;
  int x_minor_ticks = 0;
  int y_minor_ticks = 0;
  int z_minor_ticks = 0;
  int symbol = 20;
  int symbol_color = 9;
  float x_major_tick = 0.0f;
  float y_major_tick = 0.0f;
  float z_major_tick = 0.0f;
  float x_max = 0.0f;
  float x_min = 0.0f;
  float y_max = 0.0f;
  float y_min = 0.0f;
  float z_max = 0.0f;
  float z_min = 0.0f;
};

// Changes one style value through a console dialogue (options 1 to 21: background, frame, text,
// line and curve colours, line style, curve width, ticks, axis limits, symbol and symbol colour)
// or resets the style values (99). Any other option does nothing. Typed values are not checked
// against the ranges the prompts show.
void kalpltstyle(PlotStyle& style, int option);

// Picks major tick steps and minor tick counts for an x range and two vertical ranges (y and z),
// raising the upper ends of the vertical ranges to a round value first. Spans too wide for the
// fixed tables are handed to toolkit::scale, which then also sets the ends of that range; the
// minor count of such a range keeps its value.
void ticit(float& x_min, float& x_max, float& y_min, float& y_max, float& z_min, float& z_max,
           int& x_minor_ticks, int& y_minor_ticks, int& z_minor_ticks, float& x_major_tick,
           float& y_major_tick, float& z_major_tick);

// ticit on the style's own limits and tick fields.
void set_ticks(PlotStyle& style);

// Widens a year axis to whole decades: the lower end down (toward zero) to its decade, the upper
// end up to the next decade (an upper end already on a decade moves up by ten).
void round_to_decades(float& x_min, float& x_max);

// The frame of a one-panel plot: the extended font set and font 1, one sub-page, the viewport
// 0.12 to 0.95 across and 0.2 to 0.8 up, the window of the style's x and y limits, the axes in
// the frame colour with their origin at the lower left corner, and the labels in the text colour.
void draw_one_panel_frame(const PlotStyle& style, std::string_view x_label,
                          std::string_view y_label, std::string_view title);

// Colour set-up: colours 0 and 15 as white and black (or the other way round on a black
// background), then the background colour.
void set_colours(const PlotStyle& style);

// Draws a page on the screen: device set back to "xwin" (PLplot's null device when no display is
// there), window size "1000x700", colour set-up, initialisation, `page`, end of the page.
void draw_on_screen(PlotStyle& style, const std::function<void()>& page);

// The PostScript save dialogue: asks for a file name and draws the page into that file as colour
// PostScript ("psc", geometry "600x1000"). A name that is empty or cannot be written gets a
// message and nothing is drawn.
void save_dialogue(const PlotStyle& style, const std::function<void()>& page);

// How a plot's menu ended, and the parts of the menu that differ from plot to plot (the box,
// the last style option, whether "[n]o more plots" is offered, the unknown-option text and the
// plot's own options); the menu loop itself is the shared kit's (toolkit/plot_kit.hpp).
using MenuExit = toolkit::MenuExit;
using PlotMenu = toolkit::PlotMenu;

// The boxes of the plot options menu, each line written after 15 blanks. A plot whose box differs
// from one of these in a few lines takes it and puts its own lines in place (line 0 is the top).
//
// The reference box, the general year plot's: replot, style options 1 to 21, reset, save,
// continue and no more plots.
std::vector<std::string> reference_menu_box();
// The box of the plots whose style options end at 17 (the x and y limits): the reference box
// with option 5 as "fit  color", the places of options 18 to 21 empty and "reset plot options".
std::vector<std::string> xy_limits_menu_box();
// The short box of the bar plots: replot, style options 1 to 7, reset, save and continue.
std::vector<std::string> short_menu_box();

// An unknown_option that writes the same text whatever was typed.
std::function<std::string(std::string_view)> fixed_message(std::string text);

// The menus that go with the last two boxes. The x and y limits plots take style options 1 to 17
// and answer any other number with "Unknown option re-enter a valid request"; the bar plots take
// 1 to 7 and name the two characters typed in "Unknown option .. re-enter a valid choise".
PlotMenu xy_limits_menu();
PlotMenu short_menu();

// The plot options menu, shown after every drawing until the user continues: "s" saves the page
// as PostScript, "c", "y" or an empty answer continue, "n" (where offered) asks for no more plots,
// style option numbers change one style value without drawing, 0 draws the page again on the
// screen, 99 runs `setup` (style reset, data and limits taken again) and draws the page, and the
// plot's own numbers go to its handler. Two characters of each answer are read; an answer that is
// no letter of the menu and no known number gets the plot's unknown-option message.
MenuExit plot_options_menu(PlotStyle& style, const PlotMenu& menu,
                           const std::function<void()>& page, const std::function<void()>& setup);

// A plot from its start: `setup`, the page drawn on the screen, then the plot options menu.
MenuExit show_plot(PlotStyle& style, const PlotMenu& menu, const std::function<void()>& page,
                   const std::function<void()>& setup);

}  // namespace graphics
