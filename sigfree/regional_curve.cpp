#include "sigfree/regional_curve.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "sfgraphics/rc_plots.hpp"
#include "sfgraphics/year_plot.hpp"
#include "sigfree/curve_fits.hpp"
#include "sigfree/splines.hpp"
#include "sigfree/time_span.hpp"
#include "toolkit/curve_fits.hpp"
#include "toolkit/simplex.hpp"
#include "toolkit/smoothers.hpp"
#include "toolkit/statistics.hpp"
#include "toolkit/text_routines.hpp"

namespace sigfree {

namespace {

using runtime::Mat;
using runtime::Span1;
using runtime::Text;
using runtime::Vec1;
namespace console = runtime::console;

constexpr int kPromptColumn = 50;

// The mean of x(1..n) in single precision, summed in index order; no values end the program (the
// data preparation's mean, whose message it shares).
float mean_of(Span1<const float> x, int n) {
  if (n <= 0) {
    console::line();
    console::line(" error in xmean2: n=0");
    console::pause();
    runtime::stop("", 1);
  }
  float sum = 0.0f;
  for (int i = 1; i <= n; ++i) sum += x(i);
  return sum / static_cast<float>(n);
}

// The mean line of x(1..nfit) over curve(1..n), its value also in params(5).
void mean_line(Span1<const float> x, Span1<float> curve, int n, int nfit, Span1<float> params) {
  const float mean = mean_of(x, nfit);
  for (int i = 1; i <= n; ++i) curve(i) = mean;
  params(5) = mean;
}

// The line of x(1..nfit) over curve(1..n): slope in params(3), intercept in params(5).
void line_fit(Span1<const float> x, Span1<float> curve, int n, int nfit, Span1<float> params) {
  toolkit::trend(n, nfit, x, curve, params(3), params(5));
}

// A downhill-simplex fit of `kind` (ndim free parameters) from the start vertex, over nfit values
// and evaluated at t = 1..n; returns the best vertex.
Vec1<float> simplex_fit(int kind, int ndim, const Vec1<float>& start, Span1<const float> x,
                        Span1<float> curve, int n, int nfit) {
  constexpr int kRows = 6, kCols = 5;
  Mat<float> simplex(kRows, kCols, 0.0f);
  for (int j = 1; j <= ndim; ++j) simplex(1, j) = start(j);
  Vec1<float> fvals(kRows, 0.0f), vertex(kCols, 0.0f), t(std::max(n, 1));
  for (int i = 1; i <= n; ++i) t(i) = static_cast<float>(i);
  int iters = 0;
  float fmin = 0.0f;
  toolkit::gamoeba(simplex, fvals, vertex, kRows, kCols, ndim, iters, kind, mxy, n, nfit, t, x,
                   curve, fmin);
  Vec1<float> best(ndim);
  for (int j = 1; j <= ndim; ++j) best(j) = simplex(1, j);
  return best;
}

// First differences of x(1..nfit), rescaled to the mean and spread of the ratios of the values to
// their spline of a third of their length, left in x(2..nfit) (x(1) := -999); curve returns the
// spline and nfit the number of differences.
void first_differences(Span1<float> x, Span1<float> curve, int& nfit) {
  const int m = nfit - 1;
  mean_of(x.from(2), m);  // no differences to form: the program stops here
  Vec1<float> y(m);
  for (int i = 1; i <= m; ++i) y(i) = x(i + 1);
  for (int i = m; i >= 1; --i) x(i + 1) = x(i + 1) - x(i);
  x(1) = kMissing;
  nfit = m;

  float spline_p = 0.0f;
  spline(m, y, curve, spline_p, m / 3);
  if (curve(1) == kSplineTooFew || curve(1) == kSplineFailed) return;
  for (int i = 1; i <= m; ++i) y(i) = y(i) / curve(i);

  float md, sd, mr, sr, adev, var, skew, kurt, msens, ac1;
  toolkit::moment(x.from(2), m, md, adev, sd, var, skew, kurt, msens, ac1);
  toolkit::moment(y, m, mr, adev, sr, var, skew, kurt, msens, ac1);
  // Differences or ratios without spread leave nothing to rescale: the ratios' mean.
  const bool rescale = sd > 0.0f && sr > 0.0f;
  for (int i = 2; i <= m + 1; ++i) x(i) = rescale ? (x(i) - md) / sd * sr + mr : mr;
}

// The window of running medians for nfit values: a typed odd width, or a negative entry as a
// percent of the length; kept within 1..nfit (the smoother lowers an even width by one).
int median_width(int window, int nfit) {
  int width = window;
  if (window < 0) {
    width = static_cast<int>(static_cast<float>(nfit) * (static_cast<float>(-window) / 100.0f));
  }
  return std::clamp(width, 1, std::max(nfit, 1));
}

// A [T]rue or <[F]>alse question: T or F in either case, empty for F, anything else asked again.
bool ask_true(std::string_view question) {
  return console::ask_letter(question, "TF", 'F', kPromptColumn) == 'T';
}

// True when the fit filled the curve at every fitted age: a spline that could not be made leaves
// its failure mark in its first value, and nothing else may stand there.
bool fit_made(const RegionalCurves& rc) {
  if (rc.rc_length <= rc.age_offset) return false;
  const float first = rc.rc_fit(rc.age_offset + 1);
  if (first == kSplineTooFew || first == kSplineFailed) return false;
  for (int a = rc.age_offset + 1; a <= std::min(rc.rc_length, mxy); ++a) {
    if (!std::isfinite(rc.rc_fit(a)) || rc.rc_fit(a) == kMissing) return false;
  }
  return true;
}

// The biological year beyond which the fit is not to use ages: 0 (or an empty answer) for none,
// "/" keeps the current one, and a year outside the n fitted ages is refused and asked again.
int ask_truncation(int current, int n) {
  for (;;) {
    console::line();
    console::line();
    console::line("   Enter Biological Year beyond which not to use");
    const std::string answer =
        console::ask("   in the estimation of the Regional model", kPromptColumn);
    int t = current;
    const console::FreeForm got = console::read_free(answer, t);
    if (got == console::FreeForm::none) {
      if (runtime::trim(answer).empty()) return 0;
      console::answer_refused();
      continue;
    }
    if (t >= 0 && t <= n) return t;
    runtime::write(runtime::kConsoleOut, "(/,1x,a,i11,a,i6,a)", "Biological Year", t,
                   " must lie from 1 to", n, " (0 or an empty answer: no truncation).");
    console::answer_refused();
  }
}

// Stores the current curve as curve k of the store (growing it past its preset capacity, new
// curves preset to the missing value), at biological ages from..rc_length.
void store_curve(RegionalCurves& rc, int k, int from) {
  if (2 * k > rc.rc_curves.cols()) {
    Mat<float> grown(mxy, 2 * std::max(k, 2 * (rc.rc_curves.cols() / 2)), kMissing);
    for (int j = 1; j <= rc.rc_curves.cols(); ++j) {
      for (int a = 1; a <= mxy; ++a) grown(a, j) = rc.rc_curves(a, j);
    }
    rc.rc_curves = std::move(grown);
  }
  for (int a = std::max(from, 1); a <= std::min(rc.rc_length, mxy); ++a) {
    rc.rc_curves(a, 2 * k - 1) = rc.rc_mean(a);
    rc.rc_curves(a, 2 * k) = rc.rc_fit(a);
  }
}

void build(RegionalCurves& rc, int nser, const Mat<float>& values, const Mat<int>& series_table,
           Span1<const int> pith_offsets, int pith_file_flag, int& code, float& friedman_alpha,
           int& rcs_window, int spline_stiffness) {
  rc.params.fill(0.0f);
  rcurve(mxy, MAXNUM, nser, values, rc.rc_mean, rc.rc_fit, series_table, pith_offsets, kMissing,
         rc.rc_length, rc.params, code, friedman_alpha, rcs_window, pith_file_flag, rc.truncation,
         rc.age_offset, spline_stiffness);
}

void show(const RegionalCurves& rc, std::string_view title) {
  sfgraphics::plt1(rc.rc_mean, rc.rc_fit, 1, rc.rc_length - rc.age_offset, kMissing, title,
                   rc.age_offset);
}

// The warning shown when the fitted curve reaches 0 or below at a fitted age.
void warn_if_south(const RegionalCurves& rc) {
  for (int a = rc.age_offset + 1; a <= rc.rc_length; ++a) {
    const float v = rc.rc_fit(a);
    if (v <= 0.0f && v != kMissing) {
      console::line();
      console::line("   **************** WARNING ****************");
      console::line("       Regional Curve goes south (negative) ");
      console::line("    Suggest choosing another RCS configuration.");
      console::line();
      console::line("   **************** WARNING ****************");
      console::pause("                   Hit RETURN to Continue");
      return;
    }
  }
}

// The fit of a regional curve with ages that no series covers (mean(i) == missing at positions
// 1..n, counted from the first fitted age): those ages carry no mean and are left out of the fit,
// which is made over the covered ages in order (the first t positions of them when t > 0). The
// fitted curve is then bridged across every uncovered stretch by a straight line between the
// fitted values on either side, and held at the first fitted value before it and at the last
// fitted value after it. Nothing fitted leaves rc_fit missing.
void fit_covered_ages(Span1<float> mean, int n, int t, float missing, Span1<float> rc_mean,
                      Span1<float> rc_fit, int age_offset, Span1<float> params, int& code,
                      int& rcs_window, float& friedman_alpha, int spline_stiffness) {
  Vec1<int> position(n);
  int m = 0;
  int nfit = 0;
  for (int i = 1; i <= n; ++i) {
    if (mean(i) == missing) continue;
    position(++m) = i;
    if (t == 0 || i <= t) nfit = m;
  }
  for (int i = 1; i <= n; ++i) rc_mean(age_offset + i) = mean(i);
  if (nfit < 1) return;
  Vec1<float> x(m), fit(m, missing);
  for (int k = 1; k <= m; ++k) x(k) = mean(position(k));
  detrend2(x, fit, m, nfit, params, code, mxy, rcs_window, friedman_alpha, spline_stiffness);
  for (int k = 1; k <= m; ++k) rc_mean(age_offset + position(k)) = x(k);
  if (nfit < 1) return;

  // The fitted positions: covered ages 1..nfit of the fit (the spline of first differences fits
  // one fewer).
  const int last = position(nfit);
  int k = 1;
  for (int i = 1; i <= n; ++i) {
    float value = 0.0f;
    if (i <= position(1)) {
      value = fit(1);
    } else if (i >= last) {
      value = fit(nfit);
    } else {
      while (k < nfit && position(k + 1) <= i) ++k;
      if (position(k) == i) {
        value = fit(k);
      } else {
        const float share =
            static_cast<float>(i - position(k)) / static_cast<float>(position(k + 1) - position(k));
        value = fit(k) + (fit(k + 1) - fit(k)) * share;
      }
    }
    rc_fit(age_offset + i) = value;
  }
}

Span1<const float> store_view(const RegionalCurves& rc) {
  Mat<float>& store = const_cast<Mat<float>&>(rc.rc_curves);
  return store.all();
}

}  // namespace

void rcurve([[maybe_unused]] int mxy_, [[maybe_unused]] int maxnum, int nser,
            const Mat<float>& values, Span1<float> rc_mean, Span1<float> rc_fit,
            const Mat<int>& series_table, Span1<const int> pith_offsets, float missing,
            int& rc_length, Span1<float> params, int& code, float& friedman_alpha, int& rcs_window,
            int pith_file_flag, int truncation, int& age_offset, int spline_stiffness) {
  rc_length = -9999;
  Vec1<float> sum(mxy, 0.0f), count(mxy, 0.0f);
  for (int a = 1; a <= mxy; ++a) rc_mean(a) = rc_fit(a) = missing;

  age_offset = 0;
  if (pith_file_flag != 0 && nser >= 1) {
    age_offset = pith_offsets(1);
    for (int s = 2; s <= nser; ++s) age_offset = std::min(age_offset, pith_offsets(s));
  }

  for (int s = 1; s <= nser; ++s) {
    const int nyr = series_table(s, 2) - series_table(s, 1) + 1;
    // Wide arithmetic: an offset read from a file may be any integer.
    const long long last_age = static_cast<long long>(pith_offsets(s)) + nyr;
    // Biological ages outside the curve's storage come only from pith offsets that cannot be
    // right (negative, or beyond the longest possible series); the driver refuses them when it
    // reads them.
    if (nyr >= 1 && (pith_offsets(s) < 0 || last_age > mxy)) {
      runtime::stop(runtime::write_text("(a,i6,a,i11,a)", " *** fellstrand: series", s,
                                        " has the pith offset", pith_offsets(s),
                                        ": its biological ages leave 1 to 9001 ***"),
                    1);
    }
    for (int r = 1; r <= nyr; ++r) {
      const int a = pith_offsets(s) + r;
      sum(a) += values(r, s);
      count(a) += 1.0f;
    }
    rc_length = std::max(rc_length, static_cast<int>(last_age));
  }
  if (rc_length < 1) {
    rc_length = std::max(rc_length, 0);
    return;
  }

  // The means of the ages from age_offset + 1 on, shifted to start at position 1.
  const int n = rc_length - age_offset;
  if (n < 1) return;
  Vec1<float> mean(n), fit(n, missing);
  int covered = 0;
  for (int i = 1; i <= n; ++i) {
    const int a = i + age_offset;
    mean(i) = count(a) != 0.0f ? sum(a) / count(a) : missing;
    if (count(a) != 0.0f) ++covered;
  }

  // A truncation at or beyond the curve's end leaves nothing to hold; a negative one means none.
  const int t = truncation > 0 && truncation < n ? truncation : 0;
  if (covered < n) {
    fit_covered_ages(mean, n, t, missing, rc_mean, rc_fit, age_offset, params, code, rcs_window,
                     friedman_alpha, spline_stiffness);
    return;
  }
  int nfit = t != 0 ? t : n;
  detrend2(mean, fit, n, nfit, params, code, mxy, rcs_window, friedman_alpha, spline_stiffness);

  // Positions beyond the truncation, or beyond the one fewer that the spline of first differences
  // fits, hold the last fitted value.
  const int hold = std::min(t != 0 ? t : n, nfit);
  for (int i = 1; i <= n; ++i) {
    rc_mean(age_offset + i) = mean(i);
    rc_fit(age_offset + i) = hold >= 1 && i > hold ? fit(hold) : fit(i);
  }
}

void detrend2(Span1<float> x, Span1<float> curve, int n, int& nfit, Span1<float> params, int& code,
              [[maybe_unused]] int ld, int& window, float& alpha, int stiffness) {
  if (code == -5) {
    Vec1<float> t(nfit), w(nfit, 1.0f);
    for (int i = 1; i <= nfit; ++i) t(i) = static_cast<float>(i);
    Mat<float> work(nfit, 7);
    toolkit::supsmu(nfit, t, x, w, 1, nfit < 40 ? 0.3f : 0.0f, alpha, curve, work);
  } else if (code == -4) {
    // A negative window is the same percent of the length as a positive one.
    const float f = static_cast<float>(std::abs(window)) / 100.0f;
    alpha = f;
    lowess(mxy, x, curve, nfit, f);
  } else if (code == -3) {
    Vec1<float> copy(nfit);
    for (int i = 1; i <= nfit; ++i) copy(i) = x(i);
    int width = median_width(window, nfit);
    Vec1<float> work(width);
    int passes = 0, error = 0;
    toolkit::msmoor(copy, curve, work, nfit, width, passes, error, mxy);
  } else if (code == -2) {
    age_dependent_spline(x, curve, nfit, nfit, stiffness, true);
  } else if (code == -1) {
    first_differences(x, curve, nfit);
  } else if (code == 1 || code == 2) {
    params.fill(0.0f);
    toolkit::curve(n, nfit, x, curve, params);
    if (!(params(2) > 0.0f && params(5) >= 0.0f)) {
      params.fill(0.0f);
      line_fit(x, curve, n, nfit, params);
      if (code == 2 && params(3) > 0.0f) mean_line(x, curve, n, nfit, params);
      code = code == 1 ? 4 : 5;
    }
  } else if (code == 3) {
    params.fill(0.0f);
    const Vec1<float> best = simplex_fit(1, 3, Vec1<float>(3, 0.0f), x, curve, n, nfit);
    params(1) = best(1), params(2) = std::fabs(best(2)), params(5) = best(3);
    if (!(best(2) < 0.0f)) {
      params.fill(0.0f);
      line_fit(x, curve, n, nfit, params);
      code = 4;
    }
  } else if (code == 4) {
    params.fill(0.0f);
    line_fit(x, curve, n, nfit, params);
  } else if (code == 5) {
    params.fill(0.0f);
    line_fit(x, curve, n, nfit, params);
    if (params(3) > 0.0f) {
      mean_line(x, curve, n, nfit, params);
      code = 6;
    }
  } else if (code == 6) {
    mean_line(x, curve, n, nfit, params);
  } else if (code == 7) {
    params.fill(0.0f);
    Vec1<float> t(n);
    for (int i = 1; i <= n; ++i) t(i) = static_cast<float>(i);
    toolkit::hughdi(t, x, n, nfit, curve, params, 0.0f);
    Vec1<float> start(5, 0.0f);
    start(1) = params(1), start(2) = params(2), start(3) = params(3);
    const Vec1<float> best = simplex_fit(3, 5, start, x, curve, n, nfit);
    params(1) = best(1), params(2) = best(2), params(3) = std::fabs(best(3));
    params(5) = best(5), params(6) = best(4), params(7) = static_cast<float>(code);
  } else if (code == 8) {
    params.fill(0.0f);
    Vec1<float> t(n), work(n);
    toolkit::gexp(x, n, nfit, curve, t, work, params, 0.0f);
    // gexp keeps the negated rate; the simplex starts from the rate of gexp's own curve.
    Vec1<float> start(4, 0.0f);
    start(1) = params(1), start(2) = -params(2);
    const Vec1<float> best = simplex_fit(2, 4, start, x, curve, n, nfit);
    params(1) = best(1), params(2) = 1.0f, params(3) = std::fabs(best(2));
    params(5) = best(4), params(6) = best(3), params(7) = static_cast<float>(code);
  } else if (code >= 10) {
    float spline_p = 0.0f;
    spline(nfit, x, curve, spline_p, code);
  } else if (code <= -10) {
    float spline_p = 0.0f;
    const float period = std::fabs(static_cast<float>(code) / 100.0f * static_cast<float>(nfit));
    spline(nfit, x, curve, spline_p, static_cast<int>(period));
  } else {
    // Codes 0, 9 and -6 to -9 name no curve: the spline of period 0 has no smoothing parameter
    // and leaves its too-few mark.
    float spline_p = 0.0f;
    spline(nfit, x, curve, spline_p, 0);
  }
}

void lowess([[maybe_unused]] int ld, Span1<const float> y, Span1<float> ys, int n, float f) {
  toolkit::lowess(y, ys, n, f);
}

RegionalCurves::RegionalCurves()
    : rc_mean(mxy, kMissing),
      rc_fit(mxy, kMissing),
      params(7, 0.0f),
      rc_curves(mxy, 2 * kPresetCurves, kMissing) {}

void RegionalCurves::reset() {
  rc_mean.fill(kMissing);
  rc_fit.fill(kMissing);
  params.fill(0.0f);
  rc_length = 0;
  age_offset = 0;
  truncation = 0;
  plot_switch = false;
  if (rc_curves.cols() != 2 * kPresetCurves) {
    rc_curves = Mat<float>(mxy, 2 * kPresetCurves, kMissing);
  } else {
    rc_curves.fill(kMissing);
  }
  n_curves = 0;
}

void rcs_initial_curve(RegionalCurves& rc, int nser, const Mat<float>& values,
                       const Mat<int>& series_table, Span1<const Text<8>> series_ids,
                       Span1<const int> pith_offsets, int pith_file_flag, int& code,
                       float& friedman_alpha, int& rcs_window, int spline_stiffness,
                       int& rcs_change_flag) {
  for (;;) {
    build(rc, nser, values, series_table, pith_offsets, pith_file_flag, code, friedman_alpha,
          rcs_window, spline_stiffness);
    // A curve that was not fitted is never shown, stored or used.
    if (!fit_made(rc)) {
      const int n = rc.rc_length - rc.age_offset;
      if (rc.truncation != 0) {
        runtime::write(runtime::kConsoleOut, "(/,1x,a,i6,a)",
                       "The regional curve cannot be fitted to the first", rc.truncation,
                       " ages: enter another biological year.");
        // The truncation typed is refused: no truncation is not what the user asked for.
        console::answer_refused();
        rc.truncation = ask_truncation(0, n);
        continue;
      }
      runtime::write(runtime::kConsoleOut, "(/,1x,a,i6,a)",
                     "The regional curve cannot be fitted by the RCS option", code,
                     ": choose another.");
      // The regional-curve menu comes next, and ends the work where the input has ended.
      rcs_change_flag = 1;
      return;
    }
    show(rc, "Initial RC and MVF fit");
    store_curve(rc, 1, 1);
    rc.n_curves = std::max(rc.n_curves, 1);
    warn_if_south(rc);

    if (ask_true(" Different RCS detrending? [T]rue or <[F]>alse")) {
      rcs_change_flag = 1;
      return;
    }
    rcs_change_flag = 0;

    if (!ask_true(" Truncate Regional Curve?  [T]rue or <[F]>alse")) break;
    Vec1<int> first_years(std::max(nser, 1)), lengths(std::max(nser, 1));
    for (int s = 1; s <= nser; ++s) {
      first_years(s) = series_table(s, 1);
      lengths(s) = series_table(s, 2) - series_table(s, 1) + 1;
    }
    comint(MAXNUM, first_years, series_ids, lengths, nser);
    rc.truncation = ask_truncation(rc.truncation, rc.rc_length - rc.age_offset);
  }
  rc.plot_switch = ask_true(" Plot lots of tree rings?  [T]rue or <[F]>alse");
}

void rcs_iteration_curve(RegionalCurves& rc, int iteration, bool always_plot, int nser,
                         const Mat<float>& values, const Mat<int>& series_table,
                         Span1<const int> pith_offsets, int pith_file_flag, int& code,
                         float& friedman_alpha, int& rcs_window, int spline_stiffness) {
  build(rc, nser, values, series_table, pith_offsets, pith_file_flag, code, friedman_alpha,
        rcs_window, spline_stiffness);
  Text<35> title("Iteration       Regional Curve MVF ");
  title.set(11, 14, runtime::write_text("(i4)", iteration));
  if (rc.plot_switch || always_plot) show(rc, title.view());
  rc.n_curves += 1;
  store_curve(rc, rc.n_curves, rc.age_offset + 1);
}

void write_rc_curves(const RegionalCurves& rc, std::string_view file_prefix, int unit) {
  const std::string name = runtime::file_name(file_prefix, kRegionalCurvesSuffix);
  runtime::create_file(unit, name);
  constexpr int kLabelsPerLine = 200;
  constexpr int kNumbersPerLine = 400;

  std::string header = " Bio Year ";
  int labels = 1;
  for (int k = 1; k <= rc.n_curves; ++k) {
    if (labels == kLabelsPerLine) {
      runtime::write_record(unit, header);
      header.clear();
      labels = 0;
    }
    header += "   RC     fRC  ";
    ++labels;
  }
  runtime::write_record(unit, header + " ");

  for (int a = 1; a <= rc.rc_length; ++a) {
    std::string record = runtime::write_text("(f8.2)", static_cast<float>(a));
    int numbers = 1;
    auto add = [&](float v) {
      if (numbers == kNumbersPerLine) {
        runtime::write_record(unit, record);
        record.clear();
        numbers = 0;
      }
      record += runtime::write_text("(f8.2)", v);
      ++numbers;
    };
    for (int k = 1; k <= rc.n_curves; ++k) {
      const bool stored = a <= mxy && 2 * k <= rc.rc_curves.cols();
      add(stored ? rc.rc_curves(a, 2 * k - 1) : kMissing);
      add(stored ? rc.rc_curves(a, 2 * k) : kMissing);
    }
    runtime::write_record(unit, record);
  }
  runtime::close_unit(unit);
}

void rcs_after_iterations(const RegionalCurves& rc, std::string_view file_prefix, int unit) {
  write_rc_curves(rc, file_prefix, unit);
  const int n_ages = std::min(rc.rc_length, mxy - rc.age_offset);
  sfgraphics::plt4(mxy, store_view(rc), n_ages, rc.n_curves, rc.age_offset, kMissing);
  sfgraphics::plt5(mxy, store_view(rc), n_ages, rc.n_curves, rc.age_offset, kMissing);
}

void rcs_final_detrending(int code, Span1<float> chronology, int chron_years, int chron_first_year,
                          int first_mean_year) {
  if (code != -2 && code != 6) return;
  if (console::ask_letter(" Final RCS chronology detrending? Y/<N>", "YN", 'N', kPromptColumn) !=
      'Y') {
    return;
  }
  // A spline needs four years: a shorter chronology has nothing to detrend.
  if (chron_years < 4) return;

  const int n = chron_years;
  Vec1<float> c(n), s(n), d(n);
  for (int j = 1; j <= n; ++j) c(j) = chronology(j);
  Vec1<float> no_reference(n, -999.9f);
  const int from = first_mean_year >= 1 && first_mean_year <= n ? first_mean_year : 1;

  const std::string intro =
      " Okay, enter spline detrending in years\n" +
      runtime::write_text("(a,t39,a)", " Smoothing spline (percent N cutoff)", "<-9");
  const std::string question =
      runtime::write_text("(a,t39,a)", " Smoothing spline (fixed Yrs cutoff)", ">+9");
  for (;;) {
    console::line(intro);
    int v = console::ask_free_integer(
        question, [](int typed) { return curve_code_in_range(typed) && (typed < -9 || typed > 9); },
        intro, kPromptColumn);
    if (v < -9) {
      v = static_cast<int>(std::fabs(static_cast<float>(v) / 100.0f * static_cast<float>(n)));
    }

    float spline_p = 0.0f;
    spline(n, c, s, spline_p, v);
    // A period too short for the chronology, or a system that is not positive definite: the
    // period is refused and asked again.
    if (s(1) == kSplineFailed || s(1) == kSplineTooFew) {
      console::answer_refused();
      continue;
    }
    sfgraphics::plot1(c, s, n, chron_first_year, "Years", "Indices",
                      "Final Detrending of the RCS Signal Free Indices", no_reference,
                      " RCS tree-ring indices", runtime::write_text("(a,i5)", "Spline in Yrs:", v),
                      1);

    const float m = mean_of(c.from(from), n - from + 1);
    for (int j = 1; j <= n; ++j) d(j) = c(j) - s(j) + m;
    sfgraphics::plot1(c, d, n, chron_first_year, "Years", "Indices",
                      "Final Detrending of the RCS Signal Free Chronology", no_reference,
                      "Original RCS Crn", "Detrended RCS Crn", 1);

    if (console::ask_letter(" Happy with the final RCS detrending? <Y>/N", "YN", 'Y',
                            kPromptColumn) == 'N') {
      continue;
    }
    for (int j = 1; j <= n; ++j) chronology(j) = d(j);
    return;
  }
}

}  // namespace sigfree
