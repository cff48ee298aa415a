/*
 * Produces the outputs of the AR outlier search, per series and per data set. A series is flagged
 * when its outlier series z moves away from 1, and flagged series are plotted. Each series'
 * outlying years are added to per-year counts in chron_work. The outlier-corrected series are
 * saved at the end. save_outlier_corrected_series reads cleaned residuals back from a ParkedSeries
 * in the order they were parked. It re-reddens each one with commie, using the order held in row
 * 12 of that series' column of series_ar_stats. It then recentres each series to mean 1 and moves
 * it to its calendar rows in the shared series store before writing. Both plots build their titles
 * with threshold_title and pass the NoCurve record, so neither draws a fitted curve.
 */
#include "chronology/ar_outliers.hpp"

#include <array>
#include <cmath>

#include "chronology/ar_filters.hpp"
#include "chronology/ar_scratch.hpp"
#include "chronology/pooled_ar.hpp"
#include "graphics/year_plot.hpp"
#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "series/saved_series.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/data_set_files.hpp"
#include "toolkit/statistics.hpp"
#include "toolkit/text_routines.hpp"

namespace chronology {

using runtime::Span1;
using toolkit::icom;

namespace {

// A series is flagged when any year's z differs from 1 by more than this: z = 1.15 flags it, z =
// 1.05 does not.
constexpr float kFlagDeparture = 0.1f;   // |z - 1| beyond this marks a series with outliers
// The departure is measured from the series' own mean of z, not from 1. With a mean of 1.02, a
// year at 1.25 (departure 0.23) counts and one at 1.20 (departure 0.18) does not.
constexpr float kCountDeparture = 0.2f;  // z - mean(z) beyond this counts a year

// An 80-character plot title: text, the threshold in f4.2 and "sigma" at the given positions.
runtime::Text<80> threshold_title(std::string_view text, float threshold, int at) {
  runtime::Text<80> title;
  // The text fills columns 1 to at-1, the threshold fills at to at+3, one column is left blank,
  // and "sigma" takes at+5 to at+9. With at = 32 the threshold sits in columns 32-35 and sigma in
  // 37-41.
  title.set(1, at - 1, text);
  title.set(at, at + 3, runtime::write_text("(f4.2)", threshold));
  title.set(at + 5, at + 9, "sigma");
  return title;
}

// The curve parameter record and curve code the outlier plots hand on: no fitted curve.
struct NoCurve {
  // Seven zero parameters and code 0; view hands them to crnplt1 as a 1-based span of length 7.
  std::array<float, 7> params{};
  int code = 0;
  Span1<const float> view() const { return Span1<const float>(params.data(), 7); }
};

}  // namespace

int flag_series_outliers(Span1<float> z, Span1<float> year_work4, int n) {
  int count = 0;
  // year_work4 is reset to all 1s on every call, whether or not the series is flagged.
  for (int t = 1; t <= n; ++t) {
    year_work4(t) = 1.0f;
    if (std::fabs(z(t) - 1.0f) > kFlagDeparture) ++count;
  }
  // When no year passes 0.1, the small departures are discarded and z becomes exactly 1. A lone
  // 1.05 turns into 1, so count_series_outliers later finds nothing in this series.
  if (count == 0) {
    for (int t = 1; t <= n; ++t) z(t) = 1.0f;
  }
  return count;
}

void plot_series_outliers(Span1<const float> year_work1, Span1<const float> year_work2,
                          Span1<const float> year_work3, Span1<const float> year_work4,
                          Span1<const float> year_work5, Span1<float> year_work6,
                          Span1<const int> int_work, int n, int first_year,
                          runtime::TextRef series_id, float threshold, int& plot_flag) {
  // Blanks are dropped from the identifier, so " ab 12" names the plot as "ab12".
  std::string name;
  for (char ch : series_id.view()) {
    if (ch != ' ') name += ch;
  }
  const runtime::Text<8> plot_name(name);
  NoCurve curve;
  year_work6(1) = -999.0f;
  const runtime::Text<80> title1 =
      threshold_title(" with and without AR outliers >", threshold, 32);
  const runtime::Text<80> title2 = threshold_title(" AutoRegressive outliers >", threshold, 27);
  graphics::crnplt1(year_work1, year_work2, year_work5, year_work3, year_work4, year_work6,
                    int_work, n, first_year, 1, plot_name.view(), title1.view(), title2.view(),
                    "years", "indices (y)", "years", "outliers (z)", 1, plot_flag, curve.view(),
                    curve.code);
}

void count_series_outliers(runtime::Mat<float>& chron_work, Span1<const float> z, int n, int row0) {
  float sum = 0.0f;
  for (int t = 1; t <= n; ++t) sum += z(t);
  // n must be at least 1 for this mean.
  const float mean = sum / static_cast<float>(n);
  for (int t = 1; t <= n; ++t) {
    const float departure = z(t) - mean;
    // row0 is the chron_work row of the series' first year, so year t of the series lands in row
    // row0 + t - 1.
    const int row = row0 + t - 1;
    // Strict comparisons: a departure of exactly ±0.2 counts nowhere. out_neg is decremented, so
    // three low series in one year leave -3 there.
    if (departure < -kCountDeparture) {
      chron_work(row, toolkit::chron::out_neg) -= 1.0f;
    } else if (departure > kCountDeparture) {
      chron_work(row, toolkit::chron::out_pos) += 1.0f;
    }
  }
}

void save_outlier_corrected_series(std::string_view file_prefix, ParkedSeries& cleaned,
                                   runtime::Mat<float>& series_ar_stats, Span1<float> year_work3,
                                   Span1<float> year_work4, Span1<int> int_work,
                                   Span1<int> series_work, int& plot_flag) {
  using toolkit::col::ify;
  using toolkit::col::ily;
  toolkit::Tsi1& store = toolkit::tsi1;
  const int nser = store.nser;
  const int unit = toolkit::logunits(6);
  const std::string prefix = toolkit::kalder_file_prefix(file_prefix);
  // The ify entry of row nser + 1 of the series table, the row past the last series, gives the
  // year that calendar row 1 stands for.
  const int first = store.series_table(nser + 1, ify);

  // Rewinding makes take return the series from the first one parked, matching i = 1..nser. A
  // missing series or a length other than n ends the program inside take.
  cleaned.rewind();
  int negatives = 0;
  for (int i = 1; i <= nser; ++i) {
    const int n = store.series_table(i, ily) - store.series_table(i, ify) + 1;
    // The cleaned values overwrite rows 1..n of the series' own store column; they are moved to
    // their calendar rows in the second loop.
    Span1<float> values = store.series_values.col(i);
    cleaned.take("outlier-corrected series", store.series_ids(i), n, values);
    // Row 12 of the series' column holds its AR order as a float, and rows 1..kMaxArOrder hold its
    // coefficients.
    const int order = static_cast<int>(series_ar_stats(12, i));
    commie(values, year_work4, n, series_ar_stats.col(i).sub(1, kMaxArOrder), order,
           toolkit::kMaxYears);
    float mean = 0.0f, adev = 0.0f, sdev = 0.0f, var = 0.0f, skew = 0.0f, kurt = 0.0f;
    float msens = 0.0f, ac1 = 0.0f;
    toolkit::moment(values, n, mean, adev, sdev, var, skew, kurt, msens, ac1);
    for (int t = 1; t <= n; ++t) {
      // Subtracting the mean and adding 1 gives mean 1 before the clamp. With mean 0.2, a value of
      // 1.2 becomes 2.0 and -0.9 becomes -0.1, which is then set to 0 and counted.
      values(t) = values(t) - mean + 1.0f;
      if (values(t) < 0.0f) {
        values(t) = 0.0f;
        ++negatives;
      }
    }
  }
  if (negatives > 0) {
    runtime::console::line(" Negative values have been found in the outlier corrected series");
    runtime::console::line(" ********* These negative values have been set to zero *********");
  }

  // Moves each series from rows 1..n to rows row0..row0+n-1. The copy runs from the last year down
  // because the target row is never above the source, so no value is overwritten before it moves.
  // The rows before row0 become kMissing.
  for (int i = 1; i <= nser; ++i) {
    const int n = store.series_table(i, ily) - store.series_table(i, ify) + 1;
    const int row0 = store.series_table(i, ify) - first + 1;
    for (int t = n; t >= 1; --t) store.series_values(row0 + t - 1, i) = store.series_values(t, i);
    for (int r = 1; r < row0; ++r) store.series_values(r, i) = toolkit::kMissing;
  }
  store.work_series(1) = toolkit::kMissing;
  // The plot flag is refreshed from icom(69) for the caller.
  plot_flag = icom(69);

  if (icom(18) < 4) {
    for (int k = 2; k <= 3; ++k) toolkit::commands.header_line(k).set(83, 85, "");
  }
  series::open_saved_series(prefix, toolkit::files::outlier_corrected.suffix,
                            toolkit::commands.at(88, 387));
  runtime::Text<100> title;
  series::sis(store.series_values, year_work3, nser, store.series_table,
              Span1<const runtime::Text<8>>(store.series_id_store.data(),
                                            static_cast<int>(store.series_id_store.size())),
              int_work, series_work, title, toolkit::kMaxYears, toolkit::kMaxSeries, "out");
  runtime::close_unit(unit);
}

void plot_outlier_summary(runtime::Mat<float>& chron_work, Span1<const float> year_work5,
                          Span1<const float> year_work6, Span1<const int> int_work, int years,
                          int first_year, float threshold) {
  using namespace toolkit::chron;
  const runtime::Text<80> title1 = threshold_title(" number of AR outliers >", threshold, 25);
  const runtime::Text<80> title2 = threshold_title(" fraction of AR outliers >", threshold, 27);
  NoCurve curve;
  // crnplt1 receives a local copy of icom(19) as its more-plots flag.
  int more_plots = icom(19);
  graphics::crnplt1(chron_work.col(out_neg), chron_work.col(out_pos), year_work5,
                    chron_work.col(out_neg_frac), chron_work.col(out_pos_frac), year_work6,
                    int_work, years, first_year, 1, toolkit::commands.file_prefix().view(),
                    title1.view(), title2.view(), "years", "number (y)", "years", "fraction (z)", 7,
                    more_plots, curve.view(), curve.code);
}

}  // namespace chronology
