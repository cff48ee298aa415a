// The index panels plot, the spectra plot and the scatter plot: what each draws, with which
// limits, colours and texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot_data.hpp"
#include "plot_session.hpp"
#include "sfgraphics/index_panels_plot.hpp"
#include "sfgraphics/scatter_plot.hpp"
#include "sfgraphics/spectra_plot.hpp"

namespace {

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

// Fifteen blanks: the indent the options menu puts before each line it prints, so that transcript
// text can be matched exactly.
const std::string k15(15, ' ');
// Missing-value code. It fills the unused cells of each block and is passed to plt2 as the value
// to skip.
constexpr float kMissing = -999.0f;
constexpr double kTol = 1e-4;

// ---- plt2 ----

// Series over the given years (first, last), series i holding the value i everywhere.
struct IndexSet {
  // One column per series and ld rows. Row j of series i stands for year first + j - 1, and rows
  // past the last year keep kMissing.
  Block<float> indices;
  std::vector<int> table;  // MAXNUM = nser + 1, columns first and last year
  int nser;
  IndexSet(const std::vector<std::pair<int, int>>& years, int ld)
      : indices(ld, static_cast<int>(years.size()), kMissing),
        table(2 * (years.size() + 1), 0),
        nser(static_cast<int>(years.size())) {
    // Firsts go in the first maxnum slots and lasts start at offset maxnum, so slot nser of each
    // column stays zero. For years {1801,1900},{1851,1950} the table is {1801,1851,0,1900,1950,0}.
    int maxnum = nser + 1;
    for (int i = 1; i <= nser; ++i) {
      auto [first, last] = years[i - 1];
      table[i - 1] = first;
      table[maxnum + i - 1] = last;
      // Fills rows 1 to last - first + 1 with the series number, so 1801 to 1900 fills rows 1 to
      // 100.
      for (int j = 1; j <= last - first + 1; ++j) indices.at(j, i) = static_cast<float>(i);
    }
  }
  // The answers are fed to the menu prompts, and the default "c" leaves after the first page. The
  // transcript is copied out only when a place for it is given.
  std::vector<Call> run(const std::string& answers = "c\n", std::string* transcript = nullptr) {
    Session session(answers);
    // The second argument is maxnum, the column height of the year table.
    sfgraphics::plt2(indices.ld, nser + 1, view(indices.values), nser, view(table), kMissing);
    if (transcript != nullptr) *transcript = session.transcript();
    return session.calls();
  }
};

TEST(Plt2, UpperPanelShowsEachSeriesLowerPanelTheirYearlyAverage) {
  IndexSet set({{1801, 1900}, {1851, 1950}}, 200);
  set.indices.at(10, 1) = -999.0f;  // 1810: drawn above, out of limits and average
  // Only the first drawn page is checked.
  auto pass = passes(set.run())[0];
  EXPECT_EQ(named(pass, "ssub")[0].numbers, (std::vector<double>{1, 2}));
  // There are two windows, one per panel, and both must carry the same limits.
  ASSERT_EQ(count_named(pass, "wind"), 2);
  for (int panel = 0; panel < 2; ++panel) {
    std::vector<double> w = window(pass, panel);
    EXPECT_EQ(w[0], 1801);  // span 149: step 20, limits kept
    EXPECT_EQ(w[1], 1950);
    EXPECT_EQ(w[2], 1);  // values 1 and 2: the maximum raised to 2.5
    EXPECT_NEAR(w[3], 2.5, kTol);
  }
  auto labels = named(pass, "lab");
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0].texts, (std::vector<std::string>{"Calendar Year", "Y", "First Detrending"}));
  EXPECT_EQ(labels[1].texts[2], "Average Indices");
  std::vector<Drawn> lines = lines_of(pass);
  // Lines come in order: each series in turn, then the average.
  ASSERT_EQ(lines.size(), 3u);
  // Series lines take colour 15 and the average takes colour 1.
  EXPECT_EQ(lines[0].colour, 15);
  EXPECT_EQ(lines[0].x.size(), 100u);
  EXPECT_EQ(lines[0].y[9], -999.0);
  EXPECT_EQ(lines[1].x.front(), 1851);
  EXPECT_EQ(lines[1].colour, 15);
  const Drawn& average = lines[2];
  EXPECT_EQ(average.colour, 1);
  ASSERT_EQ(average.x.size(), 149u);  // 1801-1950 without 1810
  EXPECT_EQ(average.x.front(), 1801);
  EXPECT_EQ(average.x[8], 1809);
  EXPECT_EQ(average.x[9], 1811);
  EXPECT_EQ(average.x.back(), 1950);
  // One value (1) in 1801-1850, two (1 and 2) in 1851-1900, one (2) in 1901-1950.
  EXPECT_FLOAT_EQ(average.y[0], 1.0f);
  // Index 49 is 1851, because the 49 years from 1801 to 1850, less 1810, come before it.
  EXPECT_FLOAT_EQ(average.y[1851 - 1801 - 1], 1.5f);
  EXPECT_FLOAT_EQ(average.y.back(), 2.0f);
}

TEST(Plt2, OptionFiveRecoloursTheAverageFourTheSeriesAndTheRowsAreItsOwn) {
  // Series run 1801-1850 and 1811-1850; ld 60 leaves room for the 50 rows.
  IndexSet set({{1801, 1850}, {1811, 1850}}, 60);
  std::string out;
  // Option 5 sets the average colour to 3 and option 4 sets the series colour to 6. Option 22 asks
  // for the z2 axis maximum and gets 2.5. Then 0 replots and c leaves, so two pages are drawn.
  auto drawn = passes(set.run("5\n3\n4\n6\n22\n2.5\n0\nc\n", &out));
  ASSERT_EQ(drawn.size(), 2u);
  std::vector<Drawn> lines = lines_of(drawn[1]);
  EXPECT_EQ(lines[0].colour, 6);
  EXPECT_EQ(lines[1].colour, 6);
  EXPECT_EQ(lines[2].colour, 3);
  // The plot's own box names options 4 and 5 for the top and bottom panels. The box is printed
  // before each of the five prompts: after the first page and after options 5, 4, 22 and 0.
  EXPECT_EQ(occurrences(out, k15 + "| line color(top)    [4]  min. x          [15] |\n" + k15 +
                                 "| line color(bottom) [5]  max. y          [16] |\n"),
            5);
  EXPECT_NE(out.find(k15 + "change z2 axis max value from:    0.000"), std::string::npos);
  // Option 22 belongs to this plot, so no answer is refused.
  EXPECT_EQ(occurrences(out, "unknown option"), 0);
}

TEST(Plt2, LongSetsGetWiderLimitsAndTheAverageStartsAtTheFirstYear) {
  // One series of 2500 years has a span of 2499, which passes 2000, so the limits come from scale
  // and reach beyond the data.
  IndexSet set({{1, 2500}}, 2500);
  auto pass = passes(set.run())[0];
  std::vector<double> w = window(pass);
  EXPECT_LT(w[0], 1);
  EXPECT_GT(w[1], 2500);
  // The average is the second line and has a point for each of the 2500 years, starting at year 1.
  EXPECT_EQ(lines_of(pass)[1].x.front(), 1);
  EXPECT_EQ(lines_of(pass)[1].x.size(), 2500u);
}

// ---- plt6 ----

TEST(Plt6, DrawsLog10PowersAgainstFrequencyWithLegendsAboveTheFrame) {
  // Rows: frequency k/20, powers 100 and 0.01 in the first row.
  Block<float> spectra(3001, 3, 1.0f);
  // Column 1 holds frequency, 0 to 0.5 in steps of 0.05, and columns 2 and 3 hold the two powers.
  // Rows past 11 keep 1.0.
  for (int i = 1; i <= 11; ++i) {
    spectra.at(i, 1) = (i - 1) / 20.0f;
    spectra.at(i, 2) = 10.0f;
    spectra.at(i, 3) = 1.0f;
  }
  // log10 gives 2 and -2 in the first row, and 1 and 0 in the rows after it.
  spectra.at(1, 2) = 100.0f;
  spectra.at(1, 3) = 0.01f;
  // n is the number of rows drawn. With 11 the frequencies reach 0.5; with 3 they stop at 0.1,
  // which also picks a finer tick step.
  for (int n : {11, 3}) {
    Session session("c\n");
    sfgraphics::plt6(3001, 3001, 3, n, view(spectra.values), "STD Power Spectrum",
                     "SSF Power Spectrum and more");
    auto pass = passes(session.calls())[0];
    std::vector<Drawn> lines = lines_of(pass);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].x.size(), size_t(n));
    EXPECT_NEAR(lines[0].y[0], 2.0, kTol);
    EXPECT_NEAR(lines[1].y[0], -2.0, kTol);
    EXPECT_NEAR(lines[0].y[1], 1.0, kTol);
    // The first spectrum and its legend use colour 9, and the second uses colour 1.
    EXPECT_EQ(lines[0].colour, 9);
    EXPECT_EQ(lines[1].colour, 1);
    std::vector<double> w = window(pass);
    EXPECT_EQ(w[0], 0);
    EXPECT_NEAR(w[1], (n - 1) / 20.0, kTol);  // only the frequencies drawn
    // Frequencies up to 0.5: step 0.1 with 10 minor; up to 0.1: step 0.02 with 5.
    auto axes = named(pass, "axes")[0].numbers;
    EXPECT_NEAR(axes[2], n == 11 ? 0.1 : 0.02, kTol);
    EXPECT_EQ(axes[3], n == 11 ? 10 : 5);
    // The lowest log power, -2, sets the bottom of the window.
    EXPECT_NEAR(w[2], -2.0, kTol);
    auto texts = texts_of(pass);
    // There are three texts: the axis labels, then one legend per spectrum placed above the frame.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].call.texts,
              (std::vector<std::string>{"Frequency (cycles/yr.)", "log10 Power", ""}));
    // The first title fits whole, while the second is cut and keeps only its start.
    EXPECT_EQ(texts[1].call.texts, (std::vector<std::string>{"rv", "STD Power Spectrum"}));
    EXPECT_EQ(texts[1].call.numbers, (std::vector<double>{-43.25, 1.065, 0}));
    EXPECT_EQ(texts[1].colour, 9);
    EXPECT_EQ(texts[2].call.texts[1], "SSF Power Spectrum");  // 18 characters
    EXPECT_EQ(texts[2].call.numbers, (std::vector<double>{-19.25, 1.065, 0}));
    EXPECT_EQ(texts[2].colour, 1);
  }
}

// A zero power in the second spectrum has no log10, so that point is dropped from its line while
// the first spectrum keeps all five points.
TEST(Plt6, APowerWithoutALogarithmIsLeftOut) {
  Block<float> spectra(5, 3, 1.0f);
  for (int i = 1; i <= 5; ++i) spectra.at(i, 1) = i / 10.0f;
  spectra.at(2, 3) = 0.0f;
  Session session("c\n");
  sfgraphics::plt6(5, 3, 3, 5, view(spectra.values), "a", "b");
  std::vector<Drawn> lines = lines_of(passes(session.calls())[0]);
  EXPECT_EQ(lines[0].x.size(), 5u);
  EXPECT_EQ(lines[1].x.size(), 4u);
  // Dropping row 2 (frequency 0.2) leaves 0.1, 0.3, 0.4 and 0.5, so the second x is 0.3.
  EXPECT_EQ(lines[1].x[1], 0.3f);
}

// ---- scatplt ----

TEST(Scatplt, TheTitleShowsThePooledLineWithSixSignificantDigits) {
  // Each number takes a fixed field with six significant digits, and the title is padded to 55
  // characters: 48 here plus seven blanks.
  EXPECT_EQ(sfgraphics::scatter_title(-1.5f, 0.8f, 0.9f),
            std::string("Y=   -1.50000 +    0.800000(x)  Rho=    0.900000") + std::string(7, ' '));
  std::string wide = sfgraphics::scatter_title(1234.5678f, -0.05f, 1.0f);
  EXPECT_EQ(wide.size(), 55u);
  EXPECT_NE(wide.find("1234.57"), std::string::npos);
  // A slope as small as -0.05 is written in exponent form.
  EXPECT_NE(wide.find(" + -5.00000E-02(x)"), std::string::npos);
  EXPECT_NE(wide.find("Rho=     1.00000"), std::string::npos);
}

TEST(Scatplt, EachSeriesGetsItsPointsAndItsLineOverItsOwnLevels) {
  Block<float> levels(10, 3), spreads(10, 3);
  // Series 2 has a count of 0, so its level 100, slope 9 and intercept 9 appear nowhere.
  std::vector<int> counts = {3, 0, 1};
  std::vector<float> slopes = {0.5f, 9.0f, 1.0f}, intercepts = {-1.0f, 9.0f, 0.0f};
  for (int j = 1; j <= 3; ++j) {
    levels.at(j, 1) = static_cast<float>(j);  // 1 to 3
    // This gives spreads of -0.3, 0.2 and 0.7 at levels 1, 2 and 3.
    spreads.at(j, 1) = 0.5f * j - 0.8f;
  }
  levels.at(1, 2) = 100.0f;  // count 0: not in the limits
  // Series 3 is a single point at (5, 4), which sets both the level maximum and the spread
  // maximum.
  levels.at(1, 3) = 5.0f;
  spreads.at(1, 3) = 4.0f;
  std::vector<float> pooled(1, 0.0f);
  // Option 4 sets the point colour to 6 and option 5 sets the line colour to 3. Then 0 replots, 99
  // resets and redraws, and c leaves, so three pages are drawn.
  Session session("4\n6\n5\n3\n0\n99\nc\n");
  sfgraphics::scatplt(10, 3, view(levels.values), view(spreads.values), view(slopes),
                      view(intercepts), view(counts), 3, 4, view(pooled), 0.9f, -1.5f, 0.8f);
  auto drawn = passes(session.calls());
  ASSERT_EQ(drawn.size(), 3u);
  const auto& pass = drawn[0];
  // Levels 1 to 5 (span 4: step 0.25); spreads -0.3 to 4, the top raised to 4.5.
  std::vector<double> w = window(pass);
  EXPECT_EQ(w[0], 1);
  EXPECT_EQ(w[1], 5);
  EXPECT_NEAR(w[2], -0.3, kTol);
  EXPECT_NEAR(w[3], 4.5, kTol);
  EXPECT_EQ(named(pass, "lab")[0].texts[0], "log(LEVEL)");
  EXPECT_EQ(named(pass, "lab")[0].texts[1], "log(SPREAD)");
  EXPECT_EQ(named(pass, "lab")[0].texts[2], "Y=   -1.50000 +    0.800000(x)  Rho=    0.900000");
  auto markers = named(pass, "poin");
  ASSERT_EQ(markers.size(), 2u);             // series 2 draws nothing
  EXPECT_EQ(markers[0].numbers.size(), 7u);  // three x, three y, the code
  EXPECT_EQ(markers[0].numbers.back(), 1);
  // The single point gives x 5 and y 4, followed by the symbol code.
  EXPECT_EQ(markers[1].numbers, (std::vector<double>{5, 4, 1}));
  std::vector<Drawn> lines = lines_of(pass);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].x, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(lines[0].y, (std::vector<double>{-0.5, 0, 0.5}));  // 0.5 x - 1 at its own levels
  EXPECT_EQ(lines[0].colour, 1);
  EXPECT_EQ(lines[0].width, 2);
  // Series 3's line is 1.0 x + 0, taken at its one level of 5.
  EXPECT_EQ(lines[1].y, (std::vector<double>{5}));
  // Colours: points 15 and lines 1; after options 4 and 5, 6 and 3; after 99, back.
  auto colour_before = [](const std::vector<Call>& p, const std::string& name) {
    int colour = -1;
    for (const Call& c : p) {
      if (c.name == "col0") colour = static_cast<int>(c.numbers[0]);
      if (c.name == name) return colour;
    }
    return colour;
  };
  EXPECT_EQ(colour_before(drawn[0], "poin"), 15);
  EXPECT_EQ(colour_before(drawn[1], "poin"), 6);
  EXPECT_EQ(lines_of(drawn[1])[0].colour, 3);
  // After the reset the colours are back to 15 for points and 1 for lines.
  EXPECT_EQ(colour_before(drawn[2], "poin"), 15);
  EXPECT_EQ(lines_of(drawn[2])[0].colour, 1);
}

}  // namespace
