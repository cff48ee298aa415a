#include "series/gap_filling.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "graphics/gap_plot.hpp"
#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "series/compact.hpp"
#include "toolkit/biweight.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/spline.hpp"
#include "toolkit/stabilise.hpp"
#include "toolkit/statistics.hpp"
#include "toolkit/text_routines.hpp"

namespace series {

namespace {

using runtime::Span1;
using toolkit::icom;

constexpr float kMissingWeight = 999.0f;
constexpr int kTrendPeriod = 20;       // years of the series' trend spline
constexpr int kLongestUnbridged = 20;  // longer gaps are bridged by a line
constexpr int kBridgeNeighbours = 10;  // years on each side of a gap that set its line
constexpr int kSitePeriodDivisor = 3;  // the site mean is smoothed with N / 3 years
constexpr int kStabilisationPeriod = 50;
constexpr float kBiweightC = 7.5f;
constexpr int kBandFailure = 129;  // the band solver's code for a matrix not positive definite

// Solves the symmetric positive definite five-diagonal system A g = r in place of r. The lower
// band is given by rows: sub2(i) = A(i, i-2), sub1(i) = A(i, i-1), diag(i) = A(i, i) (positions
// before column 1 unused). A = L L' is factorised row by row, keeping the reciprocal square root
// of each reduced diagonal; a reduced diagonal y with a + y / (16 m) <= a, a the row's diagonal
// before reduction, means A is not positive definite on the scale of its diagonal: the code 129
// is returned and nothing is solved. Otherwise forward and back substitution leave g in r, and
// the code is 0. The band arrays are overwritten by the factor.
int band_cholesky_solve(int m, std::vector<double>& sub2, std::vector<double>& sub1,
                        std::vector<double>& diag, std::vector<double>& r) {
  const double scale = 16.0 * static_cast<double>(m);
  for (int i = 1; i <= m; ++i) {
    const double l2 = i >= 3 ? sub2[i] * diag[i - 2] : 0.0;
    const double l1 = i >= 2 ? (sub1[i] - (i >= 3 ? l2 * sub1[i - 1] : 0.0)) * diag[i - 1] : 0.0;
    const double a = diag[i];
    double y = a - l2 * l2;
    y -= l1 * l1;
    if (!(a + y / scale > a)) return kBandFailure;  // a NaN fails too
    sub2[i] = l2;
    sub1[i] = l1;
    diag[i] = 1.0 / std::sqrt(y);
  }
  for (int i = 1; i <= m; ++i) {
    double z = r[i];
    if (i >= 3) z -= sub2[i] * r[i - 2];
    if (i >= 2) z -= sub1[i] * r[i - 1];
    r[i] = z * diag[i];
  }
  for (int i = m; i >= 1; --i) {
    double g = r[i];
    if (i + 1 <= m) g -= sub1[i + 1] * r[i + 1];
    if (i + 2 <= m) g -= sub2[i + 2] * r[i + 2];
    r[i] = g * diag[i];
  }
  return 0;
}

bool is_missing(float value, int transformation_option) {
  return transformation_option > 0 ? value <= 0.0f : value < 0.0f;
}

// A note of the gap filling, to the console and to the general output file.
void note(const std::string& text) {
  runtime::write(runtime::kConsoleOut, "(1x,a)", text);
  runtime::write(toolkit::logunits(3), "(1x,a)", text);
}

void note_trend(const std::string& name, TrendKind kind) {
  if (kind == TrendKind::unweighted) {
    note("*** " + name + ": weighted spline failed, gaps filled from its unweighted spline trend");
  } else if (kind == TrendKind::line) {
    note("*** " + name + ": too few years for a spline, gaps filled from a straight-line trend");
  }
}

// The gap plot of one series: its values and trend with its runs of missing years.
void draw_gap_plot(Span1<const float> values, Span1<const float> trend, int n, int first_year,
                   const runtime::Text<8>& name, const std::vector<int>& missing_years,
                   int& plot_flag) {
  const int count = static_cast<int>(missing_years.size());
  graphics::crnplt5(values, trend, n, first_year, name.view(), " in-filled growth trend", "years",
                    "measurements (y)", toolkit::commands.plot_code().view(), count,
                    Span1<const int>(missing_years.data(), count), plot_flag);
}

// The characters of the answer to the trend period question that are read.
constexpr int kPeriodAnswerWidth = 8;

// The console question of the interactive trend: 0 keeps the trend, otherwise the new period.
// A period must be a whole number of at least one year, read width as typed ("1 23" reads as 12);
// an answer longer than kPeriodAnswerWidth is refused with that width said; anything else is
// refused too and asked again.
int ask_trend_period() {
  for (;;) {
    runtime::console::line();
    runtime::console::line(" the default setting is a 20 year");
    runtime::console::line(" spline for the low-frequency gap filling");
    runtime::console::line(" part. hit <ret> to accept and continue or");
    const std::string typed = runtime::console::ask(" enter in your new spline value");
    runtime::Text<kPeriodAnswerWidth> answer(typed);
    if (answer(1) == ' ') return 0;
    int period = 0;
    if (runtime::console::answer_fits(typed, kPeriodAnswerWidth) &&
        toolkit::read_integer_width_as_typed(answer, period) && period >= 1) {
      return period;
    }
    runtime::console::answer_refused();
  }
}

// Rounds the n values of a series' trend in trend as the compact format would store them and
// appends them to trends. A trend that cannot be stored so (a value that is not a finite number,
// or values beyond any scale of six-digit integers) ends the run with a message.
void keep_trend(const std::string& name, Span1<float> trend, Span1<int> integers, int n,
                std::vector<float>& trends) {
  const CompactCoding coding = compact_round(trend, integers, n);
  if (coding.fault == CompactFault::not_finite) {
    runtime::console::line(runtime::write_text(
        "(1x,'*** gap filling: series ',a,': trend value',i6,' is not a finite number ***')", name,
        coding.bad_index));
    runtime::end_data_set("", "gap filling trend cannot be kept");
  }
  if (coding.fault == CompactFault::too_large) {
    runtime::console::line(runtime::write_text(
        "(1x,'*** gap filling: series ',a,': trend values too large to be kept ***')", name));
    runtime::end_data_set("", "gap filling trend cannot be kept");
  }
  trends.insert(trends.end(), trend.data(), trend.data() + n);
}

}  // namespace

void spl2w(int /*declared_length*/, int n, Span1<const float> x, Span1<float> w, float& spline_p,
           Span1<float> fit, int period) {
  if (n > toolkit::kMaxYears) {
    runtime::console::line();
    runtime::console::line(" *** series too long for spl2w subroutine ***");
    runtime::console::line();
    runtime::end_data_set("", "beyond the program's limits");
  }
  for (int k = 1; k <= n; ++k) w(k) = w(k) * w(k);
  if (n < 4 || period < 1) {
    if (n >= 1) fit(1) = toolkit::kSplineTooFew;
    return;
  }
  const double omega = 6.2831853076 / static_cast<double>(period);
  const double c = std::cos(omega);
  const double p = 6.0 * (c - 1.0) * (c - 1.0) / (c + 2.0);
  spline_p = static_cast<float>(p);

  const int m = n - 2;
  std::vector<double> sub2(static_cast<size_t>(m) + 1, 0.0);
  std::vector<double> sub1(static_cast<size_t>(m) + 1, 0.0);
  std::vector<double> diag(static_cast<size_t>(m) + 1, 0.0);
  std::vector<double> g(static_cast<size_t>(m) + 1, 0.0);
  auto W = [&w](int k) { return static_cast<double>(w(k)); };
  for (int i = 1; i <= m; ++i) {
    if (i >= 3) sub2[i] = W(i);
    if (i >= 2) sub1[i] = -2.0 * (W(i) + W(i + 1)) + 0.3333333333 * p;
    diag[i] = W(i) + 4.0 * W(i + 1) + W(i + 2) + 1.3333333333 * p;
    g[i] = static_cast<double>(x(i)) - 2.0 * static_cast<double>(x(i + 1)) +
           static_cast<double>(x(i + 2));
  }
  const int code = band_cholesky_solve(m, sub2, sub1, diag, g);
  if (code != 0) {
    runtime::write(runtime::kConsoleOut, "(/' in spl2w ier from leq1pb =',i5,'.')", code);
    runtime::console::pause();
    fit(1) = toolkit::kSplineFailed;
    return;
  }
  auto gk = [&](int k) { return k >= 1 && k <= m ? g[k] : 0.0; };
  for (int k = 1; k <= n; ++k) {
    const double correction = gk(k - 2) - 2.0 * gk(k - 1) + gk(k);
    fit(k) = static_cast<float>(static_cast<double>(x(k)) - W(k) * correction);
  }
}

void bridge_gap(Span1<float> x, Span1<const int> present, int n, int first_year, int a, int b) {
  const int from = std::max(1, a - kBridgeNeighbours);
  const int to = std::min(n, b + kBridgeNeighbours);
  runtime::Vec1<float> years(2 * kBridgeNeighbours, 0.0f), values(2 * kBridgeNeighbours, 0.0f);
  runtime::Vec1<int> use(2 * kBridgeNeighbours, 0);
  int count = 0;
  for (int k = from; k <= to; ++k) {
    if (k >= a && k <= b) continue;
    ++count;
    years(count) = static_cast<float>(first_year + k - 1);
    values(count) = x(k);
    use(count) = present(k) > 0 ? 1 : 0;
  }
  float r = 0.0f, intercept = 0.0f, slope = 0.0f;
  toolkit::pearsn1(years, values, use, count, r, intercept, slope);
  for (int k = a; k <= b; ++k) {
    x(k) = intercept + slope * static_cast<float>(first_year + k - 1);
  }
}

TrendKind gap_trend(int n, Span1<const float> x, Span1<float> w, Span1<const int> present,
                    int first_year, int period, Span1<float> trend) {
  float spline_p = 0.0f;
  spl2w(toolkit::kMaxYears, n, x, w, spline_p, trend, period);
  if (!toolkit::spline_marked(trend)) return TrendKind::weighted;

  if (n >= 4 && period >= 1) {
    // The spline without weights, over the stretch with every gap bridged.
    runtime::Vec1<float> bridged(n);
    for (int k = 1; k <= n; ++k) bridged(k) = x(k);
    for (int a = 1; a <= n; ++a) {
      if (present(a) > 0) continue;
      int b = a;
      while (b < n && present(b + 1) <= 0) ++b;
      bridge_gap(bridged, present, n, first_year, a, b);
      a = b;
    }
    toolkit::spline(n, bridged, trend, spline_p, period);
    if (!toolkit::spline_marked(trend)) return TrendKind::unweighted;
  }

  // The limit of a stiff spline: the least-squares line through the present values.
  runtime::Vec1<float> years(n);
  for (int k = 1; k <= n; ++k) years(k) = static_cast<float>(first_year + k - 1);
  float r = 0.0f, intercept = 0.0f, slope = 0.0f;
  toolkit::pearsn1(years, x, present, n, r, intercept, slope);
  for (int k = 1; k <= n; ++k) trend(k) = intercept + slope * years(k);
  return TrendKind::line;
}

void gap_working_copy(Span1<float> values, int n, int first_year, int transformation_option,
                      Span1<float> work, Span1<float> weights, Span1<int> present,
                      std::vector<int>& missing_years) {
  missing_years.clear();
  for (int k = 1; k <= n; ++k) {
    weights(k) = 1.0f;
    present(k) = 1;
    if (is_missing(values(k), transformation_option)) {
      values(k) = toolkit::kMissing;
      weights(k) = kMissingWeight;
      present(k) = 0;
      missing_years.push_back(first_year + k - 1);
    }
    work(k) = values(k);
  }
  for (int a = 1; a <= n; ++a) {
    if (present(a) > 0) continue;
    int b = a;
    while (b < n && present(b + 1) <= 0) ++b;
    if (b - a + 1 > kLongestUnbridged) {
      bridge_gap(work, present, n, first_year, a, b);
      for (int k = a; k <= b; ++k) weights(k) = 1.0f;
    }
    a = b;
  }
}

void fillin(runtime::Mat<float>& series_values, Span1<int> valid_flags, Span1<float> year_work1,
            Span1<float> year_work2, Span1<float> year_work3, int nser,
            runtime::Mat<int>& series_table, Span1<const runtime::Text<8>> series_ids,
            int year_dimension, int /*series_dimension*/) {
  using toolkit::col::ify;
  using toolkit::col::ily;
  const int transformation_option = icom(3);
  const bool interactive = icom(7) == 1 || icom(7) == 3;
  int plot_flag = icom(32);
  const int data_first = series_table(nser + 1, ify);
  const int data_years = series_table(nser + 1, ily) - data_first + 1;

  // The trend of every series, kept until the site index is known: trends holds them one after
  // the other, trend_start(i) the position of the first year of series i. Each is kept as the
  // compact format stores it (rounded to six digits of the series' scale), the precision the
  // estimates have always been formed with.
  std::vector<int> missing_years;
  runtime::Vec1<int> integers(year_dimension);
  std::vector<float> trends;
  std::vector<size_t> trend_start(static_cast<size_t>(nser) + 1, 0);
  for (int i = 1; i <= nser; ++i) {
    const int first_year = series_table(i, ify);
    const int n = series_table(i, ily) - first_year + 1;
    Span1<float> values = series_values.col(i, first_year - data_first + 1).sub(1, n);
    gap_working_copy(values, n, first_year, transformation_option, year_work1, year_work3,
                     valid_flags, missing_years);
    const std::string name = runtime::trim_right(series_ids(i).view());
    TrendKind kind =
        gap_trend(n, year_work1, year_work3, valid_flags, first_year, kTrendPeriod, year_work2);
    note_trend(name, kind);

    if (interactive && !missing_years.empty()) {
      runtime::Text<8> plot_name = series_ids(i);
      toolkit::stringclean(plot_name, 8);
      for (;;) {
        draw_gap_plot(year_work1, year_work2, n, first_year, plot_name, missing_years, plot_flag);
        const int period = ask_trend_period();
        if (period == 0) break;
        for (int k = 1; k <= n; ++k) year_work3(k) = std::sqrt(year_work3(k));
        kind = gap_trend(n, year_work1, year_work3, valid_flags, first_year, period, year_work2);
        note_trend(name, kind);
      }
    }
    keep_trend(name, year_work2, integers, n, trends);
    trend_start[static_cast<size_t>(i)] = trends.size() - static_cast<size_t>(n);
    runtime::console::note_progress();  // a series' trend done: the run moves on
  }

  // The site index, from the biweight means of the series in every year.
  const int saved_mean_option = icom(12);
  icom(12) = 2;
  runtime::Vec1<float> biweight_work(nser), biweight_weights(nser);
  for (int j = 1; j <= data_years; ++j) {
    int count = 0;
    for (int i = 1; i <= nser; ++i) {
      const float value = series_values(j, i);
      if (value != toolkit::kMissing) year_work2(++count) = value;
    }
    valid_flags(j) = count;
    year_work3(j) = count > 0 ? 1.0f : kMissingWeight;
    year_work1(j) = toolkit::kMissing;
    if (count > 0) {
      float mean = 0.0f, scale = 0.0f, se = 0.0f, eff = 0.0f;
      int iters = 0;
      toolkit::biwgt(year_work2, biweight_work, kBiweightC, count, mean, scale, se, eff, iters,
                     biweight_weights);
      year_work1(j) = mean;
    }
  }
  icom(12) = saved_mean_option;
  const TrendKind site_kind = gap_trend(data_years, year_work1, year_work3, valid_flags, data_first,
                                        data_years / kSitePeriodDivisor, year_work2);
  note_trend("site mean", site_kind);
  for (int j = 1; j <= data_years; ++j) {
    year_work1(j) = valid_flags(j) > 0 ? year_work1(j) / year_work2(j) : 1.0f;
  }
  for (int j = 1; j <= data_years; ++j) year_work2(j) = year_work1(j);
  int stabilisation_period = kStabilisationPeriod;
  toolkit::stabit(year_work2, year_work3, year_work1, valid_flags, data_years,
                  stabilisation_period);

  // The estimates, from each series' trend and the stabilised site index.
  for (int i = 1; i <= nser; ++i) {
    const int first_year = series_table(i, ify);
    const int n = series_table(i, ily) - first_year + 1;
    const int row = first_year - data_first + 1;
    Span1<float> values = series_values.col(i, row).sub(1, n);
    // The trend goes back to the second work array, where the estimates have always found it.
    std::copy_n(trends.begin() + static_cast<std::ptrdiff_t>(trend_start[static_cast<size_t>(i)]),
                n, year_work2.data());
    Span1<const float> trend = year_work2;
    Span1<const float> site = year_work1.sub(row, n);

    float site_mean = 0.0f, adev, site_sd = 0.0f, var, skew, kurt, msens, ac1;
    toolkit::moment(site, n, site_mean, adev, site_sd, var, skew, kurt, msens, ac1);
    missing_years.clear();
    int present_count = 0;
    for (int k = 1; k <= n; ++k) {
      valid_flags(k) = is_missing(values(k), transformation_option) ? 0 : 1;
      if (valid_flags(k) > 0) {
        values(k) = values(k) / trend(k);
        ++present_count;
      } else {
        missing_years.push_back(first_year + k - 1);
      }
    }
    if (present_count == 0) {
      note("*** " + runtime::trim_right(series_ids(i).view()) +
           ": no measured value, its gaps are not filled");
      continue;
    }
    float index_mean = 0.0f, index_sd = 0.0f;
    toolkit::moment1(values, valid_flags, n, index_mean, adev, index_sd, var, skew, kurt, msens,
                     ac1);
    // Without a spread of the series' index or of the site index over its years the site signal
    // cannot be rescaled, and a missing year takes the series' mean index.
    const bool rescale = present_count >= 2 && index_sd > 0.0f && site_sd > 0.0f;
    for (int k = 1; k <= n; ++k) {
      if (valid_flags(k) > 0) continue;
      float estimate = index_mean;
      if (rescale) estimate = index_mean + index_sd * (site(k) - site_mean) / site_sd;
      values(k) = estimate < 0.0f ? 0.0f : estimate;
    }
    for (int k = 1; k <= n; ++k) values(k) = values(k) * trend(k);

    if (!missing_years.empty() && plot_flag == 1) {
      runtime::Text<8> plot_name = series_ids(i);
      toolkit::stringclean(plot_name, 8);
      draw_gap_plot(values, trend, n, first_year, plot_name, missing_years, plot_flag);
      icom(32) = plot_flag;
      runtime::console::note_progress();  // a series plotted: the run moves on
    }
  }
}

}  // namespace series
