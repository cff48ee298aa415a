#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/release_plot.hpp"
#include "plot_session.hpp"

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

// The arguments of one release plot: `count` growth changes of a series of count + 2 window - 1
// years from 1901; flat window means 1.0 (after: 1.2) with standard errors 0.1.
struct Release {
  int window = 2, count = 0, threshold = 25, se_threshold = 2, mode = 2;
  std::string prefilter = "N";
  std::vector<float> series, mean, se, next_mean, next_se, change;
  int more_plots = 1;
  std::string transcript;

  explicit Release(int changes) : count(changes) {
    mean.assign(static_cast<size_t>(count), 1.0f);
    se.assign(static_cast<size_t>(count), 0.1f);
    next_mean.assign(static_cast<size_t>(count), 1.2f);
    next_se.assign(static_cast<size_t>(count), 0.1f);
    change.assign(static_cast<size_t>(count), 0.0f);
    for (int i = 0; i < count + 2 * window - 1; ++i)
      series.push_back(1.0f + 0.1f * static_cast<float>(i % 4));
  }
  // A peak of the growth changes at element i (0.1, 0.2, 0.4, then 0.3).
  void peak(int i) {
    change[static_cast<size_t>(i - 3)] = 0.1f;
    change[static_cast<size_t>(i - 2)] = 0.2f;
    change[static_cast<size_t>(i - 1)] = 0.4f;
    change[static_cast<size_t>(i)] = 0.3f;
  }
  std::vector<Call> draw(const std::string& answers = "c\n") {
    unsetenv("DISPLAY");
    Session session(answers);
    graphics::crnplt11(view(series), view(mean), view(se), view(next_mean), view(next_se),
                       view(change), 1901, static_cast<int>(series.size()), count, window,
                       threshold, se_threshold, "TREE01  ", " running mean growth series   ",
                       " % growth change (blue) and raw data (red)", "years", "running growth",
                       "years", "relative growth", more_plots, 5001, mode, prefilter);
    transcript = session.transcript();
    return session.calls();
  }
};

// The calls of each page drawn: from the library's initialisation to the end of the page.
std::vector<std::vector<Call>> pages(const std::vector<Call>& calls) {
  std::vector<std::vector<Call>> found;
  bool inside = false;
  for (const Call& call : calls) {
    if (call.name == "init") {
      found.emplace_back();
      inside = true;
    } else if (call.name == "end") {
      inside = false;
    } else if (inside) {
      found.back().push_back(call);
    }
  }
  return found;
}

// The texts written with plmtex, in order.
std::vector<Call> texts(const std::vector<Call>& calls) { return named(calls, "mtex"); }

TEST(ReleasePlot, TheSettingsLineFillsItsTemplate) {
  Release r(20);
  r.window = 10;
  r.series.resize(static_cast<size_t>(r.count + 19), 1.0f);
  std::vector<Call> calls = r.draw();
  Call settings = texts(calls)[0];
  // "rm:   yr.  pg:    %  se:    se  bf:  " with the three numbers in characters 4-6, 16-18
  // and 25-27 and the answer in character 37.
  EXPECT_EQ(settings.texts[1], "rm: 10yr.  pg:  25%  se:  2 se  bf: N");
  EXPECT_EQ(settings.numbers, (Values{-0.01, 0.27, 0}));
  r.window = 5;
  r.threshold = 150;
  r.se_threshold = 0;
  r.prefilter = "y";
  EXPECT_EQ(texts(r.draw())[0].texts[1], "rm:  5yr.  pg: 150%  se:  0 se  bf: y");
}

TEST(ReleasePlot, ReleaseYearsAreListedTenToALine) {
  struct Case {
    int releases;
    std::vector<std::string> lines;
    Values displacements;
  };
  // Peaks every 5 elements from element 3; element i stands at the year 1902 + i - 1.
  const std::string ten = " 1904 1909 1914 1919 1924 1929 1934 1939 1944 1949";
  const Case cases[] = {
      {0, {"Release dates:"}, {4.2}},
      {10, {"Release dates:" + ten}, {4.2}},
      {11, {"Release dates:" + ten, " 1954"}, {4.2, 2.7}},
      {25,
       {"Release dates:" + ten, " 1954 1959 1964 1969 1974 1979 1984 1989 1994 1999",
        " 2004 2009 2014 2019 2024"},
       {4.2, 2.7, 1.2}},
  };
  for (const Case& c : cases) {
    Release r(5 * c.releases + 5);
    for (int k = 0; k < c.releases; ++k) r.peak(3 + 5 * k);
    std::vector<Call> calls = r.draw();
    std::vector<Call> written = texts(calls);
    // Settings line, title 2, then the list.
    ASSERT_EQ(written.size(), 2 + c.lines.size()) << c.releases;
    EXPECT_EQ(written[1].texts[1], "TREE01 % growth change (blue) and raw data (red)");
    for (size_t l = 0; l < c.lines.size(); ++l) {
      EXPECT_EQ(written[2 + l].texts[1], c.lines[l]) << c.releases;
      EXPECT_NEAR(written[2 + l].numbers[0], c.displacements[l], 1e-12);
      EXPECT_EQ(written[2 + l].numbers[1], l == 0 ? 0.05 : 0.22);
    }
    // One vertical line per release over the whole panel, from the top down.
    const Values window = named(calls, "wind")[1].numbers;
    const Values top_down = {window[3], window[2]};
    int release_lines = 0;
    for (const Call& line : named(calls, "line"))
      if (line_y(line) == top_down) ++release_lines;
    EXPECT_EQ(release_lines, c.releases);
  }
}

TEST(ReleasePlot, PanelsYearsAndLimits) {
  Release r(10);
  r.peak(5);
  r.next_mean[7] = 2.0f;  // the highest bar: 2.0 + 2 x 0.1
  std::vector<Call> calls = r.draw();
  std::vector<Call> windows = named(calls, "wind");
  ASSERT_EQ(windows.size(), 2u);
  // Years 1901-1913 to 1900-1920; upper panel 0 to 2.2 + 0.5 = 2.7, raised to 3.0; lower panel
  // from the smallest to the largest growth change or rescaled value over the first 10.
  EXPECT_EQ(windows[0].numbers[0], 1900);
  EXPECT_EQ(windows[0].numbers[1], 1920);
  EXPECT_NEAR(windows[0].numbers[3], 3.0, 1e-6);
  std::vector<Call> lines = named(calls, "line");
  // The running means stand at their windows' last years, from 1902; the series from 1901.
  EXPECT_EQ(line_x(lines[0]).front(), 1902);
  EXPECT_EQ(line_x(lines[0]).back(), 1911);
  Call rescaled = lines[2 + 2 * 10 + 1];
  EXPECT_EQ(line_x(rescaled).front(), 1901);
  EXPECT_EQ(line_x(rescaled).size(), r.series.size());
  // The threshold line at 0.25 over the running-mean years and the zero line over the series.
  Call threshold = lines[lines.size() - 2];
  EXPECT_EQ(line_x(threshold), line_x(lines[0]));
  EXPECT_NEAR(line_y(threshold)[0], 0.25, 1e-7);
  EXPECT_EQ(line_x(lines.back()), line_x(rescaled));
  EXPECT_EQ(line_y(lines.back())[0], 0.0);
}

TEST(ReleasePlot, ValuesOutsideMinusTenToTwentySuppressTheLowerPanel) {
  for (float extreme : {25.0f, -11.0f}) {
    Release r(10);
    r.peak(5);
    r.change[8] = extreme;
    std::vector<Call> calls = r.draw();
    std::vector<Call> labels = named(calls, "lab");
    EXPECT_EQ(labels[1].texts[2], "Unable to display this plot");
    EXPECT_EQ(texts(calls).size(), 1u);  // the settings line only: no release list
    // The lower window runs from 0 to the upper panel's top before rounding (1.2 + 0.2 + 0.5),
    // rounded up by the tick chooser to 2.0.
    EXPECT_EQ(named(calls, "wind")[1].numbers[2], 0.0);
    EXPECT_NEAR(named(calls, "wind")[1].numbers[3], 2.0, 1e-6);
    EXPECT_EQ(named(calls, "line").size(), 2u + 2u * 10u);  // the upper panel only
  }
  // The rescaled series counts over the first `count` years only: growth changes of -9.5 and
  // 9.5 (spread about 10) rescale a lone high value of 13 to about 33, beyond 20.
  for (size_t at : {size_t{0}, size_t{12}}) {
    Release r(10);
    for (size_t i = 0; i < r.change.size(); ++i) r.change[i] = i % 2 == 0 ? -9.5f : 9.5f;
    std::fill(r.series.begin(), r.series.end(), 1.0f);
    r.series[at] = 1000.0f;
    std::vector<Call> calls = r.draw();
    if (at < 10) {
      EXPECT_EQ(named(calls, "lab")[1].texts[2], "Unable to display this plot");
    } else {
      EXPECT_EQ(named(calls, "lab")[1].texts[2], "");
      EXPECT_GT(line_y(named(calls, "line")[2 + 2 * 10 + 1])[at], 20.0);
    }
  }
}

TEST(ReleasePlot, ASeriesWithoutSpreadLiesFlatAtTheMeanGrowthChange) {
  Release r(10);
  r.peak(5);
  std::fill(r.series.begin(), r.series.end(), 2.0f);
  std::vector<Call> calls = r.draw();
  Call rescaled = named(calls, "line")[2 + 2 * 10 + 1];
  const double mean_change = (0.1 + 0.2 + 0.4 + 0.3) / 10.0;
  for (double v : line_y(rescaled)) EXPECT_NEAR(v, mean_change, 1e-6);
}

TEST(ReleasePlot, MenuAnswersAndRedrawing) {
  Release r(10);
  r.peak(5);
  std::vector<Call> calls = r.draw("7\n3\n0\n20\nn\n");
  EXPECT_EQ(r.more_plots, 0);
  EXPECT_EQ(
      occurrences(r.transcript, std::string(13, ' ') + "unknown option re-enter a valid number"),
      1);
  expect_kept_menu_box(r.transcript, "release_plot");
  // The replot draws the same page, release year included (the curve width changes nothing).
  std::vector<std::vector<Call>> drawn = pages(calls);
  ASSERT_EQ(drawn.size(), 2u);
  ASSERT_EQ(drawn[0].size(), drawn[1].size());
  for (size_t i = 0; i < drawn[0].size(); ++i) {
    EXPECT_EQ(drawn[0][i].name, drawn[1][i].name) << i;
    EXPECT_EQ(drawn[0][i].numbers, drawn[1][i].numbers) << i;
  }
  EXPECT_EQ(texts(calls).back().texts[1], "Release dates: 1906");
}

}  // namespace
