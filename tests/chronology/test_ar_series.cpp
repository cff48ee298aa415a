// Per-series autoregressive modelling: the residual series left in the store, the models, the
// outlier counts, the scratch round trips, the outlier file and plots, and the report.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ar_test_support.hpp"
#include "chronology/ar_filters.hpp"
#include "chronology/ar_outliers.hpp"
#include "chronology/ar_scratch.hpp"
#include "chronology/robust_ar.hpp"
#include "chronology/series_ar.hpp"
#include "runtime/io.hpp"
#include "tests/support/plot_session.hpp"
#include "tests/support/scratch_folder.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/text_routines.hpp"

namespace {

using ar_test::Series;
using ar_test::span;
using toolkit::icom;
namespace chron = toolkit::chron;

// Options of one armod run. run copies each field into an icom word: method to 9, criterion to 39,
// order_option to 11, printout to 17, save to 18, summary_plots to 19, plot_flag to 69 and
// mean_option to 12. The defaults give the ordinary method, criterion 3, order option 1 and
// printout 2, with nothing saved.
struct Options {
  int method = 1;
  int criterion = 3;
  int order_option = 1;
  int printout = 2;
  int save = 0;
  int summary_plots = 0;
  int plot_flag = 0;
  int mean_option = 2;
};

// Holds the matrices, six work vectors and pooled model that armod fills, and the data loaded for
// the run. SetUp clears the common blocks and the series store, so tests that loop over cases call
// SetUp again before each case.
class Armod : public ::testing::Test {
 protected:
  void SetUp() override {
    toolkit::reset_blocks();
    toolkit::tsi1.reset();
    // Every cell starts as kMissing. load turns the depth cells of covered years into counts, and
    // rows past the data set stay missing, which PlantedOutliersAreCountedPerYear checks at row
    // 101.
    chron_work = runtime::Mat<float>(toolkit::kMaxYears, 16, toolkit::kMissing);
    stats = runtime::Mat<float>(12, toolkit::kMaxSeries, 0.0f);
    series_stats = runtime::Mat<float>(toolkit::kMaxSeries, 12, 0.0f);
    work.assign(6, std::vector<float>(toolkit::kMaxYears, 0.0f));
    // The outlier file name is derived from this prefix; with "site.txt" the tests look for
    // site_no_outliers.txt.
    toolkit::commands.file_prefix().assign("site.txt");
  }
  void TearDown() override { toolkit::reset_blocks(); }

  // Loads the data set with the sample depth of each year in column 1 of the chronology store.
  void load(const std::vector<Series>& series) {
    data = series;
    ar_test::load_store(series);
    // The entry after the last series holds the data set's first year. A year's row is its offset
    // from that year plus 1, so with a 1901 start, 1950 is row 50.
    const int first = toolkit::tsi1.series_table(toolkit::tsi1.nser + 1, toolkit::col::ify);
    for (const Series& s : series) {
      for (int y = s.first_year; y <= s.last_year(); ++y) {
        float& depth = chron_work(y - first + 1, chron::work);
        // A negative cell is taken as uncounted and starts at 1, and each further series adds 1.
        // For planted(), 1901 gets depth 1 and 1950 gets depth 4.
        depth = depth < 0.0f ? 1.0f : depth + 1.0f;
      }
    }
  }

  // Runs armod with the options; the general output file is "out.txt", the console transcript
  // is kept and the plot calls are recorded.
  void run(const Options& o, const std::string& answers = "") {
    // These are the option words armod reads. OptionWordsAreRestoredAndTheOutlierFileIsSaved
    // checks that icom(18) and icom(12) still hold these values after the call.
    icom(9) = o.method;
    icom(39) = o.criterion;
    icom(11) = o.order_option;
    icom(17) = o.printout;
    icom(18) = o.save;
    icom(19) = o.summary_plots;
    icom(69) = o.plot_flag;
    icom(12) = o.mean_option;
    // Unit 11 takes armod's report. It is closed before out.txt is read back, so the whole report
    // is in the file when it is read.
    ASSERT_EQ(runtime::open_unit(11, "out.txt", runtime::FileStatus::replace), 0);
    // The session feeds `answers` as console replies and records every plot call for counting.
    test_support::PlotSession session(answers);
    chronology::armod(chron_work, span(work[0]), span(work[1]), span(work[2]), span(work[3]),
                      span(work[4]), span(work[5]), stats, pooled, series_stats);
    // Each recorded "init" call counts as one plot page.
    pages = test_support::count_named(session.calls(), "init");
    console = session.transcript();
    runtime::close_unit(11);
    out = test_support::ScratchFolder::read("out.txt");
  }

  // The residual series robar gives series i under the options, as the store should hold it:
  // residual + 1, raised to 0.0 where negative.
  std::vector<float> expected_prewhitened(const Options& o, int i, int maxord, int crit) {
    // Repeats robar on a fresh copy of series i with the same method and criterion words. It then
    // applies the store's transform: a residual of 0.25 becomes 1.25, and one of -1.3 becomes 0.0.
    icom(9) = o.method;
    icom(39) = o.criterion;
    std::vector<float> x = data[static_cast<size_t>(i - 1)].values;
    std::vector<std::vector<float>> w(5, std::vector<float>(toolkit::kMaxYears, 0.0f));
    std::vector<float> coef(10);
    int order = 0;
    float pvar = 0, threshold = 0;
    runtime::Text<8> id;
    chronology::robar(span(x), i, id, static_cast<int>(x.size()), span(w[0]), span(w[1]),
                      span(w[2]), span(w[3]), span(w[4]), maxord, crit, span(coef), order, pvar,
                      toolkit::kMaxYears, threshold);
    for (float& v : x) v = v + 1.0f < 0.0f ? 0.0f : v + 1.0f;
    return x;
  }

  // The series as loaded, kept so expected values can be recomputed from the original values.
  std::vector<Series> data;
  runtime::Mat<float> chron_work;
  runtime::Mat<float> stats;
  runtime::Mat<float> series_stats;
  std::vector<std::vector<float>> work;
  chronology::PooledAr pooled;
  int pages = 0;
  std::string console;
  std::string out;
};

// A report line: `text` padded with blanks up to column `column` - 1, then `rest`.
std::string at_column(const std::string& text, int column, const std::string& rest) {
  // Pads with blanks so `rest` starts at index column - 1. For example, at_column("ab", 5, "x") is
  // "ab  x". When `text` starts with a newline, the padding counts that character too.
  return text + std::string(static_cast<size_t>(column - 1) - text.size(), ' ') + rest;
}

// Four series of weak persistence with small noise and large planted outliers: series 1 up and
// series 2 down in 1950, series 3 up in 1960, series 2 up in 1970. Series 4 has none.
std::vector<Series> planted() {
  // The ids include "AB 02" with an inner blank, which the reports and files must keep. With noise
  // 0.04, a planted 0.8 is twenty noise deviations.
  std::vector<Series> s = {{"AB01", 1901, ar_test::ar_series({0.1}, 100, 61, 1.0, 0.04)},
                           {"AB 02", 1921, ar_test::ar_series({0.1}, 80, 62, 1.0, 0.04)},
                           {"AB03", 1911, ar_test::ar_series({0.1}, 70, 63, 1.0, 0.04)},
                           {"AB04", 1941, ar_test::ar_series({0.1}, 50, 64, 1.0, 0.04)}};
  // Values are indexed by year less the series' first year, so 1950 in a series from 1901 is index
  // 49.
  s[0].values[1950 - 1901] += 0.8f;
  s[1].values[1950 - 1921] -= 0.8f;
  s[2].values[1960 - 1911] += 0.8f;
  s[1].values[1970 - 1921] += 0.8f;
  return s;
}

// For each year, the robust methods count downward outliers as negative and upward ones as
// positive. Each count is also divided by that year's sample depth. Only method 3 writes the
// outlier file.
TEST_F(Armod, PlantedOutliersAreCountedPerYear) {
  test_support::ScratchFolder folder("armod_planted");
  for (int method : {2, 3}) {
    SetUp();
    load(planted());
    // The stale 5.0 must be overwritten, so row 1 has to read 0 / 1 after the run.
    chron_work(1, chron::out_neg_frac) = 5.0f;  // stale values of an earlier data set
    run({.method = method, .criterion = 3, .order_option = 1});
    for (int row = 1; row <= 100; ++row) {
      const int year = 1900 + row;
      const float neg = year == 1950 ? -1.0f : 0.0f;
      const float pos = year == 1950 || year == 1960 || year == 1970 ? 1.0f : 0.0f;
      EXPECT_EQ(chron_work(row, chron::out_neg), neg) << "method " << method << " year " << year;
      EXPECT_EQ(chron_work(row, chron::out_pos), pos) << "method " << method << " year " << year;
      const float depth = chron_work(row, chron::work);
      // In 1950 the depth is 4, so the negative fraction there is -1 / 4 = -0.25.
      EXPECT_EQ(chron_work(row, chron::out_neg_frac), neg / depth) << year;
      EXPECT_EQ(chron_work(row, chron::out_pos_frac), pos / depth) << year;
    }
    EXPECT_EQ(chron_work(101, chron::out_neg), toolkit::kMissing);  // past the data set
    // The scratch file res.tmp must be gone once armod returns.
    EXPECT_FALSE(runtime::file_exists("res.tmp"));
    EXPECT_EQ(runtime::file_exists("site_no_outliers.txt"), method == 3);
  }
}

TEST_F(Armod, ResidualsSurviveTheScratchRoundTripsExactly) {
  test_support::ScratchFolder folder("armod_exact");
  // Series 3 is on the scale of raw measurements, whose residuals would not fit a 4-decimal
  // field.
  std::vector<Series> s = planted();
  // The residuals of this series are in the thousands. An exact match below shows the store gets
  // the full float values, not values written to and read back from fixed decimals.
  s[2].values = ar_test::ar_series({0.3}, 70, 65, 5000.0, 2500.0);
  for (int method : {1, 2, 3}) {
    SetUp();
    load(s);
    run({.method = method, .criterion = 1, .order_option = 2, .save = 5});
    for (int i = 1; i <= 4; ++i) {
      // Order option 2 is expected to behave like a robar call with maxord 3 and criterion code 1,
      // which is what the reference uses.
      EXPECT_EQ(ar_test::stored(i),
                expected_prewhitened({.method = method, .criterion = 1}, i, 3, 1))
          << "method " << method << " series " << i;
      EXPECT_EQ(toolkit::tsi1.series_ids(i).trimmed(), s[static_cast<size_t>(i - 1)].id);
    }
    // Rows before each series' first year are missing.
    EXPECT_EQ(toolkit::tsi1.series_values(20, 2), toolkit::kMissing);
    EXPECT_EQ(toolkit::tsi1.series_values(40, 4), toolkit::kMissing);
    EXPECT_FALSE(runtime::file_exists("res.tmp"));
    // The ordinary method finds no outliers, so every outlier column must be 0 in all 100 rows.
    if (method == 1) {
      for (int row = 1; row <= 100; ++row) {
        for (int c = chron::out_neg; c <= chron::out_pos_frac; ++c) {
          EXPECT_EQ(chron_work(row, c), 0.0f) << "row " << row << " column " << c;
        }
      }
    }
  }
}

TEST(OutlierFile, NameKeepsItsFullLength) {
  // A 58-character prefix is not cut to fit 60 characters.
  const std::string long_prefix(58, 'p');
  // The combined name is 58 + 16 = 74 characters, and it must come back whole.
  EXPECT_EQ(
      runtime::file_name(toolkit::kalder_file_prefix(long_prefix + ".txt  "), "_no_outliers.txt"),
      long_prefix + "_no_outliers.txt");
}

TEST(ArScratch, EveryValueComesBackExactly) {
  // The fixed values cover signed zero, the smallest normal float, a subnormal, a value near the
  // negative float limit, and values one step below 1.
  std::vector<float> values = {
      0.0f,       -0.0f,     1.0f,        -1.0f,           0.1f,     1.0e-30f, -3.4e38f,
      123456.79f, -98765.4f, 0.99999994f, 1.17549435e-38f, 7.0e-45f, 5001.0f};
  ar_test::Noise noise(5);
  for (int k = 0; k < 500; ++k) {
    // The scale 10^(12u - 6), with u uniform, spreads magnitudes from about 1e-6 to 1e6.
    values.push_back(static_cast<float>(noise.normal() * std::pow(10.0, noise.uniform() * 12 - 6)));
  }
  chronology::ParkedSeries parked;
  // The years -45 to 467 span 513 values: the 13 listed ones plus the 500 drawn ones.
  parked.put(runtime::Text<8>("AB 01"), -45, 467, ar_test::cspan(values));
  parked.put(runtime::Text<8>("AB 02"), 1, 2, ar_test::cspan(std::vector<float>{3.0f, 4.0f}));
  runtime::Text<8> id;
  std::vector<float> back(values.size(), 99.0f);
  parked.take("series", id, static_cast<int>(values.size()), ar_test::span(back));
  EXPECT_EQ(id.str(), "AB 01   ");
  for (size_t k = 0; k < values.size(); ++k) {
    // memcmp compares the bits, so -0.0 coming back as 0.0, or a subnormal flushed to zero, would
    // fail.
    EXPECT_EQ(std::memcmp(&back[k], &values[k], sizeof(float)), 0) << "value " << k;
  }
  std::vector<float> two(2, 0.0f);
  parked.take("series", id, 2, ar_test::span(two));
  EXPECT_EQ(id.str(), "AB 02   ");
  EXPECT_EQ(two, (std::vector<float>{3.0f, 4.0f}));
  // Taken again from the first series after a rewind.
  parked.rewind();
  parked.take("series", id, static_cast<int>(values.size()), ar_test::span(back));
  EXPECT_EQ(id.str(), "AB 01   ");
}

TEST_F(Armod, PooledOrderZeroLeavesTheSeriesLessItsMeanPlusOne) {
  test_support::ScratchFolder folder("armod_order0");
  // Series B has mean (1.0 + 2.2 - 0.9 + 1.7) / 4 = 1.0, so its third value gives -0.9 - 1.0 + 1 =
  // -0.9, which is raised to 0.0.
  load({{"A", 1901, {1.0f, 1.5f, 0.5f, 1.2f, 0.8f}}, {"B", 1903, {1.0f, 2.2f, -0.9f, 1.7f}}});
  pooled.order = 0;
  run({.method = 1, .order_option = 0});
  for (int i = 1; i <= 2; ++i) {
    const std::vector<float>& x = data[static_cast<size_t>(i - 1)].values;
    double mean = 0;
    for (float v : x) mean += v;
    mean /= static_cast<double>(x.size());
    const std::vector<float> got = ar_test::stored(i);
    for (size_t t = 0; t < x.size(); ++t) {
      EXPECT_NEAR(got[t], std::max(0.0, x[t] - mean + 1.0), 1e-6) << "series " << i;
    }
    // Row 12 of stats holds each series' order, which is 0 here.
    EXPECT_EQ(stats(12, i), 0.0f);
  }
  EXPECT_EQ(ar_test::stored(2)[2], 0.0f);  // -0.9 - 1.0 + 1 is raised to 0.0
}

TEST_F(Armod, OrderOptionsAndBatchOrders) {
  test_support::ScratchFolder folder("armod_orders");
  std::vector<Series> s;
  for (int k = 0; k < 5; ++k) {
    s.push_back(
        {"S" + std::to_string(k + 1), 1901 + 3 * k, ar_test::ar_series({0.6, -0.3}, 90, 70 + k)});
  }
  // Option -1: every series gets its own order; ips reads -1 afterwards.
  load(s);
  run({.method = 1, .order_option = -1});
  for (int i = 1; i <= 5; ++i) {
    EXPECT_GE(stats(12, i), 0.0f);
    EXPECT_LE(stats(12, i), 10.0f);
    EXPECT_EQ(toolkit::tsi1.series_table(i, toolkit::col::ips), -1);
  }
  // This heading is expected when each series picks its own order.
  EXPECT_NE(out.find("\n                        order     rsq\n"), std::string::npos);

  // Batch mode: series 2 asks for order 3, the others take the pooled order 1; afterwards every
  // ips is the run's option 0. The fixed-order summary takes coefficients 2 and 3 from series 2
  // alone.
  SetUp();
  load(s);
  toolkit::commands.batch_answer().assign("Y");
  toolkit::tsi1.series_table(2, toolkit::col::ips) = 3;
  // 25 is above the largest order and is expected to become 10.
  toolkit::tsi1.series_table(4, toolkit::col::ips) = 25;  // a file's order above 10 means 10
  pooled.order = 1;
  run({.method = 1, .order_option = 0});
  for (int i = 1; i <= 5; ++i) {
    // Orders come out as 1, 3, 1, 10, 1: series 2 from its file, series 4 capped at 10, and the
    // rest from the pooled order.
    EXPECT_EQ(stats(12, i), i == 2 ? 3.0f : (i == 4 ? 10.0f : 1.0f)) << "series " << i;
    EXPECT_EQ(toolkit::tsi1.series_table(i, toolkit::col::ips), 0);
  }
  const size_t at = out.find("\n   arithmetic mean");
  ASSERT_NE(at, std::string::npos);
  char line[160];
  double phi1 = 0;
  for (int i = 1; i <= 5; ++i) phi1 += stats(1, i);
  // The mean order is 16 / 5 = 3.2, and the %3d cast prints 3.
  const float mean_order = (1 + 3 + 1 + 10 + 1) / 5.0f;
  // Coefficient 1 is averaged over all five series. Coefficients 2 and 3 are averaged over series
  // 2 and 4, the only ones whose order reaches 3.
  std::snprintf(line, sizeof line, "\n   arithmetic mean      %3d  %8.3f%8.3f%8.3f%8.3f",
                static_cast<int>(mean_order), 0.0, phi1 / 5, (stats(2, 2) + stats(2, 4)) / 2,
                (stats(3, 2) + stats(3, 4)) / 2);
  // r2's mean is not recomputed here: compare the rest of the line around it.
  // With the leading end of line, index k of the text is column k of the line; r2 is in 30-37.
  const std::string got = out.substr(at, std::string(line).size());
  // Only characters 30 to 37 are skipped; everything before and after must match exactly.
  EXPECT_EQ(got.substr(0, 30), std::string(line).substr(0, 30));
  EXPECT_EQ(got.substr(38), std::string(line).substr(38));
}

TEST_F(Armod, OptionWordsAreRestoredAndTheOutlierFileIsSaved) {
  test_support::ScratchFolder folder("armod_file");
  std::vector<Series> s = planted();
  s[3].values = ar_test::ar_series({0.2}, 50, 66, 1.0, 1.5);  // wide enough to fall below 0
  load(s);
  toolkit::commands.header_line(1).assign("header one");
  toolkit::commands.header_line(2).assign(std::string(82, '2') + "XYZ2");
  toolkit::commands.header_line(3).assign(std::string(82, '3') + "XYZ3");
  // Save is 0, yet method 3 still writes the outlier file.
  run({.method = 3, .criterion = 3, .order_option = 1, .save = 0, .mean_option = -25});
  EXPECT_EQ(icom(18), 0);
  EXPECT_EQ(icom(12), -25);
  // Saved in layout 1 (Tucson ring widths) with the header lines, 83-85 of lines 2 and 3 blank.
  const std::string file = test_support::ScratchFolder::read("site_no_outliers.txt");
  // Columns 83 to 85 of a header line are blanked, and column 86 is kept. The stored header line
  // itself is changed this way too.
  const std::string h2 = std::string(82, '2') + "   2";
  // Each header line in the file is padded to 100 characters.
  EXPECT_EQ(file.substr(0, file.find('\n')), at_column("header one", 101, ""));
  EXPECT_NE(file.find("\n" + at_column(h2, 101, "") + "\n"), std::string::npos);
  EXPECT_EQ(toolkit::commands.header_line(2).trimmed(), h2);
  EXPECT_NE(file.find("\nAB01    1901"), std::string::npos);
  EXPECT_NE(file.find("\nAB 02   1921"), std::string::npos);
  // The notice about negative values is printed once per run, not once per negative value.
  EXPECT_EQ(test_support::occurrences(
                console,
                " Negative values have been found in the outlier corrected series\n"
                " ********* These negative values have been set to zero *********\n"),
            1);
}

TEST_F(Armod, OutlierCorrectedSeriesAreTheCleanedResidualsReddened) {
  test_support::ScratchFolder folder("armod_corrected");
  load(planted());
  toolkit::commands.file_prefix().assign("site");
  run({.method = 3, .criterion = 3, .order_option = 1, .save = 5});
  // Layout 5: one column per series in f8.4; series 1 from its cleaned residuals by hand.
  std::vector<float> x = data[0].values;
  std::vector<std::vector<float>> w(5, std::vector<float>(toolkit::kMaxYears, 0.0f));
  std::vector<float> coef(10);
  int order = 0;
  float pvar = 0, threshold = 0;
  runtime::Text<8> id;
  // Order option 1 is reproduced as robar with maxord 2 and criterion code 1. The second work
  // vector then holds the values that commie reddens with the fitted model.
  chronology::robar(span(x), 1, id, 100, span(w[0]), span(w[1]), span(w[2]), span(w[3]), span(w[4]),
                    2, 1, span(coef), order, pvar, toolkit::kMaxYears, threshold);
  std::vector<float> cleaned(w[1].begin(), w[1].begin() + 100);
  chronology::commie(span(cleaned), span(w[3]), 100, ar_test::cspan(coef), order,
                     toolkit::kMaxYears);
  double mean = 0;
  for (float v : cleaned) mean += v;
  mean /= 100;
  const std::string file = test_support::ScratchFolder::read("site_no_outliers.txt");
  EXPECT_EQ(file.substr(0, file.find('\n')), "  year AB01     AB 02    AB03     AB04    ");
  for (int year : {1901, 1949, 1950, 1951, 2000}) {
    char year_text[16];
    std::snprintf(year_text, sizeof year_text, "\n%6d ", year);
    const size_t at = file.find(year_text);
    ASSERT_NE(at, std::string::npos) << year;
    // `at` points at the newline before "%6d ", so the value's 8-character field starts 8
    // characters later.
    const double value = std::stod(file.substr(at + 8, 8));
    EXPECT_NEAR(value, cleaned[static_cast<size_t>(year - 1901)] - mean + 1.0, 1e-4) << year;
  }
  // The cleaned year 1950 lies near the series' level, not at the planted outlier.
  EXPECT_LT(std::fabs(cleaned[49] - mean), 0.3);
}

TEST_F(Armod, OutlierPlotsFollowTheFlagsAndTheNoMorePlotsAnswer) {
  test_support::ScratchFolder folder("armod_plots");
  struct Case {
    int method;
    int plot_flag;
    int summary_plots;
    std::string answers;
    int pages;
  };
  // Method 1 never plots. Plot flag 0 with summary plots gives 1 page under method 3. Under method
  // 2, flag 1 with the scripted replies gives 3 pages, and summary plots add one more.
  for (const Case& c :
       {Case{3, 1, 0, "c\nc\nn\n", 4}, Case{2, 1, 0, "c\nc\nn\n", 3}, Case{2, 1, 1, "c\nc\nn\n", 4},
        Case{2, 0, 0, "", 0}, Case{3, 0, 1, "", 1}, Case{1, 1, 1, "", 0}}) {
    SetUp();
    load(planted());
    run({.method = c.method,
         .order_option = 1,
         .save = 5,
         .summary_plots = c.summary_plots,
         .plot_flag = c.plot_flag},
        c.answers);
    EXPECT_EQ(pages, c.pages) << "method " << c.method << " flag " << c.plot_flag << " summary "
                              << c.summary_plots;
  }
}

TEST_F(Armod, ReportHeadingsRowsAndSummaries) {
  test_support::ScratchFolder folder("armod_report");
  std::vector<Series> s;
  for (int k = 1; k <= 41; ++k) {
    // Lengths alternate between 41 (odd k) and 40 (even k): 21 * 41 + 20 * 40 = 1661 years, a mean
    // of 40.51.
    s.push_back({"T" + std::to_string(k), 1801, ar_test::ar_series({0.5}, 40 + k % 2, 200 + k)});
  }
  load(s);
  run({.method = 1, .order_option = 1, .printout = 2});
  // The 41 rows are expected to produce each heading three times.
  EXPECT_EQ(test_support::occurrences(out,
                                      "\n     series    ident    order     rsq     t-1     "
                                      "t-2     t-3   .....    t-ip\n"),
            3);
  EXPECT_EQ(test_support::occurrences(out,
                                      "\n series   ident   frst   last   year    mean   "
                                      "stdev   skew   kurt   sens   ac(1)\n"),
            3);
  // The report must start with this heading, right after its leading newline.
  EXPECT_EQ(out.find("\n |---------------- individual series autoregressive coefficients "
                     "---------------|\n"),
            0u);
  char line[160];
  // Each row shows the series number, id, order 1, the r-squared from stats row 11 and the
  // coefficient from stats row 1.
  std::snprintf(line, sizeof line, "\n%10d   T1           1  %8.3f%8.3f\n", 1, stats(11, 1),
                stats(1, 1));
  EXPECT_NE(out.find(line), std::string::npos);
  // Every order is 1: no spread, every other statistic 1.
  EXPECT_NE(out.find("\n   standard deviation     0  "), std::string::npos);
  EXPECT_NE(out.find("\n   maximum value          1"), std::string::npos);
  // The mean length 40.51 is rounded in the prewhitened summary; the hinges are truncated.
  EXPECT_NE(out.find(at_column("\n arithmetic mean", 34, "  41")), std::string::npos);
  EXPECT_NE(out.find(at_column("\n minimum value", 34, "  40")), std::string::npos);
  EXPECT_NEAR(series_stats(1, 1), 1661.0f / 41.0f, 1e-4);
  EXPECT_EQ(series_stats(5, 1), 40.0f);  // minimum
  EXPECT_EQ(series_stats(8, 1), 41.0f);  // maximum

  // Printout 1: the two summaries alone, the statistics all the same.
  SetUp();
  load(s);
  run({.method = 1, .order_option = 1, .printout = 1});
  // Printout 1 must drop the per-series tables but keep both summaries and the same statistics.
  EXPECT_EQ(out.find("individual series"), std::string::npos);
  EXPECT_EQ(out.find("statistics of prewhitened"), std::string::npos);
  EXPECT_NE(out.find("summary statistics for autoregressive coefficients"), std::string::npos);
  EXPECT_NE(out.find("summary of prewhitened tree-ring series statistics"), std::string::npos);
  EXPECT_NEAR(series_stats(1, 1), 1661.0f / 41.0f, 1e-4);
}

TEST_F(Armod, RobustReportAtPrintoutFiveShowsTheRows) {
  test_support::ScratchFolder folder("armod_printout5");
  load(planted());
  run({.method = 2, .order_option = 1, .printout = 5, .save = 5});
  // Method 2 uses the robust wording in both the heading and the summary title.
  EXPECT_EQ(out.find("\n |------------ individual series robust autoregressive coefficients "
                     "------------|\n"),
            0u);
  EXPECT_NE(out.find("\n         2   AB 02        1  "), std::string::npos);
  EXPECT_NE(out.find("|---------- summary statistics for robust autoregressive coefficients "
                     "---------|"),
            std::string::npos);
}

TEST_F(Armod, SingleSeriesSummariesShowTheNoValueResults) {
  test_support::ScratchFolder folder("armod_single");
  load({{"ONLY", 1901, ar_test::ar_series({0.4}, 60, 90)}});
  run({.method = 1, .order_option = 1, .printout = 1});
  // With one series, the coefficient summary's spread prints as 0. The prewhitened summary instead
  // prints -99 for every statistic it cannot compute.
  EXPECT_NE(out.find("\n   standard deviation     0     0.000   0.000\n"), std::string::npos);
  EXPECT_NE(out.find(at_column("\n standard deviation", 34,
                               " -99 -99.000 -99.000-99.000-99.000-99.000 -99.000\n")),
            std::string::npos);
}

}  // namespace
