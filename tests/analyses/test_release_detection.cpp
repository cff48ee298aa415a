#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "analyses/release_detection.hpp"
#include "tests/support/plot_session.hpp"
#include "tests/support/spans.hpp"
#include "toolkit/blocks.hpp"

namespace {

using test_support::count_named;
using test_support::named;
using Session = test_support::PlotSession;
using runtime::Span1;

// Single-precision sums of a handful of values.
constexpr float kTolerance = 1e-5f;

using test_support::view;

// The arrays findrl reads: growth changes g, and the window means (b before, a after) with their
// standard errors.
struct Changes {
  std::vector<float> g, b, sb, a, sa;
  explicit Changes(int count)
      : g(static_cast<size_t>(count), 0.0f),
        b(static_cast<size_t>(count), 1.0f),
        sb(static_cast<size_t>(count), 0.1f),
        a(static_cast<size_t>(count), 2.0f),
        sa(static_cast<size_t>(count), 0.1f) {}
  // A rise to a peak at element i: 0.10, 0.20, 0.40 at i - 2 to i and `after` at i + 1.
  void peak(int i, float after = 0.30f) {
    g[static_cast<size_t>(i - 3)] = 0.10f;
    g[static_cast<size_t>(i - 2)] = 0.20f;
    g[static_cast<size_t>(i - 1)] = 0.40f;
    g[static_cast<size_t>(i)] = after;
  }
};

std::vector<std::string> releases(const Changes& c, int mode = 2, int threshold = 25,
                                  int se_threshold = 0, int window = 10, int first_year = 1901) {
  std::vector<runtime::Text<4>> list;
  int count = -1;
  analyses::findrl(view(c.b), view(c.sb), view(c.a), view(c.sa), view(c.g),
                   static_cast<int>(c.g.size()), first_year, window, threshold, se_threshold, mode,
                   list, count, 5001);
  std::vector<std::string> years;
  for (const auto& t : list) years.push_back(t.str());
  EXPECT_EQ(count, static_cast<int>(years.size()));
  return years;
}

using Years = std::vector<std::string>;

TEST(Findrl, APeakAboveTheThresholdThatStopsRisingIsARelease) {
  struct Case {
    const char* what;
    int count;       // growth changes
    int peak_at;     // element of the peak (0: none)
    float after;     // growth change after the peak
    int threshold;   // percent
    Years expected;  // element i is the year 1901 + i - 1
  };
  const Case cases[] = {
      {"falls after the peak", 5, 3, 0.30f, 25, {"1903"}},
      {"an equal value after it does not block it", 5, 3, 0.40f, 25, {"1903"}},
      {"a value still rising after it does", 5, 3, 0.45f, 25, {}},
      {"peak below the threshold (a fraction of 100)", 5, 3, 0.30f, 45, {}},
      {"four growth changes are too few", 4, 3, 0.30f, 25, {}},
      {"the last element examined is count - 2", 8, 6, 0.30f, 25, {"1906"}},
  };
  for (const Case& c : cases) {
    Changes changes(c.count);
    changes.peak(c.peak_at, c.after);
    EXPECT_EQ(releases(changes, 2, c.threshold), c.expected) << c.what;
  }
}

TEST(Findrl, ALaterCandidateMustLieMoreThanAWindowAfterTheLastRelease) {
  Changes ten(30), eleven(30);
  ten.peak(5);
  ten.peak(15);
  eleven.peak(5);
  eleven.peak(16);
  EXPECT_EQ(releases(ten), (Years{"1905"}));
  EXPECT_EQ(releases(eleven), (Years{"1905", "1916"}));
  // A dropped candidate does not move the reference: 1915 is dropped, 1925 is 20 after 1905.
  Changes three(40);
  three.peak(5);
  three.peak(15);
  three.peak(25);
  EXPECT_EQ(releases(three), (Years{"1905", "1925"}));
}

TEST(Findrl, ModeThreeAlsoAsksTheWindowsToDifferByTheStandardErrors) {
  Changes c(5);
  c.peak(3);
  // Element 3: b 1.0 (se 0.1), a 2.0 (se 0.1).
  EXPECT_EQ(releases(c, 3, 25, 0), (Years{"1903"}));
  EXPECT_EQ(releases(c, 3, 25, 4), (Years{"1903"}));  // 2.0 - 0.4 > 1.0 + 0.4
  EXPECT_EQ(releases(c, 3, 25, 5), (Years{}));        // 1.5 > 1.5 fails
  c.a[2] = 1.0f;                                      // with k = 0 the test reduces to a > b
  EXPECT_EQ(releases(c, 3, 25, 0), (Years{}));
  EXPECT_EQ(releases(c, 2, 25, 0), (Years{"1903"}));  // mode 2 ignores the windows
  for (int mode : {0, 1, 4}) EXPECT_EQ(releases(c, mode), (Years{})) << mode;
}

TEST(Findrl, AYearThatDoesNotFitFourCharactersIsShownAsAsterisks) {
  Changes c(5);
  c.peak(3);
  EXPECT_EQ(releases(c, 2, 25, 0, 10, 9998), (Years{"****"}));
  EXPECT_EQ(releases(c, 2, 25, 0, 10, -997), (Years{"-995"}));
}

class Nowacki : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("DISPLAY");
    toolkit::reset_blocks();
    toolkit::icom(20) = 2;
  }
  void TearDown() override { toolkit::reset_blocks(); }

  // Runs nowacki on `values` with work arrays of the driver's size.
  void run(std::vector<float> values, int window, const char* prefilter = "N", int flag = 0,
           const std::string& answers = "c\n") {
    series = values;
    series.resize(5001, 0.0f);
    n = static_cast<int>(values.size());
    mean.assign(5001, -1.0f);
    se.assign(5001, -1.0f);
    change.assign(5001, -1.0f);
    plot_flag = flag;
    Session session(answers);
    analyses::nowacki(Span1<float>(series.data(), 5001), "TREE01  ", first_year, n, window, 25, 2,
                      prefilter, Span1<float>(mean.data(), 5001), Span1<float>(se.data(), 5001),
                      Span1<float>(change.data(), 5001), 5001, plot_flag);
    calls = session.calls();
  }

  std::vector<float> series, mean, se, change;
  int first_year = 1801, n = 0, plot_flag = 0;
  std::vector<runtime::plot::Call> calls;
};

TEST_F(Nowacki, RunningMeansErrorsAndGrowthChanges) {
  std::vector<float> values;
  for (int i = 1; i <= 12; ++i) values.push_back(static_cast<float>(i));
  run(values, 5);
  EXPECT_EQ(first_year, 1801);
  EXPECT_EQ(n, 12);
  // Windows of 1..5 (mean 3, variance 2.5 with divisor 4) to 8..12; the error is the deviation
  // over sqrt(5), the same for every window of five consecutive numbers.
  for (int i = 1; i <= 8; ++i) {
    EXPECT_NEAR(mean[static_cast<size_t>(i - 1)], i + 2.0f, kTolerance) << i;
    EXPECT_NEAR(se[static_cast<size_t>(i - 1)], std::sqrt(2.5f / 5.0f), kTolerance) << i;
  }
  EXPECT_EQ(mean[8], -1.0f);  // nothing past the last window
  // n - 2 window + 1 = 3 growth changes: (mean(i + 5) - mean(i)) / mean(i).
  EXPECT_NEAR(change[0], 5.0f / 3.0f, kTolerance);
  EXPECT_NEAR(change[2], 5.0f / 5.0f, kTolerance);
  EXPECT_EQ(change[3], -1.0f);
  EXPECT_EQ(count_named(calls, "init"), 0);  // plot flag 0: no plot
}

TEST_F(Nowacki, ThePrefilterSmoothsAndShortensTheSeries) {
  std::vector<float> values;
  for (int i = 1; i <= 100; ++i) values.push_back(static_cast<float>((i * 7) % 11));
  run(values, 10, "y");
  EXPECT_EQ(first_year, 1802);
  EXPECT_EQ(n, 98);
  for (int i = 1; i <= 98; ++i) {
    float expected = 0.25f * values[static_cast<size_t>(i - 1)] +
                     0.5f * values[static_cast<size_t>(i)] +
                     0.25f * values[static_cast<size_t>(i + 1)];
    ASSERT_NEAR(series[static_cast<size_t>(i - 1)], expected, kTolerance) << i;
  }
  // "N" leaves the series as it is.
  first_year = 1801;
  run(values, 10, "N");
  EXPECT_EQ(first_year, 1801);
  EXPECT_EQ(n, 100);
  EXPECT_EQ(series[0], values[0]);
}

TEST_F(Nowacki, AWindowWithAMeanOfZeroGivesNoGrowthChange) {
  std::vector<float> values(5, 0.0f);
  for (int i = 0; i < 10; ++i) values.push_back(2.0f);
  run(values, 5);
  // Windows from 1 (mean 0) and from 2 (mean 0.4) compared with those five years on.
  EXPECT_EQ(change[0], 0.0f);
  EXPECT_NEAR(change[1], (2.0f - 0.4f) / 0.4f, kTolerance);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(std::isfinite(change[static_cast<size_t>(i)])) << i;
}

TEST_F(Nowacki, ASeriesShorterThanTwoWindowsHasNoGrowthChangeAndStillPlots) {
  run(std::vector<float>(15, 1.0f), 10, "N", 1, "c\n");
  EXPECT_EQ(change[0], -1.0f);  // none written
  EXPECT_EQ(mean[5], 1.0f);     // six running means
  // The plot shows the frames, the lower panel only its message, and no release list.
  ASSERT_EQ(count_named(calls, "init"), 1);
  std::vector<runtime::plot::Call> labels = named(calls, "lab");
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[1].texts[2], "Unable to display this plot");
  for (const auto& w : named(calls, "wind")) EXPECT_LT(w.numbers[2], w.numbers[3]);
  for (const auto& m : named(calls, "mtex"))
    EXPECT_EQ(m.texts[1].find("Release"), std::string::npos);
  EXPECT_EQ(plot_flag, 1);
}

TEST_F(Nowacki, ThePlotGetsTheReleaseModeAndMayStopFurtherPlots) {
  // A jump in growth after year 30 of 60.
  std::vector<float> values;
  for (int i = 1; i <= 60; ++i) values.push_back(i <= 30 ? 1.0f + 0.01f * (i % 3) : 3.0f);
  toolkit::icom(20) = 3;
  run(values, 10, "N", 1, "n\n");
  EXPECT_EQ(plot_flag, 0);
  // Titles and labels as the plot was told.
  std::vector<runtime::plot::Call> labels = named(calls, "lab");
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0].texts,
            (std::vector<std::string>{"", "running growth", "TREE01 running mean growth series"}));
  EXPECT_EQ(labels[1].texts[0], "years");
  EXPECT_EQ(labels[1].texts[1], "relative growth");
  // The release list holds one year: growth changes rise while the later window takes in the
  // higher years and peak where the windows meet, the change at year 1801 + 10 + 21 - 2 = 1830.
  bool listed = false;
  for (const auto& m : named(calls, "mtex"))
    if (m.texts[1].rfind("Release dates:", 0) == 0) {
      EXPECT_EQ(m.texts[1], "Release dates: 1830");
      listed = true;
    }
  EXPECT_TRUE(listed);
}

}  // namespace
