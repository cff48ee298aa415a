/*
 * Builds the all-series overlay plot from the series store toolkit::tsi1 and runs it through the
 * shared plot menu. crnplt3 fills an AllSeriesPlot with the labels, the left-justified title and
 * the data set's name line. It then hands the plot's setup and page to show_plot as callbacks,
 * with the menu box below. setup turns the series table and values into drawable curves and sets
 * the style's limits and ticks. page draws from those members and reads the mean curve straight
 * from tsi1.work_series each time it runs.
 */
#include "graphics/all_series_plot.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/plot_kit.hpp"
#include "runtime/plot.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/text_routines.hpp"

namespace graphics {

namespace plot = runtime::plot;
using toolkit::tsi1;

namespace {

// The box offers style options 0 to 17, 99 and the letters s, c and n; crnplt3 sets
// last_style_option to 17 to match.
const std::vector<std::string>& menu_box() {
  static const std::vector<std::string> box = {"|************* plot options menu *************|",
                                               "| replot            [0]  minor ticks  y  [11] |",
                                               "| background color  [1]  major ticks  z  [12] |",
                                               "| frame color       [2]  minor ticks  z  [13] |",
                                               "| text color        [3]  max. x          [14] |",
                                               "| line color        [4]  min. x          [15] |",
                                               "| curve  color      [5]  max. y          [16] |",
                                               "| line style        [6]  min. y          [17] |",
                                               "| curve width       [7]                  [  ] |",
                                               "| major ticks  x    [8]                  [  ] |",
                                               "| minor ticks  x    [9]                  [  ] |",
                                               "| major ticks  y   [10]                  [  ] |",
                                               "|                                             |",
                                               "|           reset plot options  [99]          |",
                                               "|---------------------------------------------|",
                                               "|    [s]ave   <[c]ontinue>  [n]o more plots   |",
                                               "|_____________________________________________|"};
  return box;
}

// The data set's name centred in a line of 40 characters: the file prefix up to its first blank,
// of at most 40 characters.
std::string name_line() {
  std::string_view prefix = toolkit::commands.file_prefix().sub(1, 40);
  size_t blank = prefix.find(' ');
  std::string_view name = prefix.substr(0, blank == std::string_view::npos ? prefix.size() : blank);
  int length = static_cast<int>(name.size());
  // Example: a name of 6 characters starts in column 17 and one of 39 in column 1; a full 40 would
  // give column 0, so it starts at 1.
  int column = length == 40 ? 1 : 20 - length / 2;
  runtime::Text<40> line;
  line.set(column, 40, name);
  return line.str();
}

// One series as drawn: its positions (years or ring numbers) and values.
struct Series {
  std::vector<double> x, y;
};

// The fields down to name are filled by crnplt3; the rest are written only by setup and read by
// page.
struct AllSeriesPlot {
  std::string_view x_label_in, y_label_in;
  int kind = 0;
  std::string title, name;

  PlotStyle style;
  std::string x_label, y_label;
  std::vector<Series> series;
  float data_x_min = 0.0f, data_x_max = 0.0f;  // the horizontal range before rounding

  void setup();
  void page() const;
};

void AllSeriesPlot::setup() {
  kalpltstyle(style, 99);
  const int nser = tsi1.nser;
  const bool aligned = toolkit::icom(4) == -2 && kind == 5;
  auto first_of = [](int i) { return tsi1.series_table(i, toolkit::col::ify); };
  auto last_of = [](int i) { return tsi1.series_table(i, toolkit::col::ily); };

  // Horizontal range.
  int x_min = 0, x_max = 0;
  // Aligned series all start at ring number 1, so the axis runs from 1 to the longest series or to
  // the length held in the table row after the last series, the row page takes the mean's first
  // year from.
  if (aligned) {
    x_min = 1;
    x_max = last_of(nser + 1) - first_of(nser + 1) + 1;
    for (int i = 1; i <= nser; ++i) x_max = std::max(x_max, last_of(i) - first_of(i) + 1);
  } else if (nser >= 1) {
    x_min = first_of(1);
    x_max = last_of(1);
    for (int i = 2; i <= nser; ++i) {
      x_min = std::min(x_min, first_of(i));
      x_max = std::max(x_max, last_of(i));
    }
  } else {
    // With no series, the range is that of the table row after them.
    x_min = first_of(nser + 1);
    x_max = last_of(nser + 1);
  }

  // The series, each from its first row (by years: the row of its first year counted from the
  // first year of the plot) on; rows outside the store are left out.
  series.clear();
  float y_max = -9999.0f, y_min = 9999.0f;
  for (int i = 1; i <= nser; ++i) {
    int first = aligned ? 1 : first_of(i);
    int last = aligned ? last_of(i) - first_of(i) + 1 : last_of(i);
    if (!(last > x_min || first < x_max)) continue;
    // Example by years: with the plot starting in 1850, a series from 1900 begins at row 51, so
    // 1901 reads row 52.
    int row0 = aligned ? 1 : first_of(i) - x_min + 1;
    Series s;
    for (int position = first; position <= last; ++position) {
      int row = row0 + (position - first);
      if (row < 1 || row > toolkit::kMaxYears) continue;
      float value = tsi1.series_values(row, i);
      s.x.push_back(position);
      s.y.push_back(value);
      y_max = std::max(y_max, value);
      y_min = std::min(y_min, value);
    }
    series.push_back(std::move(s));
  }
  // Here a minimum at or below zero becomes zero. When every value is negative, this leaves y_max
  // below y_min, and the next step then gives the 0 to 1 frame as well.
  if (y_min <= 0.0f) y_min = 0.0f;
  // Nothing to draw: an empty frame from 0 to 1.
  if (y_max < y_min) y_min = 0.0f, y_max = 1.0f;

  // The x label loses its trailing blanks before the cut to 60 characters; the y label is only
  // cut.
  x_label = runtime::trim_right(x_label_in).substr(0, 60);
  y_label = std::string(y_label_in.substr(0, std::min<size_t>(y_label_in.size(), 60)));

  // The unrounded range is kept apart because round_to_decades works on the style's limits; page
  // draws the mean only over this data range.
  data_x_min = static_cast<float>(x_min);
  data_x_max = static_cast<float>(x_max);
  style.x_min = data_x_min;
  style.x_max = data_x_max;
  style.y_min = y_min;
  style.y_max = y_max;
  round_to_decades(style.x_min, style.x_max);
  set_ticks(style);
}

void AllSeriesPlot::page() const {
  const PlotStyle& s = style;
  draw_one_panel_frame(s, x_label, y_label, title);
  plot::mtex("t", 3.5, 0.18, 0.0, name);
  plot::lsty(s.line_style);
  plot::col0(s.line_color);
  for (const Series& one : series) plot::line(one.x, one.y);

  // The mean curve, at the curve width (which stays in force).
  if (tsi1.work_series(1) >= 0.0f) {
    int nser = tsi1.nser;
    int store_first = tsi1.series_table(nser + 1, toolkit::col::ify);
    std::vector<double> x, y;
    for (int position = static_cast<int>(data_x_min); position <= static_cast<int>(data_x_max);
         ++position) {
      // Each position maps to the mean's row by the mean's first year: with store_first 1850,
      // position 1900 reads row 51.
      int row = position - store_first + 1;
      if (row < 1 || row > tsi1.work_series.size()) continue;
      x.push_back(position);
      y.push_back(tsi1.work_series(row));
    }
    plot::width(s.curve_width);
    plot::col0(s.curve_color);
    plot::line(x, y);
  }
}

}  // namespace

void crnplt3(runtime::TextRef plot_title, std::string_view x_label, std::string_view y_label,
             int plot_kind) {
  AllSeriesPlot plot;
  plot.x_label_in = x_label;
  plot.y_label_in = y_label;
  plot.kind = plot_kind;
  plot.name = name_line();
  // The caller's title comes back left-justified.
  toolkit::lalign(plot_title);
  plot.title = plot_title.str();

  auto page = [&plot] { plot.page(); };
  auto setup = [&plot] { plot.setup(); };

  PlotMenu menu;
  menu.box = menu_box();
  menu.last_style_option = 17;
  // "N" ends the menu like continue: this plot has no flag to hand back.
  menu.unknown_option = fixed_message("Unknown option re-enter a valid request");
  show_plot(plot.style, menu, page, setup);
}

}  // namespace graphics
