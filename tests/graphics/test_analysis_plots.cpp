#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/analysis_plots.hpp"
#include "plot_session.hpp"
#include "tests/support/scratch_folder.hpp"

namespace {

using graphics_test::Call;
using graphics_test::count_named;
using graphics_test::expect_kept_menu_box;
using graphics_test::line_x;
using graphics_test::line_y;
using graphics_test::named;
using graphics_test::occurrences;
using graphics_test::Session;
using graphics_test::view;
using Values = std::vector<double>;
using Texts = std::vector<std::string>;

// One page of components: loadings of `nser` series (leading dimension 20) or scores of the
// years 1951-1960 (leading dimension 30), four components of which `shown` carry a percentage.
struct Components {
  int nser = 4, ld = 20, data_kind = 1, analysis_code = 1, kept = 4, more_plots = 2;
  std::vector<float> values, percent{45.0f, 20.5f, 8.5f, 2.25f};
  std::vector<int> number{1, 2, 3, 4};
  std::vector<int> period{1951, 1960};
  std::string transcript;

  explicit Components(int rows) : ld(rows) {
    for (int k = 1; k <= 4; ++k)
      for (int i = 1; i <= ld; ++i) values.push_back(0.1f * static_cast<float>(k) + 0.01f * i);
  }
  std::vector<Call> loadings(const std::string& answers = "c\n") {
    unsetenv("DISPLAY");
    Session session(answers);
    graphics::loads1(view(values), nser, 4, "prefix", " raw measurements common period pcs",
                     more_plots, ld, data_kind, view(percent), analysis_code, view(number), kept);
    transcript = session.transcript();
    return session.calls();
  }
  std::vector<Call> scores(const std::string& answers = "c\n") {
    unsetenv("DISPLAY");
    Session session(answers);
    graphics::scores1(view(values), view(period), 4, "prefix",
                      "raw measurements common period pc scores", more_plots, ld, 4, view(percent),
                      data_kind, analysis_code, view(number), kept);
    transcript = session.transcript();
    return session.calls();
  }
};

Texts top_labels(const std::vector<Call>& calls) {
  Texts found;
  for (const Call& c : named(calls, "lab")) found.push_back(c.texts[2]);
  return found;
}

TEST(Loadings, PanelsAreDrawnInOrderUntilOneHasNoComponent) {
  Components c(20);
  c.number = {3, 12, 3, 4};
  c.percent = {8.5f, 11.25f, 100.0f, 1.0f};
  c.kept = 12;
  EXPECT_EQ(top_labels(c.loadings()),
            (Texts{"PC_3  8.50 %", "PC_1211.25 %", "PC_3 ***** %", "PC_4  1.00 %"}));
  c.kept = 11;  // component 12 is not kept: the page ends after panel 1
  c.analysis_code = 2;
  EXPECT_EQ(top_labels(c.loadings()), (Texts{"VF_3  8.50 %"}));
  c.kept = 12;
  c.percent[2] = 0.0f;  // two components: the bottom row stays empty
  std::vector<Call> calls = c.loadings();
  EXPECT_EQ(top_labels(calls).size(), 2u);
  EXPECT_EQ(count_named(calls, "fill"), 2 * c.nser);
  c.percent[0] = 0.0f;  // only the page title
  calls = c.loadings();
  EXPECT_EQ(count_named(calls, "wind"), 0);
  EXPECT_EQ(named(calls, "mtex")[0].texts[1], " raw measurements common period pcs");
}

TEST(Loadings, BarsZeroLinesAndAxes) {
  Components c(20);
  std::vector<Call> calls = c.loadings();
  // Every value of the four columns over the 4 series: 0.11 to 0.44, raised to 0.5.
  Values window = named(calls, "wind")[0].numbers;
  EXPECT_EQ(window[0], 0);
  EXPECT_EQ(window[1], 4);
  EXPECT_NEAR(window[2], 0.11, 1e-7);
  EXPECT_NEAR(window[3], 0.5, 1e-7);
  // Ten series or fewer: a tick at every series.
  Call axes = named(calls, "axes")[0];
  EXPECT_EQ(axes.texts[0], "abitnr");
  EXPECT_EQ(axes.numbers[2], 1);
  EXPECT_EQ(axes.numbers[3], 0);
  // Bars one series wide, touching; panel 2, series 3.
  Call bar = named(calls, "fill")[4 + 2];
  EXPECT_EQ(line_x(bar), (Values{2, 2, 3, 3}));
  EXPECT_NEAR(line_y(bar)[1], 0.2f + 0.03f, 1e-7);
  // Four panels and no page advance after the last.
  EXPECT_EQ(count_named(calls, "adv"), 1 + 4);
  EXPECT_EQ(named(calls, "lab")[3].texts, (Texts{"series", "loadings", "PC_4  2.25 %"}));
  // The zero line at pen width 1 (the curve width this plot sets) over 0 to nser.
  Call zero = named(calls, "line")[4];
  EXPECT_EQ(line_x(zero), (Values{0, 1, 2, 3, 4}));
  EXPECT_EQ(line_y(zero), (Values{0, 0, 0, 0, 0}));
  EXPECT_EQ(named(calls, "width")[0].numbers[0], 1);

  c.nser = 11;  // a span of 11: the tick chooser's steps of 1 with 5 minor ticks
  axes = named(c.loadings(), "axes")[0];
  EXPECT_EQ(axes.texts[0], "abitnrs");
  EXPECT_EQ(axes.numbers[2], 1);
  EXPECT_EQ(axes.numbers[3], 5);

  c.data_kind = 2;  // transformed data: a fixed loading axis
  calls = c.loadings();
  EXPECT_EQ((Values{named(calls, "wind")[0].numbers[2], named(calls, "wind")[0].numbers[3]}),
            (Values{-0.5, 1.0}));
  EXPECT_EQ(named(calls, "axes")[0].numbers[4], 0.5);
}

TEST(Loadings, NoMorePlotsAlthoughTheBoxDoesNotOfferIt) {
  Components c(20);
  c.loadings("8\nc\n");
  EXPECT_EQ(c.more_plots, 2);
  EXPECT_EQ(occurrences(c.transcript, "Unknown option 8  re-enter a valid choise"), 1);
  expect_kept_menu_box(c.transcript, "loadings_plot");
  c.loadings("n\n");
  EXPECT_EQ(c.more_plots, 0);
}

TEST(Scores, FourSubPagesAndTheDrawnPanels) {
  Components c(30);
  c.percent[2] = 0.0f;
  std::vector<Call> calls = c.scores();
  // Every panel has its sub-page and viewport; the third stays empty.
  EXPECT_EQ(count_named(calls, "adv"), 1 + 4);
  EXPECT_EQ(count_named(calls, "wind"), 4);
  EXPECT_EQ(top_labels(calls).size(), 3u);
  std::vector<Call> labels = named(calls, "lab");
  EXPECT_EQ(labels[0].texts, (Texts{"", "PC_1 45.00 %", ""}));
  EXPECT_EQ(labels[2].texts, (Texts{"year", "PC_4  2.25 %", ""}));
  // The page title after ten blanks.
  EXPECT_EQ(named(calls, "mtex")[0].texts[1],
            std::string(10, ' ') + "raw measurements common period pc scores");
  // It stands above the top panel: written on the top side of panel 1's viewport, outside it.
  std::string before_title;
  for (const Call& call : calls) {
    if (call.name == "mtex") break;
    if (call.name == "vpor") before_title = std::to_string(call.numbers[3]);
  }
  EXPECT_EQ(before_title, std::to_string(0.86));
  EXPECT_EQ(named(calls, "mtex")[0].texts[0], "t");
  EXPECT_GT(named(calls, "mtex")[0].numbers[0], 0.0);
  // Years 1951-1960 on a score axis of -3 to 3; the curve and its mean.
  EXPECT_EQ(named(calls, "wind")[0].numbers, (Values{1951, 1960, -3, 3}));
  std::vector<Call> lines = named(calls, "line");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(line_x(lines[0]).front(), 1951);
  EXPECT_EQ(line_x(lines[0]).size(), 10u);
  EXPECT_NEAR(line_y(lines[0])[9], 0.1f + 0.1f, 1e-7);
  EXPECT_NEAR(line_y(lines[1])[0], 0.1 + 0.055, 1e-6);  // mean of 0.11 to 0.20
}

TEST(Scores, AResetKeepsTypedYearLimitsAndRestoresTheScoreAxis) {
  Components c(30);
  std::vector<Call> calls = c.scores("15\n1940\n17\n-1\n0\n99\nn\n");
  EXPECT_EQ(c.more_plots, 0);
  expect_kept_menu_box(c.transcript, "scores_plot");
  std::vector<Call> windows = named(calls, "wind");
  ASSERT_EQ(windows.size(), 12u);
  EXPECT_EQ(windows[4].numbers, (Values{1940, 1960, -1, 3}));  // the replot
  EXPECT_EQ(windows[8].numbers, (Values{1940, 1960, -3, 3}));  // after the reset
}

struct Eigen {
  std::vector<float> broken_stick{2.083f, 1.083f, 0.583f, 0.25f};
  std::vector<float> eigenvalues{12.0f, 1.5f, 0.4f, 0.1f};
  std::vector<float> errors{2.4f, 0.3f, 0.08f, 0.02f};
  int data_kind = 3;
  std::string transcript;

  std::vector<Call> draw(const std::string& answers = "c\n") {
    unsetenv("DISPLAY");
    Session session(answers);
    graphics::bsplt(4, view(broken_stick), view(eigenvalues), 1501, 1501, data_kind, view(errors));
    transcript = session.transcript();
    return session.calls();
  }
};

TEST(Eigenvalues, ErrorBarsAndTheWindow) {
  Eigen e;
  std::vector<Call> calls = e.draw();
  Call env = named(calls, "env")[0];
  EXPECT_EQ(env.numbers, (Values{0, 4, 0, 17, 0, 0}));  // largest value 12, plus 5
  Call bars = named(calls, "erry")[0];
  // Numbers: the component numbers, the lower ends, the upper ends.
  EXPECT_EQ(Values(bars.numbers.begin(), bars.numbers.begin() + 4), (Values{1, 2, 3, 4}));
  EXPECT_NEAR(bars.numbers[4], 9.6, 1e-6);
  EXPECT_NEAR(bars.numbers[8], 14.4, 1e-6);
  EXPECT_NEAR(bars.numbers[5], 1.2, 1e-6);
  std::vector<Call> points = named(calls, "poin");
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].numbers.back(), 1);  // dots for the broken stick
  EXPECT_EQ(points[1].numbers.back(), 3);  // asterisks for the eigenvalues
  EXPECT_EQ(named(calls, "lab")[0].texts,
            (Texts{"Principle Component", "Eigenvalue", "Detrended Indices"}));
  EXPECT_EQ(named(calls, "mtex")[0].numbers, (Values{-30, 0.5, 0.5}));
}

TEST(Eigenvalues, OnlyTheBackgroundAndTheLimitsChangeThePlot) {
  Eigen e;
  std::vector<Call> calls = e.draw("4\n3\n16\n20\n0\n18\nn\n");
  EXPECT_EQ(occurrences(e.transcript, "Unknown option re-enter a valid request"), 1);
  expect_kept_menu_box(e.transcript, "eigen_plot");
  std::vector<Call> envs = named(calls, "env");
  ASSERT_EQ(envs.size(), 2u);
  EXPECT_EQ(envs[1].numbers[3], 20);
  // The line colour typed does not reach the drawing.
  for (const Call& c : named(calls, "col0")) EXPECT_NE(c.numbers[0], 3);
}

struct Spectra {
  int ld = 6, nfreq = 3, log_scale = 0;
  std::vector<float> table = std::vector<float>(6 * 4, 0.0f);
  std::string transcript;

  Spectra() {
    const float rows[3][4] = {
        {0.0f, 10.0f, 1.0f, 100.0f}, {0.25f, 1.0f, 10.0f, 1000.0f}, {0.5f, 0.1f, 0.01f, 1.0f}};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) table[static_cast<size_t>(c * ld + r)] = rows[r][c];
  }
  std::vector<Call> draw(const std::string& answers = "c\n") {
    unsetenv("DISPLAY");
    Session session(answers);
    graphics::plt6(ld, 0, 4, nfreq, view(table), log_scale, "STD", "RES", "KAL");
    transcript = session.transcript();
    return session.calls();
  }
};

TEST(SpectraPlot, LinearAndLogarithmicPower) {
  Spectra s;
  std::vector<Call> calls = s.draw();
  EXPECT_EQ(named(calls, "env")[0].numbers, (Values{0, 0.5, 0.01f, 1000, 0, 0}));
  EXPECT_EQ(named(calls, "lab")[0].texts[1], "Power");
  std::vector<Call> lines = named(calls, "line");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(line_x(lines[0]), (Values{0, 0.25, 0.5}));
  EXPECT_EQ(line_y(lines[2]), (Values{100, 1000, 1}));
  std::vector<Call> legends = named(calls, "mtex");
  ASSERT_EQ(legends.size(), 3u);
  EXPECT_EQ(legends[1].texts, (Texts{"rv", "RES"}));
  EXPECT_EQ(legends[1].numbers, (Values{-17, 0.925, 0}));

  s.log_scale = 1;
  calls = s.draw();
  Values env = named(calls, "env")[0].numbers;
  EXPECT_NEAR(env[2], -2, 1e-6);
  EXPECT_NEAR(env[3], 3, 1e-6);
  EXPECT_EQ(env[5], 20);
  EXPECT_EQ(named(calls, "lab")[0].texts[1], "log10 Power");
  EXPECT_NEAR(line_y(named(calls, "line")[0])[0], 1, 1e-6);
}

TEST(SpectraPlot, TheMenuSavesReplotsOrReturns) {
  Spectra s;
  // A name that cannot be read shows only the prompt again; "r" draws the page again with the
  // box; any other answer returns.
  std::vector<Call> calls = s.draw("s\n\nr\nN\n");
  EXPECT_EQ(occurrences(s.transcript, "Error reading plot file name"), 1);
  EXPECT_EQ(occurrences(s.transcript, "[s]ave   <[c]ontinue>   [r]eplot"), 2);
  EXPECT_EQ(occurrences(s.transcript, "enter option number"), 3);
  EXPECT_EQ(count_named(calls, "init"), 2);

  // A saved page brings the box back.
  test_support::ScratchFolder folder("spectra_plot_test");
  calls = s.draw("s\nspectra.ps\nx\n");
  EXPECT_EQ(occurrences(s.transcript, "[s]ave   <[c]ontinue>   [r]eplot"), 2);
  EXPECT_EQ(count_named(calls, "save_postscript"), 1);
}

}  // namespace
