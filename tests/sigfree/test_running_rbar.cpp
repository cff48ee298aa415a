#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "chron_test_support.hpp"
#include "fellstrand/limits.hpp"
#include "runtime/array.hpp"
#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "sigfree/running_rbar.hpp"

namespace {

using runtime::Mat;
using runtime::Vec1;
using sigfree::kMissing;

// Single-precision correlations and means against the double-precision references here.
constexpr double kTol = 2e-5;
// Values printed with three decimals against the references.
constexpr double kPrintTol = 0.0011;

// Pearson correlation written out in double precision.
double pearson(const std::vector<double>& a, const std::vector<double>& b) {
  const double n = static_cast<double>(a.size());
  double ma = 0, mb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    ma += a[i];
    mb += b[i];
  }
  ma /= n;
  mb /= n;
  double sab = 0, saa = 0, sbb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    sab += (a[i] - ma) * (b[i] - mb);
    saa += (a[i] - ma) * (a[i] - ma);
    sbb += (b[i] - mb) * (b[i] - mb);
  }
  return sab / std::sqrt(saa * sbb);
}

// A data set of series on calendar rows, as the engine holds it after its standard pass.
struct DataSet {
  DataSet(int first_year, int last_year, int nser)
      : values(sigfree::mxy, nser, kMissing),
        table(sigfree::MAXNUM, 3, 0),
        nser(nser),
        first_year(first_year),
        years(last_year - first_year + 1) {
    table(nser + 1, 1) = first_year;
    table(nser + 1, 2) = last_year;
  }
  // Series k over the years first..last: value(t) for t the year's row.
  template <class F>
  void series(int k, int first, int last, F value) {
    table(k, 1) = first;
    table(k, 2) = last;
    for (int y = first; y <= last; ++y) {
      const int row = y - first_year + 1;
      values(row, k) = static_cast<float>(value(row));
    }
  }
  // The values of series k over the years from..from+len-1.
  std::vector<double> stretch(int k, int from, int len) const {
    std::vector<double> v;
    for (int y = from; y < from + len; ++y) v.push_back(values(y - first_year + 1, k));
    return v;
  }
  int depth(int row) const {
    int d = 0;
    for (int k = 1; k <= nser; ++k) d += values(row, k) != kMissing ? 1 : 0;
    return d;
  }
  Mat<float> values;
  Mat<int> table;
  int nser, first_year, years;
};

// A common signal with a different noise in every series.
double signal(int t) { return std::sin(0.9 * t) + 0.3 * std::cos(2.1 * t); }
double noisy(int k, int t) { return 2.0 + signal(t) + 0.6 * std::sin(1.7 * t * k + k); }

// The reference rbar of a window: the mean of the positive correlations of the pairs that cover
// it, or no value (false) with fewer than three.
bool reference_rbar(const DataSet& d, int start, int window, double& rbar, int& count) {
  std::vector<double> kept;
  for (int i = 1; i < d.nser; ++i) {
    for (int k = i + 1; k <= d.nser; ++k) {
      if (d.table(i, 1) > start || d.table(k, 1) > start) continue;
      if (d.table(i, 2) < start + window - 1 || d.table(k, 2) < start + window - 1) continue;
      const double r = pearson(d.stretch(i, start, window), d.stretch(k, start, window));
      if (r > 0) kept.push_back(r);
    }
  }
  count = static_cast<int>(kept.size());
  if (count < 3) return false;
  rbar = 0;
  for (double r : kept) rbar += r;
  rbar /= count;
  return true;
}

TEST(Rrbar, KeepsPositiveCorrelationsOfPairsCoveringTheWindow) {
  DataSet d(1901, 1930, 5);
  for (int k = 1; k <= 3; ++k) d.series(k, 1901, 1930, [k](int t) { return noisy(k, t); });
  d.series(4, 1901, 1930, [](int t) { return 2.0 - signal(t); });  // negative with all others
  d.series(5, 1905, 1930, [](int t) { return noisy(5, t); });      // misses the window's start
  Vec1<float> corr(10);
  int ncorr = 0;
  float rbar, sdev, serr;
  sigfree::rrbar(d.values, corr, d.table, 5, 1902, 1916, ncorr, rbar, sdev, serr, 15, sigfree::mxy,
                 sigfree::MAXNUM, 10);
  // The three pairs of series 1..3, in pair order.
  const std::vector<std::pair<int, int>> pairs = {{1, 2}, {1, 3}, {2, 3}};
  ASSERT_EQ(ncorr, 3);
  std::vector<double> r;
  for (auto [i, k] : pairs) r.push_back(pearson(d.stretch(i, 1902, 15), d.stretch(k, 1902, 15)));
  double mean = (r[0] + r[1] + r[2]) / 3;
  double var = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(corr(i + 1), r[static_cast<size_t>(i)], kTol);
    var += (r[static_cast<size_t>(i)] - mean) * (r[static_cast<size_t>(i)] - mean);
  }
  EXPECT_NEAR(rbar, mean, kTol);
  EXPECT_NEAR(sdev, std::sqrt(var / 2), 1e-4);
  EXPECT_NEAR(serr, std::sqrt(var / 2) / std::sqrt(3.0), 1e-4);
}

TEST(Rrbar, FewerThanThreePositiveCorrelationsGiveNoRbar) {
  DataSet d(1901, 1920, 3);
  d.series(1, 1901, 1920, [](int t) { return noisy(1, t); });
  d.series(2, 1901, 1920, [](int t) { return noisy(2, t); });
  d.series(3, 1901, 1920, [](int t) { return 2.0 - signal(t); });
  Vec1<float> corr(3);
  int ncorr = 0;
  float rbar, sdev, serr;
  sigfree::rrbar(d.values, corr, d.table, 3, 1901, 1915, ncorr, rbar, sdev, serr, 15, sigfree::mxy,
                 sigfree::MAXNUM, 3);
  EXPECT_EQ(ncorr, 1);
  EXPECT_EQ(rbar, sigfree::kNoRbar);
  EXPECT_EQ(sdev, sigfree::kNoRbar);
  EXPECT_EQ(serr, sigfree::kNoRbar);
}

// The arrays of a running RBAR call over a data set.
struct Runbar {
  explicit Runbar(DataSet& d)
      : d(d),
        results(sigfree::mxy, 3, 0.0f),
        table(sigfree::mxy, 7, 0.0f),
        stats(sigfree::mxy, 5, 0.0f) {
    for (int j = 1; j <= d.years; ++j) {
      stats(j, 1) = static_cast<float>(d.depth(j));
      results(j, 1) = static_cast<float>(1.0 + 0.2 * signal(j));
    }
  }
  std::vector<std::string> run(int& window, int& overlap, int quiet, std::string* out = nullptr) {
    chron_test::ScriptedConsole console;
    EXPECT_EQ(runtime::open_unit(33, "rbar.txt", runtime::FileStatus::unknown), 0);
    sigfree::runbar(d.values, results, d.table, d.nser, table, stats, segments, window, overlap,
                    sigfree::mxy, sigfree::MAXNUM, 33, quiet);
    runtime::close_unit(33);
    if (out) *out = console.output();
    return chron_test::read_lines("rbar.txt");
  }
  DataSet& d;
  Mat<float> results, table, stats;
  int segments = -1;
};

// Years 1901-1921: series 1 and 2 cover 1901-1920 (1 to 1921), series 3 1901-1908 and series 4
// 1910-1920. Windows of 5 years need three covering series: those touching 1909 have only two,
// so they are dropped, and so are those reaching 1921.
DataSet gapped_data_set() {
  DataSet d(1901, 1921, 4);
  d.series(1, 1901, 1921, [](int t) { return noisy(1, t); });
  d.series(2, 1901, 1920, [](int t) { return noisy(2, t); });
  d.series(3, 1901, 1908, [](int t) { return noisy(3, t); });
  d.series(4, 1910, 1920, [](int t) { return noisy(4, t); });
  return d;
}

TEST(Runbar, YearsCarryTheRbarOfTheWindowCentredOnThem) {
  chron_test::TempFolder folder;
  DataSet d = gapped_data_set();
  Runbar rb(d);
  int window = 5;
  int overlap = 4;
  std::string console;
  const std::vector<std::string> lines = rb.run(window, overlap, 0, &console);

  // Reference: every window start, its centre row and rbar.
  std::vector<double> at_row(static_cast<size_t>(d.years + 1), NAN);
  std::vector<int> centres;
  for (int start = 1901; start + 4 <= 1921; ++start) {
    double r;
    int count;
    if (!reference_rbar(d, start, 5, r, count)) continue;
    const int row = start + 2 - 1900;
    at_row[static_cast<size_t>(row)] = r;
    centres.push_back(row);
  }
  // Accepted: starts 1901-1904 (centres rows 3-6) and 1910-1916 (rows 12-18).
  ASSERT_EQ(centres, (std::vector<int>{3, 4, 5, 6, 12, 13, 14, 15, 16, 17, 18}));
  ASSERT_EQ(rb.segments, 11);
  for (int k = 1; k <= 11; ++k) {
    const int row = centres[static_cast<size_t>(k - 1)];
    EXPECT_EQ(rb.table(k, 1), static_cast<float>(1900 + row));
    EXPECT_EQ(rb.table(k, 2), 3.0f);
    EXPECT_NEAR(rb.table(k, 3), at_row[static_cast<size_t>(row)], kTol);
  }
  // RBAR1: flat at both ends, own values at centres, a straight line across rows 7..11.
  std::vector<double> rbar1(static_cast<size_t>(d.years + 1));
  for (int j = 1; j <= d.years; ++j) {
    double v;
    if (j < 3) {
      v = at_row[3];
    } else if (j > 18) {
      v = at_row[18];
    } else if (j >= 7 && j <= 11) {
      v = at_row[6] + (at_row[12] - at_row[6]) * (j - 6) / 6.0;
    } else {
      v = at_row[static_cast<size_t>(j)];
    }
    rbar1[static_cast<size_t>(j)] = v;
    EXPECT_NEAR(rb.stats(j, 2), v, kTol) << j;
  }
  // RBAR2: mean of RBAR1 over the stretches of equal depth: 1901-1908 (3), 1909 (2),
  // 1910-1920 (3), 1921 (1).
  auto mean_of = [&](int a, int b) {
    double s = 0;
    for (int j = a; j <= b; ++j) s += rbar1[static_cast<size_t>(j)];
    return s / (b - a + 1);
  };
  const std::vector<std::array<int, 2>> stretches = {{1, 8}, {9, 9}, {10, 20}, {21, 21}};
  double chron_mean = 0;
  for (int j = 1; j <= d.years; ++j) chron_mean += rb.results(j, 1);
  chron_mean /= d.years;
  for (auto [a, b] : stretches) {
    const double r2 = mean_of(a, b);
    for (int j = a; j <= b; ++j) {
      EXPECT_NEAR(rb.stats(j, 4), r2, kTol) << j;
      const double n = d.depth(j);
      const double r1 = rbar1[static_cast<size_t>(j)];
      const double neff1 = n / ((n - 1) * r1 + 1);
      const double neff2 = n / ((n - 1) * r2 + 1);
      EXPECT_NEAR(rb.stats(j, 3), neff1, 1e-4) << j;
      EXPECT_NEAR(rb.stats(j, 5), neff2, 1e-4) << j;
      const double x = rb.results(j, 1);
      EXPECT_NEAR(rb.results(j, 2), chron_mean + (x - chron_mean) * std::sqrt(r1 * neff1), 1e-4);
      EXPECT_NEAR(rb.results(j, 3), chron_mean + (x - chron_mean) * std::sqrt(r2 * neff2), 1e-4);
    }
  }
  // Depth 1: NEFF 1, EPS equal to RBAR.
  EXPECT_NEAR(rb.stats(21, 3), 1.0, kTol);

  // The table: header, then one row per year with the reference values.
  ASSERT_EQ(lines.size(), static_cast<size_t>(d.years + 1));
  EXPECT_EQ(lines[0], " YEAR     NC   RBAR1    EPS1   NEFF1   RBAR2    EPS2   NEFF2");
  for (int j = 1; j <= d.years; ++j) {
    const std::string& line = lines[static_cast<size_t>(j)];
    ASSERT_EQ(line.size(), 60u) << line;
    EXPECT_EQ(std::stoi(line.substr(0, 5)), 1900 + j);
    EXPECT_EQ(std::stoi(line.substr(5, 7)), d.depth(j));
    const double n = d.depth(j);
    const double r1 = rbar1[static_cast<size_t>(j)];
    const double r2 = rb.stats(j, 4);
    const std::vector<double> expected = {r1, n * r1 / (1 - r1 + n * r1), n / ((n - 1) * r1 + 1),
                                          r2, n * r2 / (1 - r2 + n * r2), n / ((n - 1) * r2 + 1)};
    for (size_t f = 0; f < 6; ++f) {
      const std::string field = line.substr(12 + 8 * f, 8);
      EXPECT_EQ(field[4], '.') << line;  // F8.3
      EXPECT_NEAR(std::stod(field), expected[f], kPrintTol) << line;
    }
  }
  EXPECT_EQ(lines[21].substr(12, 8), lines[21].substr(20, 8));  // EPS1 = RBAR1

  // Console: window, overlap and number of windows from column 37.
  const std::string expected_console =
      std::string("\n") + " Running RBAR window length:            5\n" +
      " Running RBAR window overlap:           4\n" + " Running RBAR segments calculated:     11\n";
  EXPECT_EQ(console, expected_console);
}

// The windows follow one another by one year, so the sums of each pair are carried from window to
// window: series that start and end inside the data set, a series constant over part of its
// span (its pairs have no correlation there) and values far from 1 must all give every window
// the rbar and count of its own correlations, worked out afresh here.
TEST(Runbar, EveryWindowHasTheRbarOfItsOwnCorrelations) {
  chron_test::TempFolder folder;
  DataSet d(1801, 1900, 6);
  d.series(1, 1801, 1900, [](int t) { return noisy(1, t); });
  d.series(2, 1801, 1900, [](int t) { return t >= 30 && t <= 55 ? 1.25 : noisy(2, t); });
  d.series(3, 1811, 1870, [](int t) { return 1000.0 + 50.0 * noisy(3, t); });
  d.series(4, 1801, 1850, [](int t) { return noisy(4, t) - 2.0; });
  d.series(5, 1840, 1900, [](int t) { return noisy(5, t); });
  d.series(6, 1820, 1890, [](int t) { return 4.0 - noisy(6, t); });
  Runbar rb(d);
  int window = 11;
  int overlap = 10;
  rb.run(window, overlap, 1);
  int k = 0;
  for (int start = 1801; start + 10 <= 1900; ++start) {
    double rbar = 0;
    int count = 0;
    if (!reference_rbar(d, start, 11, rbar, count)) continue;
    ++k;
    ASSERT_LE(k, rb.segments);
    EXPECT_EQ(rb.table(k, 1), static_cast<float>(start + 5)) << start;
    EXPECT_EQ(rb.table(k, 2), static_cast<float>(count)) << start;
    EXPECT_NEAR(rb.table(k, 3), rbar, kTol) << start;
  }
  EXPECT_EQ(k, rb.segments);
  EXPECT_GT(k, 60);
}

// Many series that come in and go out, several in the same year, at the front, in the middle
// and at the end of the series order, some against the common signal and one constant for a
// while: with windows one year apart (pair sums carried from window to window, only for the
// series covering the window) and three years apart (every window summed afresh), every window
// must have the count and rbar of its own correlations, worked out afresh here.
TEST(Runbar, SeriesComingAndGoingInTheSameYearsKeepEveryWindowsCorrelations) {
  chron_test::TempFolder folder;
  constexpr int kSeries = 24;
  DataSet d(1801, 1960, kSeries);
  for (int k = 1; k <= kSeries; ++k) {
    // Starts and ends on a coarse grid, so that several series share them.
    const int first = 1801 + 10 * ((k * 7) % 6);
    const int last = std::min(1960, first + 45 + 15 * ((k * 5) % 7));
    if (k % 5 == 0) {
      d.series(k, first, last, [k](int t) { return 3.0 - noisy(k, t); });
    } else if (k == 7) {
      d.series(k, first, last, [k](int t) { return t >= 60 && t <= 80 ? 0.5 : noisy(k, t); });
    } else {
      d.series(k, first, last, [k](int t) { return 10.0 * k + noisy(k, t); });
    }
  }
  for (const int step : {1, 3}) {
    SCOPED_TRACE(step);
    Runbar rb(d);
    int window = 15;
    int overlap = window - step;
    rb.run(window, overlap, 1);
    int k = 0;
    for (int start = 1801; start + 14 <= 1960; start += step) {
      double rbar = 0;
      int count = 0;
      if (!reference_rbar(d, start, 15, rbar, count)) continue;
      ++k;
      ASSERT_LE(k, rb.segments);
      EXPECT_EQ(rb.table(k, 1), static_cast<float>(start + 7)) << start;
      EXPECT_EQ(rb.table(k, 2), static_cast<float>(count)) << start;
      EXPECT_NEAR(rb.table(k, 3), rbar, kTol) << start;
    }
    EXPECT_EQ(k, rb.segments);
    EXPECT_GT(k, 140 / step);
  }
}

// Whole-number values give pairs whose covariance over a window is exactly zero, and whose
// correlation is then neither positive nor negative. A window's count, rbar, sdev and serr must
// not depend on how it was reached: every window of a run of windows one year apart (each carried
// from the one before) must equal the same window computed on its own, bit for bit, and its count
// must be that of the pairs whose covariance is above zero, decided here in integer arithmetic.
TEST(Runbar, TheTableOfCarriedWindowsEqualsWindowsComputedAfresh) {
  chron_test::TempFolder folder;
  constexpr int kSeries = 12;
  constexpr int kYears = 600;
  DataSet d(1, kYears, kSeries);
  unsigned state = 12345u;
  auto next_digit = [&state]() {  // a small linear congruential generator: values 0..3
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % 4u);
  };
  for (int k = 1; k <= kSeries; ++k) {
    const int first = 1 + 37 * (k % 4);
    const int last = kYears - 23 * (k % 3);
    d.series(k, first, last, [&](int) { return 100.0 * k + next_digit(); });
  }
  // The exact count of a window: the pairs that cover it with w Sxy - Sx Sy > 0.
  auto exact_count = [&](int start, int window, int& zero_pairs) {
    return chron_test::exact_positive_pairs(d.values, d.table, kSeries, start, window, zero_pairs);
  };
  for (const int window : {5, 9}) {
    SCOPED_TRACE(window);
    Runbar rb(d);
    int w = window;
    int overlap = window - 1;
    rb.run(w, overlap, 1);
    int k = 0;
    int zero_pairs = 0;
    int windows = 0;
    Vec1<float> corr(kSeries * kSeries);
    for (int start = 1; start + window - 1 <= kYears; ++start) {
      int ncorr = 0;
      float rbar, sdev, serr;
      sigfree::rrbar(d.values, corr, d.table, kSeries, start, 0, ncorr, rbar, sdev, serr, window,
                     sigfree::mxy, sigfree::MAXNUM, corr.size());
      ++windows;
      ASSERT_EQ(ncorr, exact_count(start, window, zero_pairs)) << start;
      if (rbar == sigfree::kNoRbar) continue;
      ++k;
      ASSERT_LE(k, rb.segments);
      ASSERT_EQ(rb.table(k, 1), static_cast<float>(start + window / 2)) << start;
      EXPECT_EQ(rb.table(k, 2), static_cast<float>(ncorr)) << start;
      EXPECT_EQ(rb.table(k, 3), rbar) << start;
      EXPECT_EQ(rb.table(k, 4), sdev) << start;
      EXPECT_EQ(rb.table(k, 5), serr) << start;
    }
    EXPECT_EQ(k, rb.segments);
    // The data must hold what the test is about: many windows with pairs of zero covariance.
    EXPECT_GT(zero_pairs, windows / 10);
  }
}

TEST(Runbar, ConstantDepthGivesTheOverallMeanAsConstantSampleRbar) {
  chron_test::TempFolder folder;
  DataSet d(1801, 1840, 4);
  for (int k = 1; k <= 4; ++k) d.series(k, 1801, 1840, [k](int t) { return noisy(k, t); });
  Runbar rb(d);
  int window = 11;
  int overlap = 10;
  rb.run(window, overlap, 1);
  EXPECT_EQ(rb.segments, 30);  // windows starting 1801..1830
  double mean = 0;
  for (int j = 1; j <= 40; ++j) mean += rb.stats(j, 2);
  mean /= 40;
  for (int j = 1; j <= 40; ++j) EXPECT_NEAR(rb.stats(j, 4), mean, kTol);
  // The first window covers 1801-1811 and is centred on the 6th year, whose value the first
  // five years share.
  EXPECT_EQ(rb.table(1, 1), 1806.0f);
  for (int j = 1; j <= 5; ++j) EXPECT_EQ(rb.stats(j, 2), rb.stats(6, 2));
  EXPECT_EQ(rb.stats(40, 2), rb.stats(35, 2));
}

TEST(Runbar, EvenWindowIsMadeOddSilentlyWhenQuiet) {
  chron_test::TempFolder folder;
  DataSet d(1801, 1830, 3);
  for (int k = 1; k <= 3; ++k) d.series(k, 1801, 1830, [k](int t) { return noisy(k, t); });
  Runbar rb(d);
  int window = 10;
  int overlap = 9;
  std::string console;
  rb.run(window, overlap, 2, &console);
  EXPECT_EQ(window, 11);
  EXPECT_EQ(overlap, 10);
  EXPECT_EQ(console, "");
  EXPECT_EQ(rb.table(1, 1), 1806.0f);
}

// No accepted window: RBAR, NEFF and EPS have no value (-999.0) and the chronology stays as it is.
TEST(Runbar, NoAcceptedWindowGivesNoValuesAndLeavesTheChronology) {
  chron_test::TempFolder folder;
  DataSet d(1801, 1820, 3);
  for (int k = 1; k <= 3; ++k) d.series(k, 1801, 1820, [k](int t) { return noisy(k, t); });
  Runbar rb(d);
  int window = 25;  // longer than the data set
  int overlap = 24;
  const std::vector<std::string> lines = rb.run(window, overlap, 1);
  EXPECT_EQ(rb.segments, 0);
  ASSERT_EQ(lines.size(), 21u);
  for (int j = 1; j <= 20; ++j) {
    for (int c = 2; c <= 5; ++c) EXPECT_EQ(rb.stats(j, c), kMissing) << j << " " << c;
    EXPECT_EQ(rb.results(j, 2), rb.results(j, 1));
    EXPECT_EQ(rb.results(j, 3), rb.results(j, 1));
    EXPECT_EQ(lines[static_cast<size_t>(j)].substr(0, 12),
              runtime::write_text("(i5,i7)", 1800 + j, 3));
    EXPECT_EQ(lines[static_cast<size_t>(j)].substr(12),
              "-999.000-999.000-999.000-999.000-999.000-999.000");
  }
}

// A standard pass in a retry run: no message, no plot, the table file under its name.
TEST(RunningRbarStep, RetryRunWritesTheTableQuietly) {
  chron_test::TempFolder folder;
  DataSet d(1801, 1830, 3);
  for (int k = 1; k <= 3; ++k) d.series(k, 1801, 1830, [k](int t) { return noisy(k, t); });
  Runbar rb(d);
  chron_test::ScriptedConsole console;
  int segments = -1;
  for (int option : {0, 3}) {
    const std::string name =
        sigfree::running_rbar_step(sigfree::RbarPass::standard, d.values, rb.results, d.table, 3,
                                   rb.table, rb.stats, 11, option, 1, "oak", segments);
    EXPECT_EQ(name, option == 0 ? "oak_Raw_RBAR.txt" : "oak_Std_RBAR.txt");
    const std::vector<std::string> lines = chron_test::read_lines(name);
    ASSERT_EQ(lines.size(), 31u);
    EXPECT_EQ(lines[1].substr(0, 12), " 1801      3");
  }
  EXPECT_EQ(console.output(), "");
  // A window of 0 switches the step off.
  EXPECT_EQ(sigfree::running_rbar_step(sigfree::RbarPass::signal_free, d.values, rb.results,
                                       d.table, 3, rb.table, rb.stats, 0, 3, 0, "oak", segments),
            "");
  EXPECT_FALSE(runtime::file_exists("oak_Ssf_RBAR.txt"));
}

// Without an accepted window the step says why, on the console, and draws nothing: a data set
// shorter than the window, or windows without three positive correlations.
TEST(RunningRbarStep, NoAcceptedWindowIsSaidAndNotDrawn) {
  chron_test::TempFolder folder;
  struct Case {
    const char* name;
    int window;
    bool unrelated;  // series 3 opposes the others: one positive pair per window
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"shorter than the window", 41, false,
       " No running RBAR window was accepted: the data set's 30 years are fewer than the window's "
       "41."},
      {"no three positive correlations", 11, true,
       " No running RBAR window was accepted: no window of 11 years has three positive "
       "correlations between series that cover it."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataSet d(1801, 1830, 3);
    for (int k = 1; k <= 3; ++k) d.series(k, 1801, 1830, [k](int t) { return noisy(k, t); });
    if (c.unrelated) d.series(3, 1801, 1830, [](int t) { return 2.0 - signal(t); });
    Runbar rb(d);
    chron_test::PlotSession session("");
    int segments = -1;
    sigfree::running_rbar_step(sigfree::RbarPass::signal_free, d.values, rb.results, d.table, 3,
                               rb.table, rb.stats, c.window, 3, 0, "oak", segments);
    EXPECT_EQ(segments, 0);
    EXPECT_TRUE(session.texts().empty());
    EXPECT_NE(session.output().find("\n" + c.reason +
                                    "\n RBAR and EPS are not computed (no value "
                                    "in the RBAR file) and the chronology is not variance "
                                    "stabilized.\n"),
              std::string::npos)
        << session.output();
  }
}

}  // namespace

namespace {

// The signal-free pass draws both plots whatever the retry count: RBAR without a reference line,
// EPS with the 0.85 threshold.
TEST(RunningRbarStep, SignalFreePassDrawsRbarAndEps) {
  chron_test::TempFolder folder;
  DataSet d(1801, 1830, 3);
  for (int k = 1; k <= 3; ++k) d.series(k, 1801, 1830, [k](int t) { return noisy(k, t); });
  Runbar rb(d);
  chron_test::PlotSession session("\n\n");
  int segments = -1;
  const std::string name =
      sigfree::running_rbar_step(sigfree::RbarPass::signal_free, d.values, rb.results, d.table, 3,
                                 rb.table, rb.stats, 11, 0, 3, "oak", segments);
  EXPECT_EQ(name, "oak_Ssf_RBAR.txt");
  EXPECT_TRUE(session.input_used_up());
  const std::vector<runtime::plot::Call> calls = runtime::plot::stop_recording();
  std::vector<std::string> texts;
  std::vector<std::vector<double>> lines;
  for (const runtime::plot::Call& call : calls) {
    if (call.name == "mtex" && call.texts.size() == 2) texts.push_back(call.texts[1]);
    if (call.name == "line") lines.push_back(call.numbers);
  }
  const std::vector<std::string> expected = {
      "Signal Free Indices Running Correlations", "Running RBAR (11 Yrs)", "Constant Sample RBAR",
      "Signal Free Indices Running Correlations", " Running EPS (11 Yrs)", "  Constant Sample EPS"};
  EXPECT_EQ(texts, expected);
  // The console shows the message but, with quiet = retry count, not the window lines.
  EXPECT_EQ(session.output().substr(0, 56),
            "\n Perform signal free indices running rbar calculations\n");
  EXPECT_EQ(session.output().find("Running RBAR window"), std::string::npos);
  // Among the drawn lines: a threshold at 0.85 over the 30 years, and EPS of each year.
  bool threshold = false;
  for (const std::vector<double>& numbers : lines) {
    if (numbers.size() != 60) continue;
    bool flat = true;
    for (size_t i = 30; i < 60; ++i) flat = flat && std::fabs(numbers[i] - 0.85) < 1e-6;
    threshold = threshold || flat;
  }
  EXPECT_TRUE(threshold);
}

}  // namespace
