#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "runtime/plot.hpp"
#include "standardize/curve_options.hpp"
#include "standardize/detrend.hpp"
#include "support.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/spline.hpp"

namespace {

using runtime::Vec1;
using standardize_test::count_lines;
using standardize_test::count_of;
using standardize_test::SeriesData;
using toolkit::icom;
using toolkit::kMissing;
using toolkit::tsi1;
using toolkit::col::idt;
using toolkit::col::ify;
using toolkit::col::ily;

constexpr int kOut = 11;
// Single-precision rounding of indices near 1 against long-double references: one value
// (kFine), or a value rescaled through means and deviations of tens of values (kRound).
constexpr double kFine = 1e-6;
constexpr double kRound = 1e-5;

const std::vector<std::string> kLegend = {
    "  -6: age dependent spline           f(i) = increasing spline smoothing",
    "  -5: variable span smoother         f(i) = variable span smoother",
    "  -4: lowess robust smoother         f(i) = pct series length",
    "  -3: median smoothing               f(i) = median width in years",
    "  -2: regional curve detrending      f(i) = one age-aligned curve",
    "  -1: first-differences              f(i) = y(i) - y(i-1)",
    "   1: neg expon curve, no = opt 4    f(i) = a*exp(-b*t(i)) + d    (d>0)",
    "   2: neg expon curve, no = opt 5    f(i) = a*exp(-b*t(i)) + d    (d>0)",
    "   3: neg expon curve, (general)     f(i) = a*exp(-b*t(i+p)) + d (any d)",
    "   4: linear regression (any slope)  f(i) = +/-c*t(i) + d",
    "   5: linear regression (neg slope)  f(i) = -c*t(i) + d   ",
    "   6: horizontal line through mean   f(i) = mean(y(i)) = d",
    "   7: hugershoff growth function     f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d",
    "   8: general exponential (b = 1)    f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d",
    "  >9: cubic smoothing spline         fixed 50 pct variance cutoff",
    " <-9:  cubic smoothing spline        pct n 50 pct variance cutoff"};
const std::string kCurveHeading =
    " series   ident     option       a           b           c           d          p";
const std::string kChangePrompt = " change curve fit? y/<n>                    ==> ";
const std::string kOptionListHead =
    " you can change the current curve fit with any one of the following options:";

std::vector<float> wavy(int n, float level) {
  std::vector<float> v;
  for (int k = 0; k < n; ++k) {
    v.push_back(level + 0.3f * static_cast<float>(std::sin(0.7 * k)) +
                0.002f * static_cast<float>(k));
  }
  return v;
}

// Falling steeply, then level: its straight line goes below zero in the ninth year.
const std::vector<float> kSteep = {10, 6, 3, 1.5f, 1, 1, 1, 1, 1, 1};

class Detrend : public standardize_test::StoreTest {
 protected:
  Vec1<float> detrend_work{toolkit::kMaxYears, 0.0f}, year_work1{toolkit::kMaxYears, 0.0f},
      year_work2{toolkit::kMaxYears, 0.0f}, year_work3{toolkit::kMaxYears, 0.0f},
      year_work4{toolkit::kMaxYears, 0.0f}, params{7, 0.0f};
  Vec1<int> valid_flags{toolkit::kMaxYears, 1};
  runtime::Mat<float> stats{toolkit::kMaxSeries, 12, 0.0f};
  standardize::ContinuedMark mark;
  std::vector<standardize::SecondPassRefit> second_pass_refits;

  void SetUp() override {
    StoreTest::SetUp();
    icom(151) = 1;
    icom(4) = 6;
    icom(6) = 1;
    icom(8) = 1;
    icom(12) = 2;
    icom(17) = 2;
    toolkit::commands.file_prefix().assign("site.txt");
  }

  // One pass; the general output file is "out.txt".
  std::optional<runtime::StopRequest> pass(const std::vector<std::string>& script = {}) {
    answers(script);
    open_output(kOut, "out.txt");
    auto stop = run([&] {
      standardize::detrend(detrend_work, year_work1, year_work2, year_work3, year_work4, params,
                           valid_flags, stats, mark, second_pass_refits);
    });
    runtime::close_unit(kOut);
    return stop;
  }

  static float value(int i, int year) {
    return tsi1.series_values(year - tsi1.series_table(tsi1.nser + 1, ify) + 1, i);
  }
  std::vector<std::string> out() { return lines_of_file("out.txt"); }
};

std::string f12(double v) { return runtime::write_text("(f12.6)", v); }

// ---- the curve table ----

TEST_F(Detrend, CurveTableOnASmallDataSet) {
  // Option 2 on five values: too few for the negative exponential; the rising series falls back
  // past its line to the mean line 3 (recorded 5), the falling one to its line 6 - t
  // (recorded 5).
  load_store({{"AB01", 1901, {1, 2, 3, 4, 5}}, {"AB02", 1901, {5, 4, 3, 2, 1}}});
  icom(4) = 2;
  ASSERT_FALSE(pass());
  std::vector<std::string> want = {
      "", " |--------------- growth curve used for detrending tree-ring data --------------|",
      "   curve fit options:"};
  for (const std::string& line : kLegend) want.push_back("  " + line);
  want.insert(want.end(),
              {"", "   (a, b, c are coefficients, d is intercept or asymptote, p is pith offset)",
               "", kCurveHeading,
               "     1   AB01          2   --> curve fit option failed and changed to:     5",
               "     1   AB01          5 " + f12(0) + f12(0) + f12(0) + f12(3) + "       0",
               "     2   AB02          2   --> curve fit option failed and changed to:     5",
               "     2   AB02          5 " + f12(0) + f12(0) + f12(-1) + f12(6) + "       0"});
  const std::vector<std::string> got = out();
  ASSERT_GE(got.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(got[k], want[k]) << k;
  // Then the statistics table of the indices.
  EXPECT_EQ(got[want.size()], "");
  EXPECT_EQ(got[want.size() + 1],
            " |-------------------- statistics of single tree-ring series -------------------|");
  // Both followed the pass's curve: their rows of the batch detail file hold 0.
  EXPECT_EQ(tsi1.series_table(1, idt), 0);
  EXPECT_EQ(tsi1.series_table(2, idt), 0);
  // Ratio indices: values over the mean line 3 and over the line 6 - t.
  for (int y = 1901; y <= 1905; ++y) {
    EXPECT_FLOAT_EQ(value(1, y), static_cast<float>(y - 1900) / 3.0f);
    EXPECT_FLOAT_EQ(value(2, y), 1.0f);
  }
  EXPECT_EQ(stats(1, 1), 5.0f);  // the statistics table's per-series length, then the summary
}

TEST_F(Detrend, RobustHeadingAndNoTableAtPrintoutOne) {
  load_store({{"A", 1900, wavy(30, 1.0f)}, {"B", 1900, wavy(30, 2.0f)}});
  icom(6) = 2;
  ASSERT_FALSE(pass());
  EXPECT_EQ(out()[1],
            " |----------- robust growth curve used for detrending tree-ring data -----------|");

  icom(17) = 1;
  ASSERT_FALSE(pass());
  const std::string text = contents("out.txt");
  EXPECT_EQ(count_of(text, "curve fit options"), 0);
  EXPECT_EQ(count_of(text, kCurveHeading), 0);
  EXPECT_EQ(count_of(text, "summary of single tree-ring series statistics"), 1);
}

TEST_F(Detrend, CurveTableHeadingRepeats) {
  std::vector<SeriesData> data;
  for (int i = 1; i <= 45; ++i) data.push_back({"S" + std::to_string(i), 1900, wavy(30, 1.0f)});
  load_store(data);
  ASSERT_FALSE(pass());
  EXPECT_EQ(count_lines(out(), kCurveHeading), 3);  // before series 1, 20 and 40
  const std::vector<std::string> lines = out();
  for (size_t k = 0; k + 1 < lines.size(); ++k) {
    if (lines[k] != kCurveHeading) continue;
    const int series_no = std::stoi(lines[k + 1].substr(1, 5));
    EXPECT_TRUE(series_no == 1 || series_no == 20 || series_no == 40) << series_no;
  }
  icom(17) = 4;  // and before every series, with the N-year means
  load_store(data);
  ASSERT_FALSE(pass());
  EXPECT_EQ(count_lines(out(), kCurveHeading), 45);
}

TEST_F(Detrend, WindowsAndPeriodsAsShown) {
  struct Case {
    int code, param, n;
    std::string line;
  };
  const std::string id = "   S1      ";
  const Case cases[] = {
      // A percentage window: 50 per cent of 240 years.
      {-4, -50, 240, "     1" + id + "  -4  120           lowess robust curve and window width"},
      // An even median window comes back one less.
      {-3, 20, 300, "     1" + id + "  -3   19           median filter curve and window width"},
      {-5, 5, 60, "     1" + id + "  -5    5           friedman super smoother curve and alpha"},
      {-50, 0, 240, "     1" + id + "  -50  120         smoothing spline curve and window width"},
      {40, 0, 240, "     1" + id + "   40   40         smoothing spline curve and window width"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    load_store({{"S1", 1700, wavy(c.n, 1.0f)}});
    icom(4) = c.code;
    icom(34) = c.param;
    ASSERT_FALSE(pass());
    EXPECT_EQ(count_lines(out(), c.line), 1);
    EXPECT_EQ(tsi1.series_table(1, idt), 0);
    EXPECT_EQ(icom(34), c.param);
  }
}

TEST_F(Detrend, ASeriesOwnCurveIsFittedInTheFirstPassOnly) {
  // Rows read from a batch detail file: A's own curve 4 (a refit kept there) is fitted in place of
  // the pass's mean line and says nothing, as it needs no curve parameter; B's -2 (the regional
  // curve's mark) is no curve of its own, so B follows the pass and its row keeps -2. The second
  // pass fits both with its own curve and leaves the rows as the first pass left them.
  // The start of a series' line in the curve table: number, identifier and code.
  auto line_of = [](int i, std::string id, int code) {
    id.resize(8, ' ');
    return runtime::write_text("(1x,i5,3x,a8,i7)", i, id, code);
  };
  load_store({{"A", 1900, wavy(30, 1.0f)}, {"B", 1900, wavy(30, 2.0f)}});
  tsi1.series_table(1, idt) = 4;
  tsi1.series_table(2, idt) = -2;
  ASSERT_FALSE(pass());
  std::string text = contents("out.txt");
  EXPECT_EQ(count_of(text, "\n" + line_of(1, "A", 4) + " "), 1) << text;
  EXPECT_EQ(count_of(text, "\n" + line_of(2, "B", 6) + " "), 1) << text;
  EXPECT_EQ(count_of(console(), "own curve"), 0);
  EXPECT_EQ(tsi1.series_table(1, idt), 4);
  EXPECT_EQ(tsi1.series_table(2, idt), -2);

  icom(151) = 2;
  icom(5) = 6;
  ASSERT_FALSE(pass());
  text = contents("out.txt");
  EXPECT_EQ(count_of(text, "\n" + line_of(1, "A", 6) + " "), 1) << text;
  EXPECT_EQ(tsi1.series_table(1, idt), 4);
  EXPECT_EQ(tsi1.series_table(2, idt), -2);
}

// ---- first differences ----

TEST_F(Detrend, FirstDifferencesMoveEverySeriesOneYearLater) {
  const std::vector<SeriesData> data = {
      {"A", 1900, wavy(40, 1.0f)}, {"B", 1910, wavy(35, 2.0f)}, {"C", 1900, wavy(50, 1.5f)}};
  load_store(data);
  icom(4) = -1;
  ASSERT_FALSE(pass());
  EXPECT_EQ(tsi1.series_table(4, ify), 1901);
  EXPECT_EQ(tsi1.series_table(4, ily), 1949);
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    const SeriesData& s = data[static_cast<size_t>(i - 1)];
    const int n = static_cast<int>(s.values.size());
    EXPECT_EQ(tsi1.series_table(i, idt), 0);
    EXPECT_EQ(tsi1.series_table(i, ify), s.first_year + 1);
    EXPECT_EQ(tsi1.series_table(i, ily), s.first_year + n - 1);
    // Reference: the dispatcher on the series alone, centred on 1; difference k stands in the
    // year of its later value.
    Vec1<float> x(toolkit::kMaxYears, 0.0f), fit(toolkit::kMaxYears), t(toolkit::kMaxYears),
        w(toolkit::kMaxYears), p(7);
    for (int k = 1; k <= n; ++k) x(k) = s.values[static_cast<size_t>(k - 1)];
    int m = n, code = -1, window = 0;
    standardize::detrend1(x, fit, t, w, n, m, p, code, 5001, 1501, window, 0);
    double mean = 0.0;
    for (int k = 2; k <= n; ++k) mean += x(k);
    mean /= n - 1;
    double index_mean = 0.0;
    for (int k = 2; k <= n; ++k) {
      const int year = s.first_year + k - 1;
      EXPECT_NEAR(value(i, year), x(k) - mean + 1.0, kRound) << year;
      index_mean += value(i, year);
    }
    EXPECT_NEAR(index_mean / (n - 1), 1.0, kFine);
  }
  // Rows of the years outside each series, and the row after the data set's last year, are
  // missing.
  EXPECT_EQ(value(2, 1910), kMissing);
  EXPECT_EQ(value(2, 1945), kMissing);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(value(i, 1950), kMissing);
}

TEST_F(Detrend, SeriesRefittedAwayFromFirstDifferencesKeepsItsYears) {
  // A, which starts in the data set's first year, is refitted with the mean line; B keeps its
  // first differences. A keeps all thirty values in their own years, and the data set its first
  // year.
  const std::vector<float> a = wavy(30, 1.0f);
  load_store({{"A", 1900, a}, {"B", 1901, wavy(30, 2.0f)}});
  icom(4) = -1;
  icom(7) = 2;
  ASSERT_FALSE(pass({"", "y", "6", "", "n", "n"}));
  EXPECT_TRUE(all_answers_read());
  EXPECT_EQ(tsi1.series_table(3, ify), 1900);
  EXPECT_EQ(tsi1.series_table(1, idt), 6);
  EXPECT_EQ(tsi1.series_table(1, ify), 1900);
  EXPECT_EQ(tsi1.series_table(2, idt), 0);
  EXPECT_EQ(tsi1.series_table(2, ify), 1902);
  double mean = 0.0;
  for (float v : a) mean += v;
  mean /= 30.0;
  for (int k = 0; k < 30; ++k) {
    EXPECT_NEAR(value(1, 1900 + k), a[static_cast<size_t>(k)] / mean, kFine) << 1900 + k;
  }
  EXPECT_EQ(value(2, 1901), kMissing);
  EXPECT_NE(value(2, 1902), kMissing);
}

// ---- the curves: full precision, their mean, plot and file ----

TEST_F(Detrend, IndicesDoNotDependOnSavedOrDrawnCurves) {
  const std::vector<SeriesData> data = {{"A", 1900, wavy(60, 1.0f)}, {"B", 1920, wavy(50, 3.0f)}};
  icom(4) = 30;
  load_store(data);
  ASSERT_FALSE(pass());
  runtime::Mat<float> plain(100, 2, 0.0f);
  for (int i = 1; i <= 2; ++i)
    for (int r = 1; r <= 100; ++r) plain(r, i) = tsi1.series_values(r, i);

  icom(18) = 5;
  icom(19) = 1;
  load_store(data);
  ASSERT_FALSE(pass({""}));  // the all-series plot's menu
  EXPECT_TRUE(all_answers_read());
  for (int i = 1; i <= 2; ++i)
    for (int r = 1; r <= 100; ++r)
      ASSERT_EQ(tsi1.series_values(r, i), plain(r, i)) << r << " " << i;
  // Some of these indices do not fit four decimals.
  bool finer = false;
  for (int r = 1; r <= 60; ++r) {
    const float v = plain(r, 1);
    finer = finer || std::fabs(v * 1e4f - std::nearbyint(v * 1e4f)) > 0.01f;
  }
  EXPECT_TRUE(finer);
}

TEST_F(Detrend, MeanOfTheCurvesAndTheirColumnFile) {
  // Mean lines 2 (1900-1909) and 4 (1905-1914): their mean is 2, 3 and 4 in the three spans.
  load_store(
      {{"A", 1900, {1, 3, 1, 3, 1, 3, 1, 3, 1, 3}}, {"B", 1905, {3, 5, 3, 5, 3, 5, 3, 5, 3, 5}}});
  icom(18) = 5;
  icom(19) = 3;
  tsi1.work_series.fill(-5.0f);
  ASSERT_FALSE(pass({""}));  // the all-series plot's menu
  for (int k = 1; k <= 15; ++k) {
    EXPECT_EQ(tsi1.work_series(k), k <= 5 ? 2.0f : k <= 10 ? 3.0f : 4.0f) << k;
  }
  EXPECT_EQ(tsi1.work_series(16), -5.0f);
  EXPECT_EQ(icom(12), 2);
  // The store holds the indices again.
  EXPECT_EQ(value(1, 1900), 0.5f);
  EXPECT_EQ(value(2, 1906), 1.25f);

  const std::vector<std::string> file = lines_of_file("site_crv1.txt");
  ASSERT_EQ(file.size(), 16u);
  EXPECT_EQ(file[0], "  year A        B       ");
  EXPECT_EQ(file[1], "  1900   2.0000    .    ");
  EXPECT_EQ(file[6], "  1905   2.0000   4.0000");
  EXPECT_EQ(file[15], "  1914    .       4.0000");
  EXPECT_FALSE(standardize_test::fs::exists("index.tmp"));
}

TEST_F(Detrend, CurveFileInLayoutsOneToThreeBeginsWithMarkedHeaderLines) {
  load_store({{"A", 1900, wavy(30, 1.0f)}});
  for (int k = 1; k <= 3; ++k)
    toolkit::commands.header_line(k).assign("header " + std::to_string(k));
  icom(18) = 2;
  ASSERT_FALSE(pass());
  std::vector<std::string> file = lines_of_file("site_crv1.txt");
  ASSERT_GE(file.size(), 4u);
  EXPECT_EQ(file[0], "header 1" + std::string(92, ' '));
  EXPECT_EQ(file[1].substr(0, 8), "header 2");
  EXPECT_EQ(file[1].substr(79, 6), " crv1 ");
  EXPECT_EQ(file[2].substr(79, 6), " crv1 ");
  EXPECT_EQ(toolkit::commands.header_line(2).sub(80, 85), " crv1 ");

  icom(151) = 2;
  icom(5) = 6;
  ASSERT_FALSE(pass());
  file = lines_of_file("site_crv2.txt");
  ASSERT_GE(file.size(), 4u);
  EXPECT_EQ(file[2].substr(79, 6), " crv2 ");
}

TEST_F(Detrend, NoCurveFileWithoutSaveOrMeanPlot) {
  load_store({{"A", 1900, wavy(30, 1.0f)}});
  std::ofstream("site_crv1.txt") << "an earlier file\n";
  icom(19) = 2;
  ASSERT_FALSE(pass());
  EXPECT_EQ(contents("site_crv1.txt"), "an earlier file\n");
  EXPECT_FALSE(standardize_test::fs::exists("index.tmp"));
}

// ---- the dialogue ----

TEST_F(Detrend, InteractiveOptionAsksAfterEveryFitUntilSwitchedOff) {
  load_store(
      {{"A", 1900, wavy(30, 1.0f)}, {"B", 1900, wavy(30, 1.0f)}, {"C", 1900, wavy(30, 1.0f)}});
  icom(7) = 2;
  ASSERT_FALSE(pass({"", "n", "", "", "n", "", "", "n", ""}));
  EXPECT_TRUE(all_answers_read());
  EXPECT_EQ(count_of(console(), kChangePrompt), 3);
  EXPECT_EQ(count_of(console(), " continue interactive detrending? <y>/n     ==> "), 3);

  load_store(
      {{"A", 1900, wavy(30, 1.0f)}, {"B", 1900, wavy(30, 1.0f)}, {"C", 1900, wavy(30, 1.0f)}});
  ASSERT_FALSE(pass({"", "n", "n"}));
  EXPECT_TRUE(all_answers_read());
  EXPECT_EQ(count_of(console(), kChangePrompt), 1);
  EXPECT_EQ(icom(7), 2);  // the option itself is the run's
}

TEST_F(Detrend, PlotFlagAsksAfterEveryFitToo) {
  load_store({{"A", 1900, wavy(30, 1.0f)}, {"B", 1900, wavy(30, 1.0f)}});
  icom(64) = 1;
  // The first plot's [n]o more plots clears the flag: its question is not asked.
  ASSERT_FALSE(pass({"n"}));
  EXPECT_TRUE(all_answers_read());
  EXPECT_EQ(count_of(console(), kChangePrompt), 0);
  EXPECT_EQ(icom(64), 1);
}

TEST_F(Detrend, HelpAndRefusedCodesLeaveTheFit) {
  load_store({{"A", 1900, wavy(30, 1.0f)}});
  icom(7) = 2;
  ASSERT_FALSE(pass({"", "h"}));
  EXPECT_TRUE(all_answers_read());
  EXPECT_EQ(count_of(console(), kOptionListHead), 1);
  EXPECT_EQ(count_of(console(), "  -6:  age dependent spline"), 1);

  for (const char* refused : {"9", "-1", "0", "-2", "h", "x"}) {
    SCOPED_TRACE(refused);
    load_store({{"A", 1900, wavy(30, 1.0f)}});
    ASSERT_FALSE(pass({"", "y", refused}));
    EXPECT_TRUE(all_answers_read());
    EXPECT_EQ(count_of(console(), kOptionListHead), 1);
    EXPECT_EQ(count_of(console(), "  -6:  age dependent spline"), 2);
    EXPECT_EQ(tsi1.series_table(1, idt), 0);  // no refit: the series follows the pass
  }
}

TEST_F(Detrend, RefitCodesBeyondTheBatchDetailFieldAreAskedAgainWithTheLimitsSaid) {
  // The code goes into the six columns of the series' row of the batch detail file: one beyond
  // them is refused with the limits said and the question comes again; the limit itself is
  // taken, kept in the series table, and so written as typed.
  icom(7) = 2;
  for (const int limit : {-99999, 999999}) {
    SCOPED_TRACE(limit);
    load_store({{"A", 1900, wavy(30, 1.0f)}});
    const int beyond = limit < 0 ? limit - 1 : limit + 1;
    ASSERT_FALSE(pass({"", "y", std::to_string(beyond), std::to_string(limit), "", "h"}));
    EXPECT_TRUE(all_answers_read());
    EXPECT_EQ(count_of(console(), "\n *** enter a value from -99999 to 999999 ***\n"), 1);
    EXPECT_EQ(count_of(console(), " enter new option (h for help)"), 2);
    EXPECT_EQ(tsi1.series_table(1, idt), limit);
  }
}

TEST_F(Detrend, AStiffnessLongerThanItsSevenCharactersIsRefusedNotCut) {
  // Cut to seven characters, "12345678" would be a stiffness of 1234567.
  icom(7) = 2;
  icom(34) = 40;
  load_store({{"A", 1900, wavy(60, 1.0f)}});
  ASSERT_FALSE(pass({"", "y", "-6", "12345678", "30", "", "h"}));
  EXPECT_TRUE(all_answers_read());
  EXPECT_EQ(count_of(console(),
                     "\n *** at most 7 characters are read here: the answer is not taken ***\n"),
            1);
  EXPECT_EQ(icom(34), 30);
}

TEST_F(Detrend, AgeDependentSplineRefitsAndItsStiffnessSlot) {
  const std::vector<float> values = wavy(60, 1.0f);
  icom(7) = 2;
  icom(34) = 40;
  // A blank stiffness is 50 and leaves the slot; a typed one is kept there until an answer n.
  const std::vector<std::string> refits = {"", "y", "-6", "", "", "y", "-6", "30", ""};
  load_store({{"A", 1900, values}});
  std::vector<std::string> script = refits;
  script.push_back("h");
  ASSERT_FALSE(pass(script));
  EXPECT_TRUE(all_answers_read());
  EXPECT_EQ(icom(34), 30);
  EXPECT_EQ(tsi1.series_table(1, idt), -6);
  Vec1<float> x(60), expected(60);
  for (int k = 1; k <= 60; ++k) x(k) = values[static_cast<size_t>(k - 1)];
  toolkit::agedep(5001, 60, 60, x, expected, 30, 1);
  for (int k = 1; k <= 60; ++k) EXPECT_EQ(detrend_work(k), expected(k)) << k;

  icom(34) = 40;
  load_store({{"A", 1900, values}});
  script = refits;
  script.insert(script.end(), {"n", ""});
  ASSERT_FALSE(pass(script));
  EXPECT_TRUE(all_answers_read());
  EXPECT_EQ(icom(34), 40);

  load_store({{"A", 1900, values}});
  // "/" leaves the data set as the user chose: no message of its own, status 0.
  auto stop = pass({"", "y", "-6", "/"});
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->message, "");
  EXPECT_EQ(stop->status, 0);
}

TEST_F(Detrend, LowessAndMedianWindowAnswers) {
  icom(7) = 2;
  struct Case {
    std::vector<std::string> script;
    std::string line;
  };
  const std::string id = "     1   A       ";
  const Case cases[] = {
      // Beyond -100 per cent is taken as -100: the whole series.
      {{"", "y", "-4", "-150", "", "h"},
       id + "  -4   30           lowess robust curve and window width"},
      // 0, a width of 2 and an unreadable answer ask again; a width beyond n becomes n.
      {{"", "y", "-4", "0", "2", "a", "99", "", "h"},
       id + "  -4   30           lowess robust curve and window width"},
      // An even median width is lowered to odd.
      {{"", "y", "-3", "10", "", "h"},
       id + "  -3    9           median filter curve and window width"},
      // A percentage: 50 per cent of 30 years.
      {{"", "y", "-3", "-50", "", "h"},
       id + "  -3   15           median filter curve and window width"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    load_store({{"A", 1900, wavy(30, 1.0f)}});
    ASSERT_FALSE(pass(c.script));
    EXPECT_TRUE(all_answers_read());
    EXPECT_EQ(count_lines(out(), c.line), 1);
  }
  EXPECT_EQ(count_of(console(), " and < the series length (  30) or a"), 1);
}

TEST_F(Detrend, SuperSmootherAlphaIsAskedUntilItIsOneDigit) {
  icom(7) = 2;
  load_store({{"A", 1900, wavy(30, 1.0f)}});
  ASSERT_FALSE(pass({"", "y", "-5", "12", "x", "3", "", "h"}));
  EXPECT_TRUE(all_answers_read());
  EXPECT_EQ(count_of(console(), " wake up! bad alpha: 12"), 1);
  EXPECT_EQ(count_of(console(), " so enter your alpha already!"), 3);
  EXPECT_EQ(
      count_lines(out(),
                  "     1   A         -5    3           friedman super smoother curve and alpha"),
      1);
}

// ---- a curve that is not above zero ----

TEST_F(Detrend, NegativeCurveInBatchModeEndsTheRunWhenNotRefitted) {
  // The line through 4, 3, 2, 1, 0 reaches zero in its last year.
  load_store({{"N1", 1900, {4, 3, 2, 1, 0}}});
  icom(4) = 4;
  const char* files[] = {"site_tabs.txt", "site_crns.txt", "site_errs.txt"};
  const int units[] = {12, 13, 17};
  for (int k = 0; k < 3; ++k) open_output(units[k], files[k]);
  for (int unit = 30; unit <= 39; ++unit) {
    open_output(unit, "crns_" + std::to_string(unit) + ".txt");
    runtime::write(unit, "(a)", "an earlier data set");
  }
  auto stop = pass({"",       // hit <ret> to display
                    "",       // the plot
                    "n", "",  // no change, go on
                    "n",      // do not terminate: the plot again
                    "", "n", "", "y"});
  ASSERT_TRUE(stop);
  EXPECT_TRUE(all_answers_read());
  EXPECT_EQ(stop->message, " *** negative growth curve value ***");
  EXPECT_EQ(stop->status, 1);
  const std::string text = console();
  EXPECT_NE(text.find("\n *** series: N1        growth curve goes negative! ***\n"
                      " year:   1904    0.000\n hit <ret> to display the dirty dog!\n"),
            std::string::npos);
  EXPECT_EQ(count_of(text, kChangePrompt), 2);
  EXPECT_EQ(count_of(text, " is that what you really want? y/n          ==> "), 2);
  EXPECT_NE(text.find("\n okay, hasta la vista, baby!\n\n"), std::string::npos);
  // The end of the data set, its files with it, is the driver's: the dialogue leaves every file
  // as it stood.
  runtime::close_all_units();
  for (const char* file : files) EXPECT_TRUE(standardize_test::fs::exists(file)) << file;
  for (int unit = 30; unit <= 39; ++unit) {
    EXPECT_EQ(contents("crns_" + std::to_string(unit) + ".txt"), "an earlier data set\n");
  }
}

TEST_F(Detrend, FailedSplineFitIsReportedAsAFailedFitNotANegativeCurve) {
  // The age-dependent spline with no starting stiffness (0) leaves its failure mark, not a curve.
  load_store({{"F1", 1900, wavy(30, 1.0f)}});
  icom(4) = -6;
  icom(34) = 0;
  auto stop = pass({"",       // hit <ret> to display
                    "",       // the plot
                    "n", "",  // no change, go on
                    "y"});    // terminate
  ASSERT_TRUE(stop);
  EXPECT_TRUE(all_answers_read());
  EXPECT_EQ(stop->message, " *** growth curve fit failed ***");
  EXPECT_EQ(stop->status, 1);
  const std::string text = console();
  EXPECT_NE(text.find("\n *** series: F1        growth curve fit failed (option   -6) ***\n"
                      " hit <ret> to display the dirty dog!\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(" option to avoid a failed fit.\n"), std::string::npos);
  EXPECT_EQ(text.find("negative"), std::string::npos);
}

TEST_F(Detrend, RefitAfterANegativeCurveAndTheContinuedBanner) {
  // Option 1 on ten values falls back to the line, which goes below zero in 1908; the super
  // smoother chosen instead gets alpha 5 without a question.
  load_store({{"N1", 1900, kSteep}, {"B", 1900, wavy(10, 1.0f)}});
  icom(4) = 1;
  ASSERT_FALSE(pass({"", "", "y", "-5", "", "n", ""}));
  EXPECT_TRUE(all_answers_read());
  const std::string text = console();
  EXPECT_NE(text.find(" year:   1908"), std::string::npos);
  EXPECT_EQ(count_of(text, "alpha"), 1);  // the option list's line of -5, shown once
  EXPECT_EQ(tsi1.series_table(1, idt), -5);
  EXPECT_EQ(
      count_lines(out(),
                  "     1   N1        -5    5           friedman super smoother curve and alpha"),
      1);
  EXPECT_EQ(count_of(text, "\n first detrending of individual tree-ring series continued\n"), 1);
  // The table's heading comes before its first line, the refit's.
  const std::vector<std::string> lines = out();
  const auto heading = std::find(lines.begin(), lines.end(), kCurveHeading);
  ASSERT_NE(heading, lines.end());
  EXPECT_EQ(count_lines(lines, kCurveHeading), 1);
  EXPECT_EQ((heading + 1)->substr(0, 12), "     1   N1 ");
  EXPECT_FALSE(mark.set);
  EXPECT_EQ(tsi1.series_table(2, idt), 0);  // the next series with the pass's option

  // A pass whose last series needed a refit hands the banner on to the next pass.
  load_store({{"B", 1900, wavy(10, 1.0f)}, {"N1", 1900, kSteep}});
  ASSERT_FALSE(pass({"", "", "y", "6", "", "n", ""}));
  EXPECT_TRUE(mark.set);
  icom(151) = 2;
  icom(5) = 6;
  ASSERT_FALSE(pass());
  EXPECT_EQ(count_of(console(), "\n second detrending of individual tree-ring series continued\n"),
            1);
  EXPECT_FALSE(mark.set);
}

}  // namespace
