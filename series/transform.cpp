/*
 * Transforms each stored series in place so that its spread depends less on its level, and reports
 * how well that worked. For each series, trnfrm takes the moments and the spread-level regression
 * of the raw values and turns the slope into a power. It then transforms the values, rescales them
 * to the raw range, and repeats the moments and regression on the result. The figures go to the
 * shared tsi2 table and to series_stats. Only after every series is done are series_stats' rows 1
 * to 8 overwritten with per-column summaries, so the loop must finish before the summary.
 */
#include "series/transform.hpp"

#include <cmath>
#include <string>

#include "graphics/transform_plot.hpp"
#include "graphics/year_plot.hpp"
#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/spline.hpp"
#include "toolkit/statistics.hpp"
#include "toolkit/text_routines.hpp"

namespace series {

namespace {

using runtime::Span1;
using toolkit::icom;

constexpr float kSmallestPower = 0.05f;    // smaller powers become 0, the logarithm
constexpr float kLogFloorOption1 = 0.01f;  // ln of this for values of 0 or below (option 1)
constexpr float kLogFloorPower = 0.05f;    // ln of this for values of 0 or below (power 0)
constexpr float kPowerFloor = 0.01f;       // smaller values are raised to it before v^p
// 1/6 to float precision, the shift used by option 2.
constexpr float kSixth = 0.16666667f;
constexpr int kRowsPerHeader = 20;
constexpr char kTableHeader[] =
    "series   ident    mean   sdev    skew   kurt   sens  ac(1)  corr1   corr2  power";

// The spread-level pairs, either of all adjacent pairs or of those flagged in both positions.
template <class Flagged>
void pairs_over(Span1<const float> x, int n, int& npairs, Span1<float> level, Span1<float> spread,
                int level_rule, Flagged flagged) {
  // npairs counts the kept pairs and is also the write index, so level and spread are filled
  // densely from 1 with no gaps for dropped pairs.
  npairs = 0;
  for (int i = 1; i <= n - 1; ++i) {
    // Under mndf1 a pair is skipped when either end is invalid, so one invalid value removes the
    // pairs on both of its sides.
    if (!flagged(i) || !flagged(i + 1)) continue;
    const float s = std::fabs(x(i + 1) - x(i));
    // Any level_rule other than 1 takes the later value. Example: x(i) = 2 and x(i + 1) = 4 give
    // spread 2 and level 3 under rule 1, or level 4 otherwise.
    const float l = level_rule == 1 ? (x(i) + x(i + 1)) / 2.0f : x(i + 1);
    // Logarithms need positive arguments, so equal neighbours (spread 0) and non-positive levels
    // are dropped rather than floored.
    if (l > 0.0f && s > 0.0f) {
      ++npairs;
      level(npairs) = std::log(l);
      spread(npairs) = std::log(s);
    }
  }
}

// Correlation and slope of ln spread on ln level of x(1..n); none (both 0) with fewer than two
// pairs. level and spread are work arrays.
void spread_level(Span1<const float> x, int n, int level_rule, Span1<float> level,
                  Span1<float> spread, int& npairs, float& r, float& slope) {
  mndf(x, n, npairs, level, spread, level_rule);
  float intercept = 0.0f;
  r = 0.0f;
  slope = 0.0f;
  // With fewer than two pairs, r and slope stay 0, which power_of turns into p = 1; pearsn's
  // intercept is never used.
  if (npairs >= 2) toolkit::pearsn(level, spread, npairs, r, intercept, slope);
}

// The power of a series whose log spread rises with slope b on its log level.
float power_of(float slope) {
  // Example: slope 0.6 gives p 0.4; slope 0.97 gives 0.03, below the threshold, so 0, the
  // logarithm; a negative slope such as -0.2 gives 1.2, clamped to 1.
  float p = 1.0f - slope;
  if (p < kSmallestPower) p = 0.0f;
  if (p > 1.0f) p = 1.0f;
  return p;
}

// Applies one transformation code to one value; p matters only for codes 4 and above, where p of 0
// selects the logarithm.
float transformed(float v, int code, float p) {
  if (code <= 0) return v;
  switch (code) {
    case 1:
      return v > 0.0f ? std::log(v) : std::log(kLogFloorOption1);
    case 2:
      return std::log(v + kSixth);
    case 3:
      // ln(v + sqrt(v² + 1)) is the inverse hyperbolic sine, defined for negative v as well, so no
      // floor is applied.
      return std::log(v + std::sqrt(v * v + 1.0f));
    default:
      if (p == 0.0f) return v > 0.0f ? std::log(v) : std::log(kLogFloorPower);
      // Values below 0.01, including 0 and negatives, are raised to 0.01 first, so v^p stays real
      // for a fractional p.
      return std::pow(v < kPowerFloor ? kPowerFloor : v, p);
  }
}

// The label of the transformed series in the plots, by the transformation option.
runtime::Text<60> curve_label(int option, float p) {
  runtime::Text<60> label;
  // The label follows the run's option, not a batch series' own code; options outside 1 to 5 leave
  // the label as constructed.
  switch (option) {
    case 1:
      label = " transformed series, ln(rt)";
      break;
    case 2:
      label = " transformed series, ln(rt+1/6)";
      break;
    case 3:
      label = " transformed series, inverse hypersine";
      break;
    case 4:
    case 5:
      label = " transformed series, p =";
      // Columns 26 to 30 hold p as f5.2 after the 24-character text; for example, p 0.4 is written
      // as " 0.40".
      label.set(26, 30, runtime::write_text("(f5.2)", p));
      break;
    default:
      break;
  }
  return label;
}

void blank_line(int unit) { runtime::write_record(unit, ""); }

}  // namespace

void mndf(Span1<const float> x, int n, int& npairs, Span1<float> level, Span1<float> spread,
          int level_rule) {
  pairs_over(x, n, npairs, level, spread, level_rule, [](int) { return true; });
}

void mndf1(Span1<const float> x, Span1<const int> valid, int n, int& npairs, Span1<float> level,
           Span1<float> spread, int level_rule) {
  pairs_over(x, n, npairs, level, spread, level_rule, [&valid](int i) { return valid(i) > 0; });
}

void trnfrm(runtime::Mat<float>& series_values, Span1<float> year_work1, Span1<float> year_work2,
            Span1<float> /*year_work3*/, Span1<float> year_work4, Span1<float> year_work5,
            Span1<float> year_work6, runtime::Mat<int>& series_table,
            Span1<const runtime::Text<8>> series_ids, int nser, runtime::Mat<float>& series_stats) {
  using toolkit::col::ify;
  using toolkit::col::ily;
  using toolkit::col::itn;
  const int out = toolkit::logunits(3);
  const int option = icom(3);
  const bool batch = toolkit::commands.batch_mode();
  const bool table = icom(17) > 1;
  // Option 4 measures level by the later value of each pair; every other option uses the pair's
  // mean.
  const int level_rule = option == 4 ? 2 : 1;
  // Row nser + 1 of series_table holds the data set's first year, the origin of series_values'
  // rows.
  const int data_first = series_table(nser + 1, ify);
  auto& tsi2 = toolkit::tsi2;

  runtime::console::line();
  runtime::console::line(" transform the individual tree-ring series");
  runtime::console::line();
  if (table) {
    blank_line(out);
    runtime::write(out, "(1x,2a)", "|------------------ statistics of ",
                   "transformed tree-ring data ------------------|");
    blank_line(out);
    runtime::write(out, "(t61,a)", "spread vs level tests");
  }
  const int entry_plot_flag = icom(33);
  int plot_flag = entry_plot_flag;
  float p = 0.0f;

  for (int i = 1; i <= nser; ++i) {
    const int code = batch ? series_table(i, itn) : option;
    const int first_year = series_table(i, ify);
    const int n = series_table(i, ily) - first_year + 1;
    // Example: a data set starting in 1900 and a series from 1925 to 1974 give rows 26 to 75 of
    // column i, seen as values(1..50); writes to values change the store.
    Span1<float> values = series_values.col(i, first_year - data_first + 1).sub(1, n);
    // year_work1 is a scratch copy that gets sorted; year_work4 keeps the untransformed series for
    // the smooth and the plot.
    for (int k = 1; k <= n; ++k) year_work1(k) = year_work4(k) = values(k);

    float mean, adev, sdev, var, skew, kurt, msens, ac1;
    toolkit::moment(year_work1, n, mean, adev, sdev, var, skew, kurt, msens, ac1);
    tsi2(i, 1) = skew;
    // The raw minimum and range are read from the ends of year_work1 after qcksrt, before
    // spread_level reuses year_work1 as its level work array.
    toolkit::qcksrt(n, year_work1);
    const float raw_min = year_work1(1);
    const float raw_range = year_work1(n) - raw_min;

    int npairs = 0;
    float r = 0.0f, slope = 0.0f;
    // Run on values rather than the sorted copy, since spread-level pairs need calendar order.
    spread_level(values, n, level_rule, year_work1, year_work2, npairs, r, slope);
    series_stats(i, 7) = static_cast<float>(npairs);
    // p is computed and stored for every series, even when its code is not a power transformation.
    p = power_of(slope);
    tsi2(i, 2) = r;
    series_stats(i, 8) = r;
    tsi2(i, 3) = p;
    series_stats(i, 10) = p;

    for (int k = 1; k <= n; ++k) year_work1(k) = values(k) = transformed(values(k), code, p);
    toolkit::qcksrt(n, year_work1);
    const float new_min = year_work1(1);
    const float new_range = year_work1(n) - new_min;
    for (int k = 1; k <= n; ++k) {
      // Linear rescale to the raw extremes. Example: raw 0.5 to 2.5 (range 2) under option 1
      // becomes -0.693 to 0.916 (range 1.609). A raw value of 1 transforms to 0, then rescales to
      // (0 + 0.693) × 2 / 1.609 + 0.5 ≈ 1.36.
      values(k) =
          new_range > 0.0f ? (values(k) - new_min) * raw_range / new_range + raw_min : raw_min;
    }

    toolkit::moment(values, n, mean, adev, sdev, var, skew, kurt, msens, ac1);
    series_stats(i, 1) = mean;
    series_stats(i, 2) = sdev;
    series_stats(i, 3) = skew;
    series_stats(i, 4) = kurt;
    series_stats(i, 5) = msens;
    series_stats(i, 6) = ac1;
    tsi2(i, 4) = skew;
    int npairs_after = 0;
    float r_after = 0.0f, slope_after = 0.0f;
    // Uses the same level rule as before, so corr1 and corr2 compare alike; tsi2 column 6 keeps 1
    // - slope unclamped, unlike p.
    spread_level(values, n, level_rule, year_work1, year_work2, npairs_after, r_after, slope_after);
    series_stats(i, 9) = r_after;
    tsi2(i, 5) = r_after;
    tsi2(i, 6) = 1.0f - slope_after;

    if (table) {
      // The header is written on the first row and again before every row whose index is a
      // multiple of 20, with a blank line before each repeat.
      if (i == 1) {
        runtime::write(out, "(1x,a)", kTableHeader);
      } else if (i % kRowsPerHeader == 0) {
        blank_line(out);
        runtime::write(out, "(1x,a)", kTableHeader);
      }
      runtime::write(out, "(t2,i5,2x,a8,2f7.3,f8.3,2f7.3,2f7.3,f8.3,f7.3)", i, series_ids(i),
                     series_stats(i, 1), series_stats(i, 2), series_stats(i, 3), series_stats(i, 4),
                     series_stats(i, 5), series_stats(i, 6), series_stats(i, 8), series_stats(i, 9),
                     series_stats(i, 10));
    }

    if (!batch) {
      if (option < 4) {
        series_table(i, itn) = code;
      } else {
        // Example: p 0.4 stores 400; p 0 up to 0.003 stores 4. In a batch run, any stored value of
        // 4 or more falls to the power branch of transformed, where p is recomputed from the data,
        // clear of codes 1 to 3.
        const int thousandths = static_cast<int>(1000.0f * p);
        series_table(i, itn) = thousandths > 3 ? thousandths : 4;
      }
    }

    // crnplt1 takes plot_flag by reference, so any other value it sets there stops the plots for
    // the remaining series.
    if (plot_flag == 1) {
      // The smooths; a series too short for one is drawn as its own smooth.
      float spline_p = 0.0f;
      // The smoothing period is a tenth of the series length in whole years; for example, 45 years
      // give 4.
      const int period = n / 10;
      // year_work2 smooths the transformed series, and year_work1 below smooths the untransformed
      // copy in year_work4.
      toolkit::spline(n, values, year_work2, spline_p, period);
      if (toolkit::spline_marked(year_work2)) {
        for (int k = 1; k <= n; ++k) year_work2(k) = values(k);
      }
      toolkit::spline(n, year_work4, year_work1, spline_p, period);
      if (toolkit::spline_marked(year_work1)) {
        for (int k = 1; k <= n; ++k) year_work1(k) = year_work4(k);
      }
      runtime::Text<8> name = series_ids(i);
      toolkit::stringclean(name, 8);
      const runtime::Text<60> label = curve_label(option, p);
      runtime::Vec1<float> params(7, 0.0f);
      int curve_code = 0;
      graphics::crnplt1(year_work4, year_work1, year_work5, values, year_work2, year_work6,
                        Span1<const int>(), n, first_year, 1, name.view(), " original series",
                        label.view(), "years", "measurement (y)", "years", "measurement (z)", 2,
                        plot_flag, params, curve_code);
      runtime::console::note_progress();  // a series plotted: the run moves on
    }
  }

  blank_line(out);
  runtime::write(out, "(1x,2a)", "|------------- summary of transformed ",
                 "tree-ring series statistics -------------|");
  blank_line(out);
  runtime::write(out, "(t61,a)", "spread vs level tests");
  runtime::write(out, "(t16,2a)", "   mean   sdev    skew   kurt   sens  ",
                 "ac(1)  corr1   corr2   power");
  // Both moment and mfs read each column's nser values before rows 1 to 8 are overwritten, so
  // series_stats needs at least 8 rows, and the per-series values of series 1 to 8 are replaced.
  for (int c = 1; c <= 10; ++c) {
    Span1<float> column = series_stats.col(c);
    float mean, adev, sdev, var, skew, kurt, msens, ac1;
    toolkit::moment(column, nser, mean, adev, sdev, var, skew, kurt, msens, ac1);
    float median, upper, lower, spread, smallest, largest;
    toolkit::mfs(column, nser, median, upper, lower, spread, smallest, largest);
    const float summary[8] = {mean, sdev, median, spread, smallest, lower, upper, largest};
    for (int row = 1; row <= 8; ++row) column(row) = summary[row - 1];
  }
  static constexpr const char* kLabels[8] = {"arith mean",    "std deviation", "median",
                                             "interquartile", "minimum value", "lower hinge",
                                             "upper hinge",   "maximum value"};
  for (int row = 1; row <= 8; ++row) {
    // Column 7, the pair counts, is summarised but not printed.
    runtime::write(out, "(1x,a,t16,2f7.3,f8.3,2f7.3,2f7.3,2f8.3)", kLabels[row - 1],
                   series_stats(row, 1), series_stats(row, 2), series_stats(row, 3),
                   series_stats(row, 4), series_stats(row, 5), series_stats(row, 6),
                   series_stats(row, 8), series_stats(row, 9), series_stats(row, 10));
  }

  if (entry_plot_flag == 1 || icom(19) == 2 || icom(19) == 3) {
    // p here belongs to the last series transformed, or is 0 when nser is 0.
    const runtime::Text<60> label = curve_label(option, p);
    graphics::power1(nser, toolkit::commands.file_prefix().view(), label.view());
  }
}

}  // namespace series
