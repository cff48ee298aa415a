/*
 * Draws four analysis plots: the spectral power of up to three chronologies (plt6), eigenvalues
 * against broken-stick values (bsplt), and the loadings (loads1) and scores (scores1) of up to
 * four principal components, one panel each. Each entry point copies or views its arrays into a
 * plot struct whose page method draws one page. bsplt, loads1 and scores1 hand page and setup to
 * show_plot with a menu box, while plt6 draws once with draw_on_screen and runs its own save and
 * replot loop. Loadings and scores are read as column-major tables with ld rows through
 * element_or_zero.
 */
#include "graphics/analysis_plots.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "graphics/plot_kit.hpp"
#include "graphics/plot_texts.hpp"
#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/plot.hpp"
#include "runtime/text.hpp"

namespace graphics {

namespace console = runtime::console;
namespace plot = runtime::plot;
using runtime::Span1;

namespace {

// The indent of every line of the spectra menu and its prompt.
const std::string k15(15, ' ');
// Panels per page, and the number of components whose loadings set the loading axis.
constexpr int kPageComponents = 4;

// ---- spectra ----

struct Curve {
  int colour;
  double legend_displacement;
};
// Colour and legend offset of the curves from table columns 2, 3 and 4 in order; plt6 builds at
// most three curves, so kCurves[c] stays in range.
constexpr Curve kCurves[] = {{9, -22.0}, {1, -17.0}, {15, -12.0}};

struct SpectraPlot {
  PlotStyle style;  // only the device and the white background are used
  bool log_scale = false;
  double freq_min = 0, freq_max = 0, power_min = 0, power_max = 0;
  std::vector<double> frequencies;
  std::vector<std::vector<double>> curves;  // columns 2 to 4 that the table holds
  std::string labels[3];

  void page() const;
};

// A range without extent is widened by half a unit on each side, so that the frame can be drawn.
void widen(double& low, double& high) {
  // Example: low and high both 0.3 become -0.2 and 0.8; with no frequencies, 0 to 0 becomes -0.5
  // to 0.5. A range with low above high is widened the same way.
  if (low < high) return;
  low -= 0.5;
  high += 0.5;
}

void SpectraPlot::page() const {
  plot::ssub(1, 1);
  plot::col0(15);
  // With log_scale set, plt6 has already taken log10 of every power, and env gets the axis code 20
  // instead of 0.
  plot::env(freq_min, freq_max, power_min, power_max, 0, log_scale ? 20 : 0);
  plot::lab("Frequency (cycles/yr.)", log_scale ? "log10 Power" : "Power",
            "Spectral Power of Chronologies");
  for (size_t c = 0; c < curves.size(); ++c) {
    plot::col0(kCurves[c].colour);
    plot::mtex("rv", kCurves[c].legend_displacement, 0.925, 0.0, labels[c]);
    plot::line(frequencies, curves[c]);
  }
}

void spectra_box() {
  console::line();
  console::line();
  console::line(k15 + "|************* plot options menu ***************|");
  console::line(k15 + "|-----------------------------------------------|");
  console::line(k15 + "|       [s]ave   <[c]ontinue>   [r]eplot        |");
  console::line(k15 + "|_______________________________________________|");
}

// ---- eigenvalues and broken stick ----

struct EigenPlot {
  PlotStyle style;
  std::vector<double> components, broken_stick, eigenvalues, lower, upper;
  std::string title;

  void setup();
  void page() const;
};

void EigenPlot::setup() {
  kalpltstyle(style, 99);
  // The y axis rises 5 above the larger of the highest broken-stick value and the highest
  // eigenvalue; with no components it runs from 0 to 5.
  double highest = 0.0;
  for (size_t k = 0; k < components.size(); ++k) {
    double both = std::max(broken_stick[k], eigenvalues[k]);
    highest = k == 0 ? both : std::max(highest, both);
  }
  style.x_min = 0.0f;
  style.x_max = static_cast<float>(components.size());
  style.y_min = 0.0f;
  style.y_max = static_cast<float>(highest) + 5.0f;
}

void EigenPlot::page() const {
  const PlotStyle& s = style;
  plot::fontld(1);
  plot::font(1);
  plot::ssub(1, 1);
  plot::col0(15);
  plot::env(s.x_min, s.x_max, s.y_min, s.y_max, 0, 0);
  plot::lab("Principle Component", "Eigenvalue", title);
  // Broken-stick values are drawn in colour 9 with symbol 1, eigenvalues in colour 1 with symbol
  // 3, and the error bars again in colour 9.
  plot::col0(9);
  plot::mtex("b", -30.0, 0.5, 0.5, "Theoretical Broken Stick Values");
  plot::poin(components, broken_stick, 1);
  plot::line(components, broken_stick);
  plot::col0(1);
  plot::mtex("b", -28.2, 0.5, 0.5, "Actual Eigenvalue Trace");
  plot::poin(components, eigenvalues, 3);
  plot::line(components, eigenvalues);
  plot::col0(9);
  plot::erry(components, lower, upper);
}

// ---- principal components ----

// "PC_" or "VF_", the component number and its percentage of the variance, in 17 characters.
std::string panel_label(int analysis_code, int number, float percent) {
  // Example: code 1, component 3 at 42.5 gives "PC_3 42.50 %"; component 12 fills columns 4 and 5,
  // giving "PC_1242.50 %". A code other than 1 or 2 leaves columns 1 to 3 blank.
  runtime::Text<17> label;
  if (analysis_code == 1) label.set(1, 3, "PC_");
  if (analysis_code == 2) label.set(1, 3, "VF_");
  if (number < 10) {
    label.set(4, 4, runtime::write_text("(i1)", number));
  } else {
    label.set(4, 5, runtime::write_text("(i2)", number));
  }
  label.set(6, 10, runtime::write_text("(f5.2)", percent));
  label.set(12, 12, "%");
  return label.str();
}

// Whether panel k of a page shows a component: one with a share of the variance that is among
// the components kept.
bool panel_shown(Span1<const float> pc_percent, Span1<const int> pc_number, int kept, int k) {
  // A k beyond pc_number gives false, as does a zero share or a component number above kept.
  return value_or_zero(pc_percent, k) != 0.0f && k <= pc_number.size() && pc_number(k) <= kept;
}

int component_number(Span1<const int> pc_number, int k) {
  // 0 stands for a k beyond the numbers held.
  return k <= pc_number.size() ? pc_number(k) : 0;
}

struct LoadingsPlot {
  Span1<const float> loadings;
  Span1<const float> percent;
  Span1<const int> number;
  int nser = 0, ld = 0, data_kind = 0, analysis_code = 0, kept = 0;
  std::string_view title;
  PlotStyle style;

  // Series i's loading on component k, read from column k of a table with ld rows.
  float loading(int i, int k) const { return element_or_zero(loadings, ld, i, k); }
  void setup();
  void page();
};

void LoadingsPlot::setup() {
  // The axis spans every series' loadings on all four page components, whether or not their panels
  // are shown; with nser 0 both limits stay 0.
  float low = 0.0f, high = 0.0f;
  for (int k = 1; k <= kPageComponents; ++k) {
    for (int i = 1; i <= nser; ++i) {
      const float v = loading(i, k);
      low = k == 1 && i == 1 ? v : std::min(low, v);
      high = k == 1 && i == 1 ? v : std::max(high, v);
    }
  }
  style.x_min = 0.0f;
  style.x_max = static_cast<float>(nser);
  style.y_min = low;
  style.y_max = high;
  style.z_min = 0.0f;
  style.z_max = 10.0f;
  set_ticks(style);
  // Transformed data: a fixed loading axis.
  if (data_kind == 2) {
    style.y_min = -0.5f;
    style.y_max = 1.0f;
    style.y_major_tick = 0.5f;
    style.y_minor_ticks = 1;
  }
  kalpltstyle(style, 99);
  style.curve_width = 1;
}

void LoadingsPlot::page() {
  PlotStyle& s = style;
  plot::fontld(1);
  plot::font(1);
  plot::ssub(1, 1);
  plot::adv(0);
  plot::vpor(0.1, 0.9, 0.1, 0.9);
  plot::col0(s.text_color);
  plot::mtex("t", 2.8, 0.05, 0.0, title);
  plot::ssub(2, 2);
  if (nser < 1) return;
  // Bar width: setup makes x_max equal to nser, giving 1. If x_max is changed, the bars stretch;
  // for example, x_max 10 over 5 series gives bars 2 wide.
  const double w = s.x_max / static_cast<float>(nser);

  // The zero baseline runs from 0 to nser in plot units.
  std::vector<double> x_table, zeros(static_cast<size_t>(nser) + 1, 0.0);
  for (int i = 0; i <= nser; ++i) x_table.push_back(i);

  // The panels in order until the first that shows no component.
  plot::adv(0);
  // The loop stops at the first panel not shown, so later panels stay empty even when they would
  // show a component.
  for (int k = 1; k <= kPageComponents; ++k) {
    if (!panel_shown(percent, number, kept, k)) break;
    if (k > 1) plot::adv(0);
    if (k <= 2) {
      plot::vpor(0.2, 0.9, 0.1, 0.75);
    } else {
      plot::vpor(0.2, 0.9, 0.2, 0.85);
    }
    plot::wind(s.x_min, s.x_max, s.y_min, s.y_max);
    plot::col0(s.frame_color);
    // A few series get a tick each.
    const bool few = nser < 11;
    // page works on the member style, so these tick settings remain in it after the page is drawn.
    if (few) {
      s.x_major_tick = 1.0f;
      s.x_minor_ticks = 0;
    }
    plot::axes(s.x_min, s.y_min, few ? "abitnr" : "abitnrs", s.x_major_tick, s.x_minor_ticks,
               "abinstv", s.y_major_tick, s.y_minor_ticks);
    plot::col0(s.text_color);
    // Only the bottom panels, 3 and 4, carry the x label.
    plot::lab(k <= 2 ? " " : "series", "loadings",
              panel_label(analysis_code, component_number(number, k), percent(k)));

    plot::col0(s.curve_color);
    plot::psty(3);
    // Each series is a filled bar over [(i - 1) w, i w] from 0 to its loading, outlined in the
    // same colour.
    for (int i = 1; i <= nser; ++i) {
      const double v = loading(i, k);
      const std::vector<double> x = {(i - 1) * w, (i - 1) * w, i * w, i * w};
      const std::vector<double> y = {0.0, v, v, 0.0};
      plot::fill(x, y);
      plot::line(x, y);
    }

    // The baseline takes the line colour, curve width and line style; width and style are then set
    // back to 1, so the next panel's bars are drawn plain.
    plot::col0(s.line_color);
    plot::width(s.curve_width);
    plot::lsty(s.line_style);
    plot::line(x_table, zeros);
    plot::col0(s.curve_color);
    plot::width(1);
    plot::lsty(1);
  }
}

struct ScoresPlot {
  Span1<const float> scores;
  Span1<const float> percent;
  Span1<const int> number;
  int ld = 0, analysis_code = 0, kept = 0;
  std::vector<double> years;
  std::string title;
  PlotStyle style;

  void setup();
  void page() const;
};

void ScoresPlot::setup() {
  kalpltstyle(style, 99);
  style.curve_width = 1;
  // The 0 to 10 limits only feed set_ticks; the score axis is then fixed at -3 to 3, with a major
  // tick every 1 and 2 minor ticks.
  style.y_min = 0.0f;
  style.y_max = 10.0f;
  style.z_min = 0.0f;
  style.z_max = 10.0f;
  set_ticks(style);
  // The score axis is fixed.
  style.y_major_tick = 1.0f;
  style.y_max = 3.0f;
  style.y_minor_ticks = 2;
  style.y_min = -3.0f;
}

void ScoresPlot::page() const {
  const PlotStyle& s = style;
  plot::fontld(1);
  plot::font(1);
  plot::ssub(1, 1);
  plot::adv(0);
  plot::vpor(0.1, 0.9, 0.1, 0.9);
  plot::ssub(1, 4);

  // Panel k's vertical viewport within its subpage; the first panel's top lies lower, under the
  // page title.
  constexpr double kPanelBottom[] = {0.185, 0.25, 0.25, 0.25};
  constexpr double kPanelTop[] = {0.86, 0.92, 0.96, 0.96};
  const int length = static_cast<int>(years.size());
  for (int k = 1; k <= kPageComponents; ++k) {
    plot::adv(0);
    plot::vpor(0.07, 0.95, kPanelBottom[k - 1], kPanelTop[k - 1]);
    plot::wind(s.x_min, s.x_max, s.y_min, s.y_max);
    if (k == 1) {
      // The page title stands above the top panel, starting where the page's left margin does.
      plot::col0(s.text_color);
      plot::mtex("t", 0.6, -0.02, 0.0, title);
    }
    // Unlike on the loadings page, a panel not shown is skipped and the next one is still tried;
    // the title is drawn before this test.
    if (!panel_shown(percent, number, kept, k)) continue;
    plot::col0(s.frame_color);
    plot::axes(s.x_min, s.y_min, "abinst", s.x_major_tick, s.x_minor_ticks, "abinstv",
               s.y_major_tick, s.y_minor_ticks);
    plot::col0(s.text_color);
    plot::lab(k == kPageComponents ? "year" : " ",
              panel_label(analysis_code, component_number(number, k), percent(k)), " ");
    // With no years, there is no curve and no division by zero in the mean.
    if (length == 0) continue;

    std::vector<double> curve;
    float sum = 0.0f;
    for (int t = 1; t <= length; ++t) {
      const float v = element_or_zero(scores, ld, t, k);
      curve.push_back(v);
      sum += v;
    }
    // The mean of the component's scores over the years shown, drawn as a flat line in the curve
    // colour and width.
    const float mean = sum / static_cast<float>(length);
    plot::width(s.line_style);
    plot::col0(s.line_color);
    plot::line(years, curve);
    plot::width(s.curve_width);
    plot::col0(s.curve_color);
    plot::line(years, std::vector<double>(years.size(), mean));
    plot::width(s.line_style);
    plot::col0(s.line_color);
  }
}

}  // namespace

void plt6(int ld, int /*unused*/, int ncols, int nfreq, Span1<const float> spectra_table,
          int log_scale_flag, std::string_view curve_label1, std::string_view curve_label2,
          std::string_view curve_label3) {
  SpectraPlot p;
  p.log_scale = log_scale_flag != 0;
  p.labels[0] = in_field(curve_label1, 3);
  p.labels[1] = in_field(curve_label2, 3);
  p.labels[2] = in_field(curve_label3, 3);

  // Only the columns that the table holds are read.
  const int rows = std::clamp(nfreq, 0, std::max(ld, 0));
  // Example: ld 100 and a table of 400 values hold 4 columns.
  const int columns_held = ld > 0 ? spectra_table.size() / ld : 0;
  auto value = [&](int r, int c) {
    const float v = spectra_table((c - 1) * ld + r);
    return p.log_scale ? std::log10(static_cast<double>(v)) : static_cast<double>(v);
  };
  for (int r = 1; r <= rows && columns_held >= 1; ++r) {
    p.frequencies.push_back(spectra_table(r));
  }
  // The power range covers columns 2 to ncols where held, including columns past 4 that are not
  // drawn.
  const int scanned = std::min(ncols, columns_held);
  bool first = true;
  for (int c = 2; c <= scanned; ++c) {
    for (int r = 1; r <= rows; ++r) {
      const double v = value(r, c);
      p.power_min = first ? v : std::min(p.power_min, v);
      p.power_max = first ? v : std::max(p.power_max, v);
      first = false;
    }
  }
  // At most three curves, from columns 2 to 4, matching kCurves.
  for (int c = 2; c <= std::min(4, columns_held); ++c) {
    std::vector<double> curve;
    for (int r = 1; r <= rows; ++r) curve.push_back(value(r, c));
    p.curves.push_back(std::move(curve));
  }
  if (!p.frequencies.empty()) {
    auto [low, high] = std::minmax_element(p.frequencies.begin(), p.frequencies.end());
    p.freq_min = *low;
    p.freq_max = *high;
  }
  widen(p.freq_min, p.freq_max);
  widen(p.power_min, p.power_max);

  auto page = [&p] { p.page(); };
  draw_on_screen(p.style, page);

  spectra_box();
  // s saves and r redraws on screen; any other answer ends the plot.
  for (;;) {
    console::line();
    console::put(k15 + " enter option number > ");
    const char answer = runtime::first_char(console::read_aside());
    if (answer == 'S' || answer == 's') {
      // The box comes back after a page was saved, only the prompt after a name that was not.
      bool saved = false;
      save_dialogue(p.style, [&] {
        saved = true;
        p.page();
      });
      if (saved) spectra_box();
    } else if (answer == 'R' || answer == 'r') {
      draw_on_screen(p.style, page);
      spectra_box();
    } else {
      return;
    }
  }
}

void bsplt(int n, Span1<const float> broken_stick, Span1<const float> eigenvalues, int /*unused1*/,
           int /*unused2*/, int data_kind, Span1<const float> standard_errors) {
  static const char* const kTitles[] = {"Raw Measurements", "Transformed Data", "Detrended Indices",
                                        "Residual Indices"};
  EigenPlot p;
  // The count is cut to the shortest of the three arrays, so every component has a broken-stick
  // value, an eigenvalue and a standard error.
  const int count =
      std::clamp(n, 0, std::min({broken_stick.size(), eigenvalues.size(), standard_errors.size()}));
  for (int k = 1; k <= count; ++k) {
    p.components.push_back(k);
    p.broken_stick.push_back(broken_stick(k));
    p.eigenvalues.push_back(eigenvalues(k));
    p.lower.push_back(eigenvalues(k) - standard_errors(k));
    p.upper.push_back(eigenvalues(k) + standard_errors(k));
  }
  // A data_kind outside 1 to 4 leaves the title empty.
  if (data_kind >= 1 && data_kind <= 4) p.title = kTitles[data_kind - 1];

  auto page = [&p] { p.page(); };
  auto setup = [&p] { p.setup(); };

  // "n" ends the menu like continue: this plot has no flag to hand back.
  show_plot(p.style, xy_limits_menu(), page, setup);
}

void loads1(Span1<const float> pc_loadings, int nser, int /*components_on_page*/,
            std::string_view /*file_prefix*/, std::string_view pc_title, int& more_plots, int ld,
            int data_kind, Span1<const float> pc_percent, int analysis_code,
            Span1<const int> pc_number, int kept_components) {
  LoadingsPlot p;
  p.loadings = pc_loadings;
  p.percent = pc_percent;
  p.number = pc_number;
  // nser is cut to ld, so no loading is read past the end of its column.
  p.nser = std::clamp(nser, 0, std::max(ld, 0));
  p.ld = ld;
  p.data_kind = data_kind;
  p.analysis_code = analysis_code;
  p.kept = kept_components;
  p.title = pc_title;

  auto page = [&p] { p.page(); };
  auto setup = [&p] { p.setup(); };

  // more_plots becomes 0 only on the no-more-plots exit; any other exit leaves it as it was.
  if (show_plot(p.style, short_menu(), page, setup) == MenuExit::no_more_plots) more_plots = 0;
}

void scores1(Span1<const float> pc_scores, Span1<const int> common_period,
             int /*components_on_page*/, std::string_view /*file_prefix*/,
             std::string_view pc_title, int& more_plots, int ld, int /*unused*/,
             Span1<const float> pc_percent, int /*data_kind*/, int analysis_code,
             Span1<const int> pc_number, int kept_components) {
  ScoresPlot p;
  p.scores = pc_scores;
  p.percent = pc_percent;
  p.number = pc_number;
  p.ld = ld;
  p.analysis_code = analysis_code;
  p.kept = kept_components;

  // At entry only: the x limits and the years of the common period, and the page title.
  const int first = common_period(1), last = common_period(2);
  p.style.x_min = static_cast<float>(first);
  p.style.x_max = static_cast<float>(last);
  // Example: a common period of 1900 to 1999 gives 100 years, but with ld 80 only 1900 to 1979 get
  // scores while the x axis still reaches 1999.
  const int length = std::clamp(last - first + 1, 0, std::max(ld, 0));
  for (int t = 1; t <= length; ++t) p.years.push_back(first + t - 1);
  // Ten blanks indent the title before in_field sets it in a field of 65.
  p.title = in_field(std::string(10, ' ') + std::string(pc_title), 65);

  auto page = [&p] { p.page(); };
  auto setup = [&p] { p.setup(); };

  PlotMenu menu;
  // Options 14 to 17 beside the colours, and no z axis or symbol options.
  menu.box = reference_menu_box();
  // Rows 2 to 11 of the reference box are replaced; the rows around them are kept.
  menu.box[2] = "| background color   [1]  max. x          [14] |";
  menu.box[3] = "| frame color        [2]  min. x          [15] |";
  menu.box[4] = "| text color         [3]  max. y          [16] |";
  menu.box[5] = "| line color         [4]  min. y          [17] |";
  menu.box[6] = "| curve  color       [5]                       |";
  menu.box[7] = "| line style         [6]                       |";
  menu.box[8] = "| curve width        [7]                       |";
  menu.box[9] = "| major ticks x      [8]                       |";
  menu.box[10] = "| minor ticks x      [9]                       |";
  menu.box[11] = "| major ticks y     [10]                       |";
  menu.last_style_option = 17;
  menu.unknown_option = fixed_message("unknown option. please enter a valid request");
  if (show_plot(p.style, menu, page, setup) == MenuExit::no_more_plots) more_plots = 0;
}

}  // namespace graphics
