/*
 * Draws the four pooled autoregression panels as bars over lags 0 to 10 on one page. arhist1
 * copies the 11 by 4 block of ar_stats into an ArPlot, builds the title and hands setup and page
 * to show_plot. show_plot runs setup, draws page on screen and then runs the plot options menu.
 * page reads only the copied values, chron_years, title and style.
 */
#include "graphics/ar_plot.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "graphics/plot_kit.hpp"
#include "graphics/plot_texts.hpp"
#include "runtime/plot.hpp"

namespace graphics {

namespace plot = runtime::plot;
using runtime::Span1;

namespace {

constexpr int kLags = 10;

struct Panel {
  double vp_y_min, vp_y_max;
  const char* x_label;
  const char* top_label;
};

// One entry per column of values, in column order; only the last two panels carry the x label
// "lags", and their viewport sits higher.
constexpr Panel kPanels[] = {
    {0.1, 0.75, " ", "autocorrelations"},
    {0.1, 0.75, " ", " partial autocorrelations"},
    {0.2, 0.85, "lags", "autoregressive model"},
    {0.2, 0.85, "lags", "impulse response function"},
};

struct ArPlot {
  float values[kLags + 1][4] = {};  // lags 0 to 10 of the four columns
  int chron_years = 0;
  std::string title;
  PlotStyle style;

  void setup();
  void page() const;
};

// x ends at 10.5 so the lag 10 bar, which reaches 10.4, stays inside the window.
void ArPlot::setup() {
  kalpltstyle(style, 99);
  style.x_min = 0.0f;
  style.x_max = 10.5f;
  style.x_major_tick = 1.0f;
  style.x_minor_ticks = 0;
  style.y_min = -0.5f;
  style.y_max = 1.0f;
  style.y_major_tick = 0.5f;
  style.y_minor_ticks = 0;
  style.line_color = 1;
  style.curve_color = 9;
}

void ArPlot::page() const {
  const PlotStyle& s = style;
  plot::fontld(1);
  plot::font(1);
  plot::ssub(1, 1);
  plot::adv(0);
  plot::vpor(0.1, 0.9, 0.1, 0.9);
  plot::col0(s.text_color);
  plot::lab(" ", " ", title);
  plot::ssub(2, 2);

  std::vector<double> lags, zeros(kLags + 1, 0.0);
  for (int lag = 0; lag <= kLags; ++lag) lags.push_back(lag);
  const std::vector<double> band_lags(lags.begin() + 1, lags.end());

  for (int k = 0; k < 4; ++k) {
    const Panel& p = kPanels[k];
    plot::adv(0);
    plot::vpor(0.2, 0.9, p.vp_y_min, p.vp_y_max);
    plot::wind(s.x_min, s.x_max, s.y_min, s.y_max);
    plot::col0(s.frame_color);
    plot::axes(s.x_min, s.y_min, "abitnr", s.x_major_tick, s.x_minor_ticks, "abinstv",
               s.y_major_tick, s.y_minor_ticks);
    plot::col0(s.text_color);
    plot::lab(p.x_label, "coeffs", p.top_label);

    plot::psty(3);
    plot::col0(s.curve_color);
    for (int lag = 0; lag <= kLags; ++lag) {
      // Bars run from lag - 0.35 to lag + 0.4, so lag 3 spans 2.65 to 3.4; the lag 0 bar starts at
      // 0 so it does not cross x_min.
      const double left = lag == 0 ? 0.0 : lag - 0.35;
      const double right = lag + 0.4;
      const double v = values[lag][k];
      const std::vector<double> x = {left, left, right, right};
      const std::vector<double> y = {0.0, v, v, 0.0};
      plot::fill(x, y);
      plot::line(x, y);
    }

    if (k < 2 && chron_years >= 1) {
      // Two standard errors of a correlation at each lag over chron_years years: for the
      // autocorrelations Bartlett's, growing with the squared autocorrelations of the lags below.
      const float root_n = std::sqrt(static_cast<float>(chron_years));
      std::vector<double> upper, lower;
      float squares = 0.0f;
      for (int lag = 1; lag <= kLags; ++lag) {
        // squares grows only after the band is taken, so lag 1 uses 1 + 0: with chron_years 100,
        // root_n is 10 and the band is 0.2; a lag 1 autocorrelation of 0.5 makes the lag 2 band 2
        // * sqrt(1.5) / 10, about 0.245. squares always reads column 0, even while panel 2 is
        // drawn.
        float band = k == 0 ? 2.0f * std::sqrt(1.0f + 2.0f * squares) / root_n : 2.0f / root_n;
        upper.push_back(band);
        lower.push_back(-band);
        squares += values[lag][0] * values[lag][0];
      }
      plot::col0(s.line_color);
      plot::width(s.curve_width);
      plot::lsty(s.line_style);
      plot::line(band_lags, upper);
      plot::line(band_lags, lower);
    }

    // Width and style go back to 1 before the zero line; this also runs when chron_years below 1
    // left the band undrawn.
    if (k < 2) {
      plot::width(1);
      plot::lsty(1);
    }
    // The zero line is drawn last, over the bars, from lag 0 to lag 10.
    plot::col0(15);
    plot::line(lags, zeros);
  }
}

}  // namespace

void arhist1(Span1<const float> ar_stats, int ld, int /*pooled_order*/,
             std::string_view file_prefix, int chron_years, int /*summary_plots*/) {
  ArPlot p;
  for (int lag = 0; lag <= kLags; ++lag)
    for (int k = 0; k < 4; ++k) p.values[lag][k] = element_or_zero(ar_stats, ld, lag + 1, k + 1);
  p.chron_years = chron_years;
  // The prefix is fitted to 60 characters and its trailing blanks cut before the words are added,
  // so the title reads without a gap.
  const std::string prefix = runtime::trim_right(in_field(file_prefix, 60));
  p.title = left_justified(in_field(prefix + " Pooled Autoregression", 65));

  auto page = [&p] { p.page(); };
  auto setup = [&p] { p.setup(); };

  // "n" ends the menu like continue: this plot has no flag to hand back.
  show_plot(p.style, short_menu(), page, setup);
}

}  // namespace graphics
