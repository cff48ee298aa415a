#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "chron_test_support.hpp"
#include "runtime/array.hpp"
#include "fellstrand/limits.hpp"
#include "sigfree/stabilise.hpp"

namespace {

using runtime::Mat;
using runtime::Span1;
using runtime::Vec1;

// A stabilised series against the value worked out by hand: the smoothers reproduce a straight
// line only up to single-precision rounding.
constexpr double kLineTol = 2e-3;
// Means and standard deviations restored by the rescaling, in single precision.
constexpr double kMomentTol = 2e-4;

// Deviations of size a + b j with the signs + - - + repeated: over a multiple of four years
// they cancel, so the series' mean is exactly `level` and the absolute deviations from it lie on
// the straight line a + b j, which every smoother and spline here reproduces. Stabilising then
// leaves only the signs: level + sign(j) sd sqrt((n - 1) / n), sd the series' own deviation.
struct Envelope {
  Envelope(int n, double level, double a, double b) : n(n), level(level) {
    double sum2 = 0;
    for (int j = 1; j <= n; ++j) {
      const double sign = (j % 4 == 1 || j % 4 == 0) ? 1.0 : -1.0;
      const double d = a + b * j;
      signs.push_back(sign);
      values.push_back(static_cast<float>(level + sign * d));
      sum2 += d * d;
    }
    sd = std::sqrt(sum2 / (n - 1));
  }
  double expected(int j) const {
    return level + signs[static_cast<size_t>(j - 1)] * sd * std::sqrt((n - 1.0) / n);
  }
  int n;
  double level, sd;
  std::vector<double> signs;
  std::vector<float> values;
};

double mean_over(const Vec1<float>& v, const std::vector<int>& rows) {
  double s = 0;
  for (int j : rows) s += v(j);
  return s / static_cast<double>(rows.size());
}
double sd_over(const Vec1<float>& v, const std::vector<int>& rows) {
  const double m = mean_over(v, rows);
  double s = 0;
  for (int j : rows) s += (v(j) - m) * (v(j) - m);
  return std::sqrt(s / static_cast<double>(rows.size() - 1));
}

// A wandering series whose spread grows, well away from zero.
std::vector<float> wandering(int n) {
  std::vector<float> v;
  for (int j = 1; j <= n; ++j) {
    v.push_back(
        static_cast<float>(10.0 + (0.2 + 0.01 * j) * std::sin(1.3 * j) + 0.3 * std::cos(0.31 * j)));
  }
  return v;
}

TEST(HoldRisingEnd, LevelsTheFinalStrictRise) {
  struct Case {
    std::vector<float> curve, held;
  };
  const std::vector<Case> cases = {
      {{1, 3, 2, 4, 5, 6}, {1, 3, 2, 2, 2, 2}},  // rise over the last 3 steps, from 2
      {{5, 4, 3}, {5, 4, 3}},                    // falling end
      {{1, 2, 2}, {1, 2, 2}},                    // level end: no strict rise
      {{1, 2, 3, 4}, {1, 2, 3, 4}},              // rising throughout: no start, left alone
  };
  for (Case c : cases) {
    sigfree::hold_rising_end(Span1<float>(c.curve.data(), static_cast<int>(c.curve.size())),
                             static_cast<int>(c.curve.size()));
    EXPECT_EQ(c.curve, c.held);
  }
}

TEST(Stabit1, StraightEnvelopeLeavesOnlyTheSigns) {
  const Envelope e(80, 5.0, 0.5, 0.01);
  Vec1<float> x(80), curve(80), out(80);
  Vec1<int> depth(80, 3);
  for (int j = 1; j <= 80; ++j) x(j) = e.values[static_cast<size_t>(j - 1)];
  int period = 30;
  sigfree::stabit1(x, curve, out, depth, 80, period, sigfree::mxy);
  EXPECT_EQ(period, 30);
  for (int j = 1; j <= 80; ++j) {
    EXPECT_NEAR(x(j), 0.5 + 0.01 * j, 1e-5) << j;  // absolute deviations
    EXPECT_NEAR(curve(j), 0.5 + 0.01 * j, kLineTol) << j;
    EXPECT_NEAR(out(j), e.expected(j), kLineTol) << j;
  }
}

TEST(Stabit1, PercentPeriodsAreTruncatedShares) {
  struct Case {
    int option, n, period;  // period = |option| n / 100, truncated, by hand
  };
  for (Case c : {Case{-50, 401, 200}, Case{-33, 300, 99}, Case{-10, 95, 9}, Case{25, 60, 25}}) {
    const std::vector<float> v = wandering(c.n);
    Vec1<float> x(c.n), curve(c.n), out(c.n);
    Vec1<int> depth(c.n, 2);
    for (int j = 1; j <= c.n; ++j) x(j) = v[static_cast<size_t>(j - 1)];
    int period = c.option;
    sigfree::stabit1(x, curve, out, depth, c.n, period, sigfree::mxy);
    EXPECT_EQ(period, c.period) << c.option << " " << c.n;
  }
}

TEST(Stabit1, RestoresMeanAndSpreadOfTheYearsWithSeries) {
  const int n = 120;
  const std::vector<float> v = wandering(n);
  Vec1<float> x(n), curve(n), out(n, -7.0f);
  Vec1<int> depth(n, 4);
  depth(60) = 0;  // a year without series is neither used nor written
  std::vector<int> rows;
  for (int j = 1; j <= n; ++j) {
    x(j) = v[static_cast<size_t>(j - 1)];
    if (depth(j) > 0) rows.push_back(j);
  }
  const Vec1<float> input = x;
  int period = 20;
  sigfree::stabit1(x, curve, out, depth, n, period, sigfree::mxy);
  EXPECT_EQ(out(60), -7.0f);
  EXPECT_EQ(x(60), input(60));
  EXPECT_NEAR(mean_over(out, rows), mean_over(input, rows), kMomentTol);
  EXPECT_NEAR(sd_over(out, rows), sd_over(input, rows), kMomentTol);
  // The spread is evened out: the last third varies less relative to the first than before.
  auto spread_ratio = [&](const Vec1<float>& s) {
    std::vector<int> early, late;
    for (int j = 1; j <= 40; ++j) early.push_back(j);
    for (int j = 81; j <= n; ++j) late.push_back(j);
    return sd_over(s, late) / sd_over(s, early);
  };
  EXPECT_LT(std::fabs(spread_ratio(out) - 1.0), std::fabs(spread_ratio(input) - 1.0));
}

TEST(Stabit, StraightFallingEnvelopeLeavesOnlyTheSigns) {
  const Envelope e(100, 3.0, 1.2, -0.008);
  Vec1<float> x(100), curve(100), out(100);
  Vec1<int> depth(100, 6);
  for (int j = 1; j <= 100; ++j) x(j) = e.values[static_cast<size_t>(j - 1)];
  sigfree::stabit(x, curve, out, depth, 100, sigfree::mxy);
  for (int j = 1; j <= 100; ++j) {
    EXPECT_NEAR(curve(j), 1.2 - 0.008 * j, kLineTol) << j;
    EXPECT_NEAR(out(j), e.expected(j), kLineTol) << j;
  }
}

// The reference level and spread come from the years of depth 5 or more when they are more than
// a third of the years, else from all years.
TEST(Stabit, ReferenceMomentsFollowTheWellReplicatedYears) {
  const int n = 90;
  const std::vector<float> v = wandering(n);
  for (int replicated_from : {31, 61}) {  // 60 years of depth 5 or more (> 30), then 30 (not)
    Vec1<float> x(n), curve(n), out(n);
    Vec1<int> depth(n);
    std::vector<int> all, replicated;
    for (int j = 1; j <= n; ++j) {
      x(j) = v[static_cast<size_t>(j - 1)];
      depth(j) = j >= replicated_from ? 5 : 4;
      all.push_back(j);
      if (depth(j) >= 5) replicated.push_back(j);
    }
    const Vec1<float> input = x;
    sigfree::stabit(x, curve, out, depth, n, sigfree::mxy);
    const std::vector<int>& rows = replicated_from == 31 ? replicated : all;
    EXPECT_NEAR(mean_over(out, rows), mean_over(input, rows), kMomentTol) << replicated_from;
    EXPECT_NEAR(sd_over(out, rows), sd_over(input, rows), kMomentTol) << replicated_from;
  }
}

TEST(Stabit, TooShortASeriesIsLeftAsItIs) {
  Vec1<float> x(3), curve(3), out(3);
  Vec1<int> depth(3, 5);
  x(1) = 1.0f;
  x(2) = 2.0f;
  x(3) = 4.0f;
  sigfree::stabit(x, curve, out, depth, 3, sigfree::mxy);
  EXPECT_EQ(out(1), 1.0f);
  EXPECT_EQ(out(2), 2.0f);
  EXPECT_EQ(out(3), 4.0f);
}

// The engine's arrays for one stabilisation pass over `years` years from 1801.
struct Engine {
  explicit Engine(int years)
      : years(years),
        rbar_results(sigfree::mxy, 3, 0.0f),
        stb(sigfree::mxy, 2, -5.0f),
        chronology(sigfree::mxy),
        depth(sigfree::mxy, 0),
        work2(sigfree::mxy),
        iwork(sigfree::mxy, 7) {
    const std::vector<float> v = wandering(years);
    for (int j = 1; j <= years; ++j) {
      rbar_results(j, 3) = v[static_cast<size_t>(j - 1)] / 10.0f + 0.2f;
      chronology(j) = v[static_cast<size_t>(j - 1)] / 10.0f - 0.1f;
      depth(j) = j <= 3 ? 1 : 8;
    }
  }
  void standard(int& option, int curve_option, int retry) {
    sigfree::stabilise_standard(rbar_results, stb, chronology, depth, years, 1801, 3, years - 3,
                                option, curve_option, retry, work2, iwork);
  }
  void signal_free(int& option, int start_option, float last_mean) {
    sigfree::stabilise_signal_free(rbar_results, stb, chronology, depth, years, 1801, 3, years - 3,
                                   last_mean, option, start_option, work2, iwork);
  }
  // Mean of column c of stb (0: the chronology) over the re-centring range, rows 4..years.
  double range_mean(int c) {
    double s = 0;
    for (int j = 4; j <= years; ++j) s += c == 0 ? chronology(j) : stb(j, c);
    return s / (years - 3);
  }
  // What the spline stage gives for the RBAR-only column c: the stabilised series re-centred.
  std::vector<float> spline_result(int c, int option) {
    Vec1<float> a(years), curve(years), b(years);
    for (int j = 1; j <= years; ++j) a(j) = b(j) = stb(j, c);
    if (option == 1) {
      sigfree::stabit(a, curve, b, Span1<const int>(depth.data(), years), years, sigfree::mxy);
    } else {
      int period = option;
      sigfree::stabit1(a, curve, b, Span1<const int>(depth.data(), years), years, period,
                       sigfree::mxy);
    }
    double s = 0;
    for (int j = 4; j <= years; ++j) s += b(j);
    const float m3 = static_cast<float>(s / (years - 3));
    std::vector<float> out;
    for (int j = 1; j <= years; ++j) out.push_back(std::max(0.0f, b(j) - m3 + 1.0f));
    return out;
  }
  int years;
  Mat<float> rbar_results, stb;
  Vec1<float> chronology;
  Vec1<int> depth;
  Vec1<float> work2;
  Vec1<int> iwork;
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// text blank-padded so that what follows starts in column col.
std::string padded(std::string text, int col) {
  text.resize(static_cast<size_t>(col - 1), ' ');
  return text;
}

// The transcript without the plots' option menus (from the blank lines before the box to the
// menu's prompt).
std::string without_plot_menus(std::string text) {
  const std::string start = "\n\n               |*";
  const std::string prompt = "enter option number > ";
  for (size_t at; (at = text.find(start)) != std::string::npos;) {
    const size_t end = text.find(prompt, at);
    if (end == std::string::npos) break;
    text.erase(at, end + prompt.size() - at);
  }
  return text;
}

const std::string kQuestion = padded(" Happy with this spline stabilization? <Y>/N", 50) + "==> ";

TEST(StabiliseStandard, RetryRunStoresTheSplineResultWithoutPlotsOrQuestion) {
  for (int option : {1, -50}) {
    Engine e(401);
    chron_test::PlotSession session("");
    int opt = option;
    e.standard(opt, 3, 2);
    // Step 2: both re-centred to mean 1 over the years after the leading single-series ones.
    EXPECT_NEAR(e.range_mean(0), 1.0, kMomentTol);
    const std::string text = session.output();
    if (option == 1) {
      EXPECT_EQ(text, "\n DEFAULT AGE-DEPENDENT SPLINE VARIANCE STABILIZATION APPLIED\n");
    } else {
      EXPECT_EQ(text, "\n FIXED FILTER SPLINE VARIANCE STABILIZATION APPLIED:  200\n");
      EXPECT_EQ(e.iwork(1), 200);
      EXPECT_EQ(e.iwork(2), -50);
      EXPECT_EQ(e.iwork(sigfree::mxy), -50);
    }
    EXPECT_TRUE(session.texts().empty());
    EXPECT_EQ(opt, option);
    // The stored column is the spline stage's result on the re-centred RBAR-only chronology.
    Engine ref(401);
    int no_spline = 0;
    ref.standard(no_spline, 3, 2);  // the RBAR-only chronology, re-centred
    const std::vector<float> expected = ref.spline_result(1, option);
    for (int j = 1; j <= 401; ++j)
      EXPECT_NEAR(e.stb(j, 1), expected[static_cast<size_t>(j - 1)], 1e-6);
    EXPECT_NEAR(e.range_mean(1), 1.0, kMomentTol);
  }
}

TEST(StabiliseStandard, OptionZeroKeepsTheRbarOnlyChronology) {
  Engine e(60);
  chron_test::PlotSession session("\n");  // one plot, left with an empty answer
  int option = 0;
  e.standard(option, 0, 0);
  EXPECT_TRUE(session.input_used_up());
  for (int j = 1; j <= 60; ++j) {
    EXPECT_GE(e.stb(j, 1), 0.0f);
  }
  EXPECT_NEAR(e.range_mean(1), 1.0, kMomentTol);
  EXPECT_NEAR(e.range_mean(0), 1.0, kMomentTol);
  // The re-centred RBAR-only chronology: column 3 moved by one constant.
  const float shift = e.stb(10, 1) - e.rbar_results(10, 3);
  for (int j = 1; j <= 60; ++j) EXPECT_NEAR(e.stb(j, 1) - e.rbar_results(j, 3), shift, 1e-5);
  const std::vector<std::string> texts = session.texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "Original Vs. Running RBAR Stabilized Raw Data Indices");
  EXPECT_EQ(texts[1], "Original RAW Chronology");
  EXPECT_EQ(texts[2], "Stable RAW Chronology");
  EXPECT_EQ(without_plot_menus(session.output()), "");
}

// The documented dialogue: reject the age-dependent spline, try unreadable and refused options,
// pick a 30 % spline, answer the question with something else, then accept.
TEST(StabiliseStandard, RejectedSplineLeadsThroughTheOptionMenu) {
  Engine e(80);
  const std::string answers =
      "c\n"      // plot: original vs stabilised
      "\n"       // plot: spline detrending
      "\n"       // plot: RBAR only vs detrended
      "n\n"      // not happy
      "x\n"      // not a number: menu again
      "5\n"      // 2..9 refused: menu again
      "-30\n"    // smoothing spline of 30 % of the years
      "\n\n"     // the two plots of the new stage
      "maybe\n"  // neither yes nor no
      "Y\n";     // accepted
  chron_test::PlotSession session(answers);
  int option = 1;
  e.standard(option, 3, 0);
  EXPECT_TRUE(session.input_used_up());
  EXPECT_EQ(option, -30);
  EXPECT_EQ(e.iwork(1), 24);  // 30 % of 80 years

  const std::string stars = " " + std::string(55, '*');
  const std::string menu = std::string("\n") + " Additional spline variance stabilization?\n" +
                           padded(" No additional spline stabilization", 39) + "<0>\n" +
                           padded(" Age-dependent spline stabilization", 39) + " 1\n" +
                           padded(" Smoothing spline (percent N cutoff)", 39) + "<-9\n" +
                           padded(padded(" Smoothing spline (fixed Yrs cutoff)", 39) + ">+9", 50) +
                           "==> ";
  const std::string expected =
      "\n DEFAULT AGE-DEPENDENT SPLINE VARIANCE STABILIZATION APPLIED\n" +  //
      std::string("\n") + kQuestion +                                       //
      menu + menu + menu +                                                  //
      "\n" + stars + "\n\n DEFAULT SPLINE VARIANCE STABILIZATION CHANGED TO:   -30\n\n" + stars +
      "\n" +                                                             //
      "\n FIXED FILTER SPLINE VARIANCE STABILIZATION APPLIED:   24\n" +  //
      "\n" + kQuestion + "\n Y or <RET> for Yes or N for no, okay?\n" +  //
      "\n" + kQuestion;
  EXPECT_EQ(without_plot_menus(session.output()), expected);

  const std::vector<std::string> texts = session.texts();
  const std::vector<std::string> expected_texts = {
      "Original Vs. Running RBAR Stabilized Standard Indices",
      "Original STD Chronology",
      "Stable STD Chronology",
      "Spline Detrending of Running RBAR Stabilized Indices",
      "Absolute Differences",
      "Age-Dependent Spline",
      "RBAR Only Vs. Detrended RBAR Stabilized Standard Indices",
      "RBAR Stablized STD Crn",
      "DETR Stablized STD Crn",
      "Spline Detrending of Running RBAR Stabilized Indices",
      "Absolute Differences",
      "Spline in Yrs:   24",
      "RBAR Only Vs. Detrended RBAR Stabilized Standard Indices",
      "RBAR Stablized STD Crn",
      "DETR Stablized STD Crn"};
  ASSERT_EQ(texts.size(), expected_texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    // A legend's leading blanks are the plot's to keep or drop; compare the words.
    EXPECT_NE(texts[i].find(expected_texts[i]), std::string::npos) << texts[i];
  }

  // The accepted column is the 30 % spline's result.
  Engine ref(80);
  int zero = 0;
  {
    chron_test::PlotSession quiet("\n");
    ref.standard(zero, 3, 0);
  }
  const std::vector<float> expected_column = ref.spline_result(1, -30);
  for (int j = 1; j <= 80; ++j)
    EXPECT_NEAR(e.stb(j, 1), expected_column[static_cast<size_t>(j - 1)], 1e-6);
}

TEST(StabiliseStandard, SlashInTheMenuEndsTheProgram) {
  Engine e(60);
  chron_test::PlotSession session("\n\n\nN\n/\n");
  int option = 1;
  const runtime::StopRequest stop = chron_test::expect_stop([&] { e.standard(option, 3, 0); });
  EXPECT_EQ(stop.status, 0);
  EXPECT_EQ(stop.message, "");
  EXPECT_EQ(option, 1);
}

TEST(StabiliseSignalFree, RecentresShowsTheMeansAndAsksWhateverTheRetry) {
  Engine e(60);
  // Column 3 with some negative values: set to 0 before the level is taken.
  e.rbar_results(2, 3) = -0.4f;                 // a leading year, outside the re-centring range
  chron_test::PlotSession session("\n\n\n\n");  // three plots and the question
  int option = 1;
  e.signal_free(option, 0, 1.3f);
  EXPECT_TRUE(session.input_used_up());
  EXPECT_EQ(option, 1);
  EXPECT_NEAR(e.range_mean(0), 1.0, kMomentTol);
  EXPECT_NEAR(e.range_mean(2), 1.0, kMomentTol);
  const std::vector<std::string> lines = lines_of(without_plot_menus(session.output()));
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1].substr(0, 19), " Orig/Stab Means1: ");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], " Orig/Stab Means2:   1.0000  1.0000");
  // No console line after the spline in this pass.
  EXPECT_EQ(session.output().find("APPLIED"), std::string::npos);
  const std::vector<std::string> texts = session.texts();
  ASSERT_EQ(texts.size(), 9u);
  EXPECT_EQ(texts[0], "Original vs. Running RBAR Stabilized Signal Free Indices");
  EXPECT_EQ(texts[1], "Orig Mean-Adjust RAW");
  EXPECT_EQ(texts[2], "Stab Mean-Adjust RAW");
  EXPECT_EQ(texts[3], "Spline Detrending of RBAR Stabilized Signal Free Indices");
  EXPECT_EQ(texts[6], "RBAR Only Vs. Detrended RBAR Stabilized Sig Free Indices");
  EXPECT_EQ(texts[7], "RBAR Stablized RAW Crn");
  EXPECT_EQ(texts[8], "DETR Stablized RAW Crn");
}

TEST(StabiliseSignalFree, MeansLineShowsTheLevelBeforeRecentring) {
  Engine e(40);
  for (int j = 1; j <= 40; ++j) {
    e.rbar_results(j, 3) = 2.0f;  // flat: its mean over all years is 2, moved to M = 1.5
    e.chronology(j) = 0.8f;
  }
  chron_test::PlotSession session("\n");  // option 0: one plot, no question
  int option = 0;
  e.signal_free(option, 3, 1.5f);
  const std::vector<std::string> lines = lines_of(without_plot_menus(session.output()));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], " Orig/Stab Means1:   0.8000  1.5000");
  EXPECT_EQ(lines[3], " Orig/Stab Means2:   1.0000  1.0000");
  for (int j = 1; j <= 40; ++j) {
    EXPECT_NEAR(e.stb(j, 2), 1.0, 1e-6);
    EXPECT_NEAR(e.chronology(j), 1.0, 1e-6);
  }
  const std::vector<std::string> texts = session.texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1], "Orig Signal Free STD");
  EXPECT_EQ(texts[2], "Stab Signal Free STD");
}

}  // namespace
