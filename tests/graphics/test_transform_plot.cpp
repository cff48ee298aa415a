#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/transform_plot.hpp"
#include "plot_session.hpp"
#include "toolkit/blocks.hpp"

namespace {

using graphics_test::Call;
using graphics_test::count_named;
using graphics_test::expect_kept_menu_box;
using graphics_test::line_y;
using graphics_test::named;
using graphics_test::occurrences;
using graphics_test::Session;
using toolkit::tsi2;
using Values = std::vector<double>;

class TransformPlot : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("DISPLAY");
    toolkit::reset_blocks();
  }
  void TearDown() override { toolkit::reset_blocks(); }

  void column(int c, const std::vector<float>& values) {
    for (size_t i = 0; i < values.size(); ++i) tsi2(static_cast<int>(i) + 1, c) = values[i];
  }
  std::vector<Call> draw(int nser, const std::string& answers = "c\n") {
    Session session(answers);
    graphics::power1(nser, "prefix", "title");
    transcript = session.transcript();
    return session.calls();
  }
  std::string transcript;
};

TEST_F(TransformPlot, PanelLimits) {
  // Skewness before 0.6 then 0.2; correlations before -0.3, 0.1; the same after.
  column(1, {0.6f, 0.2f});
  column(2, {-0.3f, 0.1f});
  column(4, {0.6f, 0.2f});
  column(5, {-0.3f, 0.1f});
  std::vector<Call> calls = draw(2);
  std::vector<Call> windows = named(calls, "wind");
  ASSERT_EQ(windows.size(), 4u);
  // Panel 1 from 0, its ticks chosen after each value: 0.6 -> 1.0, then 1.0 -> 1.5.
  EXPECT_EQ(windows[0].numbers, (Values{1, 2, 0, 1.5}));
  // Panel 2 from min(0, -0.3), raised once: 0.1 -> 0.5.
  EXPECT_NEAR(windows[1].numbers[2], -0.3, 1e-7);
  EXPECT_NEAR(windows[1].numbers[3], 0.5, 1e-7);
  // Panels 3 and 4 from their smallest value, raised once: 0.6 -> 1.0.
  EXPECT_NEAR(windows[2].numbers[2], 0.2, 1e-7);
  EXPECT_NEAR(windows[2].numbers[3], 1.0, 1e-7);
  EXPECT_NEAR(windows[3].numbers[2], -0.3, 1e-7);
  // Labels and axes.
  std::vector<Call> labels = named(calls, "lab");
  EXPECT_EQ(labels[0].texts,
            (std::vector<std::string>{"Series", "Skew", "Before Transformation Skew"}));
  EXPECT_EQ(labels[2].texts[2], "After Transformation Skew");
  EXPECT_EQ(named(calls, "axes")[0].texts[0], "abitnr");
}

TEST_F(TransformPlot, BarsMedianAndHinges) {
  column(1, {0.5f, 0.1f, 0.3f});
  column(2, {0.2f, 0.2f, 0.2f});
  column(4, {0.4f, 0.1f, 0.2f, 0.3f});
  column(5, {0.2f, 0.2f, 0.2f});
  std::vector<Call> calls = draw(3);
  // A hatched bar per series, filled and outlined, 0.2 wide.
  EXPECT_EQ(count_named(calls, "fill"), 12);
  Call first_bar = named(calls, "fill")[0];
  EXPECT_NEAR(first_bar.numbers[0], 0.9, 1e-12);
  EXPECT_NEAR(first_bar.numbers[3], 1.1, 1e-12);
  EXPECT_EQ(line_y(first_bar), (Values{0, 0.5f, 0.5f, 0}));
  EXPECT_EQ(named(calls, "psty")[0].numbers[0], 3);
  // Panel 1: median 0.3 (the middle of three), hinges 0.4 and 0.2, and its text.
  std::vector<Call> lines = named(calls, "line");
  EXPECT_EQ(line_y(lines[3]), (Values{0.3f, 0.3f}));
  EXPECT_NEAR(line_y(lines[4])[0], 0.4, 1e-7);
  EXPECT_NEAR(line_y(lines[5])[0], 0.2, 1e-7);
  std::vector<Call> texts = named(calls, "mtex");
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0].texts[1], "Data Transform Statistics");
  EXPECT_EQ(texts[1].texts[1], "Median:   0.30");
  EXPECT_EQ(texts[1].numbers, (Values{-0.05, 0.36, 0}));
  // Panel 3 reads only its three rows; it ends with a zero line across the series.
  EXPECT_EQ(texts[3].texts[1], "Median:   0.20");
  EXPECT_EQ(line_y(lines[6 + 6 + 3]), (Values{0, 0}));  // after two panels of six lines and 3 bars
}

TEST_F(TransformPlot, OneSeriesStandsInTheMiddleOfItsAxis) {
  column(1, {0.5f});
  EXPECT_EQ(named(draw(1), "wind")[0].numbers[0], 0);
  EXPECT_EQ(named(draw(1), "wind")[0].numbers[1], 2);
}

TEST_F(TransformPlot, TheMenuHasNoNoMorePlots) {
  column(1, {0.5f, 0.1f});
  std::vector<Call> calls = draw(2, "n\n22\n21\n4\n0\ny\n");
  EXPECT_EQ(occurrences(transcript, "Unknown option re-enter a valid number or letter"), 2);
  EXPECT_EQ(occurrences(transcript, "change symbol color from:"), 1);
  expect_kept_menu_box(transcript, "transform_plot");
  // The bars take the symbol colour chosen: the replot fills them in colour 4.
  bool recoloured = false;
  for (size_t i = 0; i + 1 < calls.size(); ++i)
    if (calls[i].name == "col0" && calls[i].numbers[0] == 4 && calls[i + 1].name == "fill")
      recoloured = true;
  EXPECT_TRUE(recoloured);
  EXPECT_EQ(count_named(calls, "init"), 2);
}

}  // namespace
