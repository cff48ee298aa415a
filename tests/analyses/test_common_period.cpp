#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analyses/common_period.hpp"
#include "analyses/rbar.hpp"
#include "analyses_support.hpp"
#include "toolkit/blocks.hpp"

namespace {

namespace fs = std::filesystem;
using analyses_test::AnalysesFixture;
using analyses_test::lines_starting;
using analyses_test::ScriptedConsole;

constexpr double kCorrTolerance = 2e-5;
constexpr double kPrintTolerance = 0.0011;

double field(const std::string& line, int first, int last) {
  return std::stod(
      line.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1)));
}

std::vector<int> tree_numbers(const std::vector<std::string>& ids, const std::string& mask) {
  for (size_t i = 0; i < ids.size(); ++i)
    toolkit::tsi1.series_ids(static_cast<int>(i) + 1) = ids[i];
  analyses::stc(runtime::Span1<const runtime::Text<8>>(toolkit::tsi1.series_id_store.data(),
                                                       toolkit::kMaxSeries),
                toolkit::tsi1.series_table.all(), static_cast<int>(ids.size()), mask,
                toolkit::kMaxSeries);
  std::vector<int> trees;
  for (size_t i = 0; i < ids.size(); ++i) {
    trees.push_back(toolkit::tsi1.series_table(static_cast<int>(i) + 1, toolkit::col::cpa));
  }
  return trees;
}

TEST(Stc, TreesAreNumberedByTheCountsOfSiteAndTreeLetters) {
  const std::vector<std::string> ids = {"ABC01A", "ABC01B", "ABC02A", "abc01A", "ABD01A", "ABC02B"};
  struct Case {
    const char* mask;
    std::vector<int> trees;
  } cases[] = {
      {"SSSTTCC ", {1, 1, 2, 3, 4, 2}},
      {"TTSSSCC ", {1, 1, 2, 3, 4, 2}},  // only the counts matter, not the places
      {"sssttcc ", {1, 1, 2, 3, 4, 2}},
      {"SSTCC   ", {1, 1, 1, 2, 3, 1}},  // 2 + 1 characters: "ABC", "abc", "ABD"
      {"CCCCCCCC", {1, 1, 1, 1, 1, 1}},  // no site or tree letter: one tree
      {"        ", {1, 1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(tree_numbers(ids, c.mask), c.trees) << c.mask;
  // Blanks in the identifiers count like any other character.
  EXPECT_EQ(tree_numbers({"AB 01A", "AB01A ", "AB 01B"}, "SSSTTCC "), (std::vector<int>{1, 2, 1}));
}

class CommonPeriod : public ::testing::Test, public AnalysesFixture {
 protected:
  CommonPeriod()
      : corr1(toolkit::kMaxSeries, toolkit::kMaxSeries),
        corr2(toolkit::kMaxSeries, toolkit::kMaxSeries),
        corr3(toolkit::kMaxSeries, toolkit::kMaxSeries),
        corr4(toolkit::kMaxSeries, toolkit::kMaxSeries),
        year_work1(toolkit::kMaxYears, 0.0f),
        stats(toolkit::kMaxSeries, 12, 0.0f),
        common_ids(static_cast<size_t>(toolkit::kMaxSeries)) {
    toolkit::commands.file_prefix().assign((dir() / "oak.txt").string());
  }

  // The driver's side: tree numbers, then no tree number for a series that misses part of the
  // period.
  void number_trees(const std::string& mask, int first, int last) {
    toolkit::icom(14) = first;
    toolkit::icom(44) = last;
    analyses::stc(ids(), table(), toolkit::tsi1.nser, mask, toolkit::kMaxSeries);
    for (int i = 1; i <= toolkit::tsi1.nser; ++i) {
      const int overlap = std::min(toolkit::tsi1.series_table(i, toolkit::col::ily), last) -
                          std::max(toolkit::tsi1.series_table(i, toolkit::col::ify), first) + 1;
      if (overlap < last - first + 1) toolkit::tsi1.series_table(i, toolkit::col::cpa) = 0;
    }
  }

  void run(int data_kind = 1) {
    ScriptedConsole console;
    analyses::comper(values(), corr1.all(), corr2.all(), corr3.all(), corr4.all(), year_work1,
                     table(), ids(),
                     runtime::Span1<runtime::Text<8>>(common_ids.data(), toolkit::kMaxSeries),
                     toolkit::tsi1.nser, toolkit::kMaxYears, toolkit::kMaxSeries, stats.all(),
                     all_rbar, bt_sdev, eps, data_kind);
    console_text = console.output();
  }

  runtime::Mat<float> corr1, corr2, corr3, corr4;
  runtime::Vec1<float> year_work1;
  runtime::Mat<float> stats;
  std::vector<runtime::Text<8>> common_ids;
  float all_rbar = 0, bt_sdev = 0, eps = 0;
  std::string console_text;
};

TEST_F(CommonPeriod, SitesTreesAndTheFinalFigures) {
  // Three trees of two cores; SIT02B starts one year after the period and drops out with all its
  // pairs, leaving tree 2 with one series.
  const std::vector<float> signal = analyses_test::common_signal(100, 17);
  data_set(1900, 1999);
  std::vector<std::vector<float>> period;  // the 80 values of each series taken
  struct S {
    const char* id;
    int first, n;
    unsigned seed;
  } series[] = {{"SIT01A", 1900, 100, 1}, {"SIT01B", 1900, 100, 2}, {"SIT02A", 1900, 100, 3},
                {"SIT02B", 1902, 98, 4},  {"SIT03A", 1900, 100, 5}, {"SIT03B", 1900, 91, 6}};
  for (const S& s : series) {
    std::vector<float> v = analyses_test::signal_series(s.n, s.seed, 0.5f, signal, s.first - 1900);
    add_series(s.id, s.first, v);
    if (s.first <= 1901)
      period.emplace_back(v.begin() + (1901 - s.first), v.begin() + (1981 - s.first));
  }
  number_trees("SSSTTCC ", 1901, 1980);
  toolkit::icom(17) = 2;
  run();

  const int n = 5;
  const char* taken[n] = {"SIT01A", "SIT01B", "SIT02A", "SIT03A", "SIT03B"};
  for (int c = 1; c <= n; ++c)
    EXPECT_EQ(common_ids[static_cast<size_t>(c - 1)].trimmed(), taken[c - 1]);
  // The correlations (the matrix itself goes on to hold the components).
  double sum = 0, lowest = 1, highest = -1;
  for (int p = 1; p <= n; ++p) {
    for (int q = p + 1; q <= n; ++q) {
      const double r = analyses_test::pearson(period[static_cast<size_t>(p - 1)],
                                              period[static_cast<size_t>(q - 1)]);
      lowest = std::min(lowest, r);
      highest = std::max(highest, r);
      sum += r;
    }
  }
  const double rbar = sum / 10;
  EXPECT_NEAR(all_rbar, rbar, kCorrTolerance);
  EXPECT_NEAR(eps, n * rbar / (1 + (n - 1) * rbar), 1e-5);
  // SSS(k) EPS(N) is the EPS of k series.
  for (int k = 1; k <= n; ++k) {
    EXPECT_NEAR(year_work1(k) * eps, k * rbar / (1 + (k - 1) * rbar), 1e-5) << k;
  }
  EXPECT_NEAR(year_work1(n), 1.0f, 1e-6);
  // The per-series columns are left sorted: the years column holds 80 everywhere.
  for (int c = 1; c <= n; ++c) EXPECT_EQ(stats(c, 1), 80.0f);
  for (int c = 2; c <= n; ++c) EXPECT_LE(stats(c - 1, 2), stats(c, 2));

  const std::vector<std::string> out = output();
  ASSERT_EQ(lines_starting(out, "minimum correlation:").size(), 1u);
  EXPECT_NEAR(field(lines_starting(out, "minimum correlation:")[0], 25, 30), lowest,
              kPrintTolerance);
  EXPECT_NEAR(field(lines_starting(out, "maximum correlation:")[0], 25, 30), highest,
              kPrintTolerance);
  const std::vector<std::string> first_row = lines_starting(out, "1  SIT01A");
  ASSERT_EQ(first_row.size(), 1u);
  EXPECT_EQ(first_row[0].substr(0, 36), "     1  SIT01A    1901   1980     80");
  ASSERT_EQ(first_row[0].size(), 81u);
  EXPECT_EQ(lines_starting(out, "series   ident").size(), 1u);
  const std::vector<std::string> mean_row = lines_starting(out, "arithmetic mean");
  ASSERT_EQ(mean_row.size(), 1u);
  EXPECT_EQ(mean_row[0].substr(32, 4), "  80");
  // Within-tree pairs: 01A-01B and 03A-03B; ceff = 3 / (1/2 + 1 + 1/2). Between-tree: the other 8.
  const std::vector<std::string> all = lines_starting(out, "all series rbar:");
  const std::vector<std::string> within = lines_starting(out, "within-trees rbar:");
  const std::vector<std::string> between = lines_starting(out, "between-trees rbar:");
  ASSERT_EQ(all.size(), 1u);
  ASSERT_EQ(within.size(), 1u);
  ASSERT_EQ(between.size(), 1u);
  EXPECT_EQ(all[0].substr(37, 7), "     10");
  EXPECT_EQ(within[0].substr(37, 7), "      2");
  EXPECT_EQ(between[0].substr(37, 7), "      8");
  const double wt = (analyses_test::pearson(period[0], period[1]) +
                     analyses_test::pearson(period[3], period[4])) /
                    2;
  EXPECT_NEAR(field(within[0], 45, 54), wt, kPrintTolerance);
  double bt = 0;
  for (auto [p, q] : {std::pair{0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}}) {
    bt += analyses_test::pearson(period[static_cast<size_t>(p)], period[static_cast<size_t>(q)]);
  }
  bt /= 8;
  EXPECT_NEAR(field(between[0], 45, 54), bt, kPrintTolerance);
  const std::vector<std::string> ceff = lines_starting(out, "effective number of cores");
  ASSERT_EQ(ceff.size(), 1u);
  EXPECT_EQ(ceff[0].substr(55), "   1.500");
  const std::vector<std::string> reff = lines_starting(out, "effective chronology signal");
  ASSERT_EQ(reff.size(), 1u);
  EXPECT_NEAR(field(reff[0], 56, 63), bt / ((1 - wt) / 1.5 + wt), kPrintTolerance);
  const std::vector<std::string> snr = lines_starting(out, "signal-to-noise ratio");
  ASSERT_EQ(snr.size(), 1u);
  EXPECT_NEAR(field(snr[0], 56, 63), n * rbar / (1 - rbar), 0.002);
  const std::vector<std::string> sss = lines_starting(out, "sss:");
  ASSERT_EQ(sss.size(), 1u);
  EXPECT_EQ(sss[0].substr(0, 8), "  sss:  ");
  EXPECT_EQ(sss[0].size(), 8u + 5 * 6);
  EXPECT_TRUE(
      analyses_test::contains_line(out, std::string(7, ' ') + "     1     2     3     4     5"));
  // The principal components of the stage were written in between.
  EXPECT_TRUE(fs::exists(dir() / "oak_pcloads_raw.txt"));
  EXPECT_TRUE(fs::exists(dir() / "oak_pcscores_raw.txt"));
}

TEST_F(CommonPeriod, OneTreeOfTwentyFiveSeriesAndNoPerSeriesTable) {
  // A mask without site or tree letters makes one tree: no between-tree pairs, ceff = 25, reff
  // not defined. 25 series list SSS in blocks of 12, 12 and 1. Printout 1 keeps the summary only.
  const std::vector<float> signal = analyses_test::common_signal(60, 23);
  data_set(1950, 2009);
  for (int i = 1; i <= 25; ++i) {
    add_series(std::string("S").append(std::to_string(100 + i)), 1950,
               analyses_test::signal_series(60, 100u + static_cast<unsigned>(i), 0.6f, signal));
  }
  number_trees("CCCCCCCC", 1950, 2009);
  toolkit::icom(17) = 1;
  run(3);
  const std::vector<std::string> out = output();
  EXPECT_TRUE(lines_starting(out, "series   ident").empty());
  EXPECT_EQ(lines_starting(out, "arithmetic mean").size(), 1u);
  EXPECT_EQ(lines_starting(out, "no between-tree series found").size(), 1u);
  EXPECT_TRUE(lines_starting(out, "no within-tree series found").empty());
  const std::vector<std::string> ceff = lines_starting(out, "effective number of cores");
  ASSERT_EQ(ceff.size(), 1u);
  EXPECT_EQ(ceff[0].substr(55), "  25.000");
  const std::vector<std::string> reff = lines_starting(out, "effective chronology signal");
  ASSERT_EQ(reff.size(), 1u);
  EXPECT_EQ(reff[0].substr(55), " -99.900");
  const std::vector<std::string> sss = lines_starting(out, "sss:");
  const std::vector<std::string> eps_lines = lines_starting(out, "eps:");
  ASSERT_EQ(sss.size(), 3u);
  ASSERT_EQ(eps_lines.size(), 3u);
  EXPECT_EQ(sss[2].size(), 8u + 6);
  EXPECT_TRUE(analyses_test::contains_line(out, std::string(7, ' ') + "    25"));
  EXPECT_TRUE(fs::exists(dir() / "oak_pcloads_det.txt"));
  // 300 within-tree correlations, all of them the all-series ones.
  const std::vector<std::string> within = lines_starting(out, "within-trees rbar:");
  ASSERT_EQ(within.size(), 1u);
  EXPECT_EQ(within[0].substr(37, 7), "    300");
}

TEST_F(CommonPeriod, StopsWithAMessageWhenTooFewSeriesCoverThePeriod) {
  const std::vector<float> signal = analyses_test::common_signal(100, 29);
  struct Case {
    int nser, first, last;
    const char* message;
  } cases[] = {
      {1, 1900, 1950, "         *** number of series < 2, no common period analysis performed ***"},
      {3, 1890, 1950, "                 *** no series found in common analysis period ***"},
      {3, 1950, 1940, "                 *** no series found in common analysis period ***"},
      {3, 1901, 1999, "              *** only one series found in common analysis period ***"},
  };
  for (const Case& c : cases) {
    toolkit::tsi1.reset();
    runtime::rewind_unit(toolkit::unit::kGeneralOutput);
    data_set(1900, 1999);
    add_series("A", 1900, analyses_test::signal_series(100, 1, 1.0f, signal));
    if (c.nser > 1) {
      add_series("B", 1902, analyses_test::signal_series(98, 2, 1.0f, signal, 2));
      add_series("C", 1905, analyses_test::signal_series(95, 3, 1.0f, signal, 5));
    }
    number_trees("SSSTTCC ", c.first, c.last);
    run();
    const std::vector<std::string> out = output();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), c.message) << c.first << "-" << c.last;
    EXPECT_EQ(all_rbar, analyses::kNoRbar);
    EXPECT_FALSE(fs::exists(dir() / "oak_pcloads_raw.txt"));
  }
}

TEST_F(CommonPeriod, ASeriesWithoutSpreadLeavesNoUndefinedNumbers) {
  // A series constant over the period has no standard deviation and no correlation with the
  // others: it enters as zeros, and nothing printed is "nan".
  const std::vector<float> signal = analyses_test::common_signal(50, 31);
  data_set(1900, 1949);
  add_series("A", 1900, analyses_test::signal_series(50, 1, 1.0f, signal));
  add_series("B", 1900, analyses_test::signal_series(50, 2, 1.0f, signal));
  add_series("C", 1900, std::vector<float>(50, 1.5f));
  number_trees("SSSTTCC ", 1900, 1949);
  run();
  for (const std::string& line : output()) {
    EXPECT_EQ(line.find("nan"), std::string::npos) << line;
    EXPECT_EQ(line.find("NaN"), std::string::npos) << line;
  }
  EXPECT_TRUE(std::isfinite(eps));
}

}  // namespace
