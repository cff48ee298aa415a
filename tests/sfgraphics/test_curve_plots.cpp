// The two-curve year plot, the many-curve plot and the all-series plot: what each draws, with
// which limits, colours and texts, and how their menus differ from the standard one.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "plot_data.hpp"
#include "plot_session.hpp"
#include "runtime/array.hpp"
#include "sfgraphics/all_series_plot.hpp"
#include "sfgraphics/many_curve_plot.hpp"
#include "sfgraphics/year_plot.hpp"
#include "tests/support/saved_page.hpp"
#include "tests/support/scratch_folder.hpp"
#include "toolkit/axis_scale.hpp"

namespace {

namespace fs = std::filesystem;
using sfgraphics_test::Call;
using sfgraphics_test::count_named;
using sfgraphics_test::Drawn;
using sfgraphics_test::lines_of;
using sfgraphics_test::named;
using sfgraphics_test::occurrences;
using sfgraphics_test::passes;
using sfgraphics_test::Session;
using sfgraphics_test::texts_of;
using sfgraphics_test::view;
using sfgraphics_test::window;
using sfgraphics_test::Written;

const std::string k15(15, ' ');
// Limits and steps pass through a few float operations.
constexpr double kTol = 1e-4;

std::vector<float> ramp(int n, float from, float to) {
  std::vector<float> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[i] = from + (to - from) * static_cast<float>(i) / (n - 1);
  return v;
}

void expect_window(const std::vector<Call>& pass, double x0, double x1, double y0, double y1) {
  std::vector<double> w = window(pass);
  ASSERT_EQ(w.size(), 4u);
  EXPECT_NEAR(w[0], x0, kTol);
  EXPECT_NEAR(w[1], x1, kTol);
  EXPECT_NEAR(w[2], y0, kTol);
  EXPECT_NEAR(w[3], y1, kTol);
}

const Written* mtex_at(const std::vector<Written>& texts, double position) {
  for (const Written& w : texts)
    if (w.call.name == "mtex" && std::abs(w.call.numbers[1] - position) < 1e-9) return &w;
  return nullptr;
}

// ---- plot1 ----

struct Plot1Run {
  std::vector<Call> calls;
  std::string transcript;
};

Plot1Run run_plot1(const std::vector<float>& y1, const std::vector<float>& y2, int first_year,
                   const std::vector<float>& reference, int reference_width,
                   const std::string& answers = "c\n", const std::string& legend1 = " first",
                   const std::string& legend2 = "second") {
  Session session(answers);
  sfgraphics::plot1(view(y1), view(y2), static_cast<int>(y1.size()), first_year, "Years", "Indices",
                    "The Title", view(reference), legend1, legend2, reference_width);
  return {session.calls(), session.transcript()};
}

TEST(Plot1, DrawsTwoCurvesWithLabelsTitleAndLegendsOnScaledAxes) {
  std::vector<float> y1 = ramp(101, 0.5f, 1.5f), y2 = ramp(101, 1.4f, 0.6f);
  std::vector<float> none(101, -999.9f);
  Plot1Run run = run_plot1(y1, y2, 1900, none, 1);
  auto drawn = passes(run.calls);
  ASSERT_EQ(drawn.size(), 1u);
  const std::vector<Call>& pass = drawn[0];
  // Horizontal: scale(1900, 2000, 10) by hand: raw step 11.1 -> unit 1.2 -> step 12, span 108,
  // m = ((2000 + 1900 - 108) / 12 + 1) / 2 = 158.5 -> 1896 to 2004. Vertical: span below 10,
  // no padding; scale(0.5, 1.5, 10): raw 0.111 -> step 0.12, span 1.08,
  // m = ((1.5 + 0.5 - 1.08) / 0.12 + 1) / 2 = 4.33 -> 0.48 to 1.56.
  expect_window(pass, 1896, 2004, 0.48, 1.56);
  std::vector<double> axes = named(pass, "axes")[0].numbers;
  EXPECT_NEAR(axes[2], 12, kTol);
  EXPECT_EQ(axes[3], 5);
  EXPECT_NEAR(axes[4], 0.12, kTol);
  EXPECT_EQ(axes[5], 5);
  EXPECT_EQ(named(pass, "axes")[0].texts, (std::vector<std::string>{"abitnr", "abinstv"}));
  // The step 0.12 needs two decimals: every tick is labelled with its value, 0.96 as "0.96" (not
  // "1.0", which would stand below the reference line at 1).
  int decimals = -1;
  EXPECT_EQ(runtime::plot::axis_options("abinstv", axes[4], decimals), "abinstvo");
  std::string labels;
  for (int k = 4; k <= 13; ++k) labels += runtime::plot::tick_label(k * axes[4], decimals) + " ";
  EXPECT_EQ(labels, "0.48 0.60 0.72 0.84 0.96 1.08 1.20 1.32 1.44 1.56 ");
  EXPECT_EQ(named(pass, "ssub")[0].numbers, (std::vector<double>{1, 1}));
  EXPECT_EQ(named(pass, "vpor")[0].numbers, (std::vector<double>{0.125, 0.92, 0.15, 0.85}));

  std::vector<Drawn> lines = lines_of(pass);
  ASSERT_EQ(lines.size(), 2u);  // no reference curve
  EXPECT_EQ(lines[0].colour, 1);
  EXPECT_EQ(lines[0].width, 1);  // the line style field, 1 after the reset
  EXPECT_EQ(lines[1].colour, 9);
  EXPECT_EQ(lines[1].width, 2);
  EXPECT_EQ(lines[0].x.front(), 1900);
  EXPECT_EQ(lines[0].x.back(), 2000);
  EXPECT_FLOAT_EQ(lines[1].y[3], y2[3]);

  std::vector<Written> texts = texts_of(pass);
  EXPECT_EQ(named(pass, "lab")[0].texts, (std::vector<std::string>{"Years", "Indices", ""}));
  const Written* title = mtex_at(texts, 0.5);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->call.texts[1], "The Title");
  EXPECT_EQ(title->call.numbers, (std::vector<double>{-30, 0.5, 0.5}));
  const Written* first = mtex_at(texts, 0.06);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->call.texts[1], " first");
  EXPECT_EQ(first->colour, 1);
  const Written* second = mtex_at(texts, 0.55);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->call.texts[1], "second");
  EXPECT_EQ(second->colour, 9);
  EXPECT_EQ(second->call.numbers[0], -28);
}

TEST(Plot1, AnEpsThresholdReferenceTopsTheAxisAtOneAndFollowsTheLineStyle) {
  std::vector<float> y1 = ramp(50, 0.2f, 0.9f), y2 = ramp(50, 0.3f, 0.5f);
  std::vector<float> eps(50, 0.85f);
  // After the first drawing: line width (option 6) 3, replot.
  Plot1Run run = run_plot1(y1, y2, 1800, eps, 2, "6\n3\n0\nc\n");
  auto drawn = passes(run.calls);
  ASSERT_EQ(drawn.size(), 2u);
  // scale(0.2, 1, 10) by hand: raw 0.0889 -> step 0.1, span 0.9, m = 2 -> 0.1 to 1.0.
  std::vector<double> w = window(drawn[0]);
  EXPECT_NEAR(w[2], 0.1, kTol);
  EXPECT_NEAR(w[3], 1.0, kTol);
  EXPECT_NEAR(named(drawn[0], "axes")[0].numbers[4], 0.1, kTol);
  for (int p = 0; p < 2; ++p) {
    std::vector<Drawn> lines = lines_of(drawn[p]);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].colour, 15);  // the reference first, in colour 15
    EXPECT_EQ(lines[0].width, 2);
    EXPECT_FLOAT_EQ(lines[0].y[10], 0.85f);
    EXPECT_EQ(named(drawn[p], "lsty")[0].numbers[0], p == 0 ? 1 : 3);
    EXPECT_EQ(lines[1].width, p == 0 ? 1 : 3);
  }
}

TEST(Plot1, ReferenceWidthZeroStartsTheAxisAtZeroAndAPlainReferenceIsSolid) {
  std::vector<float> y1 = ramp(20, 5, 8), y2 = ramp(20, 6, 7);
  std::vector<float> zeros(20, 0.0f);
  Plot1Run run = run_plot1(y1, y2, 1, zeros, 0, "6\n4\n0\nc\n");
  auto drawn = passes(run.calls);
  ASSERT_EQ(drawn.size(), 2u);
  // scale(0, 8, 10) by hand: raw 0.889 -> step 1, span 9, the axis from 0 to 9.
  std::vector<double> w = window(drawn[0]);
  EXPECT_NEAR(w[2], 0, kTol);
  EXPECT_NEAR(w[3], 9, kTol);
  EXPECT_EQ(named(drawn[1], "lsty")[0].numbers[0], 1);  // not the EPS line: solid
  EXPECT_EQ(lines_of(drawn[0])[0].width, 0);

  // With width 1 the axis starts near the smallest value.
  Plot1Run near = run_plot1(y1, y2, 1, zeros, 1);
  EXPECT_GT(window(passes(near.calls)[0])[2], 4.0);
}

TEST(Plot1, SpansOfTenOrMorePadEachEndByATenthOfTheWholeSpan) {
  std::vector<float> none(30, -999.9f);
  {
    // Span 57.3: d = 57, p = 5, so the limits 5 and 72.3 go to scale.
    Plot1Run run = run_plot1(ramp(30, 10, 67.3f), ramp(30, 20, 30), 1900, none, 1);
    float low = 0, step = 0, high = 0;
    int status = 0;
    toolkit::scale(5.0f, 72.3f, 10, low, step, high, status);
    expect_window(passes(run.calls)[0], 1896, 1932, low, high);
  }
  {
    // Span 35: p = 3, limits 7 and 48; scale by hand: raw 4.56 -> step 5, span 45,
    // m = ((48 + 7 - 45) / 5 + 1) / 2 = 1.5 -> 5 to 50 (unpadded, 10 and 45 would give 8 to 44).
    Plot1Run run = run_plot1(ramp(30, 10, 45), ramp(30, 20, 30), 1900, none, 1);
    std::vector<double> w = window(passes(run.calls)[0]);
    EXPECT_NEAR(w[2], 5, kTol);
    EXPECT_NEAR(w[3], 50, kTol);
  }
  {
    // Span 9.9: no padding; scale(1, 10.9) by hand: raw 1.1 -> step 1.2, span 10.8,
    // m = ((10.9 + 1 - 10.8) / 1.2 + 1) / 2 = 0.958 -> 0 to 10.8.
    Plot1Run run = run_plot1(ramp(30, 1, 10.9f), ramp(30, 2, 3), 1900, none, 1);
    std::vector<double> w = window(passes(run.calls)[0]);
    EXPECT_NEAR(w[2], 0, kTol);
    EXPECT_NEAR(w[3], 10.8, kTol);
  }
}

TEST(Plot1, ALegendStartingWithFiveBlanksIsNotWritten) {
  std::vector<float> y = ramp(10, 1, 2), none(10, -999.9f);
  Plot1Run run = run_plot1(y, y, 1, none, 1, "c\n", "     Iteration", "");
  std::vector<Written> texts = texts_of(passes(run.calls)[0]);
  EXPECT_EQ(mtex_at(texts, 0.06), nullptr);
  EXPECT_EQ(mtex_at(texts, 0.55), nullptr);
  Plot1Run shown = run_plot1(y, y, 1, none, 1, "c\n", "    I", "");
  EXPECT_NE(mtex_at(texts_of(passes(shown.calls)[0]), 0.06), nullptr);
}

TEST(Plot1, MenuRowsAndTheZ2OptionsKeepTheirValuesFromCallToCall) {
  std::vector<float> y = ramp(10, 1, 2), none(10, -999.9f);
  Session session("22\n1.5\n23\n-2\nn\n22\n4\nc\n");
  for (int call = 0; call < 2; ++call) {
    sfgraphics::plot1(view(y), view(y), 10, 1, "x", "y", "t", view(none), "a", "b", 1);
  }
  std::string out = session.transcript();
  EXPECT_EQ(occurrences(out, k15 + "| curve  color       [5]  max. y          [16] |\n" + k15 +
                                 "| line  width        [6]  min. y          [17] |\n" + k15 +
                                 "| curve width        [7]  max. z           [-] |\n"),
            5);
  EXPECT_NE(out.find("> \n" + k15 + "change z2 axis max value from:    0.000\n" +
                     std::string(13, ' ') + "to > "),
            std::string::npos);
  EXPECT_NE(out.find(k15 + "change z2 axis min. value from:    0.000"), std::string::npos);
  // The second call shows the value typed in the first.
  EXPECT_NE(out.find(k15 + "change z2 axis max value from:    1.500"), std::string::npos);
  EXPECT_EQ(occurrences(out, "unknown option"), 0);
  EXPECT_EQ(count_named(session.calls(), "init"), 2);  // nothing drawn with z2
}

TEST(Plot1, ResetBringsBackThePlotsOwnColoursAndLimits) {
  std::vector<float> y1 = ramp(101, 0.5f, 1.5f), y2 = ramp(101, 1.4f, 0.6f);
  std::vector<float> none(101, -999.9f);
  Plot1Run run = run_plot1(y1, y2, 1900, none, 1, "4\n6\n14\n1950\n0\n99\nc\n");
  auto drawn = passes(run.calls);
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(lines_of(drawn[1])[0].colour, 6);
  EXPECT_NEAR(window(drawn[1])[1], 1950, kTol);
  EXPECT_EQ(lines_of(drawn[2])[0].colour, 1);
  EXPECT_NEAR(window(drawn[2])[1], 2004, kTol);
}

// The engine's "Iteration Convergence Statistics" page: mean and median absolute differences of a
// few thousandths over the iterations, against a line at zero.
TEST(Plot1, TheConvergencePageLabelsTicksOfThousandthsWithTheirValues) {
  std::vector<float> mean = {0.009f, 0.0062f, 0.0041f, 0.0028f, 0.0019f, 0.0012f};
  std::vector<float> median = {0.008f, 0.0055f, 0.0036f, 0.0024f, 0.0016f, 0.001f};
  std::vector<float> zero(mean.size(), 0.0f);
  Plot1Run run =
      run_plot1(mean, median, 1, zero, 1, "c\n", "   Mean ABS Diff Test", "Median ABS Diff Test");
  auto drawn = passes(run.calls);
  ASSERT_EQ(drawn.size(), 1u);
  const Call axes = named(drawn[0], "axes")[0];
  std::vector<double> w = window(drawn[0]);
  double step = axes.numbers[4];
  int decimals = -1;
  EXPECT_EQ(runtime::plot::axis_options(axes.texts[1], step, decimals), axes.texts[1] + "o");
  // Every tick of the vertical axis, bottom to top: its label reads back as its value (to a
  // millionth of the step), so no two labels are alike.
  std::vector<std::string> labels;
  for (long k = std::lround(std::ceil(w[2] / step - 1e-6)); k * step <= w[3] + 1e-6 * step; ++k) {
    std::string label = runtime::plot::tick_label(k * step, decimals);
    EXPECT_NEAR(std::stod(label), k * step, 1e-6 * step) << label;
    labels.push_back(label);
  }
  ASSERT_GE(labels.size(), 4u);
  EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()).size(), labels.size());
  // The axis runs from the reference line at zero to the largest difference in steps of a
  // thousandth (held as 0.00099999993): ten ticks, each with its three decimals.
  std::string shown;
  for (const std::string& label : labels) shown += label + " ";
  EXPECT_EQ(shown, "0.000 0.001 0.002 0.003 0.004 0.005 0.006 0.007 0.008 0.009 ");
}

TEST(Plot1, SavesThePageAsPostScript) {
  test_support::ScratchFolder folder(test_support::test_folder_name("sfgraphics"));
  fs::path file = folder.path() / "chronology.ps";
  std::vector<float> y = ramp(40, 0.5f, 1.5f), eps(40, 0.85f);
  {
    Session session("s\n   " + file.string() + "\nc\n", false);
    sfgraphics::plot1(view(y), view(y), 40, 1900, "Years", "EPS", "Running EPS", view(eps), "a",
                      "b", 2);
  }
  // A landscape page on A4 and Letter, in the shape of the 1000 by 600 drawing.
  EXPECT_TRUE(test_support::is_landscape_page_on_a4_and_letter(
      test_support::ScratchFolder::read(file), 1000.0 / 600.0));
}

// ---- spaghetti ----

using Matrix = sfgraphics_test::Block<float>;

std::vector<Call> run_spaghetti(Matrix& m, int n, int ncurves, const std::vector<float>& reference,
                                int kind, const std::string& answers = "c\n") {
  Session session(answers);
  sfgraphics::spaghetti(view(m.values), view(reference), n, ncurves, 1850, "Years", "Biweights",
                        "Many Curves", "first legend", "", m.ld, ncurves, kind);
  return session.calls();
}

TEST(Spaghetti, ColoursFirstBlueLastInTheCurveColourOthersInTheLineColour) {
  const int n = 30;
  for (int ncurves : {1, 2, 4}) {
    Matrix m(40, 4);
    for (int j = 1; j <= 4; ++j)
      for (int i = 1; i <= n; ++i) m.at(i, j) = 0.5f + 0.1f * j + 0.001f * i;
    std::vector<float> none(n, -999.9f);
    auto pass = passes(run_spaghetti(m, n, ncurves, none, 1))[0];
    std::vector<Drawn> lines = lines_of(pass);
    ASSERT_EQ(static_cast<int>(lines.size()), ncurves);
    std::vector<int> expected = ncurves == 1   ? std::vector<int>{9}
                                : ncurves == 2 ? std::vector<int>{9, 1}
                                               : std::vector<int>{9, 15, 15, 1};
    for (int j = 0; j < ncurves; ++j) EXPECT_EQ(lines[j].colour, expected[j]) << ncurves;
    EXPECT_EQ(lines[0].x.front(), 1850);
    EXPECT_EQ(lines[0].x.size(), size_t(n));
    EXPECT_FLOAT_EQ(lines.back().y[4], m.at(5, ncurves));
    // Both legends are written, the second even when blank, in blue and red.
    std::vector<Written> texts = texts_of(pass);
    ASSERT_NE(mtex_at(texts, 0.2), nullptr);
    EXPECT_EQ(mtex_at(texts, 0.2)->colour, 9);
    ASSERT_NE(mtex_at(texts, 0.55), nullptr);
    EXPECT_EQ(mtex_at(texts, 0.55)->colour, 1);
    EXPECT_EQ(mtex_at(texts, 0.55)->call.texts[1], "");
  }
}

TEST(Spaghetti, MissingValuesStayOutOfTheLimitsAndKindThreeTopsTheAxisAt001) {
  const int n = 20;
  Matrix m(20, 2);
  for (int i = 1; i <= n; ++i) {
    m.at(i, 1) = 0.2f;
    m.at(i, 2) = 0.3f;
  }
  m.at(7, 2) = -999.0f;
  std::vector<float> ones(n, 1.0f);
  auto pass = passes(run_spaghetti(m, n, 2, ones, 1))[0];
  // Limits 0.2 and 0.3: the maximum is raised to 0.5 and the span 0.3 gives step 0.1.
  expect_window(pass, 1850, 1869, 0.2, 0.5);
  std::vector<Drawn> lines = lines_of(pass);
  ASSERT_EQ(lines.size(), 3u);  // the reference first, under the curves
  EXPECT_EQ(lines[0].colour, 15);
  EXPECT_EQ(lines[0].y, std::vector<double>(n, 1.0));
  EXPECT_EQ(lines[2].y[6], -999.0);  // drawn, clipped by the frame

  auto kind3 = passes(run_spaghetti(m, n, 2, ones, 3))[0];
  expect_window(kind3, 1850, 1869, 0.2, 0.01);
  EXPECT_NEAR(named(kind3, "axes")[0].numbers[4], 0.1, kTol);  // the step of the data
}

TEST(Spaghetti, OptionFiveRecoloursTheLastCurveAndFourTheMiddleOnes) {
  const int n = 10;
  Matrix m(10, 3, 1.0f);
  std::vector<float> none(n, -999.9f);
  auto drawn = passes(run_spaghetti(m, n, 3, none, 2, "5\n3\n4\n6\n0\nc\n"));
  ASSERT_EQ(drawn.size(), 2u);
  std::vector<Drawn> lines = lines_of(drawn[1]);
  EXPECT_EQ(lines[0].colour, 9);
  EXPECT_EQ(lines[1].colour, 6);
  EXPECT_EQ(lines[2].colour, 3);
  EXPECT_EQ(mtex_at(texts_of(drawn[1]), 0.55)->colour, 1);  // the legend stays red
}

TEST(Spaghetti, LongRunsGetWiderLimitsFromScaleButKeepTheirYears) {
  const int n = 2500;
  Matrix m(n, 1, 1.0f);
  std::vector<float> none(n, -999.9f);
  auto pass = passes(run_spaghetti(m, n, 1, none, 1))[0];
  std::vector<double> w = window(pass);
  EXPECT_LT(w[0], 1850);
  EXPECT_GT(w[1], 1850 + n - 1);
  EXPECT_EQ(lines_of(pass)[0].x.front(), 1850);
}

// ---- linguine2 ----

TEST(Linguine2, DrawsBothSetsOverEachSeriesOwnYearsWithPaddedLimits) {
  Matrix first(100, 2), second(100, 2);
  // Series 1: 1801-1900 (100 rings); series 2: 1851-1880 (30 rings).
  std::vector<int> table(10 * 2, 0);  // MAXNUM 10, columns first and last year
  auto cell = [&](int row, int col) -> int& { return table[size_t(col - 1) * 10 + (row - 1)]; };
  cell(1, 1) = 1801;
  cell(1, 2) = 1900;
  cell(2, 1) = 1851;
  cell(2, 2) = 1880;
  cell(3, 1) = 1801;
  cell(3, 2) = 1900;
  for (int i = 1; i <= 100; ++i) {
    first.at(i, 1) = 1.0f;
    second.at(i, 1) = 1.2f;
  }
  for (int i = 1; i <= 30; ++i) {
    first.at(i, 2) = 0.4f;
    second.at(i, 2) = 2.4f;
  }
  first.at(5, 1) = -999.0f;
  std::vector<float> ones(100, 1.0f);
  Session session("c\n");
  sfgraphics::linguine2(view(first.values), view(second.values), view(ones), 2, view(table),
                        "Years", "Measurements", "Original and Final", "Iteration:   0",
                        "Iteration:   5", 100, 2, 10);
  auto pass = passes(session.calls())[0];
  // Limits 0.4 and 2.4, d = 2: 0.2 and 2.6 before ticit, which raises 2.6 to 3 (span 2.8:
  // step 1, 4 minor); 1801 to 1900 spans 99 years: step 20, 5 minor.
  expect_window(pass, 1801, 1900, 0.2, 3.0);
  std::vector<double> axes = named(pass, "axes")[0].numbers;
  EXPECT_EQ(axes[2], 20);
  EXPECT_EQ(axes[4], 1);
  std::vector<Drawn> lines = lines_of(pass);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].colour, 9);
  EXPECT_EQ(lines[1].colour, 9);
  EXPECT_EQ(lines[2].colour, 1);
  EXPECT_EQ(lines[3].colour, 1);
  EXPECT_EQ(lines[1].x.front(), 1851);  // each series over its own years
  EXPECT_EQ(lines[1].x.size(), 30u);
  EXPECT_EQ(lines[0].y[4], -999.0);  // drawn, not in the limits
  EXPECT_EQ(lines[4].colour, 15);    // the reference over the set's years, on top
  EXPECT_EQ(lines[4].width, 2);
  EXPECT_EQ(lines[4].x.front(), 1801);
  EXPECT_EQ(lines[4].x.size(), 100u);
  std::vector<Written> texts = texts_of(pass);
  EXPECT_EQ(mtex_at(texts, 0.12)->colour, 9);
  EXPECT_EQ(mtex_at(texts, 0.12)->call.texts[1], "Iteration:   0");
  EXPECT_EQ(mtex_at(texts, 0.65)->colour, 1);
  EXPECT_EQ(mtex_at(texts, 0.5)->call.texts[1], "Original and Final");
}

TEST(Linguine2, TheLowerLimitStopsAtZeroAndTheReferenceCanBeLeftOut) {
  Matrix first(10, 1), second(10, 1);
  std::vector<int> table = {1901, 1901, 1910, 1910};  // MAXNUM 2
  for (int i = 1; i <= 10; ++i) {
    first.at(i, 1) = 0.1f;
    second.at(i, 1) = 2.4f;
  }
  std::vector<float> none(10, -999.9f);
  Session session("4\n5\n5\n6\n0\nc\n");
  sfgraphics::linguine2(view(first.values), view(second.values), view(none), 1, view(table), "x",
                        "y", "t", "", "", 10, 1, 2);
  auto drawn = passes(session.calls());
  ASSERT_EQ(drawn.size(), 2u);
  // 0.1 - 0.23 is below zero: the lower limit is 0.
  EXPECT_NEAR(window(drawn[0])[2], 0.0, kTol);
  for (const auto& pass : drawn) {
    std::vector<Drawn> lines = lines_of(pass);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].colour, 9);  // fixed colours, whatever the menu set
    EXPECT_EQ(lines[1].colour, 1);
  }
}

}  // namespace
