/*
 * Tests the spectrum file that sfreq writes for three chronologies against a double-precision
 * reference spectrum computed here. The fixture fills columns 5 to 7 of the chronology store with
 * three series built on one common signal, and run hands that store to sfreq with a path prefix.
 * Each test then reads back the file that sfreq derives from the prefix. They check its heading
 * and row count, the column layout and values, how the file name is built, and how short series
 * are handled.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "analyses/spectra.hpp"
#include "analyses_support.hpp"
#include "toolkit/blocks.hpp"

namespace {

namespace fs = std::filesystem;
using analyses_test::AnalysesFixture;

// Smoothed Blackman-Tukey spectrum in double precision, written from its definition: the
// reference for the file's values.
std::vector<double> blackman_tukey(const std::vector<float>& x, int m) {
  const int n = static_cast<int>(x.size());
  double mean = 0;
  for (float v : x) mean += v;
  mean /= n;
  std::vector<double> c(static_cast<size_t>(m) + 1);
  // Autocovariance at lags 0..m about the mean, divided by n at lag 0 and by n - k otherwise; for
  // n = 300 and k = 100 the sum of 200 products is divided by 200.
  for (int k = 0; k <= m; ++k) {
    double sum = 0;
    for (int t = 0; t + k < n; ++t)
      sum += (x[static_cast<size_t>(t)] - mean) * (x[static_cast<size_t>(t + k)] - mean);
    c[static_cast<size_t>(k)] = sum / (k == 0 ? n : n - k);
  }
  const double pi = std::acos(-1.0);
  std::vector<double> raw(static_cast<size_t>(m) + 1);
  for (int j = 0; j <= m; ++j) {
    // End lags get half weight; cos(pi * j) is +1 or -1, so the lag-m term alternates in sign from
    // one frequency to the next.
    double s = c[0] / 2 + c[static_cast<size_t>(m)] / 2 * std::cos(pi * j);
    for (int k = 1; k < m; ++k) s += c[static_cast<size_t>(k)] * std::cos(pi * j * k / m);
    raw[static_cast<size_t>(j)] = 2 / pi * s;
  }
  std::vector<double> smooth(raw.size());
  // Neighbour weights 0.23, 0.54, 0.23; at each end the missing neighbour's 0.23 goes to the one
  // present, so the weights still sum to 1.
  smooth[0] = 0.54 * raw[0] + 0.46 * raw[1];
  smooth[static_cast<size_t>(m)] =
      0.46 * raw[static_cast<size_t>(m - 1)] + 0.54 * raw[static_cast<size_t>(m)];
  for (int j = 1; j < m; ++j) {
    smooth[static_cast<size_t>(j)] = 0.23 * raw[static_cast<size_t>(j - 1)] +
                                     0.54 * raw[static_cast<size_t>(j)] +
                                     0.23 * raw[static_cast<size_t>(j + 1)];
  }
  return smooth;
}

class Spectra : public ::testing::Test, public AnalysesFixture {
 protected:
  // Three chronologies of n years in columns 5 to 7 of the chronology store.
  std::vector<std::vector<float>> fill(int n) {
    std::vector<std::vector<float>> chron;
    const std::vector<float> signal = analyses_test::common_signal(n, 37);
    for (int c = 0; c < 3; ++c) {
      chron.push_back(
          analyses_test::signal_series(n, 40u + static_cast<unsigned>(c), 0.5f, signal));
      // The store is indexed from year 1, so element t - 1 of the series goes to row t.
      for (int t = 1; t <= n; ++t)
        toolkit::tsi2(t, 5 + c) = chron.back()[static_cast<size_t>(t - 1)];
    }
    return chron;
  }
  void run(int n, const std::string& prefix, int plots = 0) {
    // The series count 3 and the first column 5 match the three columns that fill writes.
    analyses::sfreq(toolkit::kMaxYears, toolkit::tsi2.values.all(), n, 3, 5, plots, prefix,
                    toolkit::unit::kScratch);
  }
};

TEST_F(Spectra, ThreeHundredYearsGiveOneHundredAndOneFrequencies) {
  const std::vector<std::vector<float>> chron = fill(300);
  run(300, (dir() / "oak.txt").string(), 1);
  const std::vector<std::string> lines = analyses_test::read_lines(dir() / "oak_spectra.txt");
  // With 300 years the reference uses 100 lags, so there are 101 frequencies from 0 to 0.5 in
  // steps of 1/200, plus the heading line.
  ASSERT_EQ(lines.size(), 102u);
  EXPECT_EQ(lines[0], " FREQUENCY   POWER_STD_CRN   POWER_RES_CRN   POWER_KAL_CRN");
  EXPECT_EQ(lines[1].substr(0, 9), "  0.00000");
  EXPECT_EQ(lines[2].substr(0, 9), "  0.00500");
  EXPECT_EQ(lines[101].substr(0, 9), "  0.50000");
  // Field widths: 9 for the frequency, then 14, 16 and 16 for the three powers.
  EXPECT_EQ(lines[1].size(), 9u + 14 + 16 + 16);
  std::vector<std::vector<double>> expected;
  for (const std::vector<float>& c : chron) expected.push_back(blackman_tukey(c, 100));
  for (int k = 0; k <= 100; ++k) {
    std::istringstream in(lines[static_cast<size_t>(k + 1)]);
    double f = 0, s[3] = {0, 0, 0};
    in >> f >> s[0] >> s[1] >> s[2];
    EXPECT_NEAR(f, k / 200.0, 1e-9);
    for (int c = 0; c < 3; ++c) {
      const double e = expected[static_cast<size_t>(c)][static_cast<size_t>(k)];
      // Single-precision output is compared with an absolute floor plus a relative term, so that
      // both small and large powers are checked fairly.
      EXPECT_NEAR(s[c], e, 6e-6 + 1e-4 * std::fabs(e)) << "frequency " << k << " chronology " << c;
    }
  }
}

TEST_F(Spectra, FileNamesLoseTxtAndBlanks) {
  EXPECT_EQ(analyses::spectra_file_name("oak"), "oak_spectra.txt");
  EXPECT_EQ(analyses::spectra_file_name("oak.txt     "), "oak_spectra.txt");
  EXPECT_EQ(analyses::spectra_file_name("my oak.txt"), "myoak_spectra.txt");
  EXPECT_EQ(analyses::spectra_file_name(" my oak "), "myoak_spectra.txt");
  // A folder with a blank is where the data file is: only the file's own name loses its blanks.
  EXPECT_EQ(analyses::spectra_file_name("my data/my oak.txt"), "my data/myoak_spectra.txt");
  fill(30);
  run(30, (dir() / "my oak.txt").string());
  EXPECT_TRUE(fs::exists(dir() / "myoak_spectra.txt"));
  // An existing file is replaced.
  run(12, (dir() / "my oak.txt").string());
  // A run on 12 years rewrites the file with the heading and 5 frequency rows, and nothing is left
  // from the 30-year run.
  EXPECT_EQ(analyses_test::read_lines(dir() / "myoak_spectra.txt").size(), 1u + 5);
}

TEST_F(Spectra, AChronologyTooShortForThreeLagsLeavesTheHeadingOnly) {
  fill(8);
  // Eight years give no frequency rows; nine years, in the check below, give four.
  run(8, (dir() / "short").string(), 0);
  const std::vector<std::string> lines = analyses_test::read_lines(dir() / "short_spectra.txt");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], " FREQUENCY   POWER_STD_CRN   POWER_RES_CRN   POWER_KAL_CRN");
  fill(9);
  run(9, (dir() / "short").string(), 0);
  EXPECT_EQ(analyses_test::read_lines(dir() / "short_spectra.txt").size(), 1u + 4);
}

}  // namespace
