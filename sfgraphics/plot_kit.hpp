// What every plot of fellstrand shares: the plot style record and its editor (`sfspltstyle`),
// the tick chooser (`ticit`), the colour set-up, drawing a figure on the screen or into a
// PostScript file, and the plot options menu that follows every figure.
//
// A plot routine keeps a PlotStyle for the run, and hands the kit two routines: its preparation
// (reset the record, take its data, compute limits and ticks) and its page (everything drawn
// between the library's initialisation and its end). The kit (show_figure) prepares, draws the
// page on the screen, then runs the menu until the user leaves it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/array.hpp"
#include "runtime/text.hpp"
#include "toolkit/plot_kit.hpp"

namespace sfgraphics {

// The plot style record of one plot. The x axis is the horizontal axis, y the vertical axis and z
// a second vertical axis (the lower panel of the per-series iteration plot; elsewhere carried
// along and handed to ticit). Option 99 of sfspltstyle restores the values given here, except the
// tick fields (minor_x to major_z), which keep theirs; the limits after a reset are placeholders
// that every plot replaces from its data.
struct PlotStyle {
  runtime::Text<8> device{"xwin"};
  int option = 99;
  int bg_red = 255;
  int bg_green = 255;
  int bg_blue = 255;
  int line_style = 1;
  int curve_width = 2;
  int line_colour = 15;
  int curve_colour = 1;
  int third_colour = 9;
  int text_colour = 15;
  int frame_colour = 15;
  int minor_x = 0;
  int minor_y = 0;
  int minor_z = 0;
  int symbol = 20;
  int symbol_colour = 9;
  float major_x = 0.0f;
  float major_y = 0.0f;
  float major_z = 0.0f;
  float x_max = -99999.0f;
  float x_min = 99999.0f;
  float y_max = -99999.0f;
  float y_min = 99999.0f;
  float z_max = -99999.0f;
  float z_min = 99999.0f;
  int dark_background = 0;
};

// Edits one field of a plot's style record after a console dialogue (options 1 to 21: background,
// frame, text, line and curve colours, line style, curve width, ticks, axis limits, symbol and
// symbol colour), or resets the record (99). Any other option does nothing. Typed values are
// stored as typed: the ranges in the prompts are not checked.
void sfspltstyle(PlotStyle& record, int option);

// Chooses the major tick step and minor tick count of the horizontal axis and of two vertical
// axes from the spans of their limits. Each vertical maximum is first raised to a round value;
// spans beyond the fixed tables go to toolkit::scale, whose limits then replace the axis's.
void ticit(float& x_min, float& x_max, float& y_min, float& y_max, float& y2_min, float& y2_max,
           int& minor_x, int& minor_y, int& minor_y2, float& major_x, float& major_y,
           float& major_y2);

// ticit on the record's own limits and tick fields.
void set_ticks(PlotStyle& record);

// ---- the drawing skeleton ----

// Colour set-up before every drawing pass: the two ends of colour map 0 as white (0) and black
// (15) on a light background, the other way round on a dark one, then the background colour.
void set_colours(const PlotStyle& record);

// The frame of a one-page figure: sub-pages, colour 15, first sub-page, viewport, world window
// from the record's x and y limits, and both axes with the record's ticks.
struct Viewport {
  double x_min = 0.125;
  double x_max = 0.92;
  double y_min = 0.15;
  double y_max = 0.85;
};
void draw_frame(const PlotStyle& record, int across = 1, int down = 1, Viewport viewport = {});
// The axes call of the frame alone (window and viewport already set).
void draw_axes(const PlotStyle& record);

// Draws a page on the screen: device "xwin" (PLplot's null device when no display is there),
// window 1000 by 600, colours, initialisation, `page`, end (on the screen the end waits until the
// window is dismissed).
void draw_on_screen(PlotStyle& record, const std::function<void()>& page);

// The PostScript save dialogue of the menu: the note on the file type, the file name (70
// characters, left-justified) and the same page drawn into that file as colour PostScript.
void save_dialogue(const PlotStyle& record, const std::function<void()>& page);

// ---- the plot options menu ----

// How the menu was left: "[c]ontinue" (also an empty answer and "y") or "[n]o more plots". The
// menu loop, style dialogue, colour set-up, pages and save dialogue are the plot kit that both
// programs share (toolkit/plot_kit.hpp); here are fellstrand's settings for it.
using MenuExit = toolkit::MenuExit;

// The standard box of the menu (each line is written after 15 blanks).
std::vector<std::string> standard_menu_box();

// Runs the menu until the user leaves it. Style options 1 to 21 go to sfspltstyle, 0 redraws the
// page on the screen with the record as it stands, 99 runs `prepare` (reset, data, limits) and
// redraws, "s" saves the page as PostScript. `extra_option`, when given, handles a plot's own
// option numbers and returns true for those it knows; any other number, or an answer that is no
// number, gets "unknown option re-enter a valid request".
MenuExit plot_options_menu(PlotStyle& record, const std::vector<std::string>& box,
                           const std::function<void()>& page, const std::function<void()>& prepare,
                           const std::function<bool(int option)>& extra_option = {});

// A figure from its start: `prepare`, the page drawn on the screen, then the menu as above.
MenuExit show_figure(PlotStyle& record, const std::vector<std::string>& box,
                     const std::function<void()>& page, const std::function<void()>& prepare,
                     const std::function<bool(int option)>& extra_option = {});

// Extra-option dialogue shared by several plots: a blank line, the text after 15 blanks with the
// current value in 8 positions with 3 decimals, then "to > " after 13 blanks on its own line; a
// free-form real is read into the value.
void change_value(std::string_view text, float& value);
// The prompt lines of change_value alone, for a value read otherwise; gives the prompt written.
std::string change_value_prompt(std::string_view text, float value);

// Free-form reading of a typed number after `prompt` (already written): the first number on a
// line; "/" leaves the value as it was; an answer without a number is said to be no number and the
// prompt is written again. The program stops when the input ends before a number came.
void read_free(float& value, std::string_view prompt);
void read_free(int& value, std::string_view prompt);

// ---- reading the callers' arrays ----

// Element i of an array, or `outside` when i lies beyond it.
float element(runtime::Span1<const float> values, int i, float outside);
// Element (row, column) of a column-major block with `ld` rows, or `outside` when it lies beyond
// the block (or the row beyond `ld`).
float element(runtime::Span1<const float> block, int ld, int row, int column, float outside);
int element(runtime::Span1<const int> block, int ld, int row, int column, int outside);

// Text arguments of fixed declared length: the first `length` characters, blank-padded.
std::string fixed_text(std::string_view text, int length);

// Restores the start-of-run state that the plots keep between calls (their style records and the
// values of their extra menu options); for tests.
void reset_plot_states();

}  // namespace sfgraphics
