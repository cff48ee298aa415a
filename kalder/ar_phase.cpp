#include "kalder/ar_phase.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "chronology/ar_filters.hpp"
#include "chronology/mean_chronology.hpp"
#include "chronology/pooled_ar.hpp"
#include "chronology/series_ar.hpp"
#include "graphics/year_plot.hpp"
#include "kalder/chronology_files.hpp"
#include "kalder/chronology_phase.hpp"
#include "kalder/phase_support.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "toolkit/autoregression.hpp"
#include "toolkit/biweight.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/data_set_files.hpp"
#include "toolkit/statistics.hpp"

namespace kalder {

namespace {

namespace chron = toolkit::chron;
namespace col = toolkit::col;
namespace unit = toolkit::unit;
using runtime::Span1;
using runtime::Vec1;
using toolkit::commands;
using toolkit::kMissing;
using toolkit::tsi1;
using toolkit::tsi2;

constexpr int kOut = unit::kGeneralOutput;
constexpr int kLags = 10;
constexpr float kOutlierLimit = 3.5f;
constexpr float kBiweightTuning = 7.5f;

// Years of the chronology without series take the value 1, and the chronology becomes the
// work series that plots and bootstrap files read.
void settle_chronology(RunState& run, int column) {
  for (int t = 1; t <= run.chron_years; ++t) {
    if (run.sample_depth(t) == 0) tsi2(t, column) = 1.0f;
    tsi1.work_series(t) = tsi2(t, column);
  }
}

// The autocorrelations, partial autocorrelations and their 95 % limits at lags 1 to 10.
void write_lag_table(RunState& run, int column, std::string_view banner) {
  Vec1<float> acf(kLags + 1, 0.0f), pacf(kLags + 1, 0.0f), limits(kLags + 1, 0.0f);
  toolkit::acf1(tsi2.col(column), run.sample_depth, run.chron_years, kLags, acf, pacf, limits);
  write_banner(banner);
  runtime::write(kOut, "(a)", "");
  runtime::write(
      kOut, "(1x,a)",
      "lag           t-1    t-2    t-3    t-4    t-5    t-6    t-7    t-8    t-9   t-10");
  const char* names[3] = {"acf", "pacf", "95% c.l."};
  const Vec1<float>* rows[3] = {&acf, &pacf, &limits};
  for (int k = 0; k < 3; ++k) {
    std::string record = runtime::write_text("(1x,a)", names[k]);
    record.resize(11, ' ');
    for (int lag = 1; lag <= kLags; ++lag) record += runtime::write_text("(f7.3)", (*rows[k])(lag));
    runtime::write_record(kOut, record);
  }
}

// Fits an AR model to a chronology (the years with series take part) and writes its table:
// the order, the explained variance and the coefficients. Returns the order; the coefficients
// are left in year_work4.
int fit_chronology_model(RunState& run, int column, int highest, int criterion,
                         std::string_view banner, bool write) {
  int order = 0;
  float rsq = 0.0f;
  toolkit::memcof1(tsi2.col(column), run.sample_depth, run.chron_years, highest, order, rsq,
                   run.year_work4, criterion, run.year_work1, run.year_work2, run.year_work5);
  if (!write) return order;
  write_banner(banner);
  runtime::write(kOut, "(a)", "");
  runtime::write(
      kOut, "(1x,a)",
      "ord    rsq    t-1    t-2    t-3    t-4    t-5    t-6    t-7    t-8    t-9   t-10");
  std::string record = runtime::write_text("(1x,i2,1x,f7.3)", order, rsq);
  for (int j = 1; j <= order; ++j) record += runtime::write_text("(f7.3)", run.year_work4(j));
  runtime::write_record(kOut, record);
  return order;
}

// A. The pooled model, the per-series models and the analyses of the prewhitened series.
void series_models(RunState& run, chronology::PooledAr& pooled) {
  const int nser = tsi1.nser;
  write_banner("|======================= pooled autoregression analysis =======================|");
  for (int i = 1; i <= nser; ++i) run.in_pool(i) = 1;
  commands.second_answer().assign("n");
  chronology::pool(tsi1.series_values, nser, run.chron_years, pooled.order, pooled.coef, pooled.r2,
                   toolkit::kMaxYears, toolkit::kMaxSeries, tsi1.series_table, run.in_pool,
                   pooled.vif);

  write_banner("|================== individual series autoregression analyses =================|");
  chronology::armod(tsi2.values, run.year_work1, run.year_work2, run.year_work3, run.year_work4,
                    run.year_work5, run.year_work6, run.series_ar_stats, pooled, run.series_stats);
  if (run.options.word(18) > 0)
    save_series(run, toolkit::files::residual_series.suffix, "res ", true);
  if (summary_series_plots(run) && run.options.word(12) == 0) {
    tsi1.work_series(1) = kMissing;
    all_series_plot("tree ring residuals", "indices (y)", 4);
  }
  analyse_stage(run, Stage::residual);
}

// B. The residual chronology, its bootstrap limits and, while it keeps persistence of the
// pooled model's order, its rewhitening. Returns the chronology as its limits were made for it,
// before any rewhitening: their half-widths are measured from it.
std::vector<float> residual_chronology(RunState& run, const chronology::PooledAr& pooled) {
  commands.input_format_code().assign("r ");
  restore_header_lines(run);
  write_banner("|======================== residual chronology statistics ======================|");
  chronology::robsum(run.sample_depth, tsi2.col(chron::aux1), tsi2.col(chron::aux2),
                     tsi2.col(chron::residual), run.year_work1, run.year_work2, run.year_work3,
                     run.year_work4, run.year_work5, run.data_summary_stat, run.rbar_result, 'r',
                     run.chron_error, run.boot_lower, run.boot_upper, run.boot_flags);
  settle_chronology(run, chron::residual);
  if (run.options.word(72) == 1) {
    spline_limits(run, run.options.word(102));
    fill_years_without_limits(run, LimitsMissing::flagged);
    finish_bootstrap(run, "res");
  }
  std::vector<float> limits_centre(static_cast<size_t>(run.chron_years) + 1, 0.0f);
  for (int t = 1; t <= run.chron_years; ++t) {
    limits_centre[static_cast<size_t>(t)] = tsi2(t, chron::residual);
  }

  const int highest = pooled.order + 1;
  const int order = fit_chronology_model(run, chron::residual, highest, 1, "", false);
  if (order > 0) {
    chronology::albino1(tsi2.col(chron::residual), run.sample_depth, run.year_work1,
                        run.chron_years, order, run.year_work4, toolkit::kMaxYears);
    settle_chronology(run, chron::residual);
    if (summary_series_plots(run))
      all_series_plot("tree ring residuals with mean", "indices (y)", 4);
    write_lag_table(
        run, chron::residual,
        "|---------- rewhitened chronology auto and partial autocorrelations -----------|");
    fit_chronology_model(
        run, chron::residual, highest, 1,
        "|----------------- rewhitened chronology autoregressive model -----------------|", true);
  }
  write_chronology(run, ChronologyKind::residual, tsi2.col(chron::residual), "res");
  return limits_centre;
}

// C. The endogenous outliers: every prewhitened series is compared with the residual chronology
// in work_series; the store keeps 1 for an ordinary value and departure + 1 for an outlier.
void endogenous_outliers(RunState& run, const chronology::PooledAr& pooled) {
  const int nser = tsi1.nser;
  int more_plots = run.options.word(140);
  for (int i = 1; i <= nser; ++i) {
    const int first = tsi1.series_table(i, col::ify);
    const int n = tsi1.series_table(i, col::ily) - first + 1;
    const int o = first - run.chron_first_year + 1;
    if (n < 1) continue;
    for (int j = 1; j <= n; ++j) {
      const int r = o + j - 1;
      const float v = tsi1.series_values(r, i);
      run.year_work1(j) = v;
      run.year_work2(j) = 1.0f;
      const float d = v - tsi1.work_series(r) + 1.0f;
      tsi1.series_values(r, i) = d;
      run.year_work3(j) = d;
    }
    // The estimator is the biweight whatever mean the chronologies use: a percentile would give
    // no scale, and every departure off it would count as an outlier.
    Vec1<float> work(n, 0.0f), weights(n, 0.0f);
    float mean = 0.0f, scale = 0.0f, se = 0.0f, eff = 0.0f;
    int iterations = 0;
    const int estimator = toolkit::icom(12);
    toolkit::icom(12) = 2;
    toolkit::biwgt(run.year_work3, work, kBiweightTuning, n, mean, scale, se, eff, iterations,
                   weights);
    toolkit::icom(12) = estimator;
    for (int j = 1; j <= n; ++j) {
      const int r = o + j - 1;
      // The store holds the departures in year order (the biweight leaves its input sorted).
      if (!endogenous_outlier(tsi1.series_values(r, i), mean, scale)) {
        tsi1.series_values(r, i) = 1.0f;
      }
      run.year_work2(j) = tsi1.series_values(r, i);
    }
    if (more_plots > 0) {
      chronology::commie2(run.year_work2, run.year_work3, n, pooled.coef, pooled.order,
                          toolkit::kMaxYears);
      int curve_code = 0;
      graphics::crnplt1(
          run.year_work1, tsi1.work_series.from(o), run.year_work4, run.year_work2, run.year_work3,
          run.year_work4, run.sample_depth.from(o), n, first, 2, tsi1.series_ids(i).view(),
          " residuals with mean", " endogenous outliers (>3.5 sd) with impulse response", "years",
          "measurements (y)", "years", "indices (z)", 8, more_plots, run.params, curve_code);
    }
    runtime::console::note_progress();  // a series done: the run moves on
  }

  // The outliers of each year: negative ones counted -1 each, positive ones +1, and both as
  // fractions of the sample depth (0 in a year without series).
  const bool to_table = run.options.word(9) < 2 && run.options.word(20) == 1;
  for (int t = 1; t <= run.chron_years; ++t) {
    int negative = 0;
    int positive = 0;
    for (int i = 1; i <= nser; ++i) {
      const float value = tsi1.series_values(t, i);
      if (value == kMissing) continue;
      if (value < 1.0f) --negative;
      if (value > 1.0f) ++positive;
    }
    const float depth = tsi2(t, chron::work);
    run.year_work1(t) = static_cast<float>(negative);
    run.year_work2(t) = static_cast<float>(positive);
    run.year_work3(t) = depth > 0.0f ? static_cast<float>(negative) / depth : 0.0f;
    run.year_work4(t) = depth > 0.0f ? static_cast<float>(positive) / depth : 0.0f;
    if (to_table) {
      tsi2(t, chron::out_neg) = run.year_work1(t);
      tsi2(t, chron::out_pos) = run.year_work2(t);
      tsi2(t, chron::out_neg_frac) = run.year_work3(t);
      tsi2(t, chron::out_pos_frac) = run.year_work4(t);
    }
  }
  if (run.options.word(140) > 0) {
    tsi1.work_series(1) = kMissing;
    int curve_code = 0;
    graphics::crnplt1(run.year_work1, run.year_work2, run.year_work5, run.year_work3,
                      run.year_work4, run.year_work6, run.sample_depth, run.chron_years,
                      run.chron_first_year, 2, run.prefix(),
                      " number of endogenous outliers (>3.5 sd)",
                      " fraction of endogenous outliers (>3.5 sd)", "years", "number (y)", "years",
                      "fraction (z)", 7, run.options.more_plots(), run.params, curve_code);
  }
  if (run.options.word(18) > 0)
    save_series(run, toolkit::files::endogenous_outliers.suffix, "out ", true);
}

void write_kal_statistics(RunState& run) {
  float mean = 0, adev = 0, sdev = 0, var = 0, skew = 0, kurt = 0, msens = 0, ac1 = 0;
  toolkit::moment1(tsi2.col(chron::kal), run.sample_depth, run.chron_years, mean, adev, sdev, var,
                   skew, kurt, msens, ac1);
  write_banner(
      run.options.word(12) == 1
          ? "|---------------- gaussian mean kalder chronology statistics ------------------|"
          : "|----------------- robust mean kalder chronology statistics -------------------|");
  runtime::write(kOut, "(a)", "");
  runtime::write(kOut, "(a)", "");
  runtime::write(kOut, "(a)",
                 "  first    last    total    mean    stdrd    skew    kurtosis    mean    serial");
  runtime::write(kOut, "(a)",
                 "   year    year    years   index     dev     coeff     coeff     sens     corr");
  runtime::write(kOut, "(i7,i8,i9,2f8.3,f9.3,f11.3,2f9.3)", run.chron_first_year,
                 run.chron_last_year, run.chron_years, mean, sdev, skew, kurt, msens, ac1);
}

// D. The kal chronology: the residual chronology re-reddened with the pooled model, its
// bootstrap limits (the residual chronology's half-widths widened by the model's inflation),
// statistics, model and files. `res_at_limits` is the residual chronology its limits were made
// for.
void kal_chronology(RunState& run, const chronology::PooledAr& pooled,
                    const std::vector<float>& res_at_limits) {
  for (int t = 1; t <= run.chron_years; ++t) tsi2(t, chron::kal) = tsi2(t, chron::residual);
  write_banner("|========================= kalder chronology statistics =======================|");
  chronology::commie1(tsi2.col(chron::kal), run.sample_depth, run.year_work1, run.chron_years,
                      pooled.coef, pooled.order, toolkit::kMaxYears);
  settle_chronology(run, chron::kal);

  if (run.options.word(72) == 1) {
    const float f = kal_widening(pooled.vif);
    for (int t = run.boot_lead + 1; t <= run.chron_years; ++t) {
      const float res = res_at_limits[static_cast<size_t>(t)];
      const float kal = tsi2(t, chron::kal);
      run.boot_upper(t) = (run.boot_upper(t) - res) * f + kal;
      run.boot_lower(t) = kal - (res - run.boot_lower(t)) * f;
    }
    spline_limits(run, run.options.word(102));
    fill_years_without_limits(run, LimitsMissing::outside_window);
    finish_bootstrap(run, "kal");
  }

  write_kal_statistics(run);
  write_lag_table(
      run, chron::kal,
      "|------------ kalder chronology auto and partial autocorrelations -------------|");
  fit_chronology_model(
      run, chron::kal, 11, 0,
      "|------------------- kalder chronology autoregressive model -------------------|", true);

  for (int t = 1; t <= run.chron_years; ++t) run.sample_depth(t) = whole(tsi2(t, chron::work));
  const float divisor = kal_error_divisor(pooled.vif);
  for (int t = 1; t <= run.chron_years; ++t) run.chron_error(t) /= divisor;
  write_chronology(run, ChronologyKind::kal, tsi2.col(chron::kal), "kal");
}

}  // namespace

bool endogenous_outlier(float departure, float mean, float scale) {
  // Written so that a departure without a measurable distance (0 / 0) is no outlier.
  return std::fabs((departure - mean) / scale) > kOutlierLimit;
}

float kal_widening(float variance_inflation) {
  return std::isfinite(variance_inflation) && variance_inflation > 1.0f
             ? std::sqrt(variance_inflation - 1.0f) + 1.0f
             : 1.0f;
}

float kal_error_divisor(float variance_inflation) {
  return std::isfinite(variance_inflation) && variance_inflation > 0.0f
             ? std::sqrt(variance_inflation)
             : 1.0f;
}

void ar_phase(RunState& run) {
  if (run.options.word(9) <= 0) return;
  chronology::PooledAr pooled;
  series_models(run, pooled);
  if (run.options.word(12) == 0) return;
  const std::vector<float> res_at_limits = residual_chronology(run, pooled);
  if (run.options.word(20) > 0) endogenous_outliers(run, pooled);
  kal_chronology(run, pooled, res_at_limits);
}

}  // namespace kalder
