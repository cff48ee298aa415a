#include <gtest/gtest.h>

#include <cstdlib>

#include "graphics/year_plot.hpp"
#include "plot_session.hpp"
#include "runtime/plot.hpp"
#include "tests/support/saved_page.hpp"
#include "tests/support/scratch_folder.hpp"
#include "toolkit/blocks.hpp"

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

const std::string k13(13, ' ');
const std::string k15(15, ' ');

// The arguments of one call, with a kind-1 default: ten years from 1991.
struct Args {
  std::vector<float> y1{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::vector<float> y2{2, 2, 3, 4, 5, 6, 7, 8, 9, 9};
  std::vector<float> y3;
  std::vector<float> y4{1.3f, 1, 1, 1, 1, 1, 1, 1, 1, 0.7f};
  std::vector<float> y5{1.2f, 1, 1, 1, 1, 1, 1, 1, 1, 0.8f};
  std::vector<float> y6{-999, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::vector<int> depth;
  int n = 10;
  int first_year = 1991;
  int variant = 1;
  std::string name = "ABC01   ";
  std::string title1 = " series";
  std::string title2 = " indices";
  std::string y_label1 = "mm";
  std::string x_label2 = "years   ";
  std::string y_label2 = "  index";
  int kind = 1;
  int more_plots = 1;
  std::vector<float> params{0.8f, 0.05f, 0, 0, 0.3f, 2, 1};
  int curve_code = 1;
};

std::vector<Call> draw(Args& a, const std::string& answers = "c\n",
                       std::string* transcript = nullptr) {
  unsetenv("DISPLAY");
  Session session(answers);
  graphics::crnplt1(view(a.y1), view(a.y2), view(a.y3), view(a.y4), view(a.y5), view(a.y6),
                    view(a.depth), a.n, a.first_year, a.variant, a.name, a.title1, a.title2,
                    "unused", a.y_label1, a.x_label2, a.y_label2, a.kind, a.more_plots,
                    view(a.params), a.curve_code);
  if (transcript != nullptr) *transcript = session.transcript();
  return session.calls();
}

Values as_values(const std::vector<float>& v) { return Values(v.begin(), v.end()); }

// One polyline as drawn: its y values, the colour and pen width in force (-1: not set yet).
struct Stroke {
  Values y;
  int colour;
  int width;
  bool operator==(const Stroke&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Stroke& s) {
  out << "{colour " << s.colour << ", width " << s.width << ", y";
  for (double v : s.y) out << ' ' << v;
  return out << '}';
}

// The polylines of each panel (a panel starts at each advance).
std::vector<std::vector<Stroke>> strokes(const std::vector<Call>& calls) {
  std::vector<std::vector<Stroke>> panels;
  int colour = -1, width = -1;
  for (const Call& call : calls) {
    if (call.name == "adv") panels.emplace_back();
    if (call.name == "col0") colour = static_cast<int>(call.numbers[0]);
    if (call.name == "width") width = static_cast<int>(call.numbers[0]);
    if (call.name == "line" && !panels.empty())
      panels.back().push_back(Stroke{line_y(call), colour, width});
  }
  return panels;
}

// The texts written on the top edge: (displacement, position, text).
struct TopText {
  double disp, pos;
  std::string text;
  bool operator==(const TopText&) const = default;
};
std::ostream& operator<<(std::ostream& out, const TopText& t) {
  return out << '(' << t.disp << ", " << t.pos << ", \"" << t.text << "\")";
}

std::vector<TopText> top_texts(const std::vector<Call>& calls) {
  std::vector<TopText> texts;
  for (const Call& call : named(calls, "mtex")) {
    EXPECT_EQ(call.texts[0], "t");
    EXPECT_EQ(call.numbers[2], 0.0);  // left-justified
    texts.push_back({call.numbers[0], call.numbers[1], call.texts[1]});
  }
  return texts;
}

Values constant(double value, int n) { return Values(static_cast<size_t>(n), value); }

TEST(YearPlot, Kind1DrawsTheSeriesItsCurveAndTheIndices) {
  Args a;
  std::vector<Call> calls = draw(a);
  // Ranges: years 1991-2000 widened to 1990-2010 (x ticks 5, no minor ticks); upper 0 to 10
  // raised to 15 (ticks 10, 5); lower 0 to the larger maximum 1.3, raised to 1.5 (0.5, 4).
  std::vector<Call> windows = named(calls, "wind");
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0].numbers, (Values{1990, 2010, 0, 15}));
  EXPECT_EQ(windows[1].numbers, (Values{1990, 2010, 0, 1.5}));
  std::vector<Call> axes = named(calls, "axes");
  ASSERT_EQ(axes.size(), 2u);
  EXPECT_EQ(axes[0].numbers, (Values{1990, 0, 5, 1, 10, 5}));
  EXPECT_EQ(axes[0].texts, (std::vector<std::string>{"abinst", "abinstv"}));
  EXPECT_EQ(axes[1].numbers, (Values{1990, 0, 5, 1, 0.5, 4}));
  EXPECT_EQ(named(calls, "ssub")[0].numbers, (Values{1, 2}));
  std::vector<Call> viewports = named(calls, "vpor");
  EXPECT_EQ(viewports[0].numbers, (Values{0.1, 0.9, 0.15, 0.9}));
  EXPECT_EQ(viewports[1].numbers, (Values{0.1, 0.9, 0.17, 0.9}));

  std::vector<Call> labels = named(calls, "lab");
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0].texts, (std::vector<std::string>{"", "mm", "ABC01 series"}));
  EXPECT_EQ(labels[1].texts, (std::vector<std::string>{"years", "index", "ABC01 indices"}));

  // Horizontal positions are the years.
  EXPECT_EQ(line_x(named(calls, "line")[0]),
            (Values{1991, 1992, 1993, 1994, 1995, 1996, 1997, 1998, 1999, 2000}));
  std::vector<std::vector<Stroke>> panels = strokes(calls);
  ASSERT_EQ(panels.size(), 2u);
  // No first linearized fit (y6(1) = -999); the fitted curve at the curve width.
  // The series at the thin pen that every page sets first (as on the screen, also in a file).
  EXPECT_EQ(panels[0], (std::vector<Stroke>{{as_values(a.y1), 15, 1}, {as_values(a.y2), 1, 2}}));
  EXPECT_EQ(panels[1],
            (std::vector<Stroke>{
                {as_values(a.y4), 15, 1}, {as_values(a.y5), 1, 2}, {constant(1, 10), 15, 1}}));

  // Parameters shown: t = 1 with b > 0 puts b in place of c and 1 in place of b; p is cleared.
  EXPECT_EQ(top_texts(calls),
            (std::vector<TopText>{{0, 0.7, "negative exponential curve"},
                                  {-1.8, 0.6, "f(i)=a*t(i+p)**b*exp(-c*t(i+p))+k"},
                                  {-3.5, 0.63, "   a     b     c     k    p"},
                                  {-5.2, 0.6, " 0.800 1.000 0.050  0.30  0"}}));
  EXPECT_EQ(a.curve_code, 1);
  EXPECT_EQ(a.more_plots, 1);
  EXPECT_EQ(count_named(calls, "init"), 1);
  EXPECT_EQ(count_named(calls, "end"), 1);
}

TEST(YearPlot, Kind1DrawsTheFirstFitWithItsCaptions) {
  Args a;
  a.y6 = {3, 3, 3, 4, 5, 6, 7, 8, 8, 8};
  std::vector<Call> calls = draw(a);
  std::vector<std::vector<Stroke>> panels = strokes(calls);
  EXPECT_EQ(panels[0],
            (std::vector<Stroke>{
                {as_values(a.y1), 15, 1}, {as_values(a.y6), 9, 2}, {as_values(a.y2), 1, 2}}));
  std::vector<TopText> texts = top_texts(calls);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0], (TopText{-0.01, 0.05, "first linearized fit"}));
  EXPECT_EQ(texts[1], (TopText{-1.35, 0.05, "final non-linear fit"}));
  // The captions are in the curves' colours.
  std::vector<int> colours_before_texts;
  int colour = -1;
  for (const Call& call : calls) {
    if (call.name == "col0") colour = static_cast<int>(call.numbers[0]);
    if (call.name == "mtex") colours_before_texts.push_back(colour);
  }
  EXPECT_EQ(colours_before_texts, (std::vector<int>{9, 1, 15, 15, 15, 15}));
}

TEST(YearPlot, Kind1LowerPanelWithoutCurvesAndWithAMaximumOf1) {
  Args a;
  a.y4 = std::vector<float>(10, 1.0f);
  a.y5 = std::vector<float>(10, 0.0f);
  std::vector<Call> calls = draw(a);
  // Only the line at 1; the lower maximum of exactly 1 takes the upper panel's range.
  EXPECT_EQ(strokes(calls)[1], (std::vector<Stroke>{{constant(1, 10), 15, 1}}));
  EXPECT_EQ(named(calls, "wind")[1].numbers, (Values{1990, 2010, 0, 15}));
}

TEST(YearPlot, Kind1StraightLineFitIsRenamedForTheCaller) {
  // Code 2 with all parameters 0 (t = 0): the displayed exponent is 0, so the code becomes 4.
  Args a;
  a.curve_code = 2;
  a.params = std::vector<float>(7, 0.0f);
  std::vector<Call> calls = draw(a);
  EXPECT_EQ(a.curve_code, 4);
  std::vector<TopText> texts = top_texts(calls);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0].text, "linear regression curve");
  EXPECT_EQ(texts[3].text, " 0.000 0.000 0.000  0.00  0");
}

TEST(YearPlot, Kind1DisplayFormOfTheParameters) {
  struct Row {
    std::vector<float> params;
    int code;
    std::string shown;
  };
  const Row rows[] = {
      // t = 4 (straight line): its slope params(3) shown as a, b = 1, c = 0, p cleared.
      {{0.5f, 0.2f, -0.01f, 0, 1.25f, 3, 4}, 4, "-0.010 1.000 0.000  1.25  0"},
      // t = 2 with params(1) = 0: the same rewrite.
      {{0, 0, 0.7f, 0, 0, 0, 2}, 2, " 0.700 1.000 0.000  0.00  0"},
      // t = 7 (Hugershoff): shown as given, p truncated and wider from 10 on.
      {{1.5f, 0.25f, 0.125f, 0, -0.5f, 12.7f, 7}, 7, " 1.500 0.250 0.125 -0.50  12"},
      // Too wide for its field: asterisks.
      {{1234.5f, 1, 1, 0, 0, 0, 8}, 8, "****** 1.000 1.000  0.00  0"},
  };
  for (const Row& row : rows) {
    Args a;
    a.params = row.params;
    a.curve_code = row.code;
    std::vector<TopText> texts = top_texts(draw(a));
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[3], (TopText{-5.2, 0.6, row.shown})) << row.code;
  }
}

TEST(YearPlot, Kind1CurveNamesAndSmootherTexts) {
  struct Row {
    int code;
    float p5, p7;
    int pass, stiffness1, stiffness2;
    std::string name;
    std::string text;  // at -1.8, 0.7; "-" when there is none
  };
  const Row rows[] = {
      {-5, 7, 0, 0, 0, 0, "friedman super smoother", "       alpha = 7"},
      {-6, 0, 0, 1, 50, 0, "age dependent spline", "initial spline:    50"},
      {-6, 0, 0, 2, 0, 120, "age dependent spline", "initial spline:   120"},
      {-6, 0, 0, 0, 50, 120, "age dependent spline", "initial spline:"},
      {32, 0, 32, 0, 0, 0, "cubic smoothing spline", "  32 yr. low-pass filter"},
      {-50, 0, -75, 0, 0, 0, "cubic smoothing spline", "  75 yr. low-pass filter"},
      {-3, 0, 5, 0, 0, 0, "median filter sharpener", "   5 yr. median filter"},
      {-4, 0, 10, 0, 0, 0, "lowess robust smoother", "  10 yr. lowess smooth"},
      {-2, 0, 0, 0, 0, 0, "rcs growth curve", ""},
      {-1, 0, 8, 0, 0, 0, "", "   8"},
      {-8, 0, -9, 0, 0, 0, "", "   9"},
      {0, 0, 0, 0, 0, 0, "", "-"},
  };
  for (const Row& row : rows) {
    toolkit::icommands.reset();
    toolkit::icom(151) = row.pass;
    toolkit::icom(34) = row.stiffness1;
    toolkit::icom(35) = row.stiffness2;
    Args a;
    a.curve_code = row.code;
    a.params = {0, 0, 0, 0, row.p5, 0, row.p7};
    std::vector<TopText> texts = top_texts(draw(a));
    std::vector<TopText> expected = {{0, 0.7, row.name}};
    if (row.text != "-") expected.push_back({-1.8, 0.7, row.text});
    EXPECT_EQ(texts, expected) << row.code;
  }
  toolkit::icommands.reset();
  // The curve codes 1 to 9 by name.
  const std::pair<int, std::string> names[] = {
      {3, "negative exponential curve"}, {5, "linear regression curve"},
      {6, "horizontal mean curve"},      {7, "hugershoff curve"},
      {8, "general exponential curve"},  {9, ""}};
  for (const auto& [code, name] : names) {
    Args a;
    a.curve_code = code;
    EXPECT_EQ(top_texts(draw(a))[0].text, name) << code;
  }
}

TEST(YearPlot, Kind1OutlierForm) {
  Args a;
  a.title2 = " autoregressive outliers";
  std::vector<Call> calls = draw(a);
  std::vector<std::vector<Stroke>> panels = strokes(calls);
  // Curve width 1, no curve name, and the line at 1 in the curve colour.
  EXPECT_EQ(panels[0][1], (Stroke{as_values(a.y2), 1, 1}));
  EXPECT_EQ(panels[1].back(), (Stroke{constant(1, 10), 1, 1}));
  EXPECT_EQ(top_texts(calls)[0], (TopText{0, 0.7, ""}));
  EXPECT_EQ(named(calls, "lab")[1].texts[2], "ABC01 autoregressive outliers");
}

TEST(YearPlot, Kind5ErrorBarsAndSymbols) {
  Args a;
  a.kind = 5;
  a.n = 4;
  a.y1 = {0.5f, 0.5f, 0.5f, 0.5f};
  a.y2 = {1850, 1875, 1900, 1925};  // positions
  a.y5 = {0.05f, 0.05f, 0.05f, 0.05f};
  a.y4 = {0.8f, 0.9f, 0.85f, 0.9f};
  std::vector<Call> calls = draw(a);
  // Both vertical axes from 0 to 0.9, raised to 1.0; positions 1850-1925 widened to 1850-1930.
  std::vector<Call> windows = named(calls, "wind");
  ASSERT_EQ(windows.size(), 2u);
  for (const Call& w : windows) {
    EXPECT_EQ(w.numbers[0], 1850);
    EXPECT_EQ(w.numbers[1], 1930);
    EXPECT_EQ(w.numbers[2], 0);
    EXPECT_NEAR(w.numbers[3], 1.0, 1e-6);
  }
  // The lower panel takes the upper panel's ticks and origin.
  EXPECT_EQ(named(calls, "axes")[1].numbers, named(calls, "axes")[0].numbers);
  std::vector<Call> bars = named(calls, "erry");
  ASSERT_EQ(bars.size(), 1u);
  ASSERT_EQ(bars[0].numbers.size(), 12u);
  const double kFloat = 1e-6;  // values pass through float sums
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(bars[0].numbers[i], a.y2[i]);
    EXPECT_NEAR(bars[0].numbers[4 + i], 0.4, kFloat);
    EXPECT_NEAR(bars[0].numbers[8 + i], 0.6, kFloat);
  }
  std::vector<Call> symbols = named(calls, "poin");
  ASSERT_EQ(symbols.size(), 2u);
  EXPECT_EQ(symbols[0].numbers.back(), 20);  // the symbol after a reset
  std::vector<std::vector<Stroke>> panels = strokes(calls);
  EXPECT_EQ(panels[1].back().colour, 1);
  EXPECT_EQ(panels[1].back().y, constant(0.85f, 4));
}

TEST(YearPlot, Kind8WithEveryLowerValue1) {
  Args a;
  a.kind = 8;
  a.y1 = {0.5f, 1.5f, 1, 1, 1, 1, 1, 1, 1, 1};
  a.y4 = std::vector<float>(10, 1.0f);
  std::vector<Call> calls = draw(a);
  // Lower axis 0 to 2, raised by the tick chooser to 2.5; no lower reference line.
  EXPECT_EQ(named(calls, "wind")[1].numbers, (Values{1990, 2010, 0, 2.5}));
  std::vector<std::vector<Stroke>> panels = strokes(calls);
  EXPECT_EQ(panels[1], (std::vector<Stroke>{{as_values(a.y4), 15, 1}, {as_values(a.y5), 1, 1}}));
  // Upper panel: pen width set to the line style before the second curve; a line at 1.
  EXPECT_EQ(panels[0],
            (std::vector<Stroke>{
                {as_values(a.y1), 15, 1}, {as_values(a.y2), 1, 1}, {constant(1, 10), 9, 1}}));
  // Kind 8 keeps the titles' nine leading blanks.
  EXPECT_EQ(named(calls, "lab")[0].texts[2], "         ABC01 series");
}

TEST(YearPlot, Kind7ZeroLinesAndItsOwnColours) {
  Args a;
  a.kind = 7;
  a.y5 = std::vector<float>(10, 0.0f);
  std::vector<Call> calls = draw(a);
  std::vector<std::vector<Stroke>> panels = strokes(calls);
  // line colour 9 and curve width 1 in this kind; no lower curves when every y5 is 0.
  EXPECT_EQ(panels[0],
            (std::vector<Stroke>{
                {as_values(a.y1), 9, 1}, {as_values(a.y2), 1, 1}, {constant(0, 10), 15, 1}}));
  EXPECT_EQ(panels[1], (std::vector<Stroke>{{constant(0, 10), 15, 1}}));
}

TEST(YearPlot, Kind9LimitCurvesAndMeanLines) {
  for (int variant : {1, 2}) {
    Args a;
    a.kind = 9;
    a.variant = variant;
    a.n = 4;
    a.y1 = {1, 2, 3, 6};
    a.y2 = {0.5f, 1, 2, 5};
    a.y3 = {2, 3, 4, 7};
    a.y4 = {1, 1, 2, 2};
    a.y5 = {0, 0, 1, 1};
    a.y6 = {2, 2, 3, 3};
    std::vector<Call> calls = draw(a);
    // Both panels from 0 to the upper limit curve's maximum 7, raised to 7.5.
    EXPECT_EQ(named(calls, "wind")[0].numbers, (Values{1990, 2000, 0, 7.5}));
    EXPECT_EQ(named(calls, "wind")[1].numbers, (Values{1990, 2000, 0, 7.5}));
    std::vector<std::vector<Stroke>> panels = strokes(calls);
    EXPECT_EQ(panels[0], (std::vector<Stroke>{{as_values(a.y2), 1, 1},
                                              {as_values(a.y3), 1, 1},
                                              {as_values(a.y1), 15, 1},
                                              {constant(variant == 1 ? 3 : 1, 4), 9, 1}}));
    EXPECT_EQ(panels[1], (std::vector<Stroke>{{as_values(a.y5), 1, 1},
                                              {as_values(a.y6), 1, 1},
                                              {as_values(a.y4), 15, 1},
                                              {constant(1.5, 4), 9, 1}}));
  }
}

class Kind3 : public ::testing::Test {
 protected:
  void SetUp() override {
    a.kind = 3;
    a.variant = 2;
    a.title1 = " raw";
    a.depth = {3, 5, 10, 20, 30, 40, 45, 47, 47, 46};
  }
  Args a;
};

TEST_F(Kind3, ThreePanelsWithTheSampleDepth) {
  std::string transcript;
  std::vector<Call> calls = draw(a, "c\n", &transcript);
  EXPECT_EQ(named(calls, "ssub")[0].numbers, (Values{1, 3}));
  std::vector<Call> windows = named(calls, "wind");
  ASSERT_EQ(windows.size(), 3u);
  // Sample depth 3 to 47: axis 3 to 50, major step 10, 4 minor ticks.
  EXPECT_EQ(windows[2].numbers, (Values{1990, 2010, 3, 50}));
  EXPECT_EQ(named(calls, "axes")[2].numbers, (Values{1990, 3, 5, 1, 10, 4}));
  std::vector<Call> labels = named(calls, "lab");
  EXPECT_EQ(labels[0].texts, (std::vector<std::string>{"", "mm", "         ABC01 raw"}));
  EXPECT_EQ(labels[1].texts, (std::vector<std::string>{"", "index", "         ABC01 indices"}));
  EXPECT_EQ(labels[2].texts, (std::vector<std::string>{"years", "samples (z2)", ""}));
  std::vector<Call> viewports = named(calls, "vpor");
  EXPECT_EQ(viewports[0].numbers, (Values{0.1, 0.9, 0.1, 0.85}));
  EXPECT_EQ(viewports[2].numbers, (Values{0.1, 0.9, 0.2, 0.9}));
  std::vector<std::vector<Stroke>> panels = strokes(calls);
  ASSERT_EQ(panels.size(), 3u);
  EXPECT_EQ(panels[0].back(), (Stroke{constant(1, 10), 15, 1}));  // variant 2: the line at 1
  EXPECT_EQ(panels[2], (std::vector<Stroke>{{Values(a.depth.begin(), a.depth.end()), 15, 1}}));
  // The menu box has the two sample-depth lines after the line of options 10 and 21.
  EXPECT_EQ(occurrences(transcript, "| major ticks y     [10]  symbol color    [21] |\n" + k15 +
                                        "| sample depth plot       max z2          [22] |\n" + k15 +
                                        "|                         min z2          [23] |\n" + k15 +
                                        "|                                              |\n"),
            1);
  expect_kept_menu_box(transcript, "year_plot_kind3");
}

TEST_F(Kind3, UpperMeanLineAtTheMeanOfTheFirstCurve) {
  a.variant = 1;
  std::vector<std::vector<Stroke>> panels = strokes(draw(a));
  EXPECT_EQ(panels[0].back(), (Stroke{constant(5.5, 10), 15, 1}));  // mean of 1..10
}

TEST_F(Kind3, Options22And23ChangeTheSampleDepthAxisForTheReplot) {
  std::string transcript;
  std::vector<Call> calls = draw(a, "22\n60\n23\n/\n0\n99\nc\n", &transcript);
  EXPECT_EQ(occurrences(transcript,
                        "\n" + k15 + "change z2 axis max value from:   50.000\n" + k13 + "to > "),
            1);
  EXPECT_EQ(occurrences(transcript,
                        "\n" + k15 + "change z2 axis min. value from:    3.000\n" + k13 + "to > "),
            1);
  std::vector<Call> windows = named(calls, "wind");
  ASSERT_EQ(windows.size(), 9u);  // three pages
  EXPECT_EQ(windows[2].numbers, (Values{1990, 2010, 3, 50}));
  EXPECT_EQ(windows[5].numbers, (Values{1990, 2010, 3, 60}));
  EXPECT_EQ(windows[8].numbers, (Values{1990, 2010, 3, 50}));  // 99 sets it up again
}

TEST(YearPlot, Options22And23AreAcceptedInEveryKind) {
  Args a;
  std::string transcript;
  draw(a, "23\n1\nc\n", &transcript);
  EXPECT_EQ(occurrences(transcript, "unknown option"), 0);
  EXPECT_EQ(occurrences(transcript, "change z2 axis min. value from:"), 1);
  draw(a, "24\nc\n", &transcript);
  EXPECT_EQ(occurrences(transcript, "\n" + k13 + "unknown option re-enter a valid request\n"), 1);
}

TEST(YearPlot, ReplotUsesTypedLimitsWithTheSetUpTicksAndResetBringsBackBoth) {
  Args a;
  a.kind = 2;
  std::vector<Call> calls = draw(a, "16\n40\n10\n4\n0\n99\nc\n");
  std::vector<Call> windows = named(calls, "wind");
  std::vector<Call> axes = named(calls, "axes");
  ASSERT_EQ(windows.size(), 6u);
  EXPECT_EQ(windows[0].numbers, (Values{1990, 2010, 0, 15}));
  EXPECT_EQ(windows[2].numbers, (Values{1990, 2010, 0, 40}));
  EXPECT_EQ(axes[2].numbers, (Values{1990, 0, 5, 1, 4, 5}));  // typed major tick, set-up minor
  EXPECT_EQ(windows[4].numbers, windows[0].numbers);
  EXPECT_EQ(axes[4].numbers, axes[0].numbers);
}

TEST(YearPlot, NoMorePlotsClearsTheCallersFlag) {
  Args a;
  draw(a, "y\n");
  EXPECT_EQ(a.more_plots, 1);
  draw(a, "N\n");
  EXPECT_EQ(a.more_plots, 0);
}

TEST(YearPlot, AKindOutside1To9GivesAMenuWithoutAPage) {
  for (int kind : {0, 10}) {
    Args a;
    a.kind = kind;
    std::string transcript;
    std::vector<Call> calls = draw(a, "c\n", &transcript);
    EXPECT_EQ(count_named(calls, "init"), 0) << kind;
    EXPECT_EQ(count_named(calls, "line"), 0) << kind;
    EXPECT_EQ(occurrences(transcript, " enter option number > "), 1) << kind;
    expect_kept_menu_box(transcript, "year_plot");
  }
}

TEST(YearPlot, ArraysAreLeftAsTheCallerGaveThem) {
  Args a;
  a.kind = 5;
  a.y2 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::vector<float> y2 = a.y2, y5 = a.y5;
  // A reset redoes the set-up from the caller's arrays: the error bars are not widened twice.
  std::vector<Call> calls = draw(a, "99\nc\n");
  EXPECT_EQ(a.y2, y2);
  EXPECT_EQ(a.y5, y5);
  std::vector<Call> bars = named(calls, "erry");
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].numbers, bars[1].numbers);
}

// A real page through PLplot's null screen device and the PostScript driver.
TEST(YearPlot, SavedPagesArePostScriptFiles) {
  test_support::ScratchFolder folder("dendro_year_plot");
  setenv("PLPLOT_LIB", runtime::plot::data_folder().c_str(), 1);
  unsetenv("DISPLAY");
  {
    Args a;
    a.kind = 3;
    a.depth = {3, 5, 10, 20, 30, 40, 45, 47, 47, 46};
    Session session("s\nfirst.ps\n0\ns\n  second.ps\nc\n", false);
    graphics::crnplt1(view(a.y1), view(a.y2), view(a.y3), view(a.y4), view(a.y5), view(a.y6),
                      view(a.depth), a.n, a.first_year, a.variant, a.name, a.title1, a.title2, "",
                      a.y_label1, a.x_label2, a.y_label2, a.kind, a.more_plots, view(a.params),
                      a.curve_code);
  }
  for (const char* name : {"first.ps", "second.ps"}) {
    // A landscape page on A4 and Letter, in the shape of the 1000 by 600 drawing.
    EXPECT_TRUE(test_support::is_landscape_page_on_a4_and_letter(
        test_support::ScratchFolder::read(name), 1000.0 / 600.0))
        << name;
  }
}

}  // namespace
