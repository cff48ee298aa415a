#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/ar_plot.hpp"
#include "plot_session.hpp"

namespace {

using graphics_test::Call;
using graphics_test::expect_kept_menu_box;
using graphics_test::line_x;
using graphics_test::line_y;
using graphics_test::named;
using graphics_test::occurrences;
using graphics_test::Session;
using Values = std::vector<double>;

// Single-precision bands against double-precision hand values.
constexpr double kBandTolerance = 1e-6;

struct Pooled {
  std::vector<float> table = std::vector<float>(11 * 4, 0.0f);  // 11 lags by 4 columns
  std::string prefix = "site";
  int chron_years = 100;
  std::string transcript;

  Pooled() {
    for (int c = 0; c < 4; ++c) table[static_cast<size_t>(11 * c)] = 1.0f;  // lag 0
  }
  float& at(int lag, int column) { return table[static_cast<size_t>(11 * (column - 1) + lag)]; }
  std::vector<Call> draw(const std::string& answers = "c\n") {
    unsetenv("DISPLAY");
    Session session(answers);
    graphics::arhist1(runtime::Span1<const float>(table.data(), 44), 11, 1, prefix, chron_years, 2);
    transcript = session.transcript();
    return session.calls();
  }
};

// The reference lines of a panel: the two polylines over lags 1 to 10.
std::vector<Call> bands(const std::vector<Call>& calls) {
  std::vector<Call> found;
  for (const Call& line : named(calls, "line"))
    if (line_x(line).size() == 10) found.push_back(line);
  return found;
}

TEST(ArPlot, AutocorrelationBandsGrowWithTheLowerLags) {
  Pooled p;
  p.at(1, 1) = 0.5f;
  p.at(2, 1) = 0.3f;
  std::vector<Call> found = bands(p.draw());
  ASSERT_EQ(found.size(), 4u);  // two in each of the first two panels
  // Bartlett: 2/sqrt(100) at lag 1, 0.2 sqrt(1 + 2 x 0.25) at lag 2, 0.2 sqrt(1 + 2 x 0.34) on.
  Values upper = line_y(found[0]);
  EXPECT_NEAR(upper[0], 0.2, kBandTolerance);
  EXPECT_NEAR(upper[1], 0.2 * std::sqrt(1.5), kBandTolerance);
  for (int lag = 3; lag <= 10; ++lag)
    EXPECT_NEAR(upper[static_cast<size_t>(lag - 1)], 0.2 * std::sqrt(1.68), kBandTolerance) << lag;
  EXPECT_NEAR(line_y(found[1])[1], -0.2 * std::sqrt(1.5), kBandTolerance);
  // Partial autocorrelations: flat at 2/sqrt(N).
  for (double v : line_y(found[2])) EXPECT_NEAR(v, 0.2, kBandTolerance);
  for (double v : line_y(found[3])) EXPECT_NEAR(v, -0.2, kBandTolerance);
  EXPECT_EQ(line_x(found[0]).front(), 1);

  // Without a length behind the correlations no band can be drawn.
  p.chron_years = 0;
  EXPECT_TRUE(bands(p.draw()).empty());
}

TEST(ArPlot, BarsAndFixedAxes) {
  Pooled p;
  p.at(3, 3) = -0.25f;
  std::vector<Call> calls = p.draw();
  for (const Call& w : named(calls, "wind")) EXPECT_EQ(w.numbers, (Values{0, 10.5, -0.5, 1}));
  std::vector<Call> bars = named(calls, "fill");
  ASSERT_EQ(bars.size(), 44u);
  EXPECT_EQ(line_x(bars[0]), (Values{0, 0, 0.4, 0.4}));  // lag 0
  const Call lag3 = bars[2 * 11 + 3];                    // panel 3, lag 3
  EXPECT_NEAR(line_x(lag3)[0], 2.65, 1e-12);
  EXPECT_NEAR(line_x(lag3)[2], 3.4, 1e-12);
  EXPECT_EQ(line_y(lag3), (Values{0, -0.25, -0.25, 0}));
  // Bars in blue and bands in red: the plot's own curve and line colours.
  std::vector<Call> colours = named(calls, "col0");
  EXPECT_EQ(colours[3].numbers[0], 9);  // after the page title's, the frame's and the labels'
  EXPECT_EQ(colours[4].numbers[0], 1);
  EXPECT_EQ(colours[5].numbers[0], 15);  // the zero line
  std::vector<Call> labels = named(calls, "lab");
  EXPECT_EQ(labels[0].texts[2], "site Pooled Autoregression");
  EXPECT_EQ(labels[2].texts, (std::vector<std::string>{"", "coeffs", " partial autocorrelations"}));
  EXPECT_EQ(labels[4].texts[0], "lags");
}

TEST(ArPlot, AFullPrefixLeavesRoomForFourLetters) {
  Pooled p;
  p.prefix = std::string(60, 'x') + "ignored";
  EXPECT_EQ(named(p.draw(), "lab")[0].texts[2], std::string(60, 'x') + " Pool");
}

TEST(ArPlot, MenuAnswers) {
  Pooled p;
  p.draw("8\n-3\n7\n3\nn\n");
  EXPECT_EQ(occurrences(p.transcript, "Unknown option 8  re-enter a valid choise"), 1);
  EXPECT_EQ(occurrences(p.transcript, "Unknown option -3 re-enter a valid choise"), 1);
  EXPECT_EQ(occurrences(p.transcript, "select new curve width"), 1);
  EXPECT_EQ(occurrences(p.transcript, "enter option number"), 4);
  expect_kept_menu_box(p.transcript, "ar_plot");
}

}  // namespace
