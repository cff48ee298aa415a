/*
 * Draws one page of year-indexed curves in two panels, or three for kind 3, then runs the plot
 * options menu. crnplt1 fills a YearPlot with views of the caller's arrays and calls setup. setup
 * copies the first n elements into private vectors, derives the display parameters, titles and
 * axis ranges for the plot kind, and may rewrite the caller's curve_code. page then draws each
 * panel through panel, upper_lines and lower_lines, reading only the state setup left. The menu
 * gets page and setup as callbacks, and options 22 and 23 change the sample-depth axis ends
 * through own_option.
 */
#include "graphics/year_plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/plot_kit.hpp"
#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/plot.hpp"
#include "runtime/text.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/plot_kit.hpp"
#include "toolkit/text_routines.hpp"

namespace graphics {

namespace plot = runtime::plot;
using runtime::Span1;
using runtime::Text;

namespace {

// These start values bound max_of and min_of. An empty vector gives -9999 from max_of and 9999
// from min_of, and values beyond them never win.
constexpr float kStartMax = -9999.0f;
constexpr float kStartMin = 9999.0f;

// Truncates toward zero, so -2.7 becomes -2.
int whole(float value) { return static_cast<int>(std::trunc(value)); }

// Elements 1..n of a caller's array; elements past its end count as 0.
std::vector<float> copy_of(Span1<const float> values, int n) {
  // A negative n gives an empty vector.
  std::vector<float> copy(static_cast<size_t>(std::max(n, 0)), 0.0f);
  for (int i = 1; i <= n && i <= values.size(); ++i) copy[static_cast<size_t>(i - 1)] = values(i);
  return copy;
}

std::vector<double> doubles(const std::vector<float>& values) {
  return std::vector<double>(values.begin(), values.end());
}

float max_of(const std::vector<float>& values) {
  float m = kStartMax;
  for (float v : values) m = std::max(m, v);
  return m;
}

float min_of(const std::vector<float>& values) {
  float m = kStartMin;
  for (float v : values) m = std::min(m, v);
  return m;
}

// An empty vector gives 0 rather than dividing by zero.
float mean_of(const std::vector<float>& values) {
  float sum = 0.0f;
  for (float v : values) sum += v;
  return values.empty() ? 0.0f : sum / static_cast<float>(values.size());
}

// The name of the fitted curve by its curve option code.
std::string_view curve_name_of(int code) {
  if (code >= 1 && code <= 3) return "negative exponential curve";
  if (code == 4 || code == 5) return "linear regression curve";
  if (code == 6) return "horizontal mean curve";
  if (code == 7) return "hugershoff curve";
  if (code == 8) return "general exponential curve";
  // Any code of magnitude 10 or more is a spline. The codes 0, 9, -1 and -7 to -9 fall through to
  // the empty name.
  if (code >= 10 || code <= -10) return "cubic smoothing spline";
  switch (code) {
    case -2:
      return "rcs growth curve";
    case -3:
      return "median filter sharpener";
    case -4:
      return "lowess robust smoother";
    case -5:
      return "friedman super smoother";
    case -6:
      return "age dependent spline";
    default:
      return "";
  }
}

// The private state of one call: the caller's data, the display form of the curve parameters,
// titles and labels, the style values and the sample-depth axis.
struct YearPlot {
  // The caller's arguments.
  Span1<const float> in_y1, in_y2, in_y3, in_y4, in_y5, in_y6, in_params;
  Span1<const int> in_depth;
  int n = 0;
  int first_year = 0;
  int variant = 0;
  int kind = 0;
  std::string_view series_name, title1_text, title2_text, x_label2_in, y_label1_in, y_label2_in;
  // This is a reference to the caller's variable, so set_kind1_texts writes its change straight
  // back to crnplt1's caller.
  int& curve_code;

  PlotStyle style;
  std::vector<float> x, y1, y2, y3, y4, y5, y6, depth;
  float p[8] = {};  // the display form of the parameters, P(1)..P(7)
  Text<100> upper_title, lower_title;
  Text<60> y_label1, x_label2, y_label2;
  std::string curve_name, parameter_text;
  bool outliers = false;
  int count = 0;  // values of y4 (kind 7: y5) that are not 0; kind 8: values of y4 that are 1
  float depth_low = 0.0f, depth_high = 0.0f, depth_major = 0.0f;
  int depth_minor = 0;

  explicit YearPlot(int& code) : curve_code(code) {}

  // Only a positive n and a kind from 1 to 9 draw anything. set_ranges reads x.front() and
  // x.back(), so it must not run on an empty x.
  bool has_page() const { return n >= 1 && kind >= 1 && kind <= 9; }

  void setup();
  void set_parameters();
  void set_titles();
  void set_ranges();
  void set_depth_axis();
  void set_kind1_texts();

  void page() const;
  void panel(double vp_low, double vp_high, float low, float high, float origin_y, float major,
             int minor, std::string_view x_label, std::string_view y_label,
             std::string_view title) const;
  void curve(const std::vector<float>& values, int colour) const;
  void wide_curve(const std::vector<float>& values, int colour) const;
  void level(float value, int colour) const;
  void upper_lines() const;
  void lower_lines() const;
  void kind1_texts() const;

  bool own_option(int option);
};

// Each call restores the style and recopies every array from the caller. The kind-5 rewrite of y2
// and y5 in set_ranges therefore starts from the original values on every repeat.
void YearPlot::setup() {
  kalpltstyle(style, 99);
  // Kind 5 places its points at the caller's y2 values instead of at consecutive years.
  if (kind == 5) {
    x = copy_of(in_y2, n);
  } else {
    x.assign(static_cast<size_t>(std::max(n, 0)), 0.0f);
    for (int i = 1; i <= n; ++i)
      x[static_cast<size_t>(i - 1)] = static_cast<float>(first_year + i - 1);
  }
  y1 = copy_of(in_y1, n);
  y2 = copy_of(in_y2, n);
  y3 = copy_of(in_y3, n);
  y4 = copy_of(in_y4, n);
  y5 = copy_of(in_y5, n);
  y6 = copy_of(in_y6, n);
  depth.assign(static_cast<size_t>(std::max(n, 0)), 0.0f);
  for (int i = 1; i <= n && i <= in_depth.size(); ++i)
    depth[static_cast<size_t>(i - 1)] = static_cast<float>(in_depth(i));
  // set_parameters must run before set_kind1_texts, which reads p and may change curve_code.
  set_parameters();
  set_titles();
  outliers = false;
  // The outlier form is checked only for kind 1 and for kinds outside 1 to 9. It narrows the curve
  // width to 1.
  if (kind < 2 || kind > 9) {
    outliers = runtime::trim_right(title2_text) == " autoregressive outliers";
    if (outliers) style.curve_width = 1;
  }
  if (!has_page()) return;
  set_ranges();
  round_to_decades(style.x_min, style.x_max);
  set_ticks(style);
  if (kind == 1) set_kind1_texts();
}

// The parameters in the form kind 1's text line (a, b, c, k, p) shows them, by the kind of fit
// recorded in params(7): a positive second parameter of the exponential fits is shown as c with
// b = 1; a straight line, or an exponential fit without a usable a or b, shows params(3) as a with
// b = 1 and c = 0; p is cleared for the fit kinds 1 to 6.
void YearPlot::set_parameters() {
  // Parameters missing from a short params array stay 0. A missing params(7) makes t = 0, so no
  // branch below changes p.
  float in[8] = {};
  for (int k = 1; k <= 7 && k <= in_params.size(); ++k) in[k] = in_params(k);
  for (int k = 1; k <= 7; ++k) p[k] = in[k];
  float t = in[7];
  bool exponential = t > 0.0f && t <= 3.0f;
  // For example, with t = 2 and params(2) = 0.05, c becomes 0.05 and b becomes 1. A negative
  // params(2) with nonzero a and b leaves the parameters unchanged.
  if (exponential && in[2] > 0.0f) {
    p[3] = in[2];
    p[2] = 1.0f;
  } else if ((exponential && (in[1] == 0.0f || in[2] == 0.0f)) || t == 4.0f || t == 5.0f) {
    p[1] = in[3];
    p[2] = 1.0f;
    p[3] = 0.0f;
    // p[7] is replaced only for codes above -3. A smoother's window length in p[7] is kept for the
    // period text of set_kind1_texts.
    if (curve_code > -3) p[7] = 4.0f;
  }
  // A non-integer t between 6 and 7 also clears p.
  if (t > 0.0f && t < 7.0f) p[6] = 0.0f;
}

void YearPlot::set_titles() {
  std::string name = runtime::trim_right(series_name);
  upper_title = std::string(9, ' ') + name + std::string(title1_text);
  lower_title = std::string(9, ' ') + name + std::string(title2_text);
  // Kinds 3, 6 and 8 keep the nine leading blanks, so the centred titles stand to the right.
  if (kind != 3 && kind != 6 && kind != 8) {
    toolkit::lalign(upper_title);
    toolkit::lalign(lower_title);
  }
  y_label1 = y_label1_in;
  x_label2 = runtime::trim_right(x_label2_in);
  y_label2 = y_label2_in;
  toolkit::lalign(y_label1);
  toolkit::lalign(x_label2);
  toolkit::lalign(y_label2);
}

void YearPlot::set_ranges() {
  // These are the first and last positions, not the smallest and largest. In kind 5 they come from
  // the caller's y2 order.
  style.x_min = x.front();
  style.x_max = x.back();
  count = 0;
  switch (kind) {
    case 2:
    case 4:
    case 3:
      style.y_min = 0.0f;
      style.y_max = max_of(y1);
      style.z_min = 0.0f;
      style.z_max = max_of(y4);
      if (kind == 3) {
        set_depth_axis();
      } else {
        count = static_cast<int>(
            std::count_if(y4.begin(), y4.end(), [](float v) { return v != 0.0f; }));
      }
      break;
    case 5:
      // y5 held standard errors and becomes the lower bar end, and y2 becomes the upper end. For
      // example, y1 = 0.6 with error 0.05 gives bars from 0.5 to 0.7. x already holds the
      // positions that y2 carried.
      style.y_min = style.z_min = 0.0f;
      style.y_max = style.z_max = 0.9f;
      for (size_t i = 0; i < y1.size(); ++i) {
        float error = y5[i];
        y5[i] = y1[i] - 2.0f * error;
        y2[i] = y1[i] + 2.0f * error;
      }
      break;
    case 6:
      style.y_min = min_of(y1);
      style.y_max = max_of(y1);
      style.z_min = min_of(y4);
      style.z_max = max_of(y4);
      break;
    case 7:
      style.y_min = min_of(y1);
      style.y_max = max_of(y2);
      style.z_min = min_of(y4);
      style.z_max = max_of(y5);
      count =
          static_cast<int>(std::count_if(y5.begin(), y5.end(), [](float v) { return v != 0.0f; }));
      style.line_color = 9;
      style.curve_width = 1;
      break;
    case 8:
      style.y_min = min_of(y1);
      style.y_max = max_of(y1);
      style.z_min = min_of(y4);
      style.z_max = max_of(y4);
      count =
          static_cast<int>(std::count_if(y4.begin(), y4.end(), [](float v) { return v == 1.0f; }));
      // When every value of y4 is 1, its minimum equals its maximum. Widening the range to 0 to 2
      // keeps the lower panel from being empty.
      if (count == n) {
        style.z_min = 0.0f;
        style.z_max = 2.0f;
      }
      break;
    case 9:
      style.y_min = style.z_min = 0.0f;
      style.y_max = style.z_max = max_of(y3);
      break;
    default: {  // kind 1
      style.y_min = 0.0f;
      style.y_max = max_of(y1);
      style.z_min = 0.0f;
      style.z_max = std::max(max_of(y4), max_of(y5));
      // A largest lower value of exactly 1 makes the lower panel use the upper panel's maximum.
      if (style.z_max == 1.0f) style.z_max = style.y_max;
      break;
    }
  }
}

// The sample-depth axis of kind 3: the upper end raised to a round value, ticks by the span.
void YearPlot::set_depth_axis() {
  depth_low = min_of(depth);
  float u = max_of(depth);
  if (u < 100.0f) {
    // The upper end is raised to the next multiple of 5 below 100, or of 50 below 1000, and is
    // left unchanged from 1000 up. For example, 37 gives 40, 33 gives 35, 250 stays 250 and 260
    // gives 300.
    float f = u - 10.0f * static_cast<float>(whole(u / 10.0f));
    u += f <= 5.0f ? 5.0f - f : 10.0f - f;
  } else if (u < 1000.0f) {
    float f = u - 100.0f * static_cast<float>(whole(u / 100.0f));
    u += f <= 50.0f ? 50.0f - f : 100.0f - f;
  }
  depth_high = u;
  // The tick step follows the span. A low of 2 and a high of 40 give r = 38, so majors fall every
  // 10 with minor count 4.
  int r = whole(u - depth_low);
  if (r <= 10) {
    depth_major = 5.0f, depth_minor = 1;
  } else if (r <= 50) {
    depth_major = 10.0f, depth_minor = 4;
  } else if (r <= 100) {
    depth_major = 25.0f, depth_minor = 1;
  } else if (r <= 500) {
    depth_major = 100.0f, depth_minor = 5;
  } else if (r <= 2000) {
    depth_major = 500.0f, depth_minor = 4;
  } else {
    depth_major = 1000.0f, depth_minor = 2;
  }
}

// Kind 1's curve name and parameter text; a code 1 to 3 whose displayed exponent is 0 is a
// straight line and is reported to the caller as code 4.
void YearPlot::set_kind1_texts() {
  if (outliers) {
    curve_name.assign(1, ' ');
  } else {
    // The code is changed before the copy below, so both texts and the caller use code 4.
    if (curve_code >= 1 && curve_code <= 3 && p[2] == 0.0f) curve_code = 4;
    curve_name.assign(curve_name_of(curve_code));
  }
  int code = curve_code;
  parameter_text.clear();
  if (code >= 1 && code <= 9) {
    // A shift of 10 or more needs a four-digit integer field in the parameter line.
    int shift = whole(p[6]);
    parameter_text = runtime::write_text(shift < 10 ? "(3f6.3,f6.2,i3)" : "(3f6.3,f6.2,i4)", p[1],
                                         p[2], p[3], p[5], shift);
    return;
  }
  if (code == 0) return;
  Text<25> text;
  // The period is the whole absolute value of p[7], written as a four-digit field. p[7] = -32
  // gives "  32", so code -3 reads "  32 yr. median filter".
  std::string period = runtime::write_text("(i4)", whole(std::fabs(p[7])));
  if (code == -2) {
    // blanks
  } else if (code == -6) {
    text = "initial spline: ";
    // Only the values 1 and 2 fill positions 18 to 21. Any other value leaves just "initial
    // spline: ".
    int pass = toolkit::icom(151);
    if (pass == 1) text.set(18, 21, runtime::write_text("(i4)", toolkit::icom(34)));
    if (pass == 2) text.set(18, 21, runtime::write_text("(i4)", toolkit::icom(35)));
  } else if (code < -9 || code > 9) {
    text = "     yr. low-pass filter";
    text.set(1, 4, period);
  } else if (code == -3) {
    text = "     yr. median filter";
    text.set(1, 4, period);
  } else if (code == -4) {
    text = "     yr. lowess smooth";
    text.set(1, 4, period);
  } else if (code == -5) {
    text = "       alpha = ";
    text.set(16, 16, runtime::write_text("(i1)", whole(p[5])));
  } else {
    // The remaining negative codes, -1 and -7 to -9, show only the period.
    text.set(1, 4, period);
  }
  parameter_text = text.str();
}

void YearPlot::curve(const std::vector<float>& values, int colour) const {
  plot::col0(colour);
  plot::line(doubles(x), doubles(values));
}

// A curve at the curve width; the pen width then goes back to the value of the line style.
void YearPlot::wide_curve(const std::vector<float>& values, int colour) const {
  // The curve is drawn wide, and afterwards the pen width is set back so the next curve is thin.
  plot::width(style.curve_width);
  curve(values, colour);
  plot::width(style.line_style);
}

// A horizontal line at a value through all n positions.
void YearPlot::level(float value, int colour) const {
  curve(std::vector<float>(x.size(), value), colour);
}

void YearPlot::panel(double vp_low, double vp_high, float low, float high, float origin_y,
                     float major, int minor, std::string_view x_label, std::string_view y_label,
                     std::string_view title) const {
  // adv(0) moves to the next subpage set by ssub in page, so each call to panel fills the next
  // panel down.
  plot::adv(0);
  plot::vpor(0.1, 0.9, vp_low, vp_high);
  plot::wind(style.x_min, style.x_max, low, high);
  plot::col0(style.frame_color);
  plot::axes(style.x_min, origin_y, "abinst", style.x_major_tick, style.x_minor_ticks, "abinstv",
             major, minor);
  plot::col0(style.text_color);
  plot::lab(x_label, y_label, title);
  plot::lsty(style.line_style);
}

void YearPlot::page() const {
  if (!has_page()) return;
  // The page is divided into one column of three subpages for kind 3 and two otherwise.
  plot::ssub(1, kind == 3 ? 3 : 2);
  plot::fontld(1);
  plot::font(1);
  const PlotStyle& s = style;
  if (kind == 3) {
    panel(0.1, 0.85, s.y_min, s.y_max, s.y_min, s.y_major_tick, s.y_minor_ticks, " ", y_label1,
          upper_title);
    upper_lines();
    panel(0.1, 0.85, s.z_min, s.z_max, s.z_min, s.z_major_tick, s.z_minor_ticks, " ", y_label2,
          lower_title);
    lower_lines();
    // The third panel sets up its own frame because its axis is the depth range from
    // set_depth_axis, not the style's y or z range.
    plot::adv(0);
    plot::vpor(0.1, 0.9, 0.2, 0.9);
    plot::wind(s.x_min, s.x_max, depth_low, depth_high);
    plot::col0(s.frame_color);
    plot::axes(s.x_min, depth_low, "abinst", s.x_major_tick, s.x_minor_ticks, "abinstv",
               depth_major, depth_minor);
    plot::col0(s.text_color);
    plot::lab(x_label2, "samples (z2)", " ");
    plot::lsty(s.line_style);
    curve(depth, s.line_color);
    return;
  }
  panel(0.15, 0.9, s.y_min, s.y_max, s.y_min, s.y_major_tick, s.y_minor_ticks, " ", y_label1,
        upper_title);
  upper_lines();
  if (kind == 5 || kind == 6 || kind == 9) {
    // These kinds cross the lower axes at the upper panel's y_min and use its tick spacing. In
    // kinds 5 and 9, set_ranges makes the two ranges equal.
    panel(0.17, 0.9, s.z_min, s.z_max, s.y_min, s.y_major_tick, s.y_minor_ticks, x_label2, y_label2,
          lower_title);
  } else {
    panel(0.17, 0.9, s.z_min, s.z_max, s.z_min, s.z_major_tick, s.z_minor_ticks, x_label2, y_label2,
          lower_title);
  }
  lower_lines();
}

void YearPlot::upper_lines() const {
  const PlotStyle& s = style;
  switch (kind) {
    case 1:
      curve(y1, s.line_color);
      plot::width(s.curve_width);
      // A first value of -999 in y6 marks an absent linearized fit. The same test in kind1_texts
      // hides its legend.
      if (y6.front() != -999.0f) curve(y6, 9);
      curve(y2, s.curve_color);
      plot::width(s.line_style);
      kind1_texts();
      break;
    case 2:
    case 4:
    case 7:
      curve(y1, s.line_color);
      wide_curve(y2, s.curve_color);
      if (kind == 7) level(0.0f, s.frame_color);
      break;
    case 3:
      curve(y1, s.line_color);
      wide_curve(y2, s.curve_color);
      level(variant == 1 ? mean_of(y1) : 1.0f, s.line_color);
      break;
    case 5:
      curve(y1, s.line_color);
      plot::col0(s.symbol_color);
      // The bars run from y5 to y2, which set_ranges turned into the limits at two standard
      // errors.
      plot::erry(doubles(x), doubles(y5), doubles(y2));
      plot::poin(doubles(x), doubles(y1), s.symbol);
      break;
    case 6:
      curve(y1, s.line_color);
      wide_curve(y2, s.curve_color);
      break;
    case 8:
      curve(y1, s.line_color);
      plot::width(s.line_style);
      curve(y2, s.curve_color);
      level(1.0f, s.third_color);
      break;
    case 9:
      curve(y2, s.curve_color);
      curve(y3, s.curve_color);
      curve(y1, s.line_color);
      level(variant == 1 ? mean_of(y1) : 1.0f, s.symbol_color);
      break;
    default:
      break;
  }
}

void YearPlot::lower_lines() const {
  const PlotStyle& s = style;
  switch (kind) {
    case 1:
      // The lower pair is skipped when y5's first value is 0. The line at 1 is drawn either way.
      if (y5.front() != 0.0f) {
        curve(y4, s.line_color);
        wide_curve(y5, s.curve_color);
      }
      level(1.0f, outliers ? s.curve_color : s.line_color);
      break;
    case 2:
    case 4:
    case 7:
      // count comes from set_ranges. With no nonzero values in y4 (kind 7: y5), the panel shows
      // only its frame and, for kind 7, the zero line.
      if (count > 0) {
        curve(y4, s.line_color);
        wide_curve(y5, s.curve_color);
      }
      if (kind == 7) level(0.0f, s.frame_color);
      break;
    case 3:
      curve(y4, s.line_color);
      wide_curve(y5, s.curve_color);
      level(1.0f, s.line_color);
      break;
    case 5:
      curve(y4, s.line_color);
      plot::col0(s.symbol_color);
      plot::poin(doubles(x), doubles(y4), s.symbol);
      level(0.85f, s.curve_color);
      break;
    case 6:
      curve(y4, s.line_color);
      wide_curve(y5, s.curve_color);
      level(1.0f, s.line_color);
      break;
    case 8:
      curve(y4, s.line_color);
      curve(y5, s.curve_color);
      plot::width(s.line_style);
      // When every value of y4 is 1, the data already lie on this line.
      if (count != n) level(1.0f, s.third_color);
      break;
    case 9:
      curve(y5, s.curve_color);
      curve(y6, s.curve_color);
      curve(y4, s.line_color);
      level(mean_of(y4), s.symbol_color);
      break;
    default:
      break;
  }
}

void YearPlot::kind1_texts() const {
  if (y6.front() != -999.0f) {
    // Colour 9 matches the colour of the first linearized fit drawn in upper_lines.
    plot::col0(9);
    plot::mtex("t", -0.01, 0.05, 0.0, "first linearized fit");
    plot::col0(1);
    plot::mtex("t", -1.35, 0.05, 0.0, "final non-linear fit");
  }
  plot::col0(style.text_color);
  plot::mtex("t", 0.0, 0.7, 0.0, curve_name);
  // curve_code is read after setup may have changed it, so the formula and parameter rows follow
  // the final code.
  if (curve_code >= 1 && curve_code <= 9) {
    plot::mtex("t", -1.8, 0.6, 0.0, "f(i)=a*t(i+p)**b*exp(-c*t(i+p))+k");
    plot::mtex("t", -3.5, 0.63, 0.0, "   a     b     c     k    p   ");
    plot::mtex("t", -5.2, 0.6, 0.0, parameter_text);
  } else if (curve_code != 0) {
    plot::mtex("t", -1.8, 0.7, 0.0, parameter_text);
  }
}

// Options 22 and 23: the upper and lower end of the sample-depth axis.
bool YearPlot::own_option(int option) {
  if (option != 22 && option != 23) return false;
  // page reads depth_high and depth_low directly. A change here shows on the next redraw but is
  // replaced when setup runs set_depth_axis again.
  float& end = option == 22 ? depth_high : depth_low;
  std::string text =
      option == 22 ? "change z2 axis max value from: " : "change z2 axis min. value from: ";
  toolkit::change_value(text, end);
  return true;
}

}  // namespace

void crnplt1(Span1<const float> y1, Span1<const float> y2, Span1<const float> y3,
             Span1<const float> y4, Span1<const float> y5, Span1<const float> y6,
             Span1<const int> sample_depth, int n, int first_year, int plot_variant,
             std::string_view series_name, std::string_view title1_text,
             std::string_view title2_text, std::string_view /*x_label1*/, std::string_view y_label1,
             std::string_view x_label2, std::string_view y_label2, int plot_kind, int& more_plots,
             Span1<const float> params, int& curve_code) {
  YearPlot plot(curve_code);
  plot.in_y1 = y1;
  plot.in_y2 = y2;
  plot.in_y3 = y3;
  plot.in_y4 = y4;
  plot.in_y5 = y5;
  plot.in_y6 = y6;
  plot.in_depth = sample_depth;
  plot.in_params = params;
  plot.n = n;
  plot.first_year = first_year;
  plot.variant = plot_variant;
  plot.kind = plot_kind;
  plot.series_name = series_name;
  plot.title1_text = title1_text;
  plot.title2_text = title2_text;
  plot.y_label1_in = y_label1;
  plot.x_label2_in = x_label2;
  plot.y_label2_in = y_label2;

  auto page = [&plot] { plot.page(); };
  auto setup = [&plot] { plot.setup(); };
  // setup runs once before the first drawing so that style and data exist. The menu receives the
  // same step to rerun later.
  plot.setup();
  if (plot.has_page()) draw_on_screen(plot.style, page);

  PlotMenu menu;
  menu.box = reference_menu_box();
  if (plot_kind == 3) {
    // Two menu lines for options 22 and 23 are added to the menu box only for kind 3, the kind
    // with a depth panel.
    menu.box.insert(menu.box.begin() + 12, {"| sample depth plot       max z2          [22] |",
                                            "|                         min z2          [23] |"});
  }
  menu.last_style_option = 21;
  menu.unknown_option = fixed_message("unknown option re-enter a valid request");
  menu.own_option = [&plot](int option) { return plot.own_option(option); };
  // more_plots is only ever lowered to 0. Any other way out of the menu leaves the caller's value
  // as it was.
  if (plot_options_menu(plot.style, menu, page, setup) == MenuExit::no_more_plots) more_plots = 0;
}

}  // namespace graphics
