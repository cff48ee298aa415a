#include "chronology/pooled_ar.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/ar_plot.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "toolkit/blocks.hpp"

namespace chronology {

using runtime::Span1;
using toolkit::icom;

namespace {

constexpr int kMaxLag = kMaxArOrder + 1;  // lag sums 0..11: the recursion runs to order 11
constexpr int kImpulseLength = 100;       // psi(1..100) are formed, psi(0..49) reported
constexpr int kTableRows = kMaxArOrder + 1;

// The pooled estimates, indexed from 0 as lags and orders are.
struct Estimates {
  std::array<float, kMaxLag + 1> c{};                             // lag sums C(0..11)
  std::array<float, kMaxArOrder + 1> r{};                         // autocorrelations r(0..10)
  std::array<float, kMaxArOrder + 1> aic{};                       // AIC(0..10)
  std::array<std::array<float, kMaxLag + 1>, kMaxLag + 1> phi{};  // phi[k][j], k = 1..11
  std::array<float, kImpulseLength + 1> psi{};                    // psi(0..100)
};

// Centres every taking-part series on its own mean. A series that starts before the data set's
// first year has no rows for its first values: the program cannot go on.
void centre_series(runtime::Mat<float>& values, int nser, runtime::Mat<int>& table,
                   Span1<const int> in_pool) {
  using toolkit::col::ify;
  using toolkit::col::ily;
  const int first_year = table(nser + 1, ify);
  for (int i = 1; i <= nser; ++i) {
    if (in_pool(i) != 1) continue;
    const int iskp = table(i, ify) - first_year;
    if (iskp < 0) {
      runtime::write(runtime::kConsoleOut, "(1x,'error in pool: iskp = ',i4)", iskp);
      runtime::end_data_set("", "autoregressive model cannot be fitted");
    }
    const int n = table(i, ily) - table(i, ify) + 1;
    Span1<float> x = values.col(i, iskp + 1);
    float sum = 0.0f;
    for (int t = 1; t <= n; ++t) sum += x(t);
    const float mean = sum / static_cast<float>(n);
    for (int t = 1; t <= n; ++t) x(t) -= mean;
  }
}

// C(L) for L = 0..11. For a lag L the pairs (i, j) that reach the product x_i(t) x_j(t+L) are
// those whose two series both cover the years t..t+L, so C(L) is the sum over t of a(t) b(t),
// a(t) and b(t) being the sums of x_i(t) and of x_i(t+L) over the series covering t..t+L:
// the same products as the pair-by-pair sum, in one pass over the values.
void lag_sums(runtime::Mat<float>& values, int nser, runtime::Mat<int>& table,
              Span1<const int> in_pool, Estimates& e) {
  using toolkit::col::ify;
  using toolkit::col::ily;
  const int first_year = table(nser + 1, ify);
  int rows = 0;
  for (int i = 1; i <= nser; ++i) {
    if (in_pool(i) == 1) rows = std::max(rows, table(i, ily) - first_year + 1);
  }
  std::vector<float> a(static_cast<size_t>(rows) + 1);
  std::vector<float> b(static_cast<size_t>(rows) + 1);
  for (int lag = 0; lag <= kMaxLag; ++lag) {
    std::fill(a.begin(), a.end(), 0.0f);
    std::fill(b.begin(), b.end(), 0.0f);
    for (int i = 1; i <= nser; ++i) {
      if (in_pool(i) != 1) continue;
      const int r0 = table(i, ify) - first_year + 1;
      const int r1 = table(i, ily) - first_year + 1;
      for (int t = r0; t + lag <= r1; ++t) {
        a[static_cast<size_t>(t)] += values(t, i);
        b[static_cast<size_t>(t)] += values(t + lag, i);
      }
    }
    float sum = 0.0f;
    for (int t = 1; t <= rows; ++t) sum += a[static_cast<size_t>(t)] * b[static_cast<size_t>(t)];
    e.c[static_cast<size_t>(lag)] = sum;
  }
}

// Autocorrelations, the Durbin-Levinson recursion on the lag sums and the criterion of every
// order, all in single precision.
void yule_walker(int chron_years, Estimates& e) {
  const float n = static_cast<float>(chron_years);
  const float c0 = e.c[0];
  e.r[0] = 1.0f;
  if (!(c0 > 0.0f)) {
    // No variance: autocorrelations and coefficients stay 0, every error sum is C(0).
    for (int p = 0; p <= kMaxArOrder; ++p) {
      e.aic[static_cast<size_t>(p)] = n * std::log(c0) + 2.0f * static_cast<float>(p + 1);
    }
    return;
  }
  for (int lag = 1; lag <= kMaxArOrder; ++lag) {
    e.r[static_cast<size_t>(lag)] = e.c[static_cast<size_t>(lag)] / c0;
  }
  auto phi = [&e](int k, int j) -> float& {
    return e.phi[static_cast<size_t>(k)][static_cast<size_t>(j)];
  };
  auto c = [&e](int lag) { return e.c[static_cast<size_t>(lag)]; };
  for (int k = 1; k <= kMaxLag; ++k) {
    float v = c0;
    for (int j = 1; j <= k - 1; ++j) v -= phi(k - 1, j) * c(j);
    // v is the error sum of order k-1: its criterion is taken before the order is raised.
    e.aic[static_cast<size_t>(k - 1)] = n * std::log(v) + 2.0f * static_cast<float>(k);
    float num = c(k);
    for (int j = 1; j <= k - 1; ++j) num -= phi(k - 1, j) * c(k - j);
    phi(k, k) = num / v;
    for (int j = 1; j <= k - 1; ++j) phi(k, j) = phi(k - 1, j) - phi(k, k) * phi(k - 1, k - j);
  }
}

void write_report_head(int unit, const Estimates& e) {
  runtime::write(unit, "(/t2,'pooled autocorrelations:'/)");
  runtime::write(unit, "(t2,'lag   ',10('  t=',i3)) ", -1, -2, -3, -4, -5, -6, -7, -8, -9, -10);
  std::vector<float> r(e.r.begin() + 1, e.r.end());
  runtime::write(unit, "(t8,10f7.3) ", r);
  runtime::write(unit, "(/t2,'yule-walker estimates of ','autoregression:'/)");
  runtime::write(unit, "(t2,'order ',10('  t=',i3)) ", -1, -2, -3, -4, -5, -6, -7, -8, -9, -10);
  for (int k = 1; k <= kMaxArOrder; ++k) {
    std::vector<float> row(e.phi[static_cast<size_t>(k)].begin() + 1,
                           e.phi[static_cast<size_t>(k)].begin() + 1 + k);
    runtime::write(unit, "(t2,i4,2x,10f7.3)   ", k, row);
  }
  runtime::write(unit,
                 "(/t2,'last term in each row above equals the ',"
                 "'partial autocorrelation coefficient')");
  runtime::write(unit, "(/t2,'akaike information criterion:')");
  std::vector<float> low(e.aic.begin(), e.aic.begin() + 6);
  std::vector<float> high(e.aic.begin() + 6, e.aic.end());
  runtime::write(unit, "(/t3,6('    ar(',i2,')  ')/t1,6f12.2)   ", 0, 1, 2, 3, 4, 5, low);
  runtime::write(unit, "(/t3,5('    ar(',i2,')  ')/t1,5f12.2)   ", 6, 7, 8, 9, 10, high);
}

void write_selection(int unit, int option) {
  if (option == 0) {
    runtime::write(unit,
                   "(/t2,'ar order selection criterion: ipp=0  ','first-minimum aic selection')");
  } else if (option < 0) {
    runtime::write(unit,
                   "(/t2,'ar order selection criterion: ipp<0  ','full-minimum aic selection')");
  } else {
    runtime::write(unit,
                   "(/t2,'ar order selection criterion: ipp>0  ',"
                   "'constrained ar order selection = ipp')");
  }
  runtime::write(unit,
                 "(/t2,'the aic trace should be checked to see if ',"
                 "'ar order selection criterion <ipp>'/"
                 "t2,'is ','adequate. e.g. if ar-orders of the first-minimum ',"
                 "'and the full-minimum aic'/"
                 "t2,'are close, an ','kalder run with full-minimum aic order selection ',"
                 "'might be tried')");
}

void write_model(int unit, int order, Span1<const float> coef, float r2, float vif,
                 const Estimates& e) {
  runtime::write(unit, "(/t2,'autoregression coefficients:'/)");
  runtime::write(unit, "(t3,10('t=',i3,'   '))  ", -1, -2, -3, -4, -5, -6, -7, -8, -9, -10);
  runtime::write(unit, "(f7.3,9f8.3)", coef.sub(1, order));
  runtime::write(unit, "(/t2,'r-squared due to pooled autoregression:',f8.2,' pct')", 100.0f * r2);
  runtime::write(unit, "(t2,'variance inflation from autoregression:',f8.2,' pct')", 100.0f * vif);
  runtime::write(runtime::kConsoleOut, "(1x,'r-squared due to pooled autoregression:',f8.2,' pct')",
                 100.0f * r2);
  runtime::write(runtime::kConsoleOut, "(1x,'variance inflation from autoregression:',f8.2,' pct')",
                 100.0f * vif);
  runtime::write(unit,
                 "(/t2,'impulse response function weights ','for this ar (',i2,"
                 "') process out to order 50:'/)",
                 order);
  std::vector<float> psi(e.psi.begin(), e.psi.begin() + 50);
  runtime::write(unit, "((t3,f6.4,9f8.3))   ", psi);
}

}  // namespace

int select_pooled_order(Span1<const float> aic, int option) {
  int order = 0;
  float best = aic(1);
  for (int p = 1; p <= kMaxArOrder; ++p) {
    const float a = aic(p + 1);
    if (order >= 1 && a > best && option == 0) break;  // the first minimum is passed
    if (option > 0 && p == option) return p;
    if (a <= best) {
      order = p;
      best = a;
    }
  }
  return order;
}

void pool(runtime::Mat<float>& series_values, int nser, int chron_years, int& order,
          Span1<float> coef, float& r2, [[maybe_unused]] int ld, [[maybe_unused]] int maxser,
          runtime::Mat<int>& series_table, Span1<const int> in_pool, float& vif) {
  const bool report = runtime::same_letter(toolkit::commands.second_answer()(1), 'n');
  const int unit = toolkit::logunits(3);
  const int option = icom(10);
  const int summary_plots = icom(19);
  if (report) runtime::write(runtime::kConsoleOut, "(/1x,'computing pooled autoregression') ");

  centre_series(series_values, nser, series_table, in_pool);
  Estimates e;
  lag_sums(series_values, nser, series_table, in_pool, e);
  yule_walker(chron_years, e);

  order = e.c[0] > 0.0f
              ? select_pooled_order(Span1<const float>(e.aic.data(), kMaxArOrder + 1), option)
              : 0;
  for (int j = 1; j <= kMaxArOrder; ++j) {
    coef(j) = j <= order ? e.phi[static_cast<size_t>(order)][static_cast<size_t>(j)] : 0.0f;
  }
  r2 = 0.0f;
  for (int j = 1; j <= order; ++j) r2 += coef(j) * e.r[static_cast<size_t>(j)];
  vif = 1.0f / (1.0f - r2);

  e.psi[0] = 1.0f;
  for (int m = 1; m <= kImpulseLength; ++m) {
    float sum = 0.0f;
    for (int j = 1; j <= order && j <= m; ++j) sum += coef(j) * e.psi[static_cast<size_t>(m - j)];
    e.psi[static_cast<size_t>(m)] = sum;
  }

  if (report) {
    write_report_head(unit, e);
    runtime::write(unit, "(/t2,'selected autoregression order:',i4)   ", order);
    runtime::write(runtime::kConsoleOut, "(/1x,'selected autoregression order:',i4)   ", order);
    write_selection(unit, option);
    if (order >= 1) write_model(unit, order, coef, r2, vif, e);
  }

  // The plot table: autocorrelations, partial autocorrelations, 1 and the coefficients, and the
  // impulse response, each over the lags 0..10.
  runtime::Mat<float> table(kTableRows, 4, 0.0f);
  for (int lag = 0; lag <= kMaxArOrder; ++lag) {
    table(lag + 1, 1) = e.r[static_cast<size_t>(lag)];
    table(lag + 1, 2) = lag == 0 ? 1.0f : e.phi[static_cast<size_t>(lag)][static_cast<size_t>(lag)];
    table(lag + 1, 3) = lag == 0 ? 1.0f : (lag <= order ? coef(lag) : 0.0f);
    table(lag + 1, 4) = e.psi[static_cast<size_t>(lag)];
  }
  if (summary_plots == 2 || summary_plots == 3 || icom(40) == 1) {
    graphics::arhist1(table.all(), kTableRows, order, toolkit::commands.file_prefix().view(),
                      chron_years, summary_plots);
  }
}

}  // namespace chronology
