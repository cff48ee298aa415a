#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "analyses/pair_correlations.hpp"
#include "analyses/rbar.hpp"
#include "analyses_support.hpp"
#include "toolkit/blocks.hpp"

namespace {

using analyses_test::AnalysesFixture;
using analyses_test::ScriptedConsole;

// Single-precision correlations against the double-precision reference.
constexpr double kCorrTolerance = 2e-5;
// Printed values (3 decimals) against the reference.
constexpr double kPrintTolerance = 0.0011;

std::vector<float> slice(const std::vector<float>& v, int from, int count) {
  return std::vector<float>(v.begin() + from, v.begin() + from + count);
}

// The number in columns first..last (1-based) of a line.
double field(const std::string& line, int first, int last) {
  return std::stod(
      line.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1)));
}

// text placed from column col (1-based) after blanks.
std::string at_column(int col, const std::string& text) {
  return std::string(static_cast<size_t>(col - 1), ' ') + text;
}

// text blank-padded so that what follows starts in column col.
std::string padded(std::string text, int col) {
  text.resize(static_cast<size_t>(col - 1), ' ');
  return text;
}

class Rbar : public ::testing::Test, public AnalysesFixture {
 protected:
  // Rbar of the store, with fresh correlation work space unless the caller lends its own.
  float run_rbar(std::string* console_text = nullptr,
                 analyses::OverlapCorrelations* work = nullptr) {
    ScriptedConsole console;
    float result = 0.0f;
    analyses::OverlapCorrelations fresh;
    analyses::rbar(values(), table(), ids(), toolkit::tsi1.nser, toolkit::kMaxYears,
                   toolkit::kMaxSeries, toolkit::unit::kGeneralOutput, result,
                   work != nullptr ? *work : fresh);
    if (console_text) *console_text = console.output();
    return result;
  }
};

TEST_F(Rbar, PairsNeedMoreThanTwentyYearsOfOverlap) {
  const std::vector<float> signal = analyses_test::common_signal(100, 3);
  const std::vector<float> a = analyses_test::signal_series(50, 11, 1.0f, signal);
  const std::vector<float> b = analyses_test::signal_series(71, 12, 1.0f, signal, 29);
  data_set(1900, 1999);
  add_series("AAA01A", 1900, a);                // 1900-1949
  add_series("AAA02A", 1930, slice(b, 1, 70));  // 1930-1999: 20 years in common
  std::string console;
  EXPECT_EQ(run_rbar(&console), analyses::kNoRbar);
  EXPECT_NE(
      console.find("\n all possible series rbar: none, no pair overlaps by more than 20 years\n"),
      std::string::npos);
  std::vector<std::string> out = output();
  // No pair: the count 0 and no statistic, no extremes to name.
  EXPECT_TRUE(analyses_test::contains_line(out, "      0" + std::string("  -99.900") +
                                                    "   -99.900" + "    -99.900" + "  -99.900" +
                                                    "    -99.900" + "   -99.900" + "   -99.900"));
  EXPECT_TRUE(analyses_test::lines_starting(out, "minimum correlation").empty());

  toolkit::tsi1.reset();
  add_series("AAA01A", 1900, a);
  add_series("AAA02A", 1929, b);  // 1929-1999: 21 years in common
  const float r = run_rbar(&console);
  const double expected = analyses_test::pearson(slice(a, 29, 21), slice(b, 0, 21));
  EXPECT_NEAR(r, expected, kCorrTolerance);
  out = output();
  const std::vector<std::string> min_line =
      analyses_test::lines_starting(out, "minimum correlation");
  ASSERT_EQ(min_line.size(), 1u);
  EXPECT_EQ(min_line[0].substr(30), "   series  AAA01A     and  AAA02A       21 years");
  // One correlation: its value, and no spread.
  EXPECT_NE(console.find("all possible series rbar: "), std::string::npos);
  EXPECT_NE(console.find("+/- -99.9000 1sd"), std::string::npos);
}

TEST_F(Rbar, ExactlyCorrelatedPairsAreNamedAsExtremes) {
  // When every correlation is +1 (or every one -1) no correlation passes the starting value of
  // one extreme; the first pair is named there all the same (before, the report read the
  // identifier of a series 0 that is not there). Series that alternate between two values
  // correlate exactly in single precision.
  for (const float sign : {1.0f, -1.0f}) {
    toolkit::tsi1.reset();
    std::vector<float> a, b;
    for (int t = 0; t < 40; ++t) {
      a.push_back(t % 2 == 0 ? 1.0f : 3.0f);
      b.push_back(t % 2 == 0 ? 3.0f - sign : 3.0f + sign);
    }
    data_set(1900, 1939);
    add_series("AAA01A", 1900, a);
    add_series("AAA02A", 1900, b);
    run_rbar();
    const std::vector<std::string> out = output();
    const std::string pair = "   series  AAA01A     and  AAA02A       40 years";
    const std::string r = sign > 0 ? "  1.000" : " -1.000";
    EXPECT_TRUE(analyses_test::contains_line(out, "   minimum correlation:" + r + pair)) << sign;
    EXPECT_TRUE(analyses_test::contains_line(out, "   maximum correlation:" + r + pair)) << sign;
  }
}

TEST_F(Rbar, ReportsStatisticsExtremesAndPercentages) {
  // Three series over the same 100 years (M = 3) and a fourth that overlaps no other by more
  // than 20 years: 3 of 6 possible correlations, 300 of 4 * 3 * 130 / 2 = 780 pair-years.
  const std::vector<float> signal = analyses_test::common_signal(130, 5);
  std::vector<std::vector<float>> s = {analyses_test::signal_series(100, 21, 0.8f, signal),
                                       analyses_test::signal_series(100, 22, 0.6f, signal),
                                       analyses_test::signal_series(100, 23, 0.4f, signal)};
  data_set(1850, 1979);
  add_series("SIT01A", 1850, s[0]);
  add_series("SIT02A", 1850, s[1]);
  add_series("SIT03B", 1850, s[2]);
  add_series("SIT04A", 1930, analyses_test::signal_series(50, 24, 1.0f, signal, 80));
  // 1930-1979 overlaps 1850-1949 by 20 years.
  std::string console;
  const float r = run_rbar(&console);

  const double r12 = analyses_test::pearson(s[0], s[1]);
  const double r13 = analyses_test::pearson(s[0], s[2]);
  const double r23 = analyses_test::pearson(s[1], s[2]);
  const double mean = (r12 + r13 + r23) / 3;
  const double sd = std::sqrt(
      ((r12 - mean) * (r12 - mean) + (r13 - mean) * (r13 - mean) + (r23 - mean) * (r23 - mean)) /
      2);
  const double third =
      (std::pow(r12 - mean, 3) + std::pow(r13 - mean, 3) + std::pow(r23 - mean, 3));
  const double skew = 3 * third / (2.0 * 1.0 * sd * sd * sd);
  EXPECT_NEAR(r, mean, kCorrTolerance);

  const std::vector<std::string> out = output();
  ASSERT_GE(out.size(), 12u);
  EXPECT_EQ(out[0], "");
  EXPECT_EQ(out[1],
            " |-------------------- all possible series rbar statistics ---------------------|");
  EXPECT_EQ(out[2], "");
  EXPECT_EQ(out[3],
            "   total    mean   standard   standard  skewess   kurtosis   minimum   maximum");
  EXPECT_EQ(out[4],
            "   corrs    rbar   deviation    error    coeff      coeff      corr      corr");
  const std::string& row = out[5];
  ASSERT_EQ(row.size(), 77u);
  EXPECT_EQ(row.substr(0, 7), "      3");
  EXPECT_NEAR(field(row, 8, 16), mean, kPrintTolerance);  // the mean ends in column 16
  EXPECT_NEAR(field(row, 17, 26), sd, kPrintTolerance);
  EXPECT_NEAR(field(row, 27, 37), sd / std::sqrt(3.0), kPrintTolerance);
  EXPECT_NEAR(field(row, 38, 46), skew, 0.01);
  EXPECT_EQ(row.substr(46, 11), "    -99.900");  // the kurtosis needs four correlations
  const double lo = std::min({r12, r13, r23}), hi = std::max({r12, r13, r23});
  EXPECT_NEAR(field(row, 58, 67), lo, kPrintTolerance);
  EXPECT_NEAR(field(row, 68, 77), hi, kPrintTolerance);
  EXPECT_EQ(out[6], "");
  EXPECT_EQ(out[7].substr(0, 24), "   minimum correlation: ");
  EXPECT_EQ(out[8].substr(0, 24), "   maximum correlation: ");
  EXPECT_EQ(out[8].substr(30), hi == r12   ? "   series  SIT01A     and  SIT02A      100 years"
                               : hi == r13 ? "   series  SIT01A     and  SIT03B      100 years"
                                           : "   series  SIT02A     and  SIT03B      100 years");
  EXPECT_EQ(out[9], "");
  EXPECT_EQ(out[10],
            padded(at_column(8, "percent of all possible correlations used (n>20 years): "), 68) +
                " 50.00");
  EXPECT_EQ(out[11],
            padded(at_column(8, "percent of all possible tree-ring years used in rbar: "), 68) +
                " 38.46");
  EXPECT_NE(console.find(padded(" percent of all possible cross-correlations:", 49) + " 50.00\n"),
            std::string::npos);
  EXPECT_NE(console.find(padded(" percent of all possible tree-ring years used:", 49) + " 38.46\n"),
            std::string::npos);
}

// The work space a run keeps from one data set to the next carries nothing over: a data set of
// three series after one of nine longer series gives what it gives with fresh work space, to the
// bit and line for line.
TEST_F(Rbar, WorkKeptFromALargerDataSetDoesNotChangeTheNextOne) {
  const std::vector<float> signal = analyses_test::common_signal(300, 7);
  analyses::OverlapCorrelations kept;
  data_set(1700, 1999);
  for (int i = 0; i < 9; ++i) {
    add_series("BIG0" + std::to_string(i + 1) + "A", 1700 + 10 * i,
               analyses_test::signal_series(300 - 10 * i, 40 + static_cast<unsigned>(i), 0.7f,
                                            signal, 10 * i));
  }
  run_rbar(nullptr, &kept);

  auto small_data_set = [&] {
    toolkit::tsi1.reset();
    data_set(1900, 1979);
    add_series("SML01A", 1900, analyses_test::signal_series(80, 51, 0.9f, signal));
    add_series("SML02A", 1910, analyses_test::signal_series(70, 52, 0.5f, signal, 10));
    add_series("SML03A", 1900, analyses_test::signal_series(50, 53, 0.3f, signal));
  };
  // What a call added to the general output file and the console.
  auto report = [&](analyses::OverlapCorrelations* work, float& r) {
    const size_t before = output().size();
    std::string console;
    r = run_rbar(&console, work);
    const std::vector<std::string> out = output();
    return std::make_pair(
        std::vector<std::string>(out.begin() + static_cast<long>(before), out.end()), console);
  };
  float r_kept = 0.0f, r_fresh = 0.0f;
  small_data_set();
  const auto with_kept = report(&kept, r_kept);
  small_data_set();
  const auto with_fresh = report(nullptr, r_fresh);
  EXPECT_NE(r_fresh, analyses::kNoRbar);
  EXPECT_EQ(r_kept, r_fresh);
  EXPECT_EQ(with_kept.first, with_fresh.first);
  EXPECT_EQ(with_kept.second, with_fresh.second);
}

TEST(RbarCoverage, PairYearsOfTheLargestDataSetDoNotOverflow) {
  // 1501 series over 5001 years: 1125750 pairs and 1501 * 1500 * 5001 / 2 = 5629875750
  // pair-years, beyond 2^31.
  float pct_corr = 0, pct_years = 0;
  analyses::rbar_coverage(1501, 5001, 1125750, 5629875750LL / 2, pct_corr, pct_years);
  EXPECT_FLOAT_EQ(pct_corr, 100.0f);
  EXPECT_FLOAT_EQ(pct_years, 50.0f);
  analyses::rbar_coverage(1, 100, 0, 0, pct_corr, pct_years);
  EXPECT_EQ(pct_corr, 0.0f);
  EXPECT_EQ(pct_years, 0.0f);
}

TEST(CorrelationStatistics, GroupsTooSmallForAStatisticGetTheNoValue) {
  struct Case {
    std::vector<float> r;
    float mean, sdev, skew, kurt;  // kNoRbar where the group cannot support it
  };
  const float no = analyses::kNoRbar;
  const Case cases[] = {
      {{}, no, no, no, no},
      {{0.5f}, 0.5f, no, no, no},
      {{0.4f, 0.4f, 0.4f, 0.4f, 0.4f}, 0.4f, 0.0f, no, no},  // no spread: no shape
      {{0.1f, 0.3f}, 0.2f, 0.141421f, no, no},
  };
  for (const Case& c : cases) {
    analyses::CorrelationSums sums;
    for (float r : c.r) sums.add(r);
    const analyses::CorrelationStatistics s = analyses::correlation_statistics(sums);
    EXPECT_NEAR(s.mean, c.mean, 1e-6) << c.r.size();
    EXPECT_NEAR(s.sdev, c.sdev, 1e-6) << c.r.size();
    EXPECT_EQ(s.skew, c.skew) << c.r.size();
    EXPECT_EQ(s.kurt, c.kurt) << c.r.size();
  }
  // Four values: skewness and kurtosis by the formulas on the deviations (hand computation:
  // r = 0, 0.1, 0.2, 0.5; mean 0.2; deviations -0.2, -0.1, 0, 0.3; sum of squares 0.14,
  // s^2 = 0.14/3; sum of cubes 0.018; sum of fourth powers 0.0098).
  analyses::CorrelationSums sums;
  for (float r : {0.0f, 0.1f, 0.2f, 0.5f}) sums.add(r);
  const analyses::CorrelationStatistics s = analyses::correlation_statistics(sums);
  const double sd = std::sqrt(0.14 / 3);
  EXPECT_NEAR(s.sdev, sd, 1e-6);
  EXPECT_NEAR(s.serr, sd / 2, 1e-6);
  EXPECT_NEAR(s.skew, 4 * 0.018 / (3.0 * 2.0 * sd * sd * sd), 1e-4);
  EXPECT_NEAR(s.kurt, 4 * 0.0098 / (2.0 * 1.0 * std::pow(sd, 4)), 1e-4);
}

TEST(CorrelationRow, CountFieldWidensFrom1000AndTheMeanEndsInColumn16) {
  AnalysesFixture fixture;
  analyses::CorrelationStatistics s;
  s.mean = 0.25f;
  s.sdev = 0.125f;
  s.serr = 0.01f;
  s.skew = 0.5f;
  s.kurt = 3.0f;
  analyses::write_correlation_row(toolkit::unit::kGeneralOutput, 946, s, -0.5f, 0.875f);
  analyses::write_correlation_row(toolkit::unit::kGeneralOutput, 1225, s, -0.5f, 0.875f);
  const std::vector<std::string> out = fixture.output();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0],
            "    946    0.250     0.125      0.010    0.500      3.000    -0.500     0.875");
  EXPECT_EQ(out[1],
            "    1225   0.250     0.125      0.010    0.500      3.000    -0.500     0.875");
}

class RunningRbar : public ::testing::Test, public AnalysesFixture {
 protected:
  RunningRbar() : table_(toolkit::kMaxYears, 7, 0.0f) {}
  int run(int window, int overlap, std::string* console_text = nullptr) {
    toolkit::icom(16) = window;
    toolkit::icom(46) = overlap;
    ScriptedConsole console;
    int count = -1;
    analyses::runr(values(), table(), last_year() - first_year() + 1, toolkit::tsi1.nser,
                   table_.all(), count, toolkit::kMaxYears, toolkit::kMaxSeries);
    if (console_text) *console_text = console.output();
    return count;
  }
  float cell(int row, int col) { return table_(row, col); }

  runtime::Mat<float> table_;
};

TEST_F(RunningRbar, WindowsLieOnADecadeGridAfterTheFirst) {
  // F = 1703, L = 1900, W = 50, O = 25: windows from 1703, 1735, 1760, ... 1835; 1860-1909 and
  // later ones end after 1900.
  const std::vector<float> signal = analyses_test::common_signal(198, 9);
  const std::vector<float> a = analyses_test::signal_series(198, 31, 1.0f, signal);
  const std::vector<float> b = analyses_test::signal_series(198, 32, 0.7f, signal);
  const std::vector<float> c = analyses_test::signal_series(58, 33, 0.5f, signal);
  data_set(1703, 1900);
  add_series("A", 1703, a);
  add_series("B", 1703, b);
  add_series("C", 1703, c);  // 1703-1760: covers only the first window, reaches the third
  std::string console;
  ASSERT_EQ(run(50, 25, &console), 6);
  const int starts[6] = {1703, 1735, 1760, 1785, 1810, 1835};
  for (int w = 1; w <= 6; ++w) {
    const int start = starts[w - 1];
    EXPECT_EQ(cell(w, 1), static_cast<float>(start + 25)) << w;
    const int from = start - 1703;
    const double r12 = analyses_test::pearson(slice(a, from, 50), slice(b, from, 50));
    if (w == 1) {
      EXPECT_EQ(cell(1, 2), 3.0f);
      EXPECT_EQ(cell(1, 7), 3.0f);
      continue;
    }
    // One pair: its correlation without spread. Series C still counts in the years it has.
    EXPECT_EQ(cell(w, 2), 1.0f);
    EXPECT_NEAR(cell(w, 3), r12, kCorrTolerance);
    EXPECT_EQ(cell(w, 4), 0.0f);
    EXPECT_EQ(cell(w, 5), 0.0f);
    const double nss = w == 2 ? (50 + 50 + 26) / 50.0 : w == 3 ? (50 + 50 + 1) / 50.0 : 2.0;
    EXPECT_NEAR(cell(w, 7), nss, 1e-6);
    EXPECT_NEAR(cell(w, 6), r12 / ((1 - r12) / nss + r12), 1e-4);
  }
  EXPECT_EQ(console, padded(" window length: ", 22) + "   50\n" + padded(" window overlap: ", 22) +
                         "   25\n" + padded(" segments calculated: ", 22) + "    6\n");
  const std::vector<std::string> out = output();
  EXPECT_TRUE(
      analyses_test::contains_line(out, "    year   1728.  1760.  1785.  1810.  1835.  1860."));
  EXPECT_TRUE(
      analyses_test::contains_line(out, "    corr      3.     1.     1.     1.     1.     1."));
  EXPECT_TRUE(analyses_test::contains_line(
      out, " |--------------------------- running rbar statistics --------------------------|"));
  const std::vector<std::string> sdev = analyses_test::lines_starting(out, "sdev");
  ASSERT_EQ(sdev.size(), 1u);
  EXPECT_EQ(sdev[0].substr(15), "  0.000  0.000  0.000  0.000  0.000");
  const std::vector<std::string> nss = analyses_test::lines_starting(out, "nss ");
  ASSERT_EQ(nss.size(), 1u);
  EXPECT_EQ(nss[0], "    nss     3.0    2.5    2.0    2.0    2.0    2.0");
}

TEST_F(RunningRbar, FiftyWindowsMakeFiveBlocksAndMoreOnlyAMessage) {
  const std::vector<float> signal = analyses_test::common_signal(270, 4);
  for (int last : {1964, 1969}) {
    toolkit::tsi1.reset();
    const int n = last - 1700 + 1;
    data_set(1700, last);
    add_series("A", 1700, analyses_test::signal_series(n, 41, 1.0f, signal));
    add_series("B", 1700, analyses_test::signal_series(n, 42, 1.0f, signal));
    runtime::rewind_unit(toolkit::unit::kGeneralOutput);
    const int count = run(10, 5);
    const std::vector<std::string> out = output();
    if (last == 1964) {
      EXPECT_EQ(count, 50);
      EXPECT_EQ(analyses_test::lines_starting(out, "year").size(), 5u);
      EXPECT_EQ(analyses_test::lines_starting(out, "eps ").size(), 5u);
    } else {
      EXPECT_EQ(count, 51);
      EXPECT_TRUE(analyses_test::lines_starting(out, "year").empty());
      EXPECT_EQ(out.back(), "              51 running rbar segments calculated and stored in file");
    }
  }
}

TEST_F(RunningRbar, AnOverlapNotBelowTheWindowIsReportedAndSkipped) {
  const std::vector<float> signal = analyses_test::common_signal(200, 4);
  data_set(1800, 1999);
  add_series("A", 1800, analyses_test::signal_series(200, 51, 1.0f, signal));
  add_series("B", 1800, analyses_test::signal_series(200, 52, 1.0f, signal));
  for (int overlap : {50, 60}) {
    std::string console;
    EXPECT_EQ(run(50, overlap, &console), 0) << overlap;
    EXPECT_NE(console.find("*** window overlap not below window length"), std::string::npos);
    EXPECT_EQ(console.find("segments calculated"), std::string::npos);
  }
  EXPECT_TRUE(analyses_test::lines_starting(output(), "year").empty());
}

TEST_F(RunningRbar, WindowRbarWithoutACoveringPair) {
  const std::vector<float> signal = analyses_test::common_signal(100, 4);
  data_set(1900, 1999);
  add_series("A", 1900, analyses_test::signal_series(100, 61, 1.0f, signal));
  add_series("B", 1951, analyses_test::signal_series(49, 62, 1.0f, signal, 51));
  toolkit::icom(16) = 50;
  int count = -1;
  float r = 0, sd = 0, se = 0;
  analyses::rrbar(values(), table(), 2, 1950, 1999, count, r, sd, se, toolkit::kMaxYears,
                  toolkit::kMaxSeries);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(r, analyses::kNoRbar);
  EXPECT_EQ(se, analyses::kNoRbar);
  // Windows that no pair covers give no row.
  EXPECT_EQ(run(50, 25), 0);
  EXPECT_TRUE(analyses_test::lines_starting(output(), "year").empty());
}

TEST_F(RunningRbar, EpsWithoutAValueWhereItsFormulaCannotGiveOne) {
  // Two series in opposite phase correlate at -1 in every window: with two series per year the
  // EPS denominator (1 - r)/nss + r is 0 (its pole). A window of two years has too few values for
  // any other correlation than +1 or -1. Either way the EPS is the no-value code, never an
  // infinity or a sign-reversed number.
  std::vector<float> a(40), b(40);
  for (int t = 0; t < 40; ++t) {
    a[static_cast<size_t>(t)] = t % 2 == 0 ? 1.0f : 2.0f;
    b[static_cast<size_t>(t)] = t % 2 == 0 ? 2.0f : 1.0f;
  }
  data_set(1901, 1940);
  add_series("A", 1901, a);
  add_series("B", 1901, b);
  for (int window : {2, 4, 6}) {
    const int count = run(window, 0);
    ASSERT_GT(count, 0) << window;
    for (int w = 1; w <= count; ++w) {
      EXPECT_NEAR(cell(w, 3), -1.0f, kCorrTolerance) << window;
      EXPECT_EQ(cell(w, 6), analyses::kNoRbar) << window << " window " << w;
    }
  }
  // Any overlap the option holds: the step between windows does not wrap.
  EXPECT_EQ(run(10, std::numeric_limits<int>::min()), 1);
  EXPECT_EQ(run(10, std::numeric_limits<int>::max()), 0);
}

}  // namespace
