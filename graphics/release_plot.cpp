/*
 * Draws the release detection page of one series and runs its plot options menu. crnplt11 copies
 * its arguments into a ReleasePlot and hands that object's setup and page to show_plot. setup runs
 * first and again on option 99: it resets the style, copies the inputs cut to their common length,
 * rescales the series, builds the titles and the settings line, and sets both panels' limits and
 * ticks. page draws from that state and calls findrl itself, so every redraw and every saved
 * PostScript copy finds the release years again.
 */
#include "graphics/release_plot.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analyses/release_detection.hpp"
#include "graphics/plot_kit.hpp"
#include "graphics/plot_texts.hpp"
#include "runtime/format.hpp"
#include "runtime/plot.hpp"
#include "toolkit/statistics.hpp"

namespace graphics {

namespace plot = runtime::plot;
using runtime::Span1;

namespace {

// Values of the lower panel beyond these limits leave it unreadable.
constexpr float kLowestChange = -10.0f;
constexpr float kHighestChange = 20.0f;
// Years listed on one line of the release list.
constexpr int kYearsPerLine = 10;

// Copies the first count values of a 1-based span into a 0-based vector. count must not pass the
// span's size, which setup ensures by taking count as the shortest input length.
std::vector<float> copy_of(Span1<const float> values, int count) {
  std::vector<float> copy(static_cast<size_t>(count));
  for (int i = 1; i <= count; ++i) copy[static_cast<size_t>(i - 1)] = values(i);
  return copy;
}

// A vertical line at x from y1 to y2.
void vertical(double x, double y1, double y2) { plot::line({x, x}, {y1, y2}); }

// A horizontal line at height y through the given positions.
void level(const std::vector<double>& x, double y) {
  plot::line(x, std::vector<double>(x.size(), y));
}

// State shared by setup and page. The caller's inputs are never changed. setup derives everything
// else from them, and page only reads those values, apart from releases and release_count, which
// findrl fills on each drawing.
struct ReleasePlot {
  // The caller's arguments.
  Span1<const float> in_series, in_mean, in_se, in_next_mean, in_next_se, in_change;
  int first_year = 0, n = 0, change_count = 0, window = 0, change_threshold = 0;
  int se_threshold = 0, release_mode = 0;
  std::string_view name, title_text1, title_text2, y_label1_in, x_label2_in, y_label2_in;
  std::string_view prefilter_answer;

  PlotStyle style;
  int count = 0;   // growth changes drawn
  int length = 0;  // values of the series drawn
  std::vector<double> mean_years, series_years;
  std::vector<float> mean, se, next_mean, next_se, change, rescaled;
  std::string title1, title2, y_label1, x_label2, y_label2, settings;
  bool lower_shown = false;
  // Release years as four-character texts, filled by findrl. release_list reads the first
  // release_count of them.
  std::vector<runtime::Text<4>> releases;
  int release_count = 0;

  void setup();
  void page();
  void release_list() const;
};

void ReleasePlot::setup() {
  // Style option 99 lands here too, so a reset also takes the data, limits and ticks again.
  kalpltstyle(style, 99);

  // n is cut to the series, and count to change_count and the shortest of the five window arrays,
  // so every copy and index below stays inside the caller's arrays. A negative n or change_count
  // gives an empty series or no growth changes.
  length = std::clamp(n, 0, in_series.size());
  count = std::min({change_count, in_mean.size(), in_se.size(), in_next_mean.size(),
                    in_next_se.size(), in_change.size()});
  count = std::max(count, 0);
  mean = copy_of(in_mean, count);
  se = copy_of(in_se, count);
  next_mean = copy_of(in_next_mean, count);
  next_se = copy_of(in_next_se, count);
  change = copy_of(in_change, count);
  mean_years.resize(static_cast<size_t>(count));
  // Growth change i is drawn at year first_year + window + i - 2. With first_year 1900 and a
  // window of 10, the first is at 1909, the last year of the first window.
  for (int i = 1; i <= count; ++i)
    mean_years[static_cast<size_t>(i - 1)] = first_year + window + i - 2;
  series_years.resize(static_cast<size_t>(length));
  for (int i = 1; i <= length; ++i) series_years[static_cast<size_t>(i - 1)] = first_year + i - 1;

  // The series rescaled to the mean and spread of the growth changes; without a spread of its
  // own (or of the growth changes) it lies flat at their mean.
  float g_mean = 0, g_adev = 0, g_sd = 0, g_var = 0, g_skew = 0, g_kurt = 0, g_msens = 0, g_ac1 = 0;
  toolkit::moment(Span1<const float>(change.data(), count), count, g_mean, g_adev, g_sd, g_var,
                  g_skew, g_kurt, g_msens, g_ac1);
  float s_mean = 0, s_adev = 0, s_sd = 0, s_var = 0, s_skew = 0, s_kurt = 0, s_msens = 0, s_ac1 = 0;
  toolkit::moment(in_series, length, s_mean, s_adev, s_sd, s_var, s_skew, s_kurt, s_msens, s_ac1);
  const float g_spread = g_sd > 0.0f ? g_sd : 0.0f;
  rescaled.resize(static_cast<size_t>(length));
  for (int i = 1; i <= length; ++i) {
    // A value of 1.2 in a series with mean 1.0 and spread 0.2 gives z = 1, which with growth
    // changes of mean 0.05 and spread 0.1 is drawn at 0.15.
    float z = s_sd > 0.0f ? (in_series(i) - s_mean) / s_sd : 0.0f;
    rescaled[static_cast<size_t>(i - 1)] = z * g_spread + g_mean;
  }

  // Each title starts with the series name and keeps 61 characters of a 70-character field.
  title1 = joined_title(name, title_text1, 70, 61);
  title2 = joined_title(name, title_text2, 70, 61);
  y_label1 = justified_label(y_label1_in, 60);
  x_label2 = justified_label(x_label2_in, 60);
  y_label2 = justified_label(y_label2_in, 60);

  // "rm:   yr.  pg:    %  se:    se  bf:  " with the settings in their places.
  runtime::Text<70> line("rm:   yr.  pg:    %  se:    se  bf:  ");
  // The settings go into the template's 1-based blank fields: window after "rm:", change_threshold
  // before "%", se_threshold before "se", and the first character of prefilter_answer after "bf:".
  line.set(4, 6, runtime::write_text("(i3)", window));
  line.set(16, 18, runtime::write_text("(i3)", change_threshold));
  line.set(25, 27, runtime::write_text("(i3)", se_threshold));
  line(37) = runtime::first_char(prefilter_answer);
  settings = line.str();

  // Upper panel: from 0 to above the highest error bar.
  const float k = static_cast<float>(se_threshold);
  // The top is the highest bar end over both windows plus 0.5. A mean of 1.1 with se 0.02 and
  // se_threshold 2 reaches 1.14, so y_max is 1.64 if nothing is higher. With no growth changes
  // y_max is 0.5.
  float highest = count > 0 ? mean[0] + k * se[0] : 0.0f;
  for (int i = 0; i < count; ++i) {
    highest = std::max({highest, mean[static_cast<size_t>(i)] + k * se[static_cast<size_t>(i)],
                        next_mean[static_cast<size_t>(i)] + k * next_se[static_cast<size_t>(i)]});
  }
  style.y_min = 0.0f;
  style.y_max = highest + 0.5f;

  // Lower panel: the growth changes and the rescaled series over the first growth changes.
  lower_shown = count > 0;
  float low = 0.0f, high = 0.0f;
  for (int i = 0; i < count; ++i) {
    float g = change[static_cast<size_t>(i)];
    if (!std::isfinite(g)) lower_shown = false;
    low = i == 0 ? g : std::min(low, g);
    high = i == 0 ? g : std::max(high, g);
    if (i < length) {
      low = std::min(low, rescaled[static_cast<size_t>(i)]);
      high = std::max(high, rescaled[static_cast<size_t>(i)]);
    }
  }
  if (low < kLowestChange || high > kHighestChange) lower_shown = false;
  // A hidden panel's empty frame takes the upper panel's 0 to y_max range.
  style.z_min = lower_shown ? low : 0.0f;
  style.z_max = lower_shown ? high : style.y_max;

  style.x_min = static_cast<float>(first_year);
  style.x_max = static_cast<float>(first_year + length - 1);
  // Years 1903 to 1987 become 1900 to 1990. The ticks are then picked for these rounded limits,
  // and ticit may raise y_max and z_max.
  round_to_decades(style.x_min, style.x_max);
  set_ticks(style);
}

void ReleasePlot::page() {
  const PlotStyle& s = style;
  const float k = static_cast<float>(se_threshold);
  plot::fontld(1);
  plot::font(1);
  // Two sub-pages stacked, one per panel; each adv(0) moves to the next.
  plot::ssub(1, 2);
  plot::adv(0);

  // Upper panel: the two running means with their error bars.
  plot::vpor(0.1, 0.9, 0.15, 0.86);
  plot::wind(s.x_min, s.x_max, s.y_min, s.y_max);
  plot::col0(s.frame_color);
  plot::axes(s.x_min, s.y_min, "abinst", s.x_major_tick, s.x_minor_ticks, "abinstv", s.y_major_tick,
             s.y_minor_ticks);
  plot::col0(s.text_color);
  plot::lab(" ", y_label1, title1);
  plot::lsty(s.line_style);
  // Draws one window's means and, at each year, a vertical bar of plus and minus se_threshold
  // standard errors. Nothing is drawn when there are no growth changes.
  auto means_with_bars = [&](const std::vector<float>& m, const std::vector<float>& e) {
    if (count == 0) return;
    plot::line(mean_years, doubles(m));
    for (size_t i = 0; i < m.size(); ++i) vertical(mean_years[i], m[i] - k * e[i], m[i] + k * e[i]);
  };
  plot::col0(s.third_color);
  means_with_bars(mean, se);
  plot::col0(s.curve_color);
  means_with_bars(next_mean, next_se);
  plot::col0(s.text_color);
  // The negative displacement puts the settings line just inside the top of the upper frame.
  plot::mtex("t", -0.01, 0.27, 0.0, settings);

  // Lower panel: growth changes, rescaled series and releases.
  plot::adv(0);
  plot::vpor(0.1, 0.9, 0.2, 0.75);
  plot::wind(s.x_min, s.x_max, s.z_min, s.z_max);
  plot::lsty(s.line_style);
  plot::col0(s.frame_color);
  plot::axes(s.x_min, s.z_min, "abinst", s.x_major_tick, s.x_minor_ticks, "abinstv", s.z_major_tick,
             s.z_minor_ticks);
  plot::col0(s.text_color);
  // Frame and axes are drawn before this check, so a hidden panel still shows them, with the
  // message as its title.
  if (!lower_shown) {
    plot::lab(x_label2, y_label2, "Unable to display this plot");
    return;
  }
  plot::lab(x_label2, y_label2, " ");
  plot::col0(s.third_color);
  plot::line(mean_years, doubles(change));
  plot::col0(s.curve_color);
  // The rescaled series runs over all its years, which begin window - 1 years before the first
  // growth change.
  if (length > 0) plot::line(series_years, doubles(rescaled));

  // The release test sees the means slightly raised, the window before more than the one after.
  std::vector<float> raised_mean(mean), raised_next(next_mean);
  for (float& v : raised_mean) v += 0.01f;
  for (float& v : raised_next) v += 0.005f;
  auto view = [](const std::vector<float>& v) {
    return Span1<const float>(v.data(), static_cast<int>(v.size()));
  };
  // The first mean year first_year + window - 1 goes along with the window and both thresholds.
  // releases and release_count are overwritten on every drawing.
  analyses::findrl(view(raised_mean), view(se), view(raised_next), view(next_se), view(change),
                   count, first_year + window - 1, window, change_threshold, se_threshold,
                   release_mode, releases, release_count, 5001);

  plot::col0(s.line_color);
  for (const runtime::Text<4>& year_text : releases) {
    int year = 0;
    // A year that did not fit its four characters has no place to be drawn.
    if (runtime::read_text(year_text.view(), "(i4)", year) != runtime::IoStatus::ok) continue;
    // Each release is a line over the full height of the lower panel.
    vertical(year, s.z_max, s.z_min);
  }
  // The threshold is a percentage: change_threshold 25 draws the line at 0.25 across the growth
  // change years.
  level(mean_years, static_cast<float>(change_threshold) / 100.0f);
  if (length > 0) level(series_years, 0.0);
  plot::mtex("t", 6.0, 0.2, 0.0, title2);
  release_list();
}

// "Release dates:" and ten years to a line, each year after a blank.
void ReleasePlot::release_list() const {
  plot::fontld(1);
  plot::font(1);
  // Zero releases still give one line holding only the heading. 23 releases give three lines of
  // 10, 10 and 3 years.
  const int lines =
      release_count < kYearsPerLine ? 1 : (release_count + kYearsPerLine - 1) / kYearsPerLine;
  for (int line = 1; line <= lines; ++line) {
    std::string text = line == 1 ? "Release dates:" : "";
    const int first = (line - 1) * kYearsPerLine + 1;
    const int last = std::min(line * kYearsPerLine, release_count);
    for (int r = first; r <= last; ++r) {
      text.push_back(' ');
      text.append(releases[static_cast<size_t>(r - 1)].view());
    }
    if (line == 1) {
      plot::mtex("t", 4.2, 0.05, 0.0, text);
    } else {
      plot::mtex("t", 4.2 - 1.5 * (line - 1), 0.22, 0.0, text);
    }
  }
}

}  // namespace

void crnplt11(Span1<const float> series, Span1<const float> running_mean,
              Span1<const float> running_se, Span1<const float> next_running_mean,
              Span1<const float> next_running_se, Span1<const float> growth_change, int first_year,
              int n, int change_count, int window, int change_threshold, int se_threshold,
              std::string_view name, std::string_view title_text1, std::string_view title_text2,
              std::string_view /*x_label1*/, std::string_view y_label1, std::string_view x_label2,
              std::string_view y_label2, int& more_plots, int /*dimension*/, int release_mode,
              std::string_view prefilter_answer) {
  // p lives until show_plot returns, so the lambdas' references to it stay valid through the whole
  // menu.
  ReleasePlot p;
  p.in_series = series;
  p.in_mean = running_mean;
  p.in_se = running_se;
  p.in_next_mean = next_running_mean;
  p.in_next_se = next_running_se;
  p.in_change = growth_change;
  p.first_year = first_year;
  p.n = n;
  p.change_count = change_count;
  p.window = window;
  p.change_threshold = change_threshold;
  p.se_threshold = se_threshold;
  p.release_mode = release_mode;
  p.name = name;
  p.title_text1 = title_text1;
  p.title_text2 = title_text2;
  p.y_label1_in = y_label1;
  p.x_label2_in = x_label2;
  p.y_label2_in = y_label2;
  p.prefilter_answer = prefilter_answer;

  auto page = [&p] { p.page(); };
  auto setup = [&p] { p.setup(); };

  PlotMenu menu;
  // The limits box with option 5 named gap fill colour and options 18 and 19 as the z limits,
  // matching last_style_option 19.
  menu.box = xy_limits_menu_box();
  menu.box[6] = "| gap fill  color    [5]  max. y          [16] |";
  menu.box[8] = "| curve width        [7]  max. z          [18] |";
  menu.box[9] = "| major ticks x      [8]  min. z          [19] |";
  menu.last_style_option = 19;
  menu.unknown_option = fixed_message("unknown option re-enter a valid number");
  // more_plots is only set to 0 here; any other menu exit leaves the caller's value.
  if (show_plot(p.style, menu, page, setup) == MenuExit::no_more_plots) more_plots = 0;
}

}  // namespace graphics
