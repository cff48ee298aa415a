// The pooled autoregressive model: lag sums over the years each pair of series shares, the
// Yule-Walker coefficients, the order choice, R2 and variance inflation, report and plot.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "ar_test_support.hpp"
#include "chronology/pooled_ar.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "tests/support/plot_session.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/support/stop_capture.hpp"
#include "toolkit/blocks.hpp"

namespace {

using ar_test::Series;
using runtime::Span1;

// Single-precision lag sums of a few hundred products against double precision references.
constexpr double kCoefTolerance = 2e-4;
// Order-10 coefficients carry the rounding of ten recursion steps.
constexpr double kHighOrderTolerance = 1e-3;

// Pairs the model that pool writes into its reference arguments with whatever pool printed to the
// console during that one call.
struct Result {
  chronology::PooledAr ar;
  std::string console;
};

// Each test starts from reset blocks and an empty store, with every series marked as taking part
// in the pool.
class Pool : public ::testing::Test {
 protected:
  void SetUp() override {
    toolkit::reset_blocks();
    toolkit::tsi1.reset();
    // One entry per series slot, 1 for taking part; a test sets an entry to 0 to leave that series
    // out of the lag sums and the centring.
    in_pool_.assign(toolkit::kMaxSeries, 1);
  }
  void TearDown() override { toolkit::reset_blocks(); }

  // Runs pool on the store with option 10 = `option`; second answer "x" makes it quiet.
  Result run(int option, int chron_years, char second_answer = 'x') {
    // Option 10 must be set before the call because pool reads it from the common block; the
    // second answer decides between report and quiet mode.
    toolkit::icom(10) = option;
    toolkit::commands.second_answer().assign(std::string(1, second_answer));
    // The console script is scoped to this call, so the transcript holds only what pool wrote.
    ar_test::Console console;
    Result r;
    // Besides filling order, coefficients, R2 and inflation, pool centres the stored series in
    // place, which is why tests reload the store before each run.
    chronology::pool(toolkit::tsi1.series_values, toolkit::tsi1.nser, chron_years, r.ar.order,
                     r.ar.coef, r.ar.r2, toolkit::kMaxYears, toolkit::kMaxSeries,
                     toolkit::tsi1.series_table, ar_test::cspan(in_pool_), r.ar.vif);
    r.console = console.transcript();
    return r;
  }

  std::vector<int> in_pool_;
};

// Lag sums by their definition: every ordered pair of taking-part series over the years both
// cover, on series centred in double precision.
std::vector<double> pair_lag_sums(const std::vector<Series>& series, const std::vector<int>& in,
                                  int max_lag) {
  // Each series is centred on its own mean over its whole length, not over the years it shares
  // with a partner, in double precision.
  std::vector<std::vector<double>> centred;
  for (const Series& s : series) {
    double mean = 0;
    for (float v : s.values) mean += v;
    mean /= static_cast<double>(s.values.size());
    std::vector<double> c;
    for (float v : s.values) c.push_back(v - mean);
    centred.push_back(c);
  }
  std::vector<double> c(static_cast<size_t>(max_lag) + 1, 0.0);
  // Ordered pairs include a series with itself and both (i, j) and (j, i), so a cross pair adds
  // x_i(t) x_j(t+L) and x_j(t) x_i(t+L) at every lag L.
  for (size_t i = 0; i < series.size(); ++i) {
    for (size_t j = 0; j < series.size(); ++j) {
      if (in[i] != 1 || in[j] != 1) continue;
      // Shared years: A 1901-1960 and B 1931-2000 give 1931-1960; pairs that share no year give to
      // < from, and the loops add nothing.
      const int from = std::max(series[i].first_year, series[j].first_year);
      const int to = std::min(series[i].last_year(), series[j].last_year());
      for (int lag = 0; lag <= max_lag; ++lag) {
        // Both ends of a product stay in the shared years: D shares 1958-1960 with A, so lag 2
        // adds the single product of 1958 with 1960 and lag 3 adds none.
        for (int year = from; year <= to - lag; ++year) {
          c[static_cast<size_t>(lag)] +=
              centred[i][static_cast<size_t>(year - series[i].first_year)] *
              centred[j][static_cast<size_t>(year + lag - series[j].first_year)];
        }
      }
    }
  }
  return c;
}

// AIC(0..10) of the reference, and the order the documented rule picks from it.
std::vector<double> reference_aic(const std::vector<double>& c, int n) {
  // v[p] is the error sum of the order-p fit; AIC(p) = n ln v(p) + 2(p + 1), so the penalty runs
  // from 2 at order 0 to 22 at order 10.
  ar_test::YuleWalker yw = ar_test::durbin_levinson(c, 10);
  std::vector<double> aic;
  for (int p = 0; p <= 10; ++p)
    aic.push_back(n * std::log(yw.v[static_cast<size_t>(p)]) + 2.0 * (p + 1));
  return aic;
}

TEST_F(Pool, OneSeriesGivesTheYuleWalkerSolution) {
  // An AR(2) series with seed 11; option 3 fixes the order at 3 so three coefficients can be
  // checked against the direct solution.
  const std::vector<float> x = ar_test::ar_series({0.5, 0.3}, 300, 11);
  ar_test::load_store({{"ONE", 1701, x}});
  const Result r = run(3, 300);
  ASSERT_EQ(r.ar.order, 3);

  // The Yule-Walker equations R phi = r of order 3, with r(L) the ordinary autocorrelation of the
  // centred series (divisor the lag-0 sum), solved by Gaussian elimination.
  double mean = 0;
  for (float v : x) mean += v;
  mean /= 300.0;
  // Lag sums over the 300 - lag pairs of years inside the series.
  std::vector<double> rho(4, 0.0);
  for (int lag = 0; lag <= 3; ++lag) {
    for (int t = 0; t + lag < 300; ++t) rho[lag] += (x[t] - mean) * (x[t + lag] - mean);
  }
  // Divides from lag 3 down so rho[0] is divided last; dividing it first would turn it into 1 and
  // leave the other lags unscaled.
  for (int lag = 3; lag >= 0; --lag) rho[lag] /= rho[0];
  // Augmented matrix: the Toeplitz matrix with entry rho(|i - j|) and the right-hand side
  // rho(1..3).
  double a[3][4];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) a[i][j] = rho[std::abs(i - j)];
    a[i][3] = rho[i + 1];
  }
  // Forward elimination without row exchanges, then back substitution below.
  for (int k = 0; k < 3; ++k) {
    for (int i = k + 1; i < 3; ++i) {
      const double f = a[i][k] / a[k][k];
      for (int j = k; j < 4; ++j) a[i][j] -= f * a[k][j];
    }
  }
  double phi[3];
  for (int i = 2; i >= 0; --i) {
    double s = a[i][3];
    for (int j = i + 1; j < 3; ++j) s -= a[i][j] * phi[j];
    phi[i] = s / a[i][i];
  }
  // R2 = sum phi(j) rho(j) and inflation = 1 / (1 - R2); for example R2 = 0.5 gives an inflation
  // of 2.
  double r2 = 0;
  for (int j = 0; j < 3; ++j) {
    EXPECT_NEAR(r.ar.coef(j + 1), phi[j], kCoefTolerance) << "coefficient " << j + 1;
    r2 += phi[j] * rho[j + 1];
  }
  EXPECT_NEAR(r.ar.r2, r2, kCoefTolerance);
  EXPECT_NEAR(r.ar.vif, 1.0 / (1.0 - r2), 1e-3);
  // Coefficients above the chosen order must be exactly zero, not leftovers.
  for (int j = 4; j <= 10; ++j) EXPECT_EQ(r.ar.coef(j), 0.0f);

  // The store keeps the series centred on zero.
  double sum = 0;
  // The store now holds the series minus its mean, so the values average to zero.
  for (float v : ar_test::stored(1)) sum += v;
  EXPECT_NEAR(sum / 300.0, 0.0, 1e-6);
}

TEST_F(Pool, LagSumsRunOverTheYearsEachPairShares) {
  // A and B overlap in 1931-1960; C touches neither; D shares exactly 3 years with A and B
  // (1958-1960), so it adds a cross-product to C(2) and none to C(3). E takes no part.
  std::vector<Series> series = {
      {"A", 1901, ar_test::ar_series({0.6}, 60, 1)},
      {"B", 1931, ar_test::ar_series({0.3, 0.2}, 70, 2)},
      {"C", 2001, ar_test::ar_series({-0.2}, 30, 3)},
      {"D", 1958, {1.9f, 0.2f, 1.4f}},
      {"E", 1950, std::vector<float>(40, 50.0f)},
  };
  // An outlier in E, which is left out: if E entered the sums or were centred, the lag sums or its
  // stored values would change.
  series[4].values[3] = -80.0f;
  ar_test::load_store(series);
  // The fifth entry belongs to E.
  in_pool_[4] = 0;
  const std::vector<int> in = {1, 1, 1, 1, 0};
  // Snapshot of E before any run, compared after the last run.
  const std::vector<float> e_before = ar_test::stored(5);

  // The reference is computed once; the store is reloaded before each run so pool always sees the
  // raw values.
  const std::vector<double> c = pair_lag_sums(series, in, 11);
  const ar_test::YuleWalker yw = ar_test::durbin_levinson(c, 10);
  for (int order : {1, 4, 10}) {
    ar_test::load_store(series);
    // 130 chronology years span 1901-2030, from A's first year to C's last.
    const Result r = run(order, 130);
    ASSERT_EQ(r.ar.order, order);
    for (int j = 1; j <= order; ++j) {
      // yw.phi[order][j] is coefficient j of the Durbin-Levinson fit of that order.
      EXPECT_NEAR(r.ar.coef(j), yw.phi[order][j],
                  order == 10 ? kHighOrderTolerance : kCoefTolerance)
          << "order " << order << " coefficient " << j;
    }
  }
  // Order 1: the coefficient is r(1) = C(1) / C(0).
  EXPECT_NEAR(yw.phi[1][1], c[1] / c[0], 1e-12);
  // The series left out is not centred.
  EXPECT_EQ(ar_test::stored(5), e_before);
}

TEST_F(Pool, OrderOnSeriesOfKnownStructure) {
  std::vector<Series> series;
  // Six AR(2) series with phi 0.6 and -0.35, starting five years apart, 150 to 200 values long,
  // each with its own seed.
  for (int k = 0; k < 6; ++k) {
    series.push_back({"S" + std::to_string(k), 1801 + 5 * k,
                      ar_test::ar_series({0.6, -0.35}, 150 + 10 * k, 100 + k)});
  }
  // S5 runs 1826-2025, so the chronology covers 2025 - 1801 + 1 = 225 years.
  const int years = series.back().last_year() - 1801 + 1;
  const std::vector<double> aic =
      reference_aic(pair_lag_sums(series, std::vector<int>(6, 1), 11), years);
  // The structure shows: AIC falls to order 2 and rises at order 3, by clear margins.
  ASSERT_LT(aic[1], aic[0] - 1.0);
  ASSERT_LT(aic[2], aic[1] - 1.0);
  ASSERT_GT(aic[3], aic[2] + 0.1);
  // Full minimum by the reference: <= lets a later equal criterion win, so ties go to the higher
  // order.
  int full = 0;
  for (int p = 1; p <= 10; ++p) {
    if (aic[p] <= aic[full]) full = p;
  }

  struct Case {
    int option;
    int expected;
  };
  // Option 0 takes the first minimum, -1 and 11 take the full minimum, 5 and 1 fix the order.
  for (const Case& c : {Case{0, 2}, Case{-1, full}, Case{11, full}, Case{5, 5}, Case{1, 1}}) {
    ar_test::load_store(series);
    EXPECT_EQ(run(c.option, years).ar.order, c.expected) << "option " << c.option;
  }
}

TEST(PooledOrderRule, FirstMinimumFullMinimumFixedAndTies) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<float> aic;  // AIC(0..10)
    int option;
    int expected;
  };
  // A(0) > A(1) > A(2) < A(3) > A(4) < A(2), every later criterion above A(4).
  const std::vector<float> dip = {10, 8, 6, 7, 5, 9, 9, 9, 9, 9, 9};
  // A(2) = A(3): a tie keeps the search going to order 3 under either rule.
  const std::vector<float> tie = {10, 8, 6, 6, 7, 9, 9, 9, 9, 9, 9};
  // A(1) and A(2) rise above A(0), yet the first minimum is A(3) = 9.5, since A(4) = 9.8 is
  // higher.
  const std::vector<float> late = {10, 11, 12, 9.5f, 9.8f, 20, 20, 20, 20, 20, 20};
  const std::vector<float> rising = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  // The NaN criteria are skipped: 10, 9, 8 fall and 12 rises, so order 4 is chosen.
  const std::vector<float> gaps = {10, nan, 9, nan, 8, 12, 12, 12, 12, 12, 12};
  const std::vector<Case> cases = {
      {"first minimum", dip, 0, 2},
      {"full minimum", dip, -1, 4},
      {"option above 10 acts as the full minimum", dip, 11, 4},
      {"fixed order even where the criterion is largest", rising, 3, 3},
      {"fixed order 10", dip, 10, 10},
      {"tie: full minimum takes the higher order", tie, -1, 3},
      {"tie: equality does not close the first minimum", tie, 0, 3},
      {"a rise after order 0 does not close the search", late, 0, 3},
      {"no order beats order 0", rising, 0, 0},
      {"no order beats order 0, full minimum", rising, -4, 0},
      {"criteria that are no number are passed over", gaps, 0, 4},
  };
  for (const Case& c : cases) {
    // The rule takes AIC(0..10) as eleven floats and the option value.
    EXPECT_EQ(chronology::select_pooled_order(ar_test::cspan(c.aic), c.option), c.expected)
        << c.what;
  }
}

TEST_F(Pool, OrderZeroReportStopsAfterTheSelectionText) {
  test_support::ScratchFolder folder("pool_order0");
  // An empty coefficient list gives white noise around the level 1.0.
  std::vector<Series> series = {{"W1", 1901, ar_test::ar_series({}, 80, 7)},
                                {"W2", 1911, ar_test::ar_series({}, 70, 8)}};
  // n = 80, W1's length; the assertion confirms by the reference that this data really selects
  // order 0, so the report below follows the order-0 path.
  const std::vector<double> aic = reference_aic(pair_lag_sums(series, {1, 1}, 11), 80);
  ASSERT_EQ(chronology::select_pooled_order(
                ar_test::cspan(std::vector<float>(aic.begin(), aic.end())), 0),
            0)
      << "the fixture should be white enough for order 0";
  ar_test::load_store(series);
  ASSERT_EQ(runtime::open_unit(11, "out.txt", runtime::FileStatus::replace), 0);
  // Answer 'n' selects the report, written to unit 11 and the console.
  const Result r = run(0, 80, 'n');
  runtime::close_unit(11);
  EXPECT_EQ(r.ar.order, 0);
  // The empty model: no explained variance and an inflation of exactly 1.
  EXPECT_EQ(r.ar.r2, 0.0f);
  EXPECT_EQ(r.ar.vif, 1.0f);
  const std::string out = test_support::ScratchFolder::read("out.txt");
  EXPECT_NE(out.find("\n ar order selection criterion: ipp=0  first-minimum aic selection\n"),
            std::string::npos);
  EXPECT_NE(out.find(" might be tried\n"), std::string::npos);
  EXPECT_EQ(out.find("autoregression coefficients:"), std::string::npos);
  EXPECT_EQ(out.find("impulse response"), std::string::npos);
  EXPECT_NE(r.console.find("\n selected autoregression order:   0\n"), std::string::npos);
  EXPECT_EQ(r.console.find("r-squared"), std::string::npos);
}

TEST_F(Pool, ReportAndQuietModeGiveTheSameModel) {
  test_support::ScratchFolder folder("pool_report");
  const std::vector<Series> series = {{"A", 1901, ar_test::ar_series({0.7}, 120, 21)},
                                      {"B", 1921, ar_test::ar_series({0.7}, 100, 22)}};
  ar_test::load_store(series);
  ASSERT_EQ(runtime::open_unit(11, "out.txt", runtime::FileStatus::replace), 0);
  // Answer 'y' is quiet: neither the file nor the console receives any text.
  const Result quiet = run(2, 120, 'y');
  runtime::close_unit(11);
  EXPECT_EQ(test_support::ScratchFolder::read("out.txt"), "");
  EXPECT_EQ(quiet.console, "");

  ar_test::load_store(series);
  ASSERT_EQ(runtime::open_unit(11, "out.txt", runtime::FileStatus::replace), 0);
  const Result loud = run(2, 120, 'N');
  runtime::close_unit(11);
  EXPECT_EQ(loud.ar.order, quiet.ar.order);
  // Exact equality: the output mode must not alter the computation.
  for (int j = 1; j <= 10; ++j) EXPECT_EQ(loud.ar.coef(j), quiet.ar.coef(j));
  EXPECT_EQ(loud.ar.r2, quiet.ar.r2);
  EXPECT_EQ(loud.ar.vif, quiet.ar.vif);

  const std::string out = test_support::ScratchFolder::read("out.txt");
  // Heading records, written out by hand from their layouts.
  const std::string head =
      "\n pooled autocorrelations:\n\n"
      " lag     t= -1  t= -2  t= -3  t= -4  t= -5  t= -6  t= -7  t= -8  t= -9  t=-10\n";
  EXPECT_EQ(out.substr(0, head.size()), head);
  EXPECT_NE(out.find("\n yule-walker estimates of autoregression:\n\n"
                     " order   t= -1  t= -2"),
            std::string::npos);
  EXPECT_NE(out.find("\n last term in each row above equals the partial autocorrelation "
                     "coefficient\n"),
            std::string::npos);
  EXPECT_NE(out.find("\n      ar( 0)      ar( 1)      ar( 2)      ar( 3)      ar( 4)      ar( 5)"
                     "  \n"),
            std::string::npos);
  EXPECT_NE(out.find("\n selected autoregression order:   2\n"), std::string::npos);
  EXPECT_NE(out.find("ipp>0  constrained ar order selection = ipp\n"), std::string::npos);
  EXPECT_NE(out.find("\n the aic trace should be checked to see if ar order selection criterion "
                     "<ipp>\n is adequate. e.g. if ar-orders of the first-minimum and the "
                     "full-minimum aic\n are close, an kalder run with full-minimum aic order "
                     "selection might be tried\n"),
            std::string::npos);
  // The coefficients in f7.3 then f8.3, R2 and inflation as percentages.
  char line[128];
  // line + 1 drops the leading newline, because the heading string already ends in one.
  std::snprintf(line, sizeof line, "\n%7.3f%8.3f\n", loud.ar.coef(1), loud.ar.coef(2));
  EXPECT_NE(out.find("\n  t= -1   t= -2   t= -3   t= -4   t= -5   t= -6   t= -7   t= -8   "
                     "t= -9   t=-10   \n" +
                     std::string(line + 1)),
            std::string::npos);
  // R2 as a percentage: 0.4321 prints as "   43.21 pct".
  std::snprintf(line, sizeof line, " r-squared due to pooled autoregression:%8.2f pct\n",
                100.0 * loud.ar.r2);
  EXPECT_NE(out.find(line), std::string::npos);
  EXPECT_NE(loud.console.find(line), std::string::npos);
  std::snprintf(line, sizeof line, " variance inflation from autoregression:%8.2f pct\n",
                100.0 * loud.ar.vif);
  EXPECT_NE(out.find(line), std::string::npos);
  // The impulse response: psi(0) = 1 in f6.4 from column 3, psi(1) = phi(1),
  // psi(2) = phi(1)^2 + phi(2); five lines of ten.
  const double p1 = loud.ar.coef(1);
  const double p2 = loud.ar.coef(2);
  // With phi(1) = 0.7 and phi(2) = 0.1 the first line starts 1.0000, 0.700, 0.590.
  std::snprintf(line, sizeof line, "\n  1.0000%8.3f%8.3f", p1, p1 * p1 + p2);
  const size_t at = out.find("for this ar ( 2) process out to order 50:\n\n");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(out.find(line, at), std::string::npos);
  // Counting newlines to the end of the file requires the impulse response to be the last block
  // written: five lines cover psi(0..49).
  const std::string tail = out.substr(out.find(line, at) + 1);
  int lines = 0;
  for (char ch : tail) lines += ch == '\n';
  EXPECT_EQ(lines, 5);
}

TEST_F(Pool, PlotIsDrawnBySummaryOptionOrPlotFlagInEitherMode) {
  const std::vector<Series> series = {{"A", 1901, ar_test::ar_series({0.5}, 60, 31)}};
  struct Case {
    int summary;
    int flag;
    char mode;
    int pages;
  };
  // Summary 0 or 1 in report mode draw nothing; summary 2 even in quiet mode, summary 3, or the
  // plot flag in quiet mode draw one page.
  for (const Case& c : {Case{0, 0, 'n', 0}, Case{1, 0, 'n', 0}, Case{2, 0, 'y', 1},
                        Case{3, 0, 'n', 1}, Case{0, 1, 'y', 1}}) {
    ar_test::load_store(series);
    toolkit::icom(19) = c.summary;
    toolkit::icom(40) = c.flag;
    toolkit::icom(10) = 1;
    toolkit::commands.second_answer().assign(std::string(1, c.mode));
    // Report lines go to unit 6, so no output file has to be open.
    toolkit::logunits.units[2] = 6;  // report lines go to the console here
    test_support::PlotSession session("");
    chronology::PooledAr ar;
    chronology::pool(toolkit::tsi1.series_values, 1, 60, ar.order, ar.coef, ar.r2,
                     toolkit::kMaxYears, toolkit::kMaxSeries, toolkit::tsi1.series_table,
                     ar_test::cspan(in_pool_), ar.vif);
    // Pages are counted as the init calls the plot session recorded.
    EXPECT_EQ(test_support::count_named(session.calls(), "init"), c.pages)
        << "summary " << c.summary << " flag " << c.flag;
  }
}

TEST_F(Pool, SeriesBeforeTheFirstYearEndsTheProgram) {
  ar_test::load_store(
      {{"A", 1905, std::vector<float>(20, 1.0f)}, {"B", 1910, std::vector<float>(20, 2.0f)}});
  // Row nser + 1 gives the data set's first year; with 1910 there, A's offset 1905 - 1910 = -5
  // appears in the message as iskp.
  toolkit::tsi1.series_table(3, toolkit::col::ify) = 1910;  // the data set's first year, wrong
  ar_test::Console console;
  chronology::PooledAr ar;
  // expect_stop catches the program stop; a nonzero status shows pool ended the program.
  EXPECT_NE(test_support::expect_stop([&] {
              chronology::pool(toolkit::tsi1.series_values, 2, 25, ar.order, ar.coef, ar.r2,
                               toolkit::kMaxYears, toolkit::kMaxSeries, toolkit::tsi1.series_table,
                               ar_test::cspan(in_pool_), ar.vif);
            }).status,
            0);
  EXPECT_NE(console.transcript().find(" error in pool: iskp =   -5\n"), std::string::npos);
}

TEST_F(Pool, NoVarianceGivesTheEmptyModel) {
  // A constant series leaves every lag sum zero after centring, and the full-minimum option must
  // still give order 0 with zero coefficients.
  ar_test::load_store({{"A", 1901, std::vector<float>(30, 1.5f)}});
  const Result r = run(-1, 30);
  EXPECT_EQ(r.ar.order, 0);
  EXPECT_EQ(r.ar.r2, 0.0f);
  EXPECT_EQ(r.ar.vif, 1.0f);
  for (int j = 1; j <= 10; ++j) EXPECT_EQ(r.ar.coef(j), 0.0f);
}

}  // namespace
