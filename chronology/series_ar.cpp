#include "chronology/series_ar.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "chronology/ar_outliers.hpp"
#include "chronology/ar_scratch.hpp"
#include "chronology/robust_ar.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/statistics.hpp"

namespace chronology {

using runtime::Span1;
using toolkit::icom;

namespace {

constexpr int kCoefWords = kMaxArOrder;  // words 1..10 of a series' model
constexpr int kRsqWord = 11;
constexpr int kOrderWord = 12;
constexpr int kSummaryRows = 8;
constexpr int kHeadingEvery = 20;

// Puts an option-block word back when the scope ends, also when the program stops on the way.
class KeepWord {
 public:
  explicit KeepWord(int k) : k_(k), saved_(icom(k)) {}
  ~KeepWord() { icom(k_) = saved_; }
  KeepWord(const KeepWord&) = delete;
  KeepWord& operator=(const KeepWord&) = delete;

 private:
  int k_;
  int saved_;
};

// maxord and crit of the fit for a series AR order option: 0 the pooled order, negative the
// corrected-AIC choice, n > 0 the order n (at most 10).
void fit_setting(int option, int pooled_order, int& maxord, int& crit) {
  if (option == 0) {
    maxord = pooled_order + 1;
    crit = 1;
  } else if (option < 0) {
    maxord = kMaxArOrder + 1;
    crit = option;
  } else {
    maxord = std::min(option, kMaxArOrder) + 1;
    crit = 1;
  }
}

// The eight summary statistics of v(1..n) (v is sorted): mean, standard deviation, median,
// interquartile range, minimum, lower hinge, upper hinge, maximum.
std::array<float, kSummaryRows> summary_of(Span1<float> v, int n) {
  float mean = 0.0f, adev = 0.0f, sdev = 0.0f, var = 0.0f, skew = 0.0f, kurt = 0.0f;
  float msens = 0.0f, ac1 = 0.0f;
  toolkit::moment(v, n, mean, adev, sdev, var, skew, kurt, msens, ac1);
  float median = 0.0f, upper = 0.0f, lower = 0.0f, spread = 0.0f, low = 0.0f, high = 0.0f;
  toolkit::mfs(v, n, median, upper, lower, spread, low, high);
  return {mean, sdev, median, spread, low, lower, upper, high};
}

// The integer shown for a summary statistic: the mean rounded (integer part of value + 0.5)
// where `round_mean` says so, every other one truncated toward zero.
int summary_integer(float value, int row, bool round_mean) {
  return static_cast<int>(row == 1 && round_mean ? value + 0.5f : value);
}

struct Labels {
  std::array<std::string_view, kSummaryRows> rows;
};

constexpr Labels kCoefficientLabels{{"arithmetic mean", "standard deviation", "median",
                                     "interquartile range", "minimum value", "lower hinge",
                                     "upper hinge", "maximum value"}};
constexpr Labels kPrewhitenedLabels{{"arithmetic mean", "standard deviation",
                                     "median (50th quantile)", "interquartile range",
                                     "minimum value", "lower hinge (25th quantile)",
                                     "upper hinge (75th quantile)", "maximum value"}};

// A format whose label is a quoted literal at column 4 (coefficient summaries) or 2.
std::string labelled(std::string_view label, std::string_view head, std::string_view tail) {
  return std::string(head) + "'" + std::string(label) + "'" + std::string(tail);
}

// The state one call of armod carries from step to step.
struct Run {
  int method = 1;
  int order_option = 0;
  int printout = 2;
  int summary_plots = 0;
  int plot_flag = 0;
  int first_year = 0;
  int years = 0;
  int max_order = -999;
  float threshold = 0.0f;
  bool robust() const { return method >= 2; }
};

void write_table_heading(const Run& run, int unit) {
  if (run.robust()) {
    runtime::write(unit,
                   "(/t2,'|------------ individual series robust ',"
                   "'autoregressive coefficients ------------|')");
  } else {
    runtime::write(unit,
                   "(/t2,'|---------------- individual series ',"
                   "'autoregressive coefficients ---------------|')");
  }
}

// The coefficient table: one row per series' model. Printout option 5 shows the rows of the
// robust methods too.
void write_coefficient_table(int unit, runtime::Mat<float>& stats) {
  toolkit::Tsi1& store = toolkit::tsi1;
  for (int i = 1; i <= store.nser; ++i) {
    const int p = static_cast<int>(stats(kOrderWord, i));
    if (i == 1 || i % kHeadingEvery == 0) {
      runtime::write(unit,
                     "(/t6,'series    ident    order     rsq     ',"
                     "'t-1     t-2     t-3   .....    t-ip')");
    }
    Span1<float> coef = stats.col(i).sub(1, kCoefWords);
    runtime::write(unit, "(t6,i5,3x,a8,i6,2x,6f8.3)", i, store.series_ids(i), p, stats(kRsqWord, i),
                   coef.sub(1, std::min(p, 5)));
    if (p > 5) runtime::write(unit, "(37x,5f8.3)", coef.sub(6, p - 5));
  }
}

// The coefficient summary. Quantities: with orders chosen per series (icom(11) negative) r2
// and order; otherwise the coefficients 1..max order, r2 and order. A coefficient above a
// series' own order (batch orders that differ) is left out of that coefficient's statistics.
void write_coefficient_summary(const Run& run, int unit, runtime::Mat<float>& stats,
                               runtime::Mat<float>& series_stats, Span1<float> work) {
  const int nser = toolkit::tsi1.nser;
  if (run.robust()) {
    runtime::write(unit,
                   "(/t2,'|---------- summary statistics for ',"
                   "'robust autoregressive coefficients ---------|'/)");
  } else {
    runtime::write(unit,
                   "(/t2,'|------------- summary statistics for ',"
                   "'autoregressive coefficients -------------|'/)");
  }
  const bool per_series = run.order_option < 0;
  const int max_order = std::max(run.max_order, 0);
  const int coefficients = per_series ? 0 : max_order;
  // Column j of rows 1..8 receives the statistics of quantity j.
  auto summarise = [&](int column, auto value_of, auto takes_part) {
    int m = 0;
    for (int i = 1; i <= nser; ++i) {
      if (takes_part(i)) work(++m) = value_of(i);
    }
    std::array<float, kSummaryRows> s = summary_of(work, m);
    if (s[1] < 0.0f) s[1] = 0.0f;  // no spread to show
    for (int k = 1; k <= kSummaryRows; ++k) series_stats(k, column) = s[static_cast<size_t>(k - 1)];
  };
  auto every = [](int) { return true; };
  for (int j = 1; j <= coefficients; ++j) {
    summarise(
        j, [&](int i) { return stats(j, i); },
        [&](int i) { return static_cast<int>(stats(kOrderWord, i)) >= j; });
  }
  const int rsq_column = coefficients + 1;
  const int order_column = coefficients + 2;
  summarise(
      rsq_column, [&](int i) { return stats(kRsqWord, i); }, every);
  summarise(
      order_column, [&](int i) { return stats(kOrderWord, i); }, every);

  if (per_series) {
    runtime::write(unit, "(t25,'order     rsq')");
  } else {
    runtime::write(unit, "(t25,'order     rsq     t-1     t-2     ','t-3   .....    t-ip')");
  }
  for (int k = 1; k <= kSummaryRows; ++k) {
    const std::string_view label = kCoefficientLabels.rows[static_cast<size_t>(k - 1)];
    const int order_value = summary_integer(series_stats(k, order_column), k, per_series);
    const float rsq = series_stats(k, rsq_column);
    if (per_series) {
      runtime::write(unit, labelled(label, "(t4,", ",t25,i3,2x,f8.3)"), order_value, rsq);
      continue;
    }
    std::vector<float> first;
    for (int j = 1; j <= std::min(coefficients, 5); ++j) first.push_back(series_stats(k, j));
    runtime::write(unit, labelled(label, "(t4,", ",t25,i3,2x,6f8.3)"), order_value, rsq, first);
    if (coefficients > 5) {
      std::vector<float> rest;
      for (int j = 6; j <= coefficients; ++j) rest.push_back(series_stats(k, j));
      runtime::write(unit, "(t39,5f8.3)", rest);
    }
  }
}

// The prewhitened series (residual + 1, negative results 0.0) with their statistics in
// series_stats rows 1..nser, columns 1..7, the table of them and its summary.
void write_prewhitened(const Run& run, int unit, runtime::Mat<float>& series_stats) {
  using toolkit::col::ify;
  using toolkit::col::ily;
  toolkit::Tsi1& store = toolkit::tsi1;
  const int nser = store.nser;
  const bool table = run.printout > 1;
  if (table) {
    runtime::write(unit,
                   "(/t2,'|------------------- statistics of ',"
                   "'prewhitened tree-ring data -----------------|')");
  }
  for (int i = 1; i <= nser; ++i) {
    const int first = store.series_table(i, ify);
    const int last = store.series_table(i, ily);
    const int n = last - first + 1;
    Span1<float> x = store.series_values.col(i, first - run.first_year + 1);
    for (int t = 1; t <= n; ++t) {
      x(t) += 1.0f;
      if (x(t) < 0.0f) x(t) = 0.0f;
    }
    float mean = 0.0f, adev = 0.0f, sdev = 0.0f, var = 0.0f, skew = 0.0f, kurt = 0.0f;
    float msens = 0.0f, ac1 = 0.0f;
    toolkit::moment(x, n, mean, adev, sdev, var, skew, kurt, msens, ac1);
    const std::array<float, 7> row = {static_cast<float>(n), mean, sdev, skew, kurt, msens, ac1};
    for (int c = 1; c <= 7; ++c) series_stats(i, c) = row[static_cast<size_t>(c - 1)];
    if (table) {
      if (i == 1 || i % kHeadingEvery == 0) {
        runtime::write(unit,
                       "(/t2,'series   ident   frst   last   ',"
                       "'year    mean   stdev   skew   kurt   sens   ac(1)')");
      }
      runtime::write(unit, "(t2,i5,2x,a8,i6,2i7,2f8.3,3f7.3,f8.3)", i, store.series_ids(i), first,
                     last, n, mean, sdev, skew, kurt, msens, ac1);
    }
  }

  for (int c = 1; c <= 7; ++c) {
    const std::array<float, kSummaryRows> s = summary_of(series_stats.col(c), nser);
    for (int k = 1; k <= kSummaryRows; ++k) series_stats(k, c) = s[static_cast<size_t>(k - 1)];
  }
  runtime::write(unit,
                 "(/t2,'|------------- summary of prewhitened ',"
                 "'tree-ring series statistics -------------|'/)");
  runtime::write(unit, "(t33,'year    mean   stdev   skew   kurt   sens   ','ac(1)')");
  for (int k = 1; k <= kSummaryRows; ++k) {
    const std::string_view label = kPrewhitenedLabels.rows[static_cast<size_t>(k - 1)];
    std::vector<float> values;
    for (int c = 2; c <= 7; ++c) values.push_back(series_stats(k, c));
    runtime::write(unit, labelled(label, "(t2,", ",t33,i4,2f8.3,3f7.3,f8.3)"),
                   summary_integer(series_stats(k, 1), k, true), values);
  }
}

}  // namespace

void armod(runtime::Mat<float>& chron_work, Span1<float> year_work1, Span1<float> year_work2,
           Span1<float> year_work3, Span1<float> year_work4, Span1<float> year_work5,
           Span1<float> year_work6, runtime::Mat<float>& series_ar_stats, const PooledAr& pooled_ar,
           runtime::Mat<float>& series_stats) {
  using toolkit::col::ify;
  using toolkit::col::ily;
  using toolkit::col::ips;
  toolkit::Tsi1& store = toolkit::tsi1;
  const int nser = store.nser;
  const int unit = toolkit::logunits(3);

  // Step 1: the options of the run; layout 1 for the saved series when none is chosen.
  Run run;
  run.method = icom(9);
  run.order_option = icom(11);
  run.printout = icom(17);
  run.summary_plots = icom(19);
  run.plot_flag = icom(69);
  KeepWord keep_save_option(18);
  if (icom(18) == 0) icom(18) = 1;

  // Step 2.
  runtime::write(runtime::kConsoleOut, "(/1x,'calculate individual series autoregressions'/)");
  if (run.printout > 1) write_table_heading(run, unit);

  // Steps 3 and 4.
  int maxord = 0;
  int crit = 0;
  fit_setting(run.order_option, pooled_ar.order, maxord, crit);
  run.first_year = store.series_table(nser + 1, ify);
  run.years = store.series_table(nser + 1, ily) - run.first_year + 1;
  for (int r = 1; r <= run.years; ++r) {
    for (int c = toolkit::chron::out_neg; c <= toolkit::chron::out_pos_frac; ++c) {
      chron_work(r, c) = 0.0f;
    }
  }

  // Step 5.
  const std::string_view prefix = toolkit::commands.file_prefix().view();
  // The residual series (robust methods) and the cleaned residuals (method 3) wait in memory
  // while the store is the work space of the outlier-corrected series.
  ParkedSeries residuals;
  ParkedSeries cleaned;

  // Step 6: the fits.
  runtime::Vec1<int> int_work(toolkit::kMaxYears, 0);
  runtime::Vec1<int> series_work(toolkit::kMaxSeries, 0);
  const bool batch = toolkit::commands.batch_mode();
  for (int i = 1; i <= nser; ++i) {
    if (batch) fit_setting(store.series_table(i, ips), pooled_ar.order, maxord, crit);
    const int first = store.series_table(i, ify);
    const int last = store.series_table(i, ily);
    const int n = last - first + 1;
    const int row0 = first - run.first_year + 1;
    Span1<float> x = store.series_values.col(i, row0);
    int order = 0;
    float pvar = 0.0f;
    robar(x, i, store.series_ids(i), n, year_work1, year_work2, year_work3, year_work4, year_work5,
          maxord, crit, series_ar_stats.col(i).sub(1, kCoefWords), order, pvar, toolkit::kMaxYears,
          run.threshold);
    if (run.robust()) {
      flag_series_outliers(year_work3, year_work4, n);
      if (run.plot_flag > 0) {
        plot_series_outliers(year_work1, year_work2, year_work3, year_work4, year_work5, year_work6,
                             int_work, n, first, store.series_ids(i), run.threshold, run.plot_flag);
      }
      count_series_outliers(chron_work, year_work3, n, row0);
    }
    series_ar_stats(kRsqWord, i) = pvar;
    series_ar_stats(kOrderWord, i) = static_cast<float>(order);
    run.max_order = std::max(run.max_order, order);
    store.series_table(i, ips) = run.order_option;
    if (run.method >= 3) cleaned.put(store.series_ids(i), first, last, year_work2.sub(1, n));
    if (run.robust()) residuals.put(store.series_ids(i), first, last, x.sub(1, n));
    runtime::console::note_progress();  // a series done: the run moves on
  }

  // Step 7: the outlier-corrected series (the store is their work space).
  if (run.method >= 3) {
    save_outlier_corrected_series(prefix, cleaned, series_ar_stats, year_work3, year_work4,
                                  int_work, series_work, run.plot_flag);
  }

  // Step 8: the residual series back onto their calendar rows.
  if (run.robust()) {
    for (int i = 1; i <= nser; ++i) {
      const int n = store.series_table(i, ily) - store.series_table(i, ify) + 1;
      const int row0 = store.series_table(i, ify) - run.first_year + 1;
      residuals.take("residual series", store.series_ids(i), n, store.series_values.col(i));
      for (int t = n; t >= 1; --t) store.series_values(row0 + t - 1, i) = store.series_values(t, i);
      for (int r = 1; r < row0; ++r) store.series_values(r, i) = toolkit::kMissing;
    }
  }

  // Step 9: the fractions of series with outliers and their plot.
  if (run.robust()) {
    using namespace toolkit::chron;
    for (int r = 1; r <= run.years; ++r) {
      const float depth = chron_work(r, work);
      if (!(depth > 0.0f)) continue;  // no series counted in this year
      if (chron_work(r, out_neg) != 0.0f)
        chron_work(r, out_neg_frac) = chron_work(r, out_neg) / depth;
      if (chron_work(r, out_pos) > 0.0f)
        chron_work(r, out_pos_frac) = chron_work(r, out_pos) / depth;
    }
    if (run.plot_flag > 0 || run.summary_plots > 0) {
      plot_outlier_summary(chron_work, year_work5, year_work6, int_work, run.years, run.first_year,
                           run.threshold);
    }
  }

  // Step 10: the report, which leaves the prewhitened series in the store.
  if (run.printout > 1) write_coefficient_table(unit, series_ar_stats);
  write_coefficient_summary(run, unit, series_ar_stats, series_stats, year_work4);
  write_prewhitened(run, unit, series_stats);
}

}  // namespace chronology
