#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/weights_plot.hpp"
#include "plot_session.hpp"

namespace {

using graphics_test::Call;
using graphics_test::expect_kept_menu_box;
using graphics_test::line_y;
using graphics_test::named;
using graphics_test::occurrences;
using graphics_test::Session;
using graphics_test::view;
using Values = std::vector<double>;

struct Weights {
  std::vector<float> median{0.9f, 0.95f, -9.99f}, hinge{0.7f, 0.8f, -9.99f},
      minimum{0.2f, 0.1f, -9.99f};
  std::string prefix = "site";
  std::string transcript;

  std::vector<Call> draw(const std::string& answers = "c\n") {
    unsetenv("DISPLAY");
    Session session(answers);
    graphics::crnplt7(view(median), view(hinge), view(minimum), 3, 1988, prefix,
                      " Residual Biweights", "years", "weights", "x", 3);
    transcript = session.transcript();
    return session.calls();
  }
};

TEST(WeightsPlot, ThreeCurvesOnAFixedScale) {
  Weights w;
  std::vector<Call> calls = w.draw();
  // 1988-1990 to 1980-2000; weights 0 to 1 raised to 1.5 whatever the data.
  EXPECT_EQ(named(calls, "wind")[0].numbers, (Values{1980, 2000, 0, 1.5}));
  std::vector<Call> lines = named(calls, "line");
  ASSERT_EQ(lines.size(), 3u);
  // A year without weights is drawn as it stands (clipped at the frame).
  EXPECT_NEAR(line_y(lines[0])[2], -9.99, 1e-6);
  EXPECT_NEAR(line_y(lines[1])[1], 0.8, 1e-7);
  EXPECT_NEAR(line_y(lines[2])[1], 0.1, 1e-7);
  // Median in the curve colour at the curve width, the others in the line and third colours.
  std::vector<Call> colours = named(calls, "col0");
  std::vector<Call> widths = named(calls, "width");
  EXPECT_EQ(colours[colours.size() - 3].numbers[0], 1);
  EXPECT_EQ(colours[colours.size() - 2].numbers[0], 15);
  EXPECT_EQ(colours.back().numbers[0], 9);
  ASSERT_EQ(widths.size(), 3u);
  EXPECT_EQ(widths[0].numbers[0], 1);  // the page's thin pen,
  EXPECT_EQ(widths[1].numbers[0], 2);  // the curve width, then the line style's number
  EXPECT_EQ(widths[2].numbers[0], 1);
  EXPECT_EQ(named(calls, "lab")[0].texts,
            (std::vector<std::string>{"years", "weights", "site Residual Biweights"}));
}

TEST(WeightsPlot, ALongPrefixKeepsFiftyCharactersAndElevenOfTheTitleText) {
  Weights w;
  w.prefix = std::string(55, 'p');
  EXPECT_EQ(named(w.draw(), "lab")[0].texts[2], std::string(50, 'p') + " Residual B");
}

TEST(WeightsPlot, NoMorePlotsContinuesAndUnknownOptionsAreNamed) {
  Weights w;
  w.draw("18\nn\n");
  EXPECT_EQ(occurrences(w.transcript, "Unknown option re-enter a valid request"), 1);
  EXPECT_EQ(occurrences(w.transcript, "enter option number"), 2);
  expect_kept_menu_box(w.transcript, "weights_plot");
}

}  // namespace
