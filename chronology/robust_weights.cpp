#include "chronology/robust_weights.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "graphics/weights_plot.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "series/saved_series.hpp"
#include "toolkit/biweight.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/bootstrap.hpp"
#include "toolkit/data_set_files.hpp"
#include "toolkit/random.hpp"
#include "toolkit/statistics.hpp"
#include "toolkit/text_routines.hpp"

namespace chronology {

using runtime::Span1;
using toolkit::kMissing;
using toolkit::tsi1;

namespace {

// Weights are kept only when some year averages more series than this.
constexpr int kSmallestWeightedDepth = 5;
constexpr float kTuning = 7.5f;
constexpr float kConfidence = 95.0f;

// Kind "n", "s", "r", "b" as 1 to 4: the weights file, its kind text and the plot.
int kind_number(char kind) {
  switch (kind) {
    case 'n':
      return 1;
    case 's':
      return 2;
    case 'r':
      return 3;
    case 'b':
      return 4;
    default:
      runtime::console::line(std::string("*** unknown chronology kind \"") + kind + "\" ***");
      runtime::end_data_set("", "mean chronology cannot be built");
  }
}

constexpr std::string_view kKindText[4] = {"raw", "ind", "res", "rcs"};
constexpr std::string_view kPlotTitle[4] = {" Raw Biweights", " Index Biweights",
                                            " Residual Biweights", " Rcs Biweights"};

// Writes the weights in the store as the weights file of the kind, in the layout of icom(18),
// after the header lines of the data file with their characters 83 to 85 cleared.
void write_weights_file(char kind) {
  for (int line = 2; line <= 3; ++line) toolkit::commands.header_line(line).set(83, 85, "");
  series::open_saved_series(toolkit::kalder_file_prefix(toolkit::commands.file_prefix().view()),
                            toolkit::weights_suffix(kKindText[kind_number(kind) - 1]),
                            toolkit::commands.at(88, 387));
  std::vector<int> valid_flags(toolkit::kMaxYears, 0);
  std::vector<int> series_marks(toolkit::kMaxSeries, 0);
  runtime::Text<100> data_title;
  series::sis(tsi1.series_values, tsi1.work_series.view(), tsi1.nser, tsi1.series_table,
              Span1<const runtime::Text<8>>(tsi1.series_id_store.data(), toolkit::kMaxSeries),
              Span1<int>(valid_flags.data(), toolkit::kMaxYears),
              Span1<int>(series_marks.data(), toolkit::kMaxSeries), data_title, toolkit::kMaxYears,
              toolkit::kMaxSeries, kKindText[kind_number(kind) - 1]);
  runtime::close_unit(toolkit::logunits(6));
}

}  // namespace

YearlyWeights::YearlyWeights(int years, int nser)
    : years_(std::max(years, 0)),
      nser_(std::max(nser, 0)),
      values_(static_cast<size_t>(years_) * static_cast<size_t>(nser_), kMissing) {}

void YearlyWeights::exchange_with_store() {
  for (int j = 1; j <= nser_; ++j) {
    float* column = &tsi1.series_values(1, j);
    float* held = &(*this)(1, j);
    std::swap_ranges(held, held + years_, column);
  }
}

void save_weights(char kind, int first_year, int n, int max_depth, YearlyWeights& weights) {
  if (max_depth <= kSmallestWeightedDepth) return;
  const int nser = tsi1.nser;
  std::vector<float> row(static_cast<size_t>(nser > 0 ? nser : 1));

  // The store now carries the weights of the years, -9.99 where a series is absent.
  weights.exchange_with_store();
  if (toolkit::icom(18) > 0) write_weights_file(kind);

  // The yearly median, lower hinge and smallest weight of the series present.
  Span1<float> median = tsi1.work_series.view();
  Span1<float> lower_hinge = tsi1.series_values.col(1);
  Span1<float> smallest = tsi1.series_values.col(2);
  Span1<float> present(row.data(), nser);
  for (int i = 1; i <= n; ++i) {
    int m = 0;
    for (int j = 1; j <= nser; ++j) {
      const float w = tsi1.series_values(i, j);
      if (w != kMissing) present(++m) = w;
    }
    if (m == 0) {
      median(i) = lower_hinge(i) = smallest(i) = kMissing;
      continue;
    }
    float med, upper, lower, hspread, xmin, xmax;
    toolkit::mfs(present, m, med, upper, lower, hspread, xmin, xmax);
    median(i) = med;
    lower_hinge(i) = lower;
    smallest(i) = xmin;
  }
  const int plots = toolkit::icom(19);
  if (plots == 2 || plots == 3) {
    const int k = kind_number(kind);
    graphics::crnplt7(median, lower_hinge, smallest, n, first_year,
                      toolkit::commands.file_prefix().view(), kPlotTitle[k - 1], "years", "weights",
                      toolkit::commands.plot_code().view(), k);
  }

  weights.exchange_with_store();
}

bool bootstrap_limits(Span1<float> values, Span1<float> replicates, Span1<float> resample,
                      Span1<float> work, Span1<float> replicate_weights, int k, float mean,
                      float& lower, float& upper) {
  if (k < 6) {
    lower = upper = mean;
    return true;
  }
  const int nboot = k == 6 ? 700 : 1000;
  const float fk = static_cast<float>(k);
  for (int r = 1; r <= nboot; ++r) {
    for (int m = 1; m <= k; ++m) {
      int pick = static_cast<int>(fk * toolkit::random()) + 1;
      if (pick > k) pick = k;  // a draw of u just below 1 never rounds up to k, but stay inside
      resample(m) = values(pick);
    }
    float location, scale, se, eff;
    int iters;
    toolkit::biwgt(resample, work, kTuning, k, location, scale, se, eff, iters, replicate_weights);
    replicates(r) = location;
  }
  // Elements 7 and 8 stay not-a-number unless mccon forms them, so no earlier year's limits can
  // stand in for this year's.
  std::array<float, 8> limits;
  limits.fill(std::numeric_limits<float>::quiet_NaN());
  toolkit::mccon(values, resample, work, k, kConfidence, mean, Span1<float>(limits.data(), 8),
                 nboot, replicates, toolkit::kMaxYears);
  if (std::isnan(limits[6]) || std::isnan(limits[7])) {
    lower = upper = 0.0f;
    return false;
  }
  lower = limits[6];
  upper = limits[7];
  return true;
}

}  // namespace chronology
