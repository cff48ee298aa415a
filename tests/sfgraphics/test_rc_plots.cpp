// The regional curve plots and the per-series iteration plot: points, limits, panels, titles,
// colours and the iteration plot's own menu.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "plot_data.hpp"
#include "plot_session.hpp"
#include "runtime/text.hpp"
#include "sfgraphics/iteration_plot.hpp"
#include "sfgraphics/rc_plots.hpp"
#include "tests/support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;
using sfgraphics_test::Block;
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

const std::string k15(15, ' ');
constexpr float kMissing = -999.0f;
constexpr double kTol = 1e-4;

// ---- plt1 ----

// A regional curve valid at biological ages first..last of an array of `size`, missing elsewhere.
struct Curve {
  std::vector<float> mean, fit;
  Curve(int size, int first, int last) : mean(size, kMissing), fit(size, kMissing) {
    for (int r = first; r <= last; ++r) {
      mean[r - 1] = 2.0f - r / 250.0f;
      fit[r - 1] = 1.9f - r / 300.0f;
    }
  }
};

TEST(Plt1, DrawsTheValidAgesOnAnAxisEndingAtTheLastIndexPlusTheOffset) {
  struct Case {
    int age_offset;
    int first_valid;
    size_t points;
    double axis_end;
  };
  // Offset 0: 250 points on an axis to 250; offset 12: 238 points from year 13, axis to 262.
  for (const Case& c : {Case{0, 1, 250, 250}, Case{12, 13, 238, 262}}) {
    Curve curve(300, c.first_valid, 250);
    Session session("c\n");
    sfgraphics::plt1(view(curve.mean), view(curve.fit), 1, 250, kMissing,
                     "Initial RC and MVF fit and more text beyond thirty", c.age_offset);
    auto pass = passes(session.calls())[0];
    std::vector<double> w = window(pass);
    EXPECT_EQ(w[0], 0);
    EXPECT_EQ(w[1], c.axis_end);  // spans 250 and 262: step 50, the limits stay
    EXPECT_EQ(named(pass, "axes")[0].numbers[2], 50);
    // The limits come from the valid values only: the smallest is the curve at age 250.
    EXPECT_NEAR(w[2], 2.0f - 250 / 250.0f, kTol);
    std::vector<Drawn> lines = lines_of(pass);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].x.size(), c.points);
    EXPECT_EQ(lines[0].x.front(), c.first_valid);
    EXPECT_EQ(lines[0].x.back(), 250);
    EXPECT_FLOAT_EQ(lines[0].y.front(), curve.mean[c.first_valid - 1]);
    EXPECT_EQ(lines[0].colour, 15);
    EXPECT_EQ(lines[1].colour, 1);
    EXPECT_EQ(lines[1].width, 2);
    EXPECT_FLOAT_EQ(lines[1].y.back(), curve.fit[249]);
    EXPECT_EQ(named(pass, "lab")[0].texts,
              (std::vector<std::string>{"Biological Year", "Y", "Initial RC and MVF fit and mor"}));
  }
}

TEST(Plt1, MenuRowAndZ2Options) {
  Curve curve(50, 1, 40);
  Session session("23\n-1\n5\n4\n0\nc\n");
  sfgraphics::plt1(view(curve.mean), view(curve.fit), 1, 40, kMissing, "t", 0);
  std::string out = session.transcript();
  EXPECT_EQ(occurrences(out, k15 + "| curve  color       [5]  max. y          [16] |\n"), 4);
  EXPECT_EQ(occurrences(out, k15 + "| curve color        [5]  max. y          [16] |\n"), 0);
  EXPECT_NE(out.find(k15 + "change z2 axis min. value from:    0.000"), std::string::npos);
  auto drawn = passes(session.calls());
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(lines_of(drawn[1])[1].colour, 4);
}

// ---- plt4 ----

// n curves of `ages` rows each in a store of mxy rows; curve k is k + age / 100 and its fit half
// of that; rows after `ages` are missing.
Block<float> store(int mxy, int n_curves, int ages, int age_offset = 0) {
  Block<float> b(mxy, 2 * n_curves, kMissing);
  for (int k = 1; k <= n_curves; ++k) {
    for (int r = age_offset + 1; r <= age_offset + ages; ++r) {
      b.at(r, 2 * k - 1) = k + r / 100.0f;
      b.at(r, 2 * k) = (k + r / 100.0f) / 2;
    }
  }
  return b;
}

TEST(Plt4, TheGridFollowsTheNumberOfCurves) {
  struct Case {
    int curves;
    int across;
    int down;
  };
  const Case cases[] = {{1, 2, 2},  {4, 2, 2},  {5, 2, 4},  {8, 2, 4},  {9, 2, 5}, {10, 2, 5},
                        {11, 3, 5}, {12, 3, 5}, {15, 3, 5}, {16, 4, 5}, {20, 4, 5}};
  for (const Case& c : cases) {
    Block<float> b = store(60, c.curves, 40);
    Session session("c\n");
    sfgraphics::plt4(60, view(b.values), 40, c.curves, 0, kMissing);
    auto pass = passes(session.calls())[0];
    EXPECT_EQ(named(pass, "ssub")[0].numbers,
              (std::vector<double>{double(c.across), double(c.down)}))
        << c.curves;
    auto labels = named(pass, "lab");
    ASSERT_EQ(static_cast<int>(labels.size()), c.curves);
    EXPECT_EQ(labels[0].texts[2], "Initial RC and Fit");
    if (c.curves == 12) {
      EXPECT_EQ(labels[11].texts[2], "Iteration ##   11");
    }
    if (c.curves > 1) {
      EXPECT_EQ(labels[1].texts[2], "Iteration ##    1");
    }
    EXPECT_EQ(count_named(pass, "adv"), c.curves);
    EXPECT_EQ(static_cast<int>(lines_of(pass).size()), 2 * c.curves);
  }
}

TEST(Plt4, PanelsStartAtZeroAndCarryTheCurveAndFit) {
  Block<float> b = store(60, 2, 40, 5);
  Session session("5\n4\n0\nc\n");
  sfgraphics::plt4(60, view(b.values), 40, 2, 5, kMissing);
  auto drawn = passes(session.calls());
  ASSERT_EQ(drawn.size(), 2u);
  // The largest value is curve 2 at row 45: 2.45, raised to 2.5; span 2.5: step 1.
  std::vector<double> w = window(drawn[0]);
  EXPECT_EQ(w[0], 0);
  EXPECT_EQ(w[1], 40);
  EXPECT_EQ(w[2], 0);
  EXPECT_NEAR(w[3], 2.5, kTol);
  EXPECT_EQ(named(drawn[0], "vpor")[0].numbers, (std::vector<double>{0.125, 0.85, 0.2, 0.7}));
  std::vector<Drawn> lines = lines_of(drawn[0]);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2].x.front(), 6);  // rows age_offset + 1 to age_offset + n_ages
  EXPECT_EQ(lines[2].x.size(), 40u);
  EXPECT_FLOAT_EQ(lines[2].y[0], 2.06f);
  EXPECT_FLOAT_EQ(lines[3].y[0], 1.03f);
  EXPECT_EQ(lines[2].colour, 15);
  EXPECT_EQ(lines[3].colour, 1);
  EXPECT_EQ(lines_of(drawn[1])[3].colour, 4);  // option 5 recolours the fits
  EXPECT_EQ(lines_of(drawn[1])[2].colour, 15);
}

TEST(Plt4, MoreThanTwentyCurvesAreNotDrawn) {
  Block<float> b = store(30, 21, 20);
  Session session("\nc\n");
  sfgraphics::plt4(30, view(b.values), 20, 21, 0, kMissing);
  EXPECT_EQ(count_named(session.calls(), "init"), 0);
  std::string out = session.transcript();
  EXPECT_EQ(out,
            "\n Too many Regional curves to plot. Try \n plotting them outside this program.\n"
            " Hit RETURN to Continue\n");
}

// ---- plt5 ----

TEST(Plt5, InitialAndFinalCurvesInTheirOwnColoursWithRoomAtTheRight) {
  for (int n_curves : {1, 2, 5}) {
    Block<float> b = store(60, n_curves, 40);
    b.at(3, 1) = 0.0f;  // a zero is neither drawn nor the smallest value
    Session session("c\n");
    sfgraphics::plt5(60, view(b.values), 40, n_curves, 0, kMissing);
    auto pass = passes(session.calls())[0];
    std::vector<double> w = window(pass);
    EXPECT_EQ(w[0], 0);
    EXPECT_EQ(w[1], 50);             // 40 + 10
    EXPECT_NEAR(w[2], 0.505, kTol);  // the smallest non-zero value: the fit of curve 1, row 1
    std::vector<Drawn> lines = lines_of(pass);
    ASSERT_EQ(static_cast<int>(lines.size()), n_curves);
    std::vector<int> colours = n_curves == 1   ? std::vector<int>{9}
                               : n_curves == 2 ? std::vector<int>{1, 9}
                                               : std::vector<int>{1, 15, 15, 15, 9};
    for (int k = 0; k < n_curves; ++k) EXPECT_EQ(lines[k].colour, colours[k]) << n_curves;
    EXPECT_EQ(lines[0].x.size(), 39u);                     // row 3 left out
    EXPECT_FLOAT_EQ(lines.back().y[0], n_curves + 0.01f);  // regional curves, not fits
    auto texts = texts_of(pass);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].call.texts[2], "Regional Curves");
    EXPECT_EQ(texts[1].call.texts[1], "Initial");
    EXPECT_EQ(texts[1].colour, 1);
    EXPECT_EQ(texts[1].call.numbers, (std::vector<double>{-26.5, 0.41, 0}));
    EXPECT_EQ(texts[2].call.texts[1], "/Final");
    EXPECT_EQ(texts[2].colour, 9);
  }
}

// ---- plt3 ----

struct IterationPlot {
  std::vector<float> cal, ring, fit;
  std::vector<int> table;  // MAXNUM 3, columns first year, last year, rings
  std::vector<runtime::Text<8>> ids{runtime::Text<8>("AAA01"), runtime::Text<8>("BBB02"),
                                    runtime::Text<8>("CCC03")};
  std::vector<int> pith{0, 7, 0};
  int more_plots_unused = 1;
  IterationPlot() : cal(150, kMissing), ring(150, kMissing), fit(200, kMissing), table(9, 0) {
    // Series 2: 120 rings from 1850, pith offset 7; the fit is valid at ages 1 to 140.
    for (int i = 1; i <= 120; ++i) {
      ring[i - 1] = 1.0f + i / 100.0f;
      cal[i - 1] = 0.5f + i / 200.0f;
    }
    for (int r = 1; r <= 140; ++r) fit[r - 1] = 2.0f - r / 200.0f;
    table[1] = 1850;
    table[3 + 1] = 1969;
  }
  // Runs the plot in the caller's session and gives the flag back.
  int run(Session& /*session*/, int more_plots = 1) {
    sfgraphics::plt3(3, view(cal), view(ring), view(fit), view(table), kMissing, 150, 2, 120,
                     runtime::Span1<const runtime::Text<8>>(ids.data(), 3), "Iteration #      3",
                     more_plots, view(pith), 0);
    return more_plots;
  }
};

TEST(Plt3, TheUpperAxisComesFromTheValuesDrawn) {
  // The engine hands over a work vector whose rows past the series hold values of an earlier
  // step (30 here) and a fit that has values before the age offset; neither is drawn, so neither
  // may stretch the axis. Drawn: the series 1.01 to 2.2 and the fit from age 11 on (1.945 down).
  IterationPlot p;
  for (int i = 121; i <= 150; ++i) p.ring[i - 1] = 30.0f;
  for (int r = 1; r <= 10; ++r) p.fit[r - 1] = 25.0f;
  Session session("c\n");
  sfgraphics::plt3(3, view(p.cal), view(p.ring), view(p.fit), view(p.table), kMissing, 130, 2, 120,
                   runtime::Span1<const runtime::Text<8>>(p.ids.data(), 3), "title",
                   p.more_plots_unused, view(p.pith), 10);
  auto pass = passes(session.calls())[0];
  std::vector<double> upper = window(pass, 0);
  EXPECT_NEAR(upper[3], 2.5, kTol);  // 2.2 raised to the next half unit
  for (const Drawn& line : lines_of(pass))
    for (double y : line.y) EXPECT_LT(y, 2.5);
}

TEST(Plt3, DrawsTheSeriesByBiologicalAndCalendarYear) {
  IterationPlot p;
  Session session("c\n");
  EXPECT_EQ(p.run(session), 1);
  auto pass = passes(session.calls())[0];
  EXPECT_EQ(named(pass, "ssub")[0].numbers, (std::vector<double>{1, 2}));
  EXPECT_EQ(count_named(pass, "adv"), 2);
  std::vector<double> upper = window(pass, 0), lower = window(pass, 1);
  // Upper: 0 to 150 (span 150: step 20), from 0 up to the largest of series and fit (2.2 raised
  // to 2.5).
  EXPECT_EQ(upper[0], 0);
  EXPECT_EQ(upper[1], 150);
  EXPECT_EQ(upper[2], 0);
  EXPECT_NEAR(upper[3], 2.5, kTol);
  // Lower: 1850 to 1969 (span 119: step 20, 10 minor); 0.505 to 1.1 raised to 1.5.
  EXPECT_EQ(lower[0], 1850);
  EXPECT_EQ(lower[1], 1969);
  EXPECT_NEAR(lower[2], 0.505, kTol);
  EXPECT_NEAR(lower[3], 1.5, kTol);
  auto axes = named(pass, "axes");
  EXPECT_EQ(axes[1].numbers[2], 20);
  EXPECT_EQ(axes[1].numbers[3], 10);
  EXPECT_NEAR(axes[1].numbers[4], 0.1, kTol);  // span 0.995: step 0.1 for the z axis
  std::vector<Drawn> lines = lines_of(pass);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].x.front(), 8);  // pith offset 7: biological years 8 to 127
  EXPECT_EQ(lines[0].x.back(), 127);
  EXPECT_EQ(lines[0].colour, 1);
  EXPECT_EQ(lines[1].x.front(), 1);  // the fit from age 1 to its last fitted age
  EXPECT_EQ(lines[1].x.back(), 140);
  EXPECT_EQ(lines[1].colour, 9);
  EXPECT_EQ(lines[1].width, 2);
  EXPECT_EQ(lines[2].x.front(), 1850);
  EXPECT_EQ(lines[2].x.back(), 1969);
  EXPECT_EQ(lines[2].colour, 1);
  EXPECT_EQ(lines[2].width, 1);
  auto labels = named(pass, "lab");
  EXPECT_EQ(labels[0].texts[2], "Iteration ##      3");  // "#" doubled: it prints as typed
  EXPECT_EQ(labels[1].texts, (std::vector<std::string>{"Calendar Year", "Y", "BBB02"}));
}

TEST(Plt3, NoMorePlotsClearsTheFlagOtherExitsLeaveIt) {
  for (const char* answer : {"c\n", "y\n", "\n", "C\n"}) {
    IterationPlot p;
    Session session(answer);
    EXPECT_EQ(p.run(session, 1), 1) << answer;
  }
  for (const char* answer : {"n\n", "N\n"}) {
    IterationPlot p;
    Session session(answer);
    EXPECT_EQ(p.run(session, 1), 0) << answer;
  }
}

TEST(Plt3, OwnMenuOptionsChangeTheLowerAxisUntilReset) {
  IterationPlot p;
  Session session("22\n1900\n23\n1800\n24\n25\n25\n2\n0\n99\nc\n");
  p.run(session);
  std::string out = session.transcript();
  EXPECT_NE(out.find(k15 + "|******************** plot options menu *******************|\n" + k15 +
                     "| replot                 [0]  minor ticks y (top)     [11] |\n"),
            std::string::npos);
  EXPECT_NE(out.find(k15 + "| max. x (bottom)        [22] min. x (bottom)         [23] |\n" + k15 +
                     "| major ticks x (bottom) [24] minor ticks x (bottom)  [25] |\n"),
            std::string::npos);
  EXPECT_NE(out.find(k15 + "change Z(bottom) axis max value from: 1969.000\n" +
                     std::string(13, ' ') + "to > "),
            std::string::npos);
  EXPECT_NE(out.find(k15 + "change Z(bottom) axis min. value from: 1850.000"), std::string::npos);
  EXPECT_NE(out.find(k15 + "change X(bottom) axis max tick value from:   20.000"),
            std::string::npos);
  EXPECT_NE(out.find(k15 + "change X(bottom) axis min tick value from:   10.000"),
            std::string::npos);
  EXPECT_EQ(occurrences(out, "unknown option"), 0);
  auto drawn = passes(session.calls());
  ASSERT_EQ(drawn.size(), 3u);
  std::vector<double> edited = window(drawn[1], 1);
  EXPECT_EQ(edited[0], 1800);
  EXPECT_EQ(edited[1], 1900);
  auto axes = named(drawn[1], "axes")[1].numbers;
  EXPECT_EQ(axes[2], 25);
  EXPECT_EQ(axes[3], 2);
  EXPECT_EQ(window(drawn[2], 1)[1], 1969);  // 99 brings back the series' own years
}

TEST(Plt3, SavesBothPanelsIntoOneFile) {
  {
    IterationPlot p;
    Session session("s\nseries.ps\nc\n");
    p.run(session);
    auto drawn = passes(session.calls());
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].back().name, "end1");
    EXPECT_EQ(count_named(drawn[1], "adv"), 2);
    EXPECT_EQ(lines_of(drawn[1]).size(), 3u);
  }
  test_support::ScratchFolder folder(test_support::test_folder_name("sfgraphics"));
  fs::path file = folder.path() / "series.ps";
  {
    IterationPlot p;
    Session session("s\n" + file.string() + "\nc\n", false);
    p.run(session);
  }
  EXPECT_EQ(test_support::ScratchFolder::read(file).rfind("%!PS-Adobe", 0), 0u);
}

}  // namespace
