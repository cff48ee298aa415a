#include "chronology/robust_ar.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "chronology/ar_filters.hpp"
#include "chronology/pooled_ar.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "toolkit/autoregression.hpp"
#include "toolkit/biweight.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/text_routines.hpp"

namespace chronology {

using runtime::Span1;
using toolkit::icom;

namespace {

constexpr int kRobustPasses = 5;
constexpr float kScaleTuning = 7.5f;

// The threshold of outlier criterion code 1 to 3, in robust residual scales.
float criterion_threshold(int code) {
  switch (code) {
    case 1:
      return 2.00f;
    case 2:
      return 2.58f;
    case 3:
      return 3.50f;
    default:
      runtime::write(runtime::kConsoleOut,
                     "(/1x,'SBR RBAR: AR outlier detection threshold inadmissible: ',a)",
                     toolkit::full_integer(code, 2));
      runtime::end_data_set("", "ar outlier threshold inadmissible");
  }
}

// Subtracts the mean of x(1..n).
void remove_mean(Span1<float> x, int n) {
  float sum = 0.0f;
  for (int t = 1; t <= n; ++t) sum += x(t);
  const float mean = sum / static_cast<float>(n);
  for (int t = 1; t <= n; ++t) x(t) -= mean;
}

// The biweight scale of e(1..n), under the biweight setting of the mean chronology option,
// which is put back afterwards (also when the estimate stops the program).
float robust_scale(Span1<const float> e, int n, Span1<float> copy, Span1<float> work) {
  for (int t = 1; t <= n; ++t) copy(t) = e(t);
  struct Restore {
    int saved = icom(12);
    ~Restore() { icom(12) = saved; }
  } restore;
  icom(12) = 2;
  float location = 0.0f;
  float scale = 0.0f;
  float se = 0.0f;
  float eff = 0.0f;
  int iters = 0;
  runtime::Vec1<float> weights(n, 0.0f);
  toolkit::biwgt(copy, work, kScaleTuning, n, location, scale, se, eff, iters, weights);
  return scale;
}

}  // namespace

float robust_cleaning_weight(float e, float c, float s) {
  const float u = e / (c * s);
  if (std::fabs(u) < 1.0f) return std::exp(-std::exp(c * (std::fabs(u) - c)));
  return 0.0f;  // at or beyond c scales, or no scale to measure by
}

void robar(Span1<float> x, [[maybe_unused]] int iser, [[maybe_unused]] runtime::TextRef series_id,
           int n, Span1<float> year_work1, Span1<float> year_work2, Span1<float> year_work3,
           Span1<float> year_work4, Span1<float> year_work5, int maxord, int crit,
           Span1<float> coef, int& order, float& pvar, int ld, float& threshold) {
  const int method = icom(9);
  const bool robust = method > 1;
  float c = 0.0f;
  if (robust) {
    c = criterion_threshold(icom(39));
    threshold = c;
  }
  // A fit needs n > order + 2: the highest order tried is at most n - 3.
  const int fit_maxord = std::max(1, std::min(maxord, n - 2));
  // memcof writes coefficients up to maxord; the caller's record holds 10.
  std::array<float, kMaxArOrder + 2> fitted{};
  Span1<float> model(fitted.data(), fit_maxord);

  for (int t = 1; t <= n; ++t) year_work4(t) = x(t);
  const int passes = robust ? kRobustPasses : 1;
  for (int pass = 1; pass <= passes; ++pass) {
    toolkit::memcof(x, n, fit_maxord, order, pvar, model, crit, year_work1, year_work2, year_work3);
    const bool last = pass == passes;
    if (method == 2 && last) {
      albino(x, year_work1, n, order, model, ld);
      for (int t = 1; t <= n; ++t) year_work2(t) = x(t) + 1.0f;
    }
    if (!(method >= 3 && last)) {
      for (int t = 1; t <= n; ++t) x(t) = year_work4(t);
    }
    albino(x, year_work1, n, order, model, ld);
    remove_mean(x, n);  // x holds the residuals e(t)
    if (!robust) break;
    if (pass == 1) {
      for (int t = 1; t <= n; ++t) year_work5(t) = x(t);
    }
    if (last) {
      for (int t = 1; t <= n; ++t) {
        year_work1(t) = year_work5(t) + 1.0f;
        if (method >= 3) year_work2(t) = x(t) + 1.0f;
        year_work3(t) = year_work1(t) - year_work2(t) + 1.0f;
      }
      break;
    }
    const float s = robust_scale(x, n, year_work1, year_work2);
    for (int t = 1; t <= n; ++t) x(t) *= robust_cleaning_weight(x(t), c, s);
    commie(x, year_work1, n, model, order, ld);  // the cleaned series of the next pass
  }
  for (int j = 1; j <= coef.size() && j <= kMaxArOrder; ++j) {
    coef(j) = j <= order ? model(j) : 0.0f;
  }
}

}  // namespace chronology
