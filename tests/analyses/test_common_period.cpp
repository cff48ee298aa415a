#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <numeric>
#include <string>
#include <tuple>
#include <utility>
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

// A value as the report prints it: 3 decimals, right-aligned in width columns.
std::string fixed3(float value, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%*.3f", width, static_cast<double>(value));
  return text;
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

// A slow reference of the common-period figures, written from their definitions and computed in
// double precision from the stored single-precision values: which series cover the period, their
// moments over it, every correlation, the statistics of a group of correlations, the harmonic mean
// of the cores per tree and the signal figures. Tree numbers are read from the table as the
// driver left them.
struct GroupReference {
  long long count = 0;
  double mean = 0, sdev = 0, serr = 0, skew = 0, kurt = 0;
  double smallest = 1, largest = -1;
  std::pair<int, int> smallest_pair{0, 0}, largest_pair{0, 0};
};

GroupReference group_reference(const std::vector<std::tuple<double, int, int>>& pairs) {
  GroupReference g;
  g.count = static_cast<long long>(pairs.size());
  if (pairs.empty()) return g;
  const double m = static_cast<double>(g.count);
  for (const auto& [r, i, j] : pairs) {
    g.mean += r / m;
    // The first pair names both extremes; later ones only when strictly beyond them.
    if (r < g.smallest || g.smallest_pair.first == 0) {
      g.smallest = r;
      g.smallest_pair = {i, j};
    }
    if (r > g.largest || g.largest_pair.first == 0) {
      g.largest = r;
      g.largest_pair = {i, j};
    }
  }
  double d2 = 0, d3 = 0, d4 = 0;
  for (const auto& [r, i, j] : pairs) {
    const double d = r - g.mean;
    d2 += d * d;
    d3 += d * d * d;
    d4 += d * d * d * d;
  }
  g.sdev = std::sqrt(d2 / (m - 1));
  g.serr = g.sdev / std::sqrt(m);
  g.skew = m * d3 / ((m - 1) * (m - 2) * std::pow(g.sdev, 3));
  g.kurt = m * d4 / ((m - 2) * (m - 3) * std::pow(g.sdev, 4));
  return g;
}

struct CommonPeriodReference {
  std::vector<int> taken;
  std::vector<std::array<double, 7>> moments;     // years, mean, sdev, skew, kurt, sens, ac(1)
  std::vector<std::vector<double>> standardised;  // per series taken, the L values
  std::vector<std::vector<double>> corr;          // N x N
  GroupReference all, within, between;
  int tree_count = 0;
  double ceff = 0, reff = analyses::kNoRbar, snr = 0, eps = 0;
  std::vector<double> sss;
};

std::array<double, 7> moments_reference(const std::vector<double>& x) {
  const double n = static_cast<double>(x.size());
  double mean = 0;
  for (double v : x) mean += v / n;
  double d2 = 0, d3 = 0, d4 = 0, sens = 0, lag = 0;
  for (size_t t = 0; t < x.size(); ++t) {
    const double d = x[t] - mean;
    d2 += d * d;
    d3 += d * d * d;
    d4 += d * d * d * d;
    if (t + 1 < x.size()) {
      const double pair_mean = (x[t] + x[t + 1]) / 2;
      if (pair_mean > 0) sens += std::fabs((x[t + 1] - x[t]) / pair_mean);
      lag += (x[t] - mean) * (x[t + 1] - mean);
    }
  }
  const double var = d2 / (n - 1);
  const double sdev = std::sqrt(var);
  const double c3 = std::sqrt(n * (n - 1)) / (n - 2) * (1 + 8.5 / n);
  const double c4 = n * n * (n + 1) / ((n - 1) * (n - 2) * (n - 3));
  const double population_var = var * (n - 1) / n;
  return {n,
          mean,
          sdev,
          d3 / (n * std::pow(sdev, 3)) * c3,
          d4 / (n * var * var) * c4,
          sens / (n - 1),
          lag / population_var / n};
}

CommonPeriodReference common_period_reference(int first, int last) {
  const toolkit::Tsi1& s = toolkit::tsi1;
  const int nser = s.nser;
  const int data_first = s.series_table(nser + 1, toolkit::col::ify);
  auto covers = [&](int i) {
    return s.series_table(i, toolkit::col::ify) <= first &&
           s.series_table(i, toolkit::col::ily) >= last;
  };
  auto period_values = [&](int i) {
    std::vector<double> x;
    for (int y = first; y <= last; ++y) x.push_back(s.series_values(y - data_first + 1, i));
    return x;
  };
  auto correlation = [](const std::vector<double>& x, const std::vector<double>& y) {
    std::vector<float> xf(x.begin(), x.end()), yf(y.begin(), y.end());  // exact: floats stored
    return analyses_test::pearson(xf, yf);
  };

  CommonPeriodReference ref;
  std::vector<std::vector<double>> values;
  for (int i = 1; i <= nser; ++i) {
    if (!covers(i)) continue;
    ref.taken.push_back(i);
    values.push_back(period_values(i));
    ref.moments.push_back(moments_reference(values.back()));
    std::vector<double> z;
    for (double v : values.back()) z.push_back((v - ref.moments.back()[1]) / ref.moments.back()[2]);
    ref.standardised.push_back(z);
  }
  const size_t n = ref.taken.size();
  ref.corr.assign(n, std::vector<double>(n, 1.0));
  std::vector<std::tuple<double, int, int>> all, within, between;
  for (size_t p = 0; p < n; ++p) {
    for (size_t q = p + 1; q < n; ++q) {
      const double r = correlation(values[p], values[q]);
      ref.corr[p][q] = ref.corr[q][p] = r;
      const int i = ref.taken[p], j = ref.taken[q];
      all.emplace_back(r, i, j);
      const int tree_i = s.series_table(i, toolkit::col::cpa);
      const int tree_j = s.series_table(j, toolkit::col::cpa);
      if (tree_i == 0 || tree_j == 0) continue;
      (tree_i == tree_j ? within : between).emplace_back(r, i, j);
    }
  }
  ref.all = group_reference(all);
  ref.within = group_reference(within);
  ref.between = group_reference(between);

  // Cores per tree over the trees that kept a series.
  std::map<int, int> cores;
  for (int i = 1; i <= nser; ++i) {
    const int tree = s.series_table(i, toolkit::col::cpa);
    if (tree != 0) ++cores[tree];
  }
  double inverse_sizes = 0;
  for (const auto& [tree, count] : cores) inverse_sizes += 1.0 / count;
  ref.tree_count = static_cast<int>(cores.size());
  ref.ceff = ref.tree_count / inverse_sizes;

  const double r = ref.all.mean, big_n = static_cast<double>(n);
  if (ref.within.count > 0 && ref.between.count > 0) {
    ref.reff = ref.between.mean / ((1 - ref.within.mean) / ref.ceff + ref.within.mean);
  }
  ref.snr = big_n * r / (1 - r);
  ref.eps = r / ((1 - r) / big_n + r);
  for (double k = 1; k <= big_n; ++k) {
    ref.sss.push_back(k * (1 + (big_n - 1) * r) / (big_n * (1 + (k - 1) * r)));
  }
  return ref;
}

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
  // The figures the report is to print (common_period is checked against a direct computation
  // in FiguresAgreeWithADirectComputation).
  runtime::Mat<float> common_data(toolkit::kMaxYears, toolkit::kMaxSeries, 0.0f);
  const analyses::CommonPeriodResult r =
      analyses::common_period(values(), table(), toolkit::tsi1.nser, 1901, 1980, toolkit::kMaxYears,
                              toolkit::kMaxSeries, stats.all(), corr1.all(), common_data.all());
  run();

  const int n = 5;
  const char* taken[n] = {"SIT01A", "SIT01B", "SIT02A", "SIT03A", "SIT03B"};
  for (int c = 1; c <= n; ++c)
    EXPECT_EQ(common_ids[static_cast<size_t>(c - 1)].trimmed(), taken[c - 1]);
  // The correlations (the matrix itself goes on to hold the components).
  double sum = 0;
  for (int p = 1; p <= n; ++p) {
    for (int q = p + 1; q <= n; ++q) {
      sum += analyses_test::pearson(period[static_cast<size_t>(p - 1)],
                                    period[static_cast<size_t>(q - 1)]);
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
  ASSERT_EQ(lines_starting(out, "maximum correlation:").size(), 1u);
  EXPECT_EQ(lines_starting(out, "minimum correlation:")[0].substr(24, 6),
            fixed3(r.all.smallest, 6));
  EXPECT_EQ(lines_starting(out, "maximum correlation:")[0].substr(24, 6), fixed3(r.all.largest, 6));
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
  // Each row prints the group's rbar (columns 45-54) and standard deviation (55-63).
  for (const auto& [line, rbar_value, sdev] :
       {std::tuple{all[0], r.all_stats.mean, r.all_stats.sdev},
        std::tuple{within[0], r.within.rbar, r.within.sdev},
        std::tuple{between[0], r.between.rbar, r.between.sdev}}) {
    EXPECT_EQ(line.substr(44), fixed3(rbar_value, 10) + fixed3(sdev, 9)) << line;
  }
  const std::vector<std::string> ceff = lines_starting(out, "effective number of cores");
  ASSERT_EQ(ceff.size(), 1u);
  EXPECT_EQ(ceff[0].substr(55), "   1.500");
  const std::vector<std::string> reff = lines_starting(out, "effective chronology signal");
  ASSERT_EQ(reff.size(), 1u);
  EXPECT_EQ(reff[0].substr(55), fixed3(r.reff, 8));
  const std::vector<std::string> snr = lines_starting(out, "signal-to-noise ratio");
  ASSERT_EQ(snr.size(), 1u);
  EXPECT_EQ(snr[0].substr(55), fixed3(r.snr, 8));
  const std::vector<std::string> eps_line = lines_starting(out, "expressed population signal");
  ASSERT_EQ(eps_line.size(), 1u);
  EXPECT_EQ(eps_line[0].substr(55), fixed3(r.eps, 8));
  const std::vector<std::string> sss = lines_starting(out, "sss:");
  ASSERT_EQ(sss.size(), 1u);
  EXPECT_EQ(sss[0].substr(0, 8), "  sss:  ");
  EXPECT_EQ(sss[0].size(), 8u + 5 * 6);
  for (size_t k = 0; k < 5; ++k) EXPECT_EQ(sss[0].substr(8 + 6 * k, 6), fixed3(r.sss[k], 6)) << k;
  EXPECT_TRUE(
      analyses_test::contains_line(out, std::string(7, ' ') + "     1     2     3     4     5"));
  // The principal components of the stage were written in between.
  EXPECT_TRUE(fs::exists(dir() / "oak_pcloads_raw.txt"));
  EXPECT_TRUE(fs::exists(dir() / "oak_pcscores_raw.txt"));
}

TEST_F(CommonPeriod, ExactlyCorrelatedSeriesNameTheFirstPairAsExtremes) {
  // Series that alternate between two values in step correlate exactly +1 in single precision:
  // no correlation passes the smallest one's starting value, and the first pair is named.
  data_set(1901, 1940);
  for (const char* id : {"SIT01A", "SIT01B", "SIT02A"}) {
    std::vector<float> v;
    for (int t = 0; t < 40; ++t)
      v.push_back(t % 2 == 0 ? 1.0f : 3.0f + static_cast<float>(id[5] - 'A'));
    add_series(id, 1901, v);
  }
  number_trees("SSSTTCC ", 1901, 1940);
  run();
  const std::vector<std::string> out = output();
  const std::string pair = "   series  SIT01A     and  SIT01B       40 years";
  EXPECT_TRUE(analyses_test::contains_line(out, "   minimum correlation:  1.000" + pair));
  EXPECT_TRUE(analyses_test::contains_line(out, "   maximum correlation:  1.000" + pair));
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

// Tukey's median and hinges of sorted values: the median of all, and of the lower and upper
// halves that share the middle value when the count is odd.
std::array<double, 3> median_and_hinges(const std::vector<double>& x) {
  const size_t n = x.size();
  auto median_of = [&](size_t from, size_t count) {
    return (x[from + (count - 1) / 2] + x[from + count / 2]) / 2;
  };
  const size_t half = (n + 1) / 2;
  return {median_of(0, n), median_of(0, half), median_of(n - half, half)};
}

// The numbers of the analysis straight from common_period, against the slow reference (double
// precision from the same stored values). The analysis works in single precision (its sums of
// correlations in double): kWorking, relative to the larger of 1 and the expected value, is that
// of single-precision sums over a hundred values (the largest deviation seen is 2e-6).
TEST_F(CommonPeriod, FiguresAgreeWithADirectComputation) {
  constexpr double kWorking = 1e-5;
  constexpr double kFloatEpsilon = std::numeric_limits<float>::epsilon();
  auto expect_close = [&](double actual, double expected, const std::string& what) {
    EXPECT_NEAR(actual, expected, kWorking * std::max(1.0, std::fabs(expected))) << what;
  };
  struct Core {
    std::string id;
    int first, years;
  };
  struct Scenario {
    const char* what;
    const char* mask;
    int first, last;  // the period; the data set spans 1900-1999
    std::vector<Core> cores;
  };
  std::vector<Core> one_tree;
  for (int i = 1; i <= 25; ++i) one_tree.push_back({"S" + std::to_string(100 + i), 1930, 70});
  const Scenario scenarios[] = {
      {"three trees, one core starting late",
       "SSSTTCC ",
       1901,
       1980,
       {{"SIT01A", 1900, 100},
        {"SIT01B", 1900, 100},
        {"SIT02A", 1900, 100},
        {"SIT02B", 1902, 98},
        {"SIT03A", 1900, 100},
        {"SIT03B", 1900, 91}}},
      {"one tree of 25 cores: no between-tree pair", "CCCCCCCC", 1940, 1999, one_tree},
      {"one core per tree, a tree left out whole: no within-tree pair",
       "SSSTTCC ",
       1910,
       1990,
       {{"ABC01A", 1900, 100},
        {"ABC02A", 1905, 95},
        {"ABC03A", 1920, 80},
        {"ABC03B", 1915, 85},
        {"ABC04A", 1900, 100},
        {"ABD01A", 1901, 99}}},
      {"the tree left out whole, the others with pairs",
       "SSSTTCC ",
       1910,
       1990,
       {{"ABC01A", 1900, 100},
        {"ABC01B", 1905, 95},
        {"ABC02A", 1900, 100},
        {"ABC03A", 1920, 80},
        {"ABC03B", 1915, 85},
        {"ABC04A", 1900, 100},
        {"ABC04B", 1900, 100},
        {"ABC04C", 1903, 97}}},
  };
  runtime::Mat<float> common_data(toolkit::kMaxYears, toolkit::kMaxSeries, 0.0f);
  unsigned seed = 1;
  for (const Scenario& sc : scenarios) {
    SCOPED_TRACE(sc.what);
    toolkit::tsi1.reset();
    data_set(1900, 1999);
    const std::vector<float> signal = analyses_test::common_signal(100, seed++);
    for (const Core& core : sc.cores) {
      add_series(core.id, core.first,
                 analyses_test::signal_series(core.years, seed++, 0.5f, signal, core.first - 1900));
    }
    number_trees(sc.mask, sc.first, sc.last);
    const CommonPeriodReference ref = common_period_reference(sc.first, sc.last);
    const int nser = toolkit::tsi1.nser, n = static_cast<int>(ref.taken.size());
    const int length = sc.last - sc.first + 1;
    ASSERT_GE(n, 2);

    const std::vector<std::string> written = output();
    const analyses::CommonPeriodResult r =
        analyses::common_period(values(), table(), nser, sc.first, sc.last, toolkit::kMaxYears,
                                toolkit::kMaxSeries, stats.all(), corr1.all(), common_data.all());
    EXPECT_EQ(output(), written);  // the numbers alone: nothing written
    ASSERT_EQ(r.outcome, analyses::CommonPeriodResult::Outcome::analysed);
    EXPECT_EQ(r.length, length);
    ASSERT_EQ(r.taken, ref.taken);

    // Per-series moments and standardised values over the period.
    ASSERT_EQ(r.series_statistics.size(), ref.taken.size());
    for (size_t c = 0; c < ref.taken.size(); ++c) {
      EXPECT_EQ(r.series_statistics[c][0], static_cast<float>(length));
      for (size_t k = 1; k < 7; ++k) {
        expect_close(r.series_statistics[c][k], ref.moments[c][k],
                     "series " + std::to_string(c + 1) + " moment " + std::to_string(k));
      }
      for (int t = 1; t <= length; ++t) {
        expect_close(common_data(t, static_cast<int>(c) + 1),
                     ref.standardised[c][static_cast<size_t>(t - 1)], "standardised value");
      }
    }
    // The summary of each column, which is left sorted. The years column is constant: no spread.
    constexpr float kNoMoment = -99.0f;  // moment's value for the spread of equal values
    const float years = static_cast<float>(length);
    const std::array<float, 8> years_summary = {years, kNoMoment, years, 0.0f,
                                                years, years,     years, years};
    EXPECT_EQ(r.summary[0], years_summary);
    for (size_t k = 1; k < 7; ++k) {
      std::vector<double> column;
      for (const auto& m : ref.moments) column.push_back(m[k]);
      std::sort(column.begin(), column.end());
      const double mean = std::accumulate(column.begin(), column.end(), 0.0) / n;
      double d2 = 0;
      for (double v : column) d2 += (v - mean) * (v - mean);
      const auto [median, lower, upper] = median_and_hinges(column);
      const double expected[8] = {
          mean,         std::sqrt(d2 / (n - 1)), median, upper - lower, column[0], lower, upper,
          column.back()};
      for (size_t s = 0; s < 8; ++s) {
        expect_close(r.summary[k][s], expected[s],
                     "summary column " + std::to_string(k) + " row " + std::to_string(s));
      }
      for (int c = 2; c <= n; ++c)
        EXPECT_LE(stats(c - 1, static_cast<int>(k) + 1), stats(c, static_cast<int>(k) + 1));
    }

    // The correlation matrix at the positions taken, the identity around it.
    for (int p = 1; p <= nser; ++p) {
      for (int q = 1; q <= nser; ++q) {
        const double expected =
            p <= n && q <= n ? ref.corr[size_t(p - 1)][size_t(q - 1)] : (p == q ? 1.0 : 0.0);
        expect_close(corr1(p, q), expected,
                     "correlation " + std::to_string(p) + "," + std::to_string(q));
      }
    }

    // The three groups of correlations.
    auto expect_group = [&](const analyses::CorrelationGroup& g,
                            const analyses::CorrelationStatistics& st, const GroupReference& e,
                            const std::string& which) {
      SCOPED_TRACE(which);
      ASSERT_EQ(g.sums.count, e.count);
      if (e.count == 0) return;
      expect_close(st.mean, e.mean, "mean");
      expect_close(g.smallest, e.smallest, "smallest");
      expect_close(g.largest, e.largest, "largest");
      EXPECT_EQ(std::pair(g.smallest_pair[0], g.smallest_pair[1]), e.smallest_pair);
      EXPECT_EQ(std::pair(g.largest_pair[0], g.largest_pair[1]), e.largest_pair);
      EXPECT_EQ(g.smallest_years, length);
      EXPECT_EQ(g.largest_years, length);
      if (e.count < 2) return;
      // The spread is taken about the mean as a single-precision value (the rbar reported), so
      // the figures of spread lose about (mean / sdev)^2 float roundings on top.
      const double ratio = e.mean / e.sdev;
      const double spread = kWorking + 4 * kFloatEpsilon * ratio * ratio;
      EXPECT_NEAR(st.sdev, e.sdev, spread * e.sdev);
      EXPECT_NEAR(st.serr, e.serr, spread * e.serr);
      if (e.count >= 3) {
        EXPECT_NEAR(st.skew, e.skew, spread * std::max(1.0, std::fabs(e.skew)));
      }
      if (e.count >= 4) {
        EXPECT_NEAR(st.kurt, e.kurt, spread * std::max(1.0, std::fabs(e.kurt)));
      }
    };
    expect_group(r.all, r.all_stats, ref.all, "all pairs");
    expect_group(r.within.group, r.within.stats, ref.within, "within-tree pairs");
    expect_group(r.between.group, r.between.stats, ref.between, "between-tree pairs");
    EXPECT_EQ(r.within.rbar, ref.within.count > 0 ? r.within.stats.mean : 0.0f);
    EXPECT_EQ(r.within.sdev, ref.within.count > 1 ? r.within.stats.sdev : 0.0f);
    EXPECT_EQ(r.between.rbar, ref.between.count > 0 ? r.between.stats.mean : 0.0f);
    EXPECT_EQ(r.between.sdev, ref.between.count > 1 ? r.between.stats.sdev : 0.0f);
    EXPECT_EQ(r.within.tree_count, ref.tree_count);
    expect_close(r.within.ceff, ref.ceff, "ceff");

    // The final figures.
    if (ref.reff == analyses::kNoRbar) {
      EXPECT_EQ(r.reff, analyses::kNoRbar);
    } else {
      expect_close(r.reff, ref.reff, "reff");
    }
    expect_close(r.snr, ref.snr, "snr");
    expect_close(r.eps, ref.eps, "eps");
    ASSERT_EQ(r.sss.size(), ref.sss.size());
    ASSERT_EQ(r.eps_by_size.size(), ref.sss.size());
    for (size_t k = 0; k < ref.sss.size(); ++k) {
      expect_close(r.sss[k], ref.sss[k], "sss " + std::to_string(k + 1));
      expect_close(r.eps_by_size[k], ref.sss[k] * ref.eps, "eps of " + std::to_string(k + 1));
    }

    // comper hands out exactly these numbers.
    run();
    EXPECT_EQ(all_rbar, r.all_stats.mean);
    EXPECT_EQ(bt_sdev, r.between.sdev);
    EXPECT_EQ(eps, r.eps);
    for (int k = 1; k <= n; ++k) {
      EXPECT_EQ(year_work1(k), r.sss[static_cast<size_t>(k - 1)]) << k;
      EXPECT_EQ(common_ids[static_cast<size_t>(k - 1)],
                toolkit::tsi1.series_ids(ref.taken[static_cast<size_t>(k - 1)]));
    }
  }
}

}  // namespace
