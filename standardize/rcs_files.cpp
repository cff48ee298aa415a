/*
 * Writes the files and plots of regional curve standardization. It saves the aligned series
 * through the saved-series writer, and smooths the bootstrap limits of the age-aligned mean with
 * splines before plotting them and writing them as a table. It writes the mean and its standard
 * error as chronology records to four units, and draws each series as measurements rebuilt from
 * its indices and the curve. All routines share the option block toolkit::commands, and the
 * per-series routines share the series store tsi1. Within rcs_bootstrap the limits are smoothed
 * before they are drawn or written.
 */
#include "standardize/rcs_files.hpp"

#include <initializer_list>
#include <string>
#include <vector>

#include "graphics/year_plot.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "series/saved_series.hpp"
#include "series/tucson.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/data_set_files.hpp"
#include "toolkit/spline.hpp"
#include "toolkit/statistics.hpp"

namespace standardize {

namespace {

using toolkit::commands;
using toolkit::tsi1;

// More than this many series at an age make its bootstrap limits.
constexpr int kFewSeries = 5;

// The smoothing spline of x(1..n) into fit; where the spline cannot be made (fewer than four
// values, or a failed solution) fit takes the values themselves.
void smooth(int n, runtime::Span1<const float> x, runtime::Span1<float> fit, int period) {
  // spline_p is passed by reference to toolkit::spline and is not read afterwards.
  float spline_p = 0.0f;
  toolkit::spline(n, x, fit, spline_p, period);
  // The spline reports failure through its first value, so for example three values come back
  // unsmoothed.
  if (fit(1) == toolkit::kSplineTooFew || fit(1) == toolkit::kSplineFailed) {
    for (int i = 1; i <= n; ++i) fit(i) = x(i);
  }
}

// Blanks characters 83 to 85 of header lines 2 and 3 of the text option block.
void blank_header_marks() {
  for (int k = 2; k <= 3; ++k) commands.header_line(k).set(83, 85, "");
}

// The 8-character plot name of a series: its identifier with the blanks squeezed out.
std::string plot_name(std::string_view id) {
  // Blanks are dropped and the rest is cut or padded to 8 characters, so "AB 12" becomes "AB12
  // ".
  std::string name;
  for (char c : id) {
    if (c != ' ') name += c;
  }
  name.resize(8, ' ');
  return name;
}

}  // namespace

std::string rcs_prefix() { return commands.file_prefix().trimmed(); }

void save_rcs_series(std::string_view prefix, std::string_view suffix, std::string_view kind,
                     int layout, runtime::Span1<float> year_work1, runtime::TextRef data_title) {
  // Layouts 4 and above keep characters 83 to 85 of the header lines.
  if (layout < 4) blank_header_marks();
  series::open_saved_series(prefix, suffix, commands.at(88, 387));
  // present and marks are zeroed work arrays sized to the store's limits and handed to sis.
  runtime::Vec1<int> present(toolkit::kMaxYears, 0);
  runtime::Vec1<int> marks(toolkit::kMaxSeries, 0);
  runtime::Span1<const runtime::Text<8>> ids(tsi1.series_id_store.data(), tsi1.nser);
  series::sis(tsi1.series_values, year_work1, tsi1.nser, tsi1.series_table, ids, present, marks,
              data_title, toolkit::kMaxYears, toolkit::kMaxSeries, kind);
  // logunits(6) is also the unit write_rcs_bootstrap_file creates, so it is closed here once the
  // series are saved.
  runtime::close_unit(toolkit::logunits(6));
}

void smooth_rcs_bootstrap(runtime::Span1<const float> mean, runtime::Span1<float> boot_lower,
                          runtime::Span1<float> boot_upper, runtime::Span1<const int> boot_flags,
                          runtime::Span1<float> smooth_mean, runtime::Span1<float> smooth_lower,
                          runtime::Span1<float> smooth_upper,
                          runtime::Span1<const int> sample_depth, int length, int stiffness) {
  // Ages without limits take the mean before anything is smoothed, so no zero limit enters a
  // spline.
  std::vector<char> without_limits(static_cast<size_t>(length) + 1, 0);
  // first and last bound the ages with more than kFewSeries series. With depths 3, 6, 7, 2, 8 they
  // are 2 and 5, and age 4 lies inside that span.
  int first = 0, last = 0;
  for (int a = 1; a <= length; ++a) {
    if (boot_flags(a) == 0) {
      without_limits[static_cast<size_t>(a)] = 1;
      boot_lower(a) = mean(a);
      boot_upper(a) = mean(a);
    }
    if (sample_depth(a) > kFewSeries) {
      if (first == 0) first = a;
      last = a;
    }
    smooth_lower(a) = 0.0f;
    smooth_upper(a) = 0.0f;
  }
  // The mean is smoothed over every age, whatever its depth.
  smooth(length, mean, smooth_mean, stiffness);
  // With first still 0 no limits are splined; the smoothed limits stay 0 until the last loop sets
  // them to the smoothed mean.
  if (first > 0) {
    const int span = last - first + 1;
    // Only the deep span is splined, so the shallow ends never pull the limit splines.
    smooth(span, boot_lower.sub(first, span), smooth_lower.sub(first, span), stiffness);
    smooth(span, boot_upper.sub(first, span), smooth_upper.sub(first, span), stiffness);
  }
  for (int a = 1; a <= length; ++a) {
    // Shallow ages inside the span, such as age 4 above, also take the smoothed mean.
    if (without_limits[static_cast<size_t>(a)] || sample_depth(a) <= kFewSeries) {
      smooth_lower(a) = smooth_mean(a);
      smooth_upper(a) = smooth_mean(a);
    }
  }
}

void rcs_bootstrap(runtime::Span1<const float> mean, runtime::Span1<float> boot_lower,
                   runtime::Span1<float> boot_upper, runtime::Span1<const int> boot_flags,
                   runtime::Span1<float> smooth_mean, runtime::Span1<float> smooth_lower,
                   runtime::Span1<float> smooth_upper, runtime::Span1<const int> sample_depth,
                   int length, int stiffness, int plot, int summary_plots) {
  smooth_rcs_bootstrap(mean, boot_lower, boot_upper, boot_flags, smooth_mean, smooth_lower,
                       smooth_upper, sample_depth, length, stiffness);
  if (plot > 0) {
    // The plot receives local copies of summary_plots, its parameter record and code, and all
    // three are discarded after the call.
    int more_plots = summary_plots;
    int code = 0;
    runtime::Vec1<float> params(7, 0.0f);
    graphics::crnplt1(mean, boot_lower, boot_upper, smooth_mean, smooth_lower, smooth_upper,
                      sample_depth, length, 1, 2, commands.file_prefix().view(),
                      " rcs ring width bootstrap", " splined rcs bootstrap", "years",
                      "ring widths (z)", "years", "ring widths (y)", 9, more_plots, params, code);
  }
  // The table is written whether or not anything was plotted.
  write_rcs_bootstrap_file(toolkit::file_of(rcs_prefix(), toolkit::files::rcs_bootstrap), mean,
                           boot_lower, boot_upper, smooth_mean, smooth_lower, smooth_upper,
                           sample_depth, length, stiffness);
}

void write_rcs_bootstrap_file(std::string_view file_name, runtime::Span1<const float> mean,
                              runtime::Span1<const float> boot_lower,
                              runtime::Span1<const float> boot_upper,
                              runtime::Span1<const float> smooth_mean,
                              runtime::Span1<const float> smooth_lower,
                              runtime::Span1<const float> smooth_upper,
                              runtime::Span1<const int> sample_depth, int length, int stiffness) {
  const int unit = toolkit::logunits(6);
  runtime::create_file(unit, file_name);
  runtime::Text<60> header("  year    nc     std    2.5%   97.5%     spl    2.5%   97.5%");
  // Characters 37 to 41 are the blanks before "spl". With stiffness 50 the column heading reads "
  // 50spl".
  header.set(37, 41, runtime::write_text("(i5)", stiffness));
  runtime::write(unit, "(a60)", header);
  for (int a = 1; a <= length; ++a) {
    // Two 6-wide integers and six 8-wide reals fill the 60 characters of the header.
    runtime::write(unit, "(2i6,6f8.3)", a, sample_depth(a), mean(a), boot_lower(a), boot_upper(a),
                   smooth_mean(a), smooth_lower(a), smooth_upper(a));
  }
  runtime::close_unit(unit);
}

void write_rcs_chronologies(runtime::TextRef data_title, runtime::Span1<float> mean,
                            runtime::Span1<float> error, runtime::Span1<int> sample_depth,
                            int length) {
  const std::string prefix = rcs_prefix();
  // Only a title whose first six characters are blank is replaced.
  if (runtime::trim(data_title.sub(1, 6)).empty()) {
    data_title.assign(prefix + " -- no data title line provided --");
  }
  // Characters 54 to 80 are overwritten even when a title was provided.
  data_title.set(54, 80, " age-aligned rcs chronology");

  const int chronology = toolkit::logunits(5);
  const int error_file = toolkit::logunits(9);
  const int generic = toolkit::logunits(18);        // "crns_rcs.txt"
  const int generic_error = toolkit::logunits(23);  // "crns_rcs_err.txt"
  const std::string code = commands.output_format_code().str();
  // The "cr" format gets no header lines; otherwise all three go to each of the four units.
  if (code != "cr") {
    for (int k = 1; k <= 3; ++k) {
      if (k >= 2) commands.header_line(k).set(83, 85, "");
      for (int unit : {chronology, error_file, generic, generic_error}) {
        runtime::write(unit, "(a)", commands.header_line(k));
      }
    }
  }

  // The record name is at most the first six characters of the prefix.
  runtime::Text<8> name(prefix.substr(0, 6));
  runtime::Text<100> work_title;
  auto write_chronology = [&](runtime::Span1<float> values, int unit, std::string_view kind) {
    // Each record starts at year 1 with fresh locals, so its rows are indexed by age rather than
    // by calendar year.
    int first_year = 1;
    int n = length;
    int counter = 0;
    series::trrw(name, first_year, n, values, sample_depth, counter, unit, 0, code, work_title,
                 kind, toolkit::kMaxYears, commands.at(88, 387));
  };
  // The mean goes to the data set's chronology file and to the generic one, and the error likewise
  // to both error files.
  write_chronology(mean, chronology, "rcs");
  write_chronology(mean, generic, "rcs");
  write_chronology(error, error_file, "err");
  write_chronology(error, generic_error, "err");
}

void plot_rcs_series(int i, int r0, runtime::Span1<const float> detrend_work, int index_option,
                     float mean_i, float sdev_i, runtime::Span1<float> year_work1,
                     runtime::Span1<float> year_work2, runtime::Span1<float> year_work3,
                     runtime::Span1<float> year_work4, runtime::Span1<const int> sample_depth,
                     runtime::Span1<const float> params, int& code, int& plot_flag) {
  const int nser = tsi1.nser;
  const int first_year = tsi1.series_table(i, toolkit::col::ify);
  const int n = tsi1.series_table(i, toolkit::col::ily) - first_year + 1;
  // Row nser + 1 holds the store's first year. A store starting in 1800 and a series starting in
  // 1850 give c = 50, so the indices start at row 51.
  const int c = first_year - tsi1.series_table(nser + 1, toolkit::col::ify);
  runtime::Span1<float> indices = tsi1.series_values.col(i, c + 1);
  for (int k = 1; k <= n; ++k) {
    // r0 is the curve row of the series' first age. Ratios are multiplied back and differences
    // added back, so index 1.2 on curve 0.5 gives 0.6.
    const float curve = detrend_work(r0 + k - 1);
    year_work1(k) = index_option == 2 ? indices(k) + curve : indices(k) * curve;
    year_work2(k) = 1.0f;
  }
  // Difference indices rebuild only the shape; rescaling to the series' measured mean and standard
  // deviation restores its level.
  if (index_option == 2) {
    float mean = 0, adev = 0, sdev = 0, var = 0, skew = 0, kurt = 0, msens = 0, ac1 = 0;
    toolkit::moment(year_work1, n, mean, adev, sdev, var, skew, kurt, msens, ac1);
    // Without spread the rebuilt values cannot be rescaled; they are drawn as they are.
    if (sdev > 0.0f && sdev_i > 0.0f) {
      for (int k = 1; k <= n; ++k) year_work1(k) = (year_work1(k) - mean) / sdev * sdev_i + mean_i;
    }
  }
  year_work4(1) = -999.0f;
  // The curve is shifted to start at r0 so that it lines up with the rebuilt measurements age by
  // age.
  graphics::crnplt1(year_work1, detrend_work.from(r0), year_work3, indices, year_work2, year_work4,
                    sample_depth, n, first_year, 1, plot_name(tsi1.series_ids(i).view()), " ", " ",
                    "years", "measurements (y)", "years", "rcs indices (z)", 1, plot_flag, params,
                    code);
}

}  // namespace standardize
