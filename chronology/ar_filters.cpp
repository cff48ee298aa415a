#include "chronology/ar_filters.hpp"

#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace chronology {

using runtime::Span1;

namespace {

// The mean of the taking-part values (0 when none takes part).
template <class TakesPart>
float level_of(Span1<const float> x, int n, TakesPart takes_part) {
  float sum = 0.0f;
  int count = 0;
  for (int t = 1; t <= n; ++t) {
    if (takes_part(t)) {
      sum += x(t);
      ++count;
    }
  }
  return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

// w(t) = x(t) - m for the taking-part years, 0 for the others.
template <class TakesPart>
void load_centred(Span1<const float> x, Span1<float> w, int n, float m, TakesPart takes_part) {
  for (int t = 1; t <= n; ++t) w(t) = takes_part(t) ? x(t) - m : 0.0f;
}

// sum_j coef(j) w(p+t-j): the model's prediction of year t from the p places before it.
float prediction(Span1<const float> w, int t, int p, Span1<const float> coef) {
  float sum = 0.0f;
  for (int j = 1; j <= p; ++j) sum += coef(j) * w(p + t - j);
  return sum;
}

// Re-reddens the taking-part years of the backcast series in w in increasing order, each year
// seeing the re-reddened earlier years.
template <class TakesPart>
void redden(Span1<float> w, int n, int p, Span1<const float> coef, TakesPart takes_part) {
  for (int t = 1; t <= n; ++t) {
    if (takes_part(t)) w(p + t) = w(p + t) + prediction(w, t, p, coef);
  }
}

// The shared skeleton of the in-place filters: level, centring, backcasting, the filter, and the
// level put back in the taking-part years (`off` in the others).
template <class TakesPart>
void filter_in_place(bool prewhiten, Span1<float> x, Span1<float> w, int n, int order,
                     Span1<const float> coef, int dim, TakesPart takes_part, float off) {
  if (order == 0) {
    for (int t = 1; t <= n; ++t) {
      if (!takes_part(t)) x(t) = off;
    }
    return;
  }
  const float m = level_of(x, n, takes_part);
  load_centred(x, w, n, m, takes_part);
  bckcst(w, n, order, coef, order, dim);
  if (prewhiten) {
    // w keeps the centred input, so every lag uses the input or a backcast.
    for (int t = 1; t <= n; ++t) x(t) = w(order + t) - prediction(w, t, order, coef);
  } else {
    redden(w, n, order, coef, takes_part);
    for (int t = 1; t <= n; ++t) x(t) = w(order + t);
  }
  for (int t = 1; t <= n; ++t) x(t) = takes_part(t) ? x(t) + m : off;
}

auto every_year() {
  return [](int) { return true; };
}

}  // namespace

void bckcst(Span1<float> w, int n, int order, Span1<const float> coef, int nback, int dim) {
  if (order == 0) return;
  if (dim < n + nback || w.size() < n + nback) {
    runtime::write(runtime::kConsoleOut, "(/1x,'*** no room in array for backcasts ***')  ");
    runtime::end_data_set("", "autoregressive model cannot be fitted");
  }
  for (int t = n; t >= 1; --t) w(t + nback) = w(t);
  const int last = n + nback;
  for (int d = nback; d >= 1; --d) {
    float sum = 0.0f;
    for (int j = 1; j <= order && d + j <= last; ++j) sum += coef(j) * w(d + j);
    w(d) = sum;
  }
}

void albino(Span1<float> x, Span1<float> w, int n, int order, Span1<const float> coef, int dim) {
  filter_in_place(true, x, w, n, order, coef, dim, every_year(), 0.0f);
}

void albino1(Span1<float> x, Span1<const int> valid, Span1<float> w, int n, int order,
             Span1<const float> coef, int dim) {
  filter_in_place(
      true, x, w, n, order, coef, dim, [valid](int t) { return valid(t) > 0; }, 1.0f);
}

void commie(Span1<float> x, Span1<float> w, int n, Span1<const float> coef, int order, int dim) {
  filter_in_place(false, x, w, n, order, coef, dim, every_year(), 0.0f);
}

void commie1(Span1<float> x, Span1<const int> valid, Span1<float> w, int n, Span1<const float> coef,
             int order, int dim) {
  filter_in_place(
      false, x, w, n, order, coef, dim, [valid](int t) { return valid(t) > 0; }, 1.0f);
}

void commie3(Span1<float> x, Span1<const int> valid, Span1<float> w, int n, Span1<const float> coef,
             int order, int dim) {
  filter_in_place(
      false, x, w, n, order, coef, dim, [valid](int t) { return valid(t) > 5; }, 0.0f);
}

void commie2(Span1<const float> x, Span1<float> w, int n, Span1<const float> coef, int order,
             int dim) {
  if (order == 0) {
    for (int t = 1; t <= n; ++t) w(t) = x(t);
    return;
  }
  for (int t = 1; t <= n; ++t) w(t) = x(t) - 1.0f;
  bckcst(w, n, order, coef, order, dim);
  redden(w, n, order, coef, every_year());
  for (int t = 1; t <= n; ++t) w(t) = w(order + t) + 1.0f;
}

}  // namespace chronology
