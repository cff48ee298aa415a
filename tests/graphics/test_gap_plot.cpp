#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "graphics/gap_plot.hpp"
#include "plot_session.hpp"

namespace {

using graphics_test::Call;
using graphics_test::expect_kept_menu_box;
using graphics_test::line_x;
using graphics_test::line_y;
using graphics_test::named;
using graphics_test::occurrences;
using graphics_test::Session;
using graphics_test::view;
using Values = std::vector<double>;

// A series of 20 years from 1901 (values 1.0 to 2.9) with a trend rising above it (to 3.3).
struct Gaps {
  std::vector<float> series, trend;
  std::vector<int> missing;
  int first_year = 1901;
  int more_plots = 1;
  std::string transcript;

  Gaps() {
    for (int i = 0; i < 20; ++i) {
      series.push_back(1.0f + 0.1f * static_cast<float>(i));
      trend.push_back(1.3f + 0.1f * static_cast<float>(i));
    }
  }

  std::vector<Call> draw(const std::string& answers = "c\n") {
    unsetenv("DISPLAY");
    Session session(answers);
    graphics::crnplt5(view(series), view(trend), static_cast<int>(series.size()), first_year,
                      "ABC01", " in-filled growth trend", "years   ", "measurements (y)", "x",
                      static_cast<int>(missing.size()), view(missing), more_plots);
    transcript = session.transcript();
    return session.calls();
  }
};

// The boxes drawn: after the two full curves, five lines per run of missing years (series and
// trend over the run, left side, right side, top).
std::vector<std::pair<double, double>> boxes(const std::vector<Call>& calls) {
  std::vector<Call> lines = named(calls, "line");
  std::vector<std::pair<double, double>> found;
  for (size_t at = 2; at + 4 < lines.size(); at += 5) {
    Values x = line_x(lines[at]);
    EXPECT_EQ(line_x(lines[at + 1]), x);
    EXPECT_EQ(line_x(lines[at + 2]), (Values{x.front(), x.front()}));
    EXPECT_EQ(line_x(lines[at + 3]), (Values{x.back(), x.back()}));
    EXPECT_EQ(line_x(lines[at + 4]), x);
    found.emplace_back(x.front(), x.back());
  }
  EXPECT_EQ((lines.size() - 2) % 5, 0u);
  return found;
}

TEST(GapPlot, RunsOfMissingYearsAreFramedOneYearOnEachSide) {
  using Boxes = std::vector<std::pair<double, double>>;
  struct Case {
    std::vector<int> missing;
    Boxes expected;
  };
  const Case cases[] = {
      {{}, {}},
      {{1905}, {{1904, 1906}}},
      {{1905, 1907}, {{1904, 1906}, {1906, 1908}}},
      {{1905, 1906}, {{1904, 1907}}},
      {{1903, 1904, 1905, 1910, 1915, 1916}, {{1902, 1906}, {1909, 1911}, {1914, 1917}}},
      // Runs at the ends of the series are framed up to its first or last year.
      {{1901, 1902}, {{1901, 1903}}},
      {{1920}, {{1919, 1920}}},
  };
  for (const Case& c : cases) {
    Gaps g;
    g.missing = c.missing;
    EXPECT_EQ(boxes(g.draw()), c.expected) << c.missing.size();
  }
}

TEST(GapPlot, ABoxReachesFromZeroToTheTopOfTheWindow) {
  Gaps g;
  g.missing = {1905};
  std::vector<Call> calls = g.draw();
  // Series maximum 2.9 raised to 3.0 (the trend does not count); years 1901-1920 to 1900-1930.
  EXPECT_EQ(named(calls, "wind")[0].numbers, (Values{1900, 1930, 0, 3}));
  std::vector<Call> lines = named(calls, "line");
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(line_y(lines[4]), (Values{0, 3}));
  EXPECT_EQ(line_y(lines[5]), (Values{0, 3}));
  EXPECT_EQ(line_y(lines[6]), (Values{3, 3, 3}));
  // The series and trend over 1904-1906: the run and one year on each side.
  EXPECT_EQ(line_y(lines[2]), (Values{g.series[3], g.series[4], g.series[5]}));
  EXPECT_EQ(line_y(lines[3]), (Values{g.trend[3], g.trend[4], g.trend[5]}));
  // Colours after a reset: curve 1 for the series, third 9 for the trend, line 15 for the box.
  std::vector<Call> colours = named(calls, "col0");
  EXPECT_EQ(colours[colours.size() - 3].numbers[0], 1);
  EXPECT_EQ(colours[colours.size() - 2].numbers[0], 9);
  EXPECT_EQ(colours.back().numbers[0], 15);
}

TEST(GapPlot, TitleLabelsAndDecades) {
  Gaps g;
  g.series.resize(10);  // 1901-1910: the axis runs to 1920
  g.trend.resize(10);
  std::vector<Call> calls = g.draw();
  EXPECT_EQ(named(calls, "wind")[0].numbers[1], 1920);
  EXPECT_EQ(
      named(calls, "lab")[0].texts,
      (std::vector<std::string>{"years", "measurements (y)", "ABC01 in-filled growth trend"}));
}

TEST(GapPlot, MenuAnswers) {
  Gaps g;
  g.draw("y\n");
  EXPECT_EQ(g.more_plots, 1);
  g.draw("18\n-1\n17\n5\nn\n");
  EXPECT_EQ(g.more_plots, 0);
  EXPECT_EQ(
      occurrences(g.transcript, std::string(13, ' ') + "Unknown option re-enter a valid request"),
      2);
  EXPECT_EQ(occurrences(g.transcript, "|            reset plot options  [99]          |"), 4);
  expect_kept_menu_box(g.transcript, "gap_plot");
}

}  // namespace
