// Robust weights and bootstrap limits of the mean chronology: when the weights file and plot
// appear, the weight of every series in store order, the series store given back unchanged, and
// limits that repeat, use the documented number of resamples, hold 0 where no limits are formed
// and move with the stabilisation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/array.hpp"
#include "support.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/bootstrap.hpp"
#include "toolkit/random.hpp"

namespace chronology_test {
namespace {

using runtime::Span1;
using toolkit::icom;

// Eight series over 1900-1904: an outlier in the third series in 1900, five series in 1901, equal
// values in 1902, no series at all in 1903.
std::vector<Series> weighted_series() {
  const float m = kMissing;
  const float by_year[5][8] = {
      {1.05f, 0.95f, 9.0f, 1.10f, 0.90f, 1.02f, 0.98f, 1.20f},
      {1.0f, 1.2f, 0.8f, 1.1f, 0.9f, m, m, m},
      {1.0f, 1.3f, 1.0f, 0.7f, 1.1f, 0.9f, 1.0f, 1.6f},
      {m, m, m, m, m, m, m, m},
      {0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f},
  };
  std::vector<Series> all(8, Series{1900, {}});
  for (int t = 0; t < 5; ++t)
    for (int j = 0; j < 8; ++j) all[static_cast<size_t>(j)].values.push_back(by_year[t][j]);
  return all;
}

class RobustWeights : public ChronologyRun {
 protected:
  void SetUp() override {
    ChronologyRun::SetUp();
    icom(12) = 2;
    icom(17) = 1;
  }
  static bool exists(const std::string& name) { return fs::exists(name); }
  bool plotted() const { return console().find("plot options menu") != std::string::npos; }
};

TEST_F(RobustWeights, FilesAndPlotAppearOnlyForBiweightMeansOfMoreThanFiveSeries) {
  struct Case {
    std::string what;
    int mean_option, save_option, plots, depth;
    char kind;
    std::string file;  // expected weights file, "" for none
    bool plot;
  };
  const Case cases[] = {
      {"saved in columns", 2, 6, 0, 6, 's', "site_ind_wgts.txt", false},
      {"raw kind, plotted", 2, 5, 2, 8, 'n', "site_raw_wgts.txt", true},
      {"residual kind, plot only", 2, 0, 3, 6, 'r', "", true},
      {"age-aligned kind", 2, 7, 1, 6, 'b', "site_rcs_wgts.txt", false},
      {"depth of five", 2, 6, 2, 5, 's', "", false},
      {"arithmetic mean", 1, 6, 2, 8, 's', "", false},
      {"quantile mean", -50, 6, 2, 8, 's', "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Series> all;
    for (int j = 0; j < c.depth; ++j)
      all.push_back(
          {1, {1.0f + 0.1f * static_cast<float>(j), 1.3f - 0.1f * static_cast<float>(j)}});
    load(all);
    toolkit::tsi1.series_table(c.depth + 2, toolkit::col::ify) = 1;
    toolkit::tsi1.series_table(c.depth + 2, toolkit::col::ily) = 2;
    icom(12) = c.mean_option;
    icom(18) = c.save_option;
    icom(19) = c.plots;
    console_->clear_transcript();
    Outputs o;
    run(o, c.kind, c.kind);
    for (const char* name :
         {"site_raw_wgts.txt", "site_ind_wgts.txt", "site_res_wgts.txt", "site_rcs_wgts.txt"}) {
      EXPECT_EQ(exists(name), name == c.file) << name;
      fs::remove(name);
    }
    EXPECT_EQ(plotted(), c.plot);
    EXPECT_FALSE(exists("biwgts.dat"));
    EXPECT_FALSE(exists("rob.tmp"));
  }
}

TEST_F(RobustWeights, TheFilePrefixDropsOnlyALowerCaseTxt) {
  std::vector<Series> all(6, Series{1900, {1.0f, 1.2f}});
  for (int j = 0; j < 6; ++j)
    all[static_cast<size_t>(j)].values[0] += 0.01f * static_cast<float>(j);
  const std::string long_prefix(58, 'p');
  for (const auto& [field, name] :
       {std::pair<std::string, std::string>{"SITE.TXT", "SITE.TXT_ind_wgts.txt"},
        {"dir.txt.d/x.txt", "dir.txt.d/x_ind_wgts.txt"},
        {long_prefix + ".t", long_prefix + ".t_ind_wgts.txt"}}) {
    if (field.find('/') != std::string::npos) fs::create_directories("dir.txt.d");
    load(all);
    toolkit::commands.file_prefix().assign(field);
    icom(18) = 5;
    Outputs o;
    run(o, 's', 's');
    EXPECT_TRUE(exists(name)) << name;  // at full length, never cut to the 60-character field
  }
}

TEST_F(RobustWeights, TheWeightsFileHoldsEverySeriesWeightInStoreOrder) {
  const std::vector<Series> all = weighted_series();
  load(all);
  icom(18) = 6;  // tab-delimited columns
  Outputs o;
  run(o, 's', 's');
  std::istringstream file(contents("site_ind_wgts.txt"));
  std::string line;
  ASSERT_TRUE(std::getline(file, line));
  EXPECT_EQ(
      line,
      " year\tS1      \tS2      \tS3      \tS4      \tS5      \tS6      \tS7      \tS8      ");
  constexpr double kFieldTolerance = 0.00006;  // f8.4 cells
  for (int t = 0; t < 5; ++t) {
    ASSERT_TRUE(std::getline(file, line)) << t;
    std::vector<std::string> cells;
    std::stringstream row(line);
    for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
    ASSERT_EQ(cells.size(), 9u) << line;
    EXPECT_EQ(std::stoi(cells[0]), 1900 + t);
    std::vector<float> present;
    for (const Series& s : all)
      if (s.values[static_cast<size_t>(t)] != kMissing)
        present.push_back(s.values[static_cast<size_t>(t)]);
    for (int j = 0; j < 8; ++j) {
      const float value = all[static_cast<size_t>(j)].values[static_cast<size_t>(t)];
      const std::string& cell = cells[static_cast<size_t>(j + 1)];
      if (value == kMissing) {
        EXPECT_EQ(cell, " -9.9900") << 1900 + t << " series " << j + 1;
      } else {
        EXPECT_NEAR(std::stod(cell), biweight_reference(present).weight(value), kFieldTolerance)
            << 1900 + t << " series " << j + 1;
      }
    }
  }
  // The outlier of the third series has no weight; every value of the year of five weighs 1.
  EXPECT_FALSE(std::getline(file, line));
}

TEST_F(RobustWeights, TheYearlyMedianWeightIsLeftInTheWorkSeries) {
  // The yearly median weight is handed to the plot through the work series, -9.99 without series.
  const std::vector<Series> all = weighted_series();
  load(all);
  icom(19) = 2;
  Outputs o;
  run(o, 's', 's');
  EXPECT_FLOAT_EQ(toolkit::tsi1.work_series(2), 1.0f);  // five values: all weigh 1
  EXPECT_FLOAT_EQ(toolkit::tsi1.work_series(4), kMissing);
  std::vector<double> w;
  std::vector<float> year;
  for (const Series& s : all) year.push_back(s.values[0]);
  const BiweightReference b = biweight_reference(year);
  for (float v : year) w.push_back(b.weight(v));
  std::sort(w.begin(), w.end());
  EXPECT_NEAR(toolkit::tsi1.work_series(1), (w[3] + w[4]) / 2, 1e-6);
}

TEST_F(RobustWeights, TheSeriesStoreComesBackUnchanged) {
  // Values that no 8-column field holds, tiny ones and negative ones: every bit survives the
  // scratch file, and the data file's header lines lose their characters 83 to 85.
  const float values[6][3] = {
      {12345.678f, 987654.3f, 0.000123457f}, {-123.456f, 3.14159274f, 1.0e-7f},
      {kMissing, 2.5f, 77777.77f},           {1.0f, kMissing, 0.1f},
      {4096.0001f, 0.333333343f, 1.0f},      {-0.0004f, 99999.99f, 2.0f}};
  std::vector<Series> all;
  for (const auto& v : values) all.push_back({1700, {v[0], v[1], v[2]}});
  load(all);
  for (int k = 1; k <= 3; ++k) {
    runtime::TextRef line = toolkit::commands.header_line(k);
    line.fill('h');
    line.set(83, 86, "XYZ" + std::to_string(k));
  }
  icom(18) = 1;
  icom(19) = 3;
  std::vector<float> before;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 6; ++j) before.push_back(toolkit::tsi1.series_values(i, j));
  Outputs o;
  run(o, 'n', 'n', 3.0f);
  size_t k = 0;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 6; ++j, ++k)
      EXPECT_EQ(std::memcmp(&before[k], &toolkit::tsi1.series_values(i, j), sizeof(float)), 0)
          << "row " << i << " series " << j << ": " << before[k] << " came back as "
          << toolkit::tsi1.series_values(i, j);
  EXPECT_EQ(toolkit::commands.header_line(1).sub(83, 86), "XYZ1");
  EXPECT_EQ(toolkit::commands.header_line(2).sub(83, 86), "   2");
  EXPECT_EQ(toolkit::commands.header_line(3).sub(83, 86), "   3");
  std::istringstream file(contents("site_raw_wgts.txt"));
  std::string line;
  std::getline(file, line);
  EXPECT_EQ(line.substr(82, 4), "XYZ1");
  std::getline(file, line);
  EXPECT_EQ(line.substr(82, 4), "   2");
}

// ---------------------------------------------------------------------------------------------
// Bootstrap limits

class BootstrapLimits : public ChronologyRun {
 protected:
  void SetUp() override {
    ChronologyRun::SetUp();
    icom(17) = 1;
    icom(72) = 1;
  }
};

// Eight series over ten years with a year without series (the fifth) and a year of three
// negative values (the seventh); every other year has six to eight values.
std::vector<Series> bootstrap_series() {
  std::vector<Series> all;
  for (int j = 1; j <= 8; ++j) {
    Series s{1950, {}};
    for (int t = 0; t < 10; ++t) {
      float v = 1.0f + 0.2f * std::sin(2.3f * static_cast<float>(j) + 1.1f * static_cast<float>(t));
      if (t == 4 || (t == 6 && j > 3) || (t == 2 && j > 6) || (t == 8 && j > 7)) v = kMissing;
      if (t == 6 && j <= 3) v = -0.5f * static_cast<float>(j);
      s.values.push_back(v);
    }
    all.push_back(s);
  }
  return all;
}

TEST_F(BootstrapLimits, ARunRepeatsWhateverRanBefore) {
  load(bootstrap_series());
  icom(12) = 2;
  Outputs first, second;
  run(first, 's', 's');
  for (int k = 0; k < 17; ++k) toolkit::random();  // another call drew in between
  run(second, 's', 's');
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(first.lower(i), second.lower(i)) << i;
    EXPECT_EQ(first.upper(i), second.upper(i)) << i;
  }
  EXPECT_LT(first.lower(1), first.chron(1));
  EXPECT_GT(first.upper(1), first.chron(1));
}

TEST_F(BootstrapLimits, YearsWithoutLimitsHoldZeroAndFewValuesGiveTheMean) {
  load(bootstrap_series());
  icom(12) = 1;
  Outputs o;
  run(o, 'r', 'r');
  // The year without series: 0 in both, whatever the arrays held before.
  EXPECT_EQ(o.lower(5), 0.0f);
  EXPECT_EQ(o.upper(5), 0.0f);
  // Three values: both limits are the year's mean, taken before it is raised to 0.
  EXPECT_FLOAT_EQ(o.lower(7), -1.0f);
  EXPECT_FLOAT_EQ(o.upper(7), -1.0f);
  EXPECT_EQ(o.chron(7), 0.0f);
  // Past the chronology nothing of an earlier call remains.
  EXPECT_EQ(o.lower(11), 0.0f);
  EXPECT_EQ(o.upper(toolkit::kMaxYears), 0.0f);

  // No bootstrap: no limits anywhere, even where the stabilisation moves the mean.
  icom(72) = 0;
  icom(13) = 5;
  Outputs none;
  run(none, 'r', 'r');
  for (int i = 1; i <= toolkit::kMaxYears; ++i) {
    ASSERT_EQ(none.lower(i), 0.0f) << i;
    ASSERT_EQ(none.upper(i), 0.0f) << i;
  }
}

// The seeds of the generator after `steps` draws from the builder's seeds, in exact integers.
std::array<int64_t, 3> seeds_after(int64_t steps) {
  std::array<int64_t, 3> s{12848, 13079, 22085};
  for (int64_t k = 0; k < steps; ++k) {
    s[0] = 171 * s[0] % 30269;
    s[1] = 172 * s[1] % 30307;
    s[2] = 170 * s[2] % 30323;
  }
  return s;
}

TEST_F(BootstrapLimits, SixValuesTake700ResamplesAndMoreTake1000) {
  for (int k : {5, 6, 7, 9}) {
    SCOPED_TRACE(std::to_string(k) + " values");
    std::vector<Series> all;
    for (int j = 0; j < k; ++j) all.push_back({2000, {1.0f + 0.05f * static_cast<float>(j * j)}});
    load(all);
    icom(12) = 2;
    Outputs o;
    run(o, 's', 's');
    // Each resample draws k values; five values draw none.
    const int64_t draws = k < 6 ? 0 : static_cast<int64_t>(k) * (k == 6 ? 700 : 1000);
    const std::array<int64_t, 3> expected = seeds_after(draws);
    EXPECT_EQ(toolkit::rand.x, expected[0]);
    EXPECT_EQ(toolkit::rand.y, expected[1]);
    EXPECT_EQ(toolkit::rand.z, expected[2]);
  }
}

TEST_F(BootstrapLimits, TheLimitsAreThoseOfTheResampledMeans) {
  // Arithmetic means: the replicates are drawn here from the builder's seeds, position
  // floor(k u) + 1 of the year's values in store order, and located independently; their
  // bias-corrected and accelerated limits are the year's limits.
  const std::vector<Series> all = bootstrap_series();
  load(all);
  icom(12) = 1;
  Outputs o;
  run(o, 's', 's');

  toolkit::rand.x = 12848;
  toolkit::rand.y = 13079;
  toolkit::rand.z = 22085;
  for (int t = 0; t < 10; ++t) {
    std::vector<float> v;
    for (const Series& s : all)
      if (s.values[static_cast<size_t>(t)] != kMissing)
        v.push_back(s.values[static_cast<size_t>(t)]);
    const int k = static_cast<int>(v.size());
    if (k < 6) continue;
    const int nboot = k == 6 ? 700 : 1000;
    std::vector<float> reps(static_cast<size_t>(nboot));
    for (float& rep : reps) {
      float sum = 0;
      for (int m = 0; m < k; ++m)
        sum += v[static_cast<size_t>(static_cast<int>(static_cast<float>(k) * toolkit::random()))];
      rep = sum / static_cast<float>(k);
    }
    float sum = 0;
    for (float x : v) sum += x;
    const float mean = sum / static_cast<float>(k);
    std::vector<float> work(static_cast<size_t>(k)), pseudo(static_cast<size_t>(k));
    std::array<float, 8> limits{};
    toolkit::mccon(Span1<float>(v.data(), k), Span1<float>(work.data(), k),
                   Span1<float>(pseudo.data(), k), k, 95.0f, mean, Span1<float>(limits.data(), 8),
                   nboot, Span1<float>(reps.data(), nboot), 5001);
    EXPECT_EQ(o.lower(t + 1), limits[6]) << 1950 + t;
    EXPECT_EQ(o.upper(t + 1), limits[7]) << 1950 + t;
    EXPECT_EQ(o.chron(t + 1), mean);
  }
}

TEST_F(BootstrapLimits, TheLimitsMoveWithTheStabilisedMean) {
  load(bootstrap_series());
  icom(12) = 2;
  Outputs plain;
  run(plain, 's', 's');
  icom(13) = 5;  // a spline of five years
  Outputs stable;
  run(stable, 's', 's');
  bool moved = false;
  for (int i = 1; i <= 10; ++i) {
    if (stable.sample_depth(i) == 0) {
      EXPECT_EQ(stable.lower(i), 0.0f);
      EXPECT_EQ(stable.upper(i), 0.0f);
      continue;
    }
    const float shift = stable.chron(i) - plain.chron(i);
    moved = moved || shift != 0.0f;
    EXPECT_NEAR(stable.lower(i), plain.lower(i) + shift, 1e-6f) << i;
    EXPECT_NEAR(stable.upper(i), plain.upper(i) + shift, 1e-6f) << i;
  }
  EXPECT_TRUE(moved);
}

}  // namespace
}  // namespace chronology_test
