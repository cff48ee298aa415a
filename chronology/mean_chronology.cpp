/*
 * Builds the mean chronology one year at a time: for each year it gathers the values of the series
 * present from the series store and takes location, spread, standard error and efficiency from
 * toolkit::biwgt, optionally mapping the robust weights back to their series and forming bootstrap
 * limits. After the year loop it may stabilise the variance of chron, saves any kept weights,
 * shifts each year's limits by that year's stabilisation change and writes the report sections.
 * The random seeds are reset on every call before any draw. The vector unstabilised keeps each
 * year's mean before stabilisation, so the spread report and the limit shift both refer to it.
 */
#include "chronology/mean_chronology.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "chronology/chronology_report.hpp"
#include "chronology/robust_weights.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "toolkit/biweight.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/decadal_means.hpp"
#include "toolkit/random.hpp"
#include "toolkit/stabilise.hpp"

namespace chronology {

using runtime::Span1;
using toolkit::icom;
using toolkit::kMissing;
using toolkit::tsi1;

namespace {

// The tuning constant handed to toolkit::biwgt for every year.
constexpr float kTuning = 7.5f;
// The seeds that make the bootstrap limits of a data set the same on every run.
constexpr int kSeed1 = 12848;
constexpr int kSeed2 = 13079;
constexpr int kSeed3 = 22085;

// The console line that announces the chronology, for the arithmetic, biweight and quantile means.
void announce(int mean_option, char kind) {
  std::string estimator;
  // A mean option of 0 or above 2 writes no announcement.
  if (mean_option == 1) {
    estimator = "gaussian";
  } else if (mean_option == 2) {
    estimator = "robust";
  } else if (mean_option < 0) {
    estimator = "quantile";
  } else {
    return;
  }
  // Any kind other than n, s or r gets the rcs text; robsum only lets "b" through to here.
  std::string_view what = kind == 'n'   ? "raw data "
                          : kind == 's' ? "standard tree-ring "
                          : kind == 'r' ? "residual tree-ring "
                                        : "age-aligned rcs ";
  runtime::console::line();
  runtime::console::line(" calculate the " + estimator + " " + std::string(what) + "chronology");
}

// The progress line is shown for years that are multiples of this step.
int progress_step(int n) {
  // For example n = 150 gives 100, so besides the first and last year only years such as 1800 and
  // 1900 are shown.
  if (n < 101) return 10;
  if (n < 1001) return 100;
  if (n < 2001) return 200;
  return 500;
}

// Years per block of the printed means around the stabilisation.
int block_length(int n) {
  // For example n = 300 gives blocks of 10 years.
  if (n < 101) return 5;
  if (n < 501) return 10;
  if (n < 1001) return 20;
  if (n < 2001) return 50;
  return 100;
}

// Variance stabilisation of chron(1..n) by the option (icom(13) not 0): the rbar-weighted method
// (1), it followed by a spline of two thirds of the length (2), or a spline of `option` years
// (below -9: that percentage of the length). Notes and the printed means before and after go to
// the general output file by the printout option.
void stabilise(int option, int printout, int out, Span1<float> chron, Span1<const int> depth,
               int first_year, int last_year, int n, float rbar_stat, Span1<float> input,
               Span1<float> curve) {
  // input keeps the unstabilised means and curve starts flat at 1, so the plot before
  // stabilisation shows no fitted curve.
  for (int i = 1; i <= n; ++i) {
    input(i) = chron(i);
    curve(i) = 1.0f;
  }
  const int block = block_length(n);
  if (printout > 0) {
    if (option == 1 && rbar_stat < 0.0f) {
      runtime::write(out, "(/,t11,a)",
                     "*** briffa rbar-weighted stabilization not done: rbar.lt.0 ***");
    } else if (option == 1) {
      runtime::write(out, "(/,t12,a)",
                     "*** variance stabilized with briffa rbar-weighted method ***");
    } else if (option == 2) {
      runtime::write(out, "(/,t18,a)",
                     "*** rbar-weighted & 0.67n spline curve fit stabilization ***");
    } else {
      runtime::write(out, "(/,t18,a)", "*** variance stabilized with spline curve fit ***");
    }
  }
  if (printout > 3) {
    runtime::write(out, "(/,t19,a)", "*** series before variance stabilization ***");
    toolkit::pltdec1(input, curve, chron, n, first_year, block, out, 4, 0);
  }

  // For a spline-only option the option itself is the period; option 2 replaces it with two thirds
  // of the length, e.g. n = 300 gives 200 years.
  int period = option;
  if (option == 1 || option == 2) {
    // With a negative rbar the rbar-weighted step is skipped; option 2 then still runs its spline
    // on the unchanged means.
    if (rbar_stat >= 0.0f) {
      curve.fill(1.0f);
      int ref_first = first_year;
      int ref_last = last_year;
      toolkit::stabbm(input, depth, first_year, last_year, n, ref_first, ref_last, rbar_stat, chron,
                      curve);
    }
    if (option == 2) {
      period = (2 * n) / 3;
      // The spline of option 2 must fit the rbar-weighted result, so input is refreshed from chron
      // first.
      for (int i = 1; i <= n; ++i) input(i) = chron(i);
      toolkit::stabit1(input, curve, chron, depth, n, period, toolkit::kMaxYears);
    }
  } else {
    toolkit::stabit1(input, curve, chron, depth, n, period, toolkit::kMaxYears);
  }

  if (printout > 3) {
    runtime::write(out, "(/,t14,a)", "*** curve fit and series after variance stabilization ***");
    if (option == 1 || option == 2) {
      // For the rbar-weighted options the printed curve is reset to 1, so only the spline option's
      // plot shows its curve and period.
      for (int i = 1; i <= n; ++i) curve(i) = 1.0f;
    } else {
      runtime::write(out, "(t25,'spline curve fit used: ',i5,'  years')", period);
    }
    toolkit::pltdec1(input, curve, chron, n, first_year, block, out, 4, 0);
  }
}

}  // namespace

void robsum(Span1<int> sample_depth, Span1<float> chron_aux1, Span1<float> chron_aux2,
            Span1<float> chron, Span1<float> year_work1, Span1<float> year_work2,
            Span1<float> year_work3, Span1<float> year_work4, Span1<float> year_work5,
            float data_summary_stat, float rbar_stat, char kind, Span1<float> chron_error,
            Span1<float> boot_lower, Span1<float> boot_upper, Span1<int> boot_flags) {
  // Any other kind ends the data set before any output.
  if (kind != 'n' && kind != 's' && kind != 'r' && kind != 'b') {
    runtime::console::line(std::string("*** unknown chronology kind \"") + kind + "\" ***");
    runtime::end_data_set("", "mean chronology cannot be built");
  }
  toolkit::rand.x = kSeed1;
  toolkit::rand.y = kSeed2;
  toolkit::rand.z = kSeed3;
  const int mean_option = icom(12);
  const int stabilisation = icom(13);
  const int printout = icom(17);
  const int save_option = icom(18);
  const int summary_plots = icom(19);
  const bool bootstrap = icom(72) == 1;
  announce(mean_option, kind);

  const char letter = toolkit::commands.text(21);
  const int nser = tsi1.nser;
  // The chronology's year span is in the row after the series, or two rows after for the
  // age-aligned kind.
  const int table_row = kind == 'b' ? nser + 2 : nser + 1;
  const int first_year = tsi1.series_table(table_row, toolkit::col::ify);
  const int last_year = tsi1.series_table(table_row, toolkit::col::ily);
  const int n = last_year - first_year + 1;
  // Every year index 1..n must fit the caller's year vectors, or nothing can be stored.
  if (n < 1 || n > sample_depth.size()) {
    runtime::console::line("*** the chronology from " + std::to_string(first_year) + " to " +
                           std::to_string(last_year) + " has no place in the year vectors ***");
    runtime::end_data_set("", "mean chronology cannot be built");
  }

  const int out = toolkit::logunits(3);
  const PlotScale scale = plot_scale(letter, data_summary_stat);
  if (printout >= 3) write_yearly_heading(out, mean_option, kind, scale);
  const bool keep_weights =
      mean_option == 2 && (summary_plots == 2 || summary_plots == 3 || save_option > 0);
  // Without kept weights the store is sized 0 by 0 and never written.
  YearlyWeights yearly_weights(keep_weights ? n : 0, keep_weights ? nser : 0);

  // No limits of an earlier call may remain: every year without limits holds 0.
  boot_lower.fill(0.0f);
  boot_upper.fill(0.0f);
  boot_flags.fill(0);

  // At least one element, so the data pointers taken below exist even with no series.
  const size_t series_room = static_cast<size_t>(std::max(nser, 1));
  std::vector<float> weights(series_room);
  std::vector<float> weights_row(series_room);
  std::vector<float> replicate_weights(series_room);
  std::vector<int> present(series_room);
  std::vector<float> unstabilised(static_cast<size_t>(n));
  std::vector<char> has_limits(static_cast<size_t>(n), 0);
  Span1<float> weights_view(weights.data(), nser);
  EfficiencyLists efficiencies;
  int max_depth = 0;
  const int step = progress_step(n);

  for (int i = 1; i <= n; ++i) {
    const int year = first_year + i - 1;
    if (i == 1 || i == n || year % step == 0) runtime::write(6, "(t5,'year: ',i6)", year);

    chron_aux1(i) = 0.0f;
    chron_aux2(i) = 0.0f;
    int k = 0;
    long long length_sum = 0;
    long long age_sum = 0;
    for (int j = 1; j <= nser; ++j) {
      // Each series starts at weight 1 and, unless present this year, at the missing value in its
      // weight row, so absent series save as missing.
      weights[static_cast<size_t>(j - 1)] = 1.0f;
      weights_row[static_cast<size_t>(j - 1)] = kMissing;
      const float value = tsi1.series_values(i, j);
      if (value == kMissing) continue;
      const int ify = tsi1.series_table(j, toolkit::col::ify);
      const int ily = tsi1.series_table(j, toolkit::col::ily);
      ++k;
      length_sum += ily - ify + 1;
      age_sum += year - ify + 1;
      // year_work1 keeps the values in series order, while year_work4 is the copy that biwgt gets
      // and returns sorted; present maps each position k to its series number.
      year_work1(k) = value;
      year_work4(k) = value;
      present[static_cast<size_t>(k - 1)] = j;
    }
    sample_depth(i) = k;

    // A year without series keeps this default mean, with spread, error, efficiency and iterations
    // 0.
    float mean = letter == 'n' ? 0.0f : 1.0f;
    float spread = 0.0f;
    float se = 0.0f;
    float eff = 0.0f;
    int iters = 0;
    if (k > 0) {
      chron_aux1(i) = static_cast<float>(length_sum) / static_cast<float>(k);
      chron_aux2(i) = static_cast<float>(age_sum) / static_cast<float>(k);
      toolkit::biwgt(year_work4, year_work5, kTuning, k, mean, spread, se, eff, iters,
                     weights_view);
      if (keep_weights) {
        // The biweight returns its values sorted with their weights beside them; a series' weight
        // is the one of its value (equal values weigh alike).
        const float* sorted = year_work4.data();
        // The lookup runs while year_work4 still holds biwgt's sorted values, before it is passed
        // to bootstrap_limits. For example sorted values 2, 5, 5 give both 5s the weight at
        // position 2.
        for (int m = 1; m <= k; ++m) {
          const float* at = std::lower_bound(sorted, sorted + k, year_work1(m));
          weights_row[static_cast<size_t>(present[static_cast<size_t>(m - 1)] - 1)] =
              weights[static_cast<size_t>(at - sorted)];
        }
      }
      if (bootstrap) {
        // A year whose limits could not be formed is marked here so its zeros are not flagged as
        // limits.
        has_limits[static_cast<size_t>(i - 1)] = bootstrap_limits(
            year_work1, year_work2, year_work4, year_work5,
            Span1<float>(replicate_weights.data(), k), k, mean, boot_lower(i), boot_upper(i));
      }
      max_depth = std::max(max_depth, k);
      // The clamp to 0 comes after the bootstrap, which receives the unclamped mean.
      if (mean < 0.0f) mean = 0.0f;
      efficiencies.add(eff);
    }
    if (keep_weights) {
      for (int j = 1; j <= nser; ++j)
        yearly_weights(i, j) = weights_row[static_cast<size_t>(j - 1)];
    }
    if (printout >= 3) {
      write_yearly_row(out, year, k, mean, spread, se, eff, iters,
                       plot_line(letter, scale, mean, year));
    }
    // Kept before stabilisation so the limit shift and the spread report can refer back to it.
    unstabilised[static_cast<size_t>(i - 1)] = mean;
    chron(i) = mean;
    year_work3(i) = spread;
    chron_error(i) = se;
  }

  // Stabilisation uses year_work4 and year_work5 as its input and curve, overwriting what biwgt
  // left there.
  if (letter != 'n' && stabilisation != 0) {
    stabilise(stabilisation, printout, out, chron, sample_depth, first_year, last_year, n,
              rbar_stat, year_work4, year_work5);
  }

  if (keep_weights) save_weights(kind, first_year, n, max_depth, yearly_weights);

  // The limits move with the stabilisation's change of the year's mean.
  for (int i = 1; i <= n; ++i) {
    if (has_limits[static_cast<size_t>(i - 1)]) boot_flags(i) = 1;
    const float change = chron(i) - unstabilised[static_cast<size_t>(i - 1)];
    // For example a mean of 0.98 stabilised to 1.02 gives a change of 0.04, and both limits rise
    // by 0.04; years without limits stay 0.
    if (has_limits[static_cast<size_t>(i - 1)] && change != 0.0f) {
      boot_lower(i) += change;
      boot_upper(i) += change;
    }
  }

  write_chronology_statistics(out, mean_option, kind, first_year, last_year, n, chron,
                              sample_depth);
  // The spread belongs to the year's mean as computed, before any stabilisation.
  if (mean_option == 1 || mean_option == 2) {
    write_efficiency_results(out, mean_option, nser, n, Span1<const float>(unstabilised.data(), n),
                             year_work3, sample_depth, efficiencies);
  }
  // The age-aligned kind stops after the efficiency results.
  if (kind == 'b') return;
  for (int j = 1; j <= nser; ++j) {
    // year_work5 is reused for the nser segment lengths, which write_segment_lengths sorts.
    year_work5(j) = static_cast<float>(tsi1.series_table(j, toolkit::col::ily) -
                                       tsi1.series_table(j, toolkit::col::ify) + 1);
  }
  if (letter == 'n') write_segment_lengths(out, year_work5, nser);
  write_autocorrelations(out, kind, chron, sample_depth, n);
  // year_work4 receives the autoregressive coefficients; year_work1, year_work2 and year_work5
  // serve as the work arrays, so their earlier contents are lost.
  write_autoregression(out, letter, chron, sample_depth, n, year_work4, year_work1, year_work2,
                       year_work5);
}

}  // namespace chronology
