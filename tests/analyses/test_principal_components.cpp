#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "analyses/principal_components.hpp"
#include "analyses_support.hpp"
#include "tests/support/stop_capture.hpp"
#include "toolkit/blocks.hpp"

namespace {

namespace fs = std::filesystem;
using analyses_test::AnalysesFixture;
using analyses_test::lines_starting;
using analyses_test::ScriptedConsole;

// Printed values (3 decimals) against the reference.
constexpr double kPrintTolerance = 0.0011;

// The numbers of a line after its first `skip` characters.
std::vector<double> numbers(const std::string& line, size_t skip = 0) {
  std::istringstream in(line.substr(skip));
  std::vector<double> v;
  for (double x; in >> x;) v.push_back(x);
  return v;
}

// One call of pca on a small problem: n series over `years` years, matrices sized to it.
class Pca : public ::testing::Test, public AnalysesFixture {
 protected:
  void set_up(int n, int years) {
    n_ = n;
    years_ = years;
    data = runtime::Mat<float>(years, n, 0.0f);
    corr = runtime::Mat<float>(n, n, 0.0f);
    rotated = runtime::Mat<float>(n, n, 0.0f);
    work3 = runtime::Mat<float>(n, n, 0.0f);
    work4 = runtime::Mat<float>(n, n, 0.0f);
    eigenvalues = runtime::Vec1<float>(n, 0.0f);
    fractions = runtime::Vec1<float>(n, 0.0f);
    ids.assign(static_cast<size_t>(n), runtime::Text<8>());
    for (int i = 1; i <= n; ++i) ids[static_cast<size_t>(i - 1)] = "SER" + std::to_string(i);
    prefix = (dir() / "oak.txt").string();
  }

  // Standardised series of a common signal (and a second one for the series from `split` on),
  // with their correlation matrix computed in double precision.
  void signal_data(unsigned seed, int split = 0) {
    const std::vector<float> a = analyses_test::common_signal(years_, seed);
    const std::vector<float> b = analyses_test::common_signal(years_, seed + 1000);
    std::vector<std::vector<float>> s;
    for (int i = 1; i <= n_; ++i) {
      const std::vector<float>& signal = split > 0 && i >= split ? b : a;
      std::vector<float> v =
          analyses_test::signal_series(years_, seed + static_cast<unsigned>(i), 0.8f, signal);
      double mean = 0, ss = 0;
      for (float x : v) mean += x;
      mean /= years_;
      for (float x : v) ss += (x - mean) * (x - mean);
      const double sd = std::sqrt(ss / (years_ - 1));
      for (int t = 1; t <= years_; ++t) {
        data(t, i) = static_cast<float>((v[static_cast<size_t>(t - 1)] - mean) / sd);
      }
      s.push_back(v);
    }
    for (int i = 1; i <= n_; ++i)
      for (int j = 1; j <= n_; ++j)
        corr(i, j) = i == j ? 1.0f
                            : static_cast<float>(analyses_test::pearson(
                                  s[static_cast<size_t>(i - 1)], s[static_cast<size_t>(j - 1)]));
  }

  void run(int data_kind = 1, int plots = 0, int first_year = 1901) {
    original = runtime::Mat<float>(years_, n_, 0.0f);
    for (int i = 1; i <= n_; ++i)
      for (int t = 1; t <= years_; ++t) original(t, i) = data(t, i);
    const int period[2] = {first_year, first_year + years_ - 1};
    int count = n_;
    ScriptedConsole console;
    analyses::pca(data.all(), rotated.all(), work3.all(), work4.all(), eigenvalues, fractions,
                  prefix, runtime::Span1<const runtime::Text<8>>(ids.data(), n_), count,
                  runtime::Span1<const int>(period, 2), corr.all(), plots, data_kind, n_, years_,
                  toolkit::kMaxSeries, toolkit::unit::kGeneralOutput);
    console_text = console.output();
    n_after = count;
  }

  std::vector<std::string> file(const std::string& name) {
    return analyses_test::read_lines(dir() / name);
  }

  int n_ = 0, years_ = 0, n_after = -1;
  runtime::Mat<float> data, original, corr, rotated, work3, work4;
  runtime::Vec1<float> eigenvalues, fractions;
  std::vector<runtime::Text<8>> ids;
  std::string prefix, console_text;
};

TEST_F(Pca, BrokenStickCountStopsAtTheFirstComponentBelowTheStick) {
  // A diagonal matrix has its diagonal as eigenvalues, exactly: 2.4, 1.0, 0.7, 0.2 (sum 4.3).
  // With L = 200 the standard error is 0.1 of each. Broken stick for K = 4: 25/12, 13/12, 7/12,
  // 1/4. Component 1 (2.16 > 2.083) counts, component 2 (0.9 < 1.083) ends the count although
  // component 3 (0.63 > 0.583) lies above its value again.
  set_up(4, 200);
  signal_data(7);
  const float diagonal[4] = {0.7f, 2.4f, 0.2f, 1.0f};
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) corr(i, j) = i == j ? diagonal[i - 1] : 0.0f;
  run();
  ASSERT_EQ(n_after, 4);
  const std::vector<std::string> out = output();
  const std::vector<std::string> expected = {
      " eigenvalue: 2.400  1.000  0.700  0.200",
      " eval sderr: 0.240  0.100  0.070  0.020",
      " % variance: 0.558  0.233  0.163  0.047",
      " cumulative: 0.558  0.791  0.953  1.000",
      " brokn stck: 2.083* 1.083  0.583  0.250 ",
      " broken stick order selected for eigenvalue + 1se above broken stick value:   1"};
  for (const std::string& line : expected) {
    EXPECT_TRUE(analyses_test::contains_line(out, line)) << line;
  }
  // The eigenvectors are the unit vectors of series 2, 4, 1, 3.
  const std::vector<std::string> rows = lines_starting(out, "SER");
  ASSERT_EQ(rows.size(), 8u);  // eigenvector loadings, then varimax loadings
  EXPECT_EQ(rows[0], "  SER1       0.000  0.000  1.000  0.000");
  EXPECT_EQ(rows[1], "  SER2       1.000  0.000  0.000  0.000");
  EXPECT_EQ(rows[5], "  SER2       1.549");
  // Component scores (file, before scaling): component 1 is series 2 itself.
  const std::vector<std::string> scores = file("oak_pcscores_raw.txt");
  ASSERT_EQ(scores.size(), 201u);
  EXPECT_EQ(scores[0], "  year  #   1       2       3       4");
  for (int t = 1; t <= 200; t += 37) {
    const std::vector<double> v = numbers(scores[static_cast<size_t>(t)]);
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(v[0], 1900 + t);
    EXPECT_NEAR(v[1], original(t, 2), 0.0006);
    EXPECT_NEAR(v[2], original(t, 4), 0.0006);
  }
  // One component kept: nothing to rotate. The factor is the loading of component 1, sqrt(2.4)
  // on series 2, with the variance fraction 2.4 / 4; its score is series 2 over sqrt(2.4).
  EXPECT_TRUE(analyses_test::contains_line(out, " % variance: 0.600"));
  EXPECT_NEAR(eigenvalues(1), 0.6f, 1e-6);
  EXPECT_NEAR(rotated(2, 1), std::sqrt(2.4f), 1e-6);
  EXPECT_EQ(rotated(1, 1), 0.0f);
  for (int t = 1; t <= 200; ++t) EXPECT_NEAR(data(t, 1), original(t, 2) / std::sqrt(2.4), 1e-5);
  const std::vector<std::string> vfloads = file("oak_vfloads_raw.txt");
  ASSERT_EQ(vfloads.size(), 7u);
  EXPECT_EQ(vfloads[0], " % variance  0.600");
  EXPECT_EQ(vfloads[2], " series_id   #  1");
  EXPECT_EQ(vfloads[4], "  SER2       1.549");
  const std::vector<std::string> vfscores = file("oak_vfscores_raw.txt");
  ASSERT_EQ(vfscores.size(), 201u);
  EXPECT_EQ(vfscores[0], "  year  #   1");
}

TEST_F(Pca, FourSeriesGiveFourComponentsInEveryTableAndFile) {
  set_up(4, 100);
  signal_data(11);
  run(2);
  const std::vector<std::string> out = output();
  const std::vector<std::string> eigen_line = lines_starting(out, "eigenvalue:");
  ASSERT_EQ(eigen_line.size(), 1u);
  const std::vector<double> ev = numbers(eigen_line[0], 12);
  ASSERT_EQ(ev.size(), 4u);
  EXPECT_NEAR(ev[0] + ev[1] + ev[2] + ev[3], 4.0, 0.003);  // the trace of a correlation matrix
  const std::vector<std::string> rows = lines_starting(out, "SER");
  ASSERT_GE(rows.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(numbers(rows[static_cast<size_t>(i)], 10).size(), 4u);
  const std::vector<std::string> loads = file("oak_pcloads_trn.txt");
  ASSERT_EQ(loads.size(), 10u);
  EXPECT_EQ(loads[0].substr(0, 11), " eigenvalue");
  EXPECT_EQ(loads[1].substr(0, 11), " eval sderr");
  EXPECT_EQ(loads[2].substr(0, 11), " % variance");
  EXPECT_EQ(loads[3].substr(0, 11), " cumulative");
  EXPECT_EQ(loads[4].substr(0, 11), " brokn stck");
  EXPECT_EQ(loads[0].size(), 11u + 7 + 3 * 8);
  EXPECT_EQ(loads[5], " series_id   #  1       2       3       4");
  EXPECT_EQ(loads[6].size(), 10u + 4 * 8);
  // Scores: the standardised values times the eigenvectors (from the loadings file).
  std::vector<std::vector<double>> vectors;
  for (int i = 0; i < 4; ++i) vectors.push_back(numbers(loads[static_cast<size_t>(6 + i)], 10));
  const std::vector<std::string> scores = file("oak_pcscores_trn.txt");
  ASSERT_EQ(scores.size(), 101u);
  for (int t = 1; t <= 100; t += 9) {
    const std::vector<double> v = numbers(scores[static_cast<size_t>(t)]);
    for (int j = 0; j < 4; ++j) {
      double sum = 0;
      for (int i = 0; i < 4; ++i)
        sum += original(t, i + 1) * vectors[static_cast<size_t>(i)][static_cast<size_t>(j)];
      EXPECT_NEAR(v[static_cast<size_t>(j + 1)], sum, 0.01) << t << "," << j;
    }
  }
}

TEST_F(Pca, APeriodShorterThanTheSeriesCountKeepsOnlyItsLengthOfComponents) {
  // 80 series over 50 years: 50 components, their eigenvalues rescaled to a mean of 50/80.
  set_up(80, 50);
  signal_data(13);
  run(3);
  const std::vector<std::string> loads = file("oak_pcloads_det.txt");
  ASSERT_GE(loads.size(), 6u);
  const std::vector<double> ev = numbers(loads[0], 11);
  ASSERT_EQ(ev.size(), 50u);
  double sum = 0;
  for (size_t j = 0; j < ev.size(); ++j) {
    sum += ev[j];
    if (j > 0) {
      EXPECT_LE(ev[j], ev[j - 1]);
    }
  }
  EXPECT_NEAR(sum, 50.0 * 50.0 / 80.0, 0.03);
  EXPECT_NEAR(numbers(loads[3], 11).back(), 1.0, 0.001);  // cumulative fractions reach 1
  const std::vector<double> header = numbers(loads[5], 14);
  ASSERT_EQ(header.size(), 50u);
  EXPECT_EQ(header.back(), 50);
  EXPECT_EQ(loads.size(), 6u + 80);
  // The general output shows ten components.
  const std::vector<std::string> ev_line = lines_starting(output(), "eigenvalue:");
  ASSERT_EQ(ev_line.size(), 1u);
  EXPECT_EQ(numbers(ev_line[0], 12).size(), 10u);
  const std::vector<std::string> scores = file("oak_pcscores_det.txt");
  ASSERT_EQ(scores.size(), 51u);
  EXPECT_EQ(numbers(scores[1]).size(), 51u);
}

TEST_F(Pca, FactorScoresAreTheLeastSquaresFitToTheRotatedLoadings) {
  // Two groups of four series, each following its own signal: two components above the broken
  // stick, rotated by varimax. The factor scores of a year must be the least-squares solution of
  // z = B f (checked by Gram-Schmidt in double precision on the rotated loadings B).
  set_up(8, 120);
  signal_data(17, 5);
  run();
  const std::vector<std::string> out = output();
  const std::vector<std::string> order = lines_starting(out, "broken stick order");
  ASSERT_EQ(order.size(), 1u);
  ASSERT_EQ(order[0].substr(order[0].size() - 3), "  2");
  const int n = 8, c = 2;
  // Rotated loadings keep each series' communality, and each factor is positive-dominated.
  const std::vector<std::string> loads = file("oak_pcloads_raw.txt");
  const std::vector<double> ev = numbers(loads[0], 11);
  for (int i = 1; i <= n; ++i) {
    const std::vector<double> v = numbers(loads[static_cast<size_t>(5 + i)], 10);
    const double h2 = v[0] * v[0] * ev[0] + v[1] * v[1] * ev[1];
    EXPECT_NEAR(rotated(i, 1) * rotated(i, 1) + rotated(i, 2) * rotated(i, 2), h2, 0.005) << i;
  }
  for (int j = 1; j <= c; ++j) {
    double pos = 0, neg = 0;
    for (int i = 1; i <= n; ++i) (rotated(i, j) >= 0 ? pos : neg) += rotated(i, j) * rotated(i, j);
    EXPECT_GE(pos, neg);
  }
  // Simple structure: each group loads mainly on one factor.
  const int main1 = std::fabs(rotated(1, 1)) > std::fabs(rotated(1, 2)) ? 1 : 2;
  for (int i = 1; i <= n; ++i) {
    const int main = i <= 4 ? main1 : 3 - main1;
    EXPECT_GT(std::fabs(rotated(i, main)), 2 * std::fabs(rotated(i, 3 - main))) << i;
  }
  // Least squares by Gram-Schmidt: B = Q R, f = R^-1 Q' z.
  std::vector<std::vector<double>> q(c, std::vector<double>(n));
  double r[2][2] = {{0, 0}, {0, 0}};
  for (int j = 0; j < c; ++j) {
    for (int i = 0; i < n; ++i) q[j][i] = rotated(i + 1, j + 1);
    for (int k = 0; k < j; ++k) {
      double dot = 0;
      for (int i = 0; i < n; ++i) dot += q[k][i] * q[j][i];
      r[k][j] = dot;
      for (int i = 0; i < n; ++i) q[j][i] -= dot * q[k][i];
    }
    double norm = 0;
    for (int i = 0; i < n; ++i) norm += q[j][i] * q[j][i];
    r[j][j] = std::sqrt(norm);
    for (int i = 0; i < n; ++i) q[j][i] /= r[j][j];
  }
  for (int t = 1; t <= 120; ++t) {
    double qz[2] = {0, 0};
    for (int j = 0; j < c; ++j)
      for (int i = 0; i < n; ++i) qz[j] += q[j][i] * original(t, i + 1);
    const double f2 = qz[1] / r[1][1];
    const double f1 = (qz[0] - r[0][1] * f2) / r[0][0];
    EXPECT_NEAR(data(t, 1), f1, 1e-4) << t;
    EXPECT_NEAR(data(t, 2), f2, 1e-4) << t;
  }
  EXPECT_EQ(file("oak_vfscores_raw.txt").size(), 121u);
}

TEST_F(Pca, TwelveFactorsTakeTwoLinesOfVarianceAndOneRowOfLoadings) {
  // Fourteen diagonal eigenvalues, twelve of them 1.5 times their broken-stick value, over 1000
  // years (standard error 0.045 of each): the broken stick keeps 12.
  set_up(14, 1000);
  signal_data(19);
  double stick[15] = {0};
  for (int k = 14; k >= 1; --k) stick[k - 1] = stick[k] + 1.0 / k;
  for (int i = 1; i <= 14; ++i) {
    for (int j = 1; j <= 14; ++j) corr(i, j) = 0.0f;
    corr(i, i) = i <= 12 ? static_cast<float>(1.5 * stick[i - 1]) : 0.05f / static_cast<float>(i);
  }
  run(4);
  const std::vector<std::string> out = output();
  const std::vector<std::string> variance = lines_starting(out, "% variance:");
  ASSERT_EQ(variance.size(), 3u);  // components (ten shown), then factors on two lines
  EXPECT_EQ(numbers(variance[0], 12).size(), 10u);
  EXPECT_EQ(numbers(variance[1], 12).size(), 10u);
  EXPECT_EQ(numbers(variance[2], 12).size(), 2u);
  EXPECT_EQ(lines_starting(out, "cumulative:").size(), 3u);
  const std::vector<std::string> rows = lines_starting(out, "SER1 ");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(numbers(rows[0], 10).size(), 10u);  // eigenvector loadings: ten
  EXPECT_EQ(numbers(rows[1], 10).size(), 12u);  // varimax loadings: all twelve
  EXPECT_EQ(
      file("oak_vfloads_res.txt")[2],
      " series_id   #  1       2       3       4       5       6       7       8       9      10"
      "      11      12");
}

TEST_F(Pca, LongPrefixesKeepTheWholeSuffix) {
  // A 60-character file name: the stem is cut neither to 40 characters nor into the suffix.
  set_up(3, 40);
  signal_data(23);
  std::string name = (dir() / "").string();
  name += std::string(60 - 4 - name.size(), 'x') + ".txt";
  ASSERT_EQ(name.size(), 60u);
  prefix = name;
  run(4);
  const std::string stem = name.substr(0, 56);
  EXPECT_TRUE(fs::exists(stem + "_pcloads_res.txt"));
  EXPECT_TRUE(fs::exists(stem + "_pcscores_res.txt"));
  EXPECT_TRUE(fs::exists(stem + "_vfloads_res.txt"));
  EXPECT_TRUE(fs::exists(stem + "_vfscores_res.txt"));
}

TEST(CutoffMenu, AnswersChooseTheCutoff) {
  struct Case {
    const char* input;
    int cutoff;
    int menus;  // times the menu was shown
  } cases[] = {
      {"\n", 3, 1},  // empty: the broken stick
      {"b\n", 3, 1},
      {"K\n", 5, 1},
      {"e\n7\n", 7, 1},
      {"E\n0\n", 0, 1},      // none: no rotation
      {"e\n12\n", 12, 1},    // all components computed
      {"e\n13\nb\n", 3, 2},  // more than computed: the menu again
      {"e\n-1\nk\n", 5, 2},
      {"e\nabc\nb\n", 3, 2},  // not a number: the menu again
      {"e\n/\nk\n", 5, 2},    // "/" gives no number either
      {"e\n,\nk\n", 5, 2},    // nor does a null value
      {"e\n\nk\n", 5, 2},     // nor an empty answer
      {"e\n4 9\n", 4, 1},     // free form: the first value
      {"x\nK\n", 5, 2},       // not a menu letter: the menu again
      {"r\n", analyses::kReplot, 1},
      {"", 3, 1},  // end of input: the default
  };
  for (const Case& c : cases) {
    ScriptedConsole console(c.input);
    EXPECT_EQ(analyses::cutoff_menu(12, 3, 5, 2), c.cutoff) << c.input;
    const std::string text = console.output();
    size_t menus = 0;
    for (size_t at = text.find("Enter your selection :> "); at != std::string::npos;
         at = text.find("Enter your selection :> ", at + 1)) {
      ++menus;
    }
    EXPECT_EQ(menus, static_cast<size_t>(c.menus)) << c.input;
    if (*c.input != '\0') {
      EXPECT_TRUE(console.every_answer_read_once()) << c.input;
    }
    EXPECT_EQ(text.find("  Transformed data common period principal components.\n"),
              text.find("Calculation of Significant Eigenvectors by two methods for:\n") + 60)
        << c.input;
  }
  // The end of input where the cutoff is asked for (its empty answer goes back to the menu), or at
  // the menu after a refused answer, ends the work: the broken-stick count is not what the user
  // chose. An empty line typed at the cutoff goes back, and the menu then takes its default.
  struct Ending {
    const char* input;
    bool ends;
  } endings[] = {
      {"e\n", true}, {"x\n", true}, {"e\n13\n", true}, {"e\nabc\n", true}, {"e\n\n", false},
  };
  for (const Ending& c : endings) {
    SCOPED_TRACE(c.input);
    ScriptedConsole console(c.input);
    const auto stop = test_support::run_to_stop([] { analyses::cutoff_menu(12, 3, 5, 2); });
    ASSERT_EQ(stop.has_value(), c.ends) << console.output();
    if (stop) {
      EXPECT_EQ(stop->message, " *** input ended without an admissible answer ***");
    }
  }
  ScriptedConsole console("b\n");
  analyses::cutoff_menu(12, 3, 5, 1);
  const std::string text = console.output();
  EXPECT_NE(text.find("\n <B>roken-Stick Method - Number of Eigenvalues > B-S     3\n"),
            std::string::npos);
  EXPECT_NE(text.find("\n [K]aiser-Guttman Rule - Number of Eigenvalues > 1 =     5\n"),
            std::string::npos);
  EXPECT_NE(text.find("  Raw Measurements common period principal components.\n"),
            std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 26), "\n Enter your selection :> ");
}

TEST_F(Pca, MoreThanAThousandComponentsBreakTheFileLines) {
  // 1001 series with a diagonal matrix (cheap for the eigen analysis) over 1001 years: the value
  // rows of the loadings file break after 1000 values, the header after 999 numbers, and the
  // numbers from 1000 on keep the 8-column pitch.
  const int n = 1001;
  set_up(n, n);
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) corr(i, j) = 0.0f;
    corr(i, i) = i == 1 ? 500.0f : 1.0f / static_cast<float>(i);
  }
  run();
  const std::vector<std::string> loads = file("oak_pcloads_raw.txt");
  ASSERT_EQ(loads.size(), 5u * 2 + 2 + n);
  EXPECT_EQ(loads[0].size(), 11u + 7 + 999 * 8);
  EXPECT_EQ(loads[1], "   0.001");  // the 1001st eigenvalue on a line of its own
  EXPECT_EQ(loads[10].size(), 14u + 3 + 998 * 8);
  EXPECT_EQ(loads[10].substr(loads[10].size() - 16), "     998     999");
  EXPECT_EQ(loads[11], "    1000    1001");
  EXPECT_EQ(loads[12].size(), 10u + n * 8);
}

}  // namespace

namespace {

// The computing halves of the analysis, checked at working precision against the defining
// equations in double precision (no printed table involved).
TEST_F(Pca, EigenPairsCountsAndFactorScoresSatisfyTheirDefinitions) {
  const int n = 6, years = 80;
  set_up(n, years);
  signal_data(41, 4);
  runtime::Mat<float> r0(n, n);
  for (int i = 1; i <= n; ++i)
    for (int m = 1; m <= n; ++m) r0(i, m) = corr(i, m);
  int count = n;
  analyses::PcResult r;
  ASSERT_TRUE(
      analyses::principal_components(count, years, n, n, eigenvalues, fractions, corr.all(), r));
  ASSERT_EQ(r.k, n);
  // Single-precision eigen analysis of a 6 x 6 correlation matrix: residuals of order 1e-6.
  constexpr double kEigenTolerance = 2e-5;
  double trace = 0.0;
  for (int j = 1; j <= n; ++j) {
    trace += eigenvalues(j);
    if (j > 1) {
      EXPECT_GE(eigenvalues(j - 1), eigenvalues(j));
    }
    for (int i = 1; i <= n; ++i) {
      double rv = 0.0;
      for (int m = 1; m <= n; ++m) rv += static_cast<double>(r0(i, m)) * corr(m, j);
      EXPECT_NEAR(rv, static_cast<double>(eigenvalues(j)) * corr(i, j), kEigenTolerance);
    }
    for (int q = 1; q <= n; ++q) {
      double dot = 0.0;
      for (int i = 1; i <= n; ++i) dot += static_cast<double>(corr(i, j)) * corr(i, q);
      EXPECT_NEAR(dot, j == q ? 1.0 : 0.0, kEigenTolerance);
    }
  }
  EXPECT_NEAR(trace, n, kEigenTolerance);
  // Broken stick, standard errors and counts from their definitions.
  int bs = 0, kg = 0;
  for (int j = 1; j <= n; ++j) {
    double stick = 0.0;
    for (int m = j; m <= n; ++m) stick += 1.0 / m;
    const size_t x = static_cast<size_t>(j - 1);
    EXPECT_NEAR(r.broken_stick[x], stick, 1e-6);
    EXPECT_NEAR(r.serr[x], eigenvalues(j) * std::sqrt(2.0 / years), 1e-6);
    EXPECT_NEAR(r.variance[x], eigenvalues(j) / trace, 1e-6);
    if (eigenvalues(j) >= 1.0f) ++kg;
    if (bs == j - 1 && eigenvalues(j) - r.serr[x] > r.broken_stick[x]) ++bs;
    EXPECT_EQ(r.above_stick[x], j <= bs ? '*' : ' ');
  }
  EXPECT_EQ(r.kg_count, kg);
  EXPECT_EQ(r.bs_count, std::max(bs, 1));
  EXPECT_NEAR(r.cumulative.back(), 1.0, 1e-6);

  // Two kept components: the rotation keeps the loadings' outer product A A', and the factor
  // scores F solve F (B'B) = X B.
  const int c = 2;
  runtime::Mat<double> aat(n, n, 0.0);
  for (int i = 1; i <= n; ++i)
    for (int m = 1; m <= n; ++m)
      for (int j = 1; j <= c; ++j) aat(i, m) += double(corr(i, j)) * corr(m, j) * eigenvalues(j);
  runtime::Mat<float> x(years, n);
  for (int t = 1; t <= years; ++t)
    for (int i = 1; i <= n; ++i) x(t, i) = data(t, i);
  const analyses::FactorResult f =
      analyses::varimax_factors(x, c, corr.all(), rotated.all(), work3.all(), work4.all(),
                                eigenvalues, fractions, data.all(), n, years);
  ASSERT_TRUE(f.scores);
  ASSERT_EQ(f.variance.size(), static_cast<size_t>(c));
  constexpr double kFactorTolerance = 1e-4;
  for (int i = 1; i <= n; ++i)
    for (int m = 1; m <= n; ++m) {
      double bbt = 0.0;
      for (int j = 1; j <= c; ++j) bbt += double(rotated(i, j)) * rotated(m, j);
      EXPECT_NEAR(bbt, aat(i, m), kFactorTolerance);
    }
  runtime::Mat<double> btb(c, c, 0.0);
  for (int p = 1; p <= c; ++p)
    for (int q = 1; q <= c; ++q)
      for (int i = 1; i <= n; ++i) btb(p, q) += double(rotated(i, p)) * rotated(i, q);
  EXPECT_NEAR(f.cumulative.back(), f.variance[0] + f.variance[1], 1e-6);
  for (int t = 1; t <= years; ++t)
    for (int q = 1; q <= c; ++q) {
      double lhs = 0.0, rhs = 0.0;
      for (int p = 1; p <= c; ++p) lhs += double(data(t, p)) * btb(p, q);
      for (int i = 1; i <= n; ++i) rhs += double(x(t, i)) * rotated(i, q);
      EXPECT_NEAR(lhs, rhs, kFactorTolerance * 10) << t << " " << q;
    }
}

}  // namespace
