/*
 * Checks the shared plotting kit through a Session that feeds typed answers, records the plotting
 * calls and keeps the printed transcript. ticit is checked against its span tables for the
 * horizontal axis and both vertical axes, including how a vertical maximum is raised and how wide
 * spans are passed to scale. The menu tests drive plot_options_menu with a fixture whose page
 * draws one line and whose preparation resets the record. They show that options only edit the
 * record, that only replot, reset and save draw, and how file names are handled. The last test
 * draws every axis case for real on the null device.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "plot_session.hpp"
#include "sfgraphics/plot_kit.hpp"
#include "tests/support/axis_cases.hpp"
#include "tests/support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;
using sfgraphics::MenuExit;
using sfgraphics::PlotStyle;
using sfgraphics::sfspltstyle;
using sfgraphics_test::Call;
using sfgraphics_test::count_named;
using sfgraphics_test::named;
using sfgraphics_test::occurrences;
using sfgraphics_test::passes;
using sfgraphics_test::Session;

// Thirteen blanks: the indent of the menu's one-line replies, such as the unknown-option message.
const std::string k13(13, ' ');
const std::string k15(15, ' ');

// Tolerance for limits and steps that pass through a few float operations.
constexpr float kTol = 1e-4f;

// ---- tick tables ----

struct TickCase {
  // Axis limits first, then the expected major step and minor tick count.
  float low;
  float high;
  float major;
  int minor;
};

TEST(Ticit, HorizontalStepsFollowTheSpanTable) {
  // The horizontal table, at the top of each band and just above it; the span is |max - min|.
  const TickCase cases[] = {
      {0, 0.1f, 0.02f, 5}, {0, 0.11f, 0.1f, 10}, {0, 1, 0.1f, 10},     {0, 1.1f, 0.25f, 4},
      {0, 5, 0.25f, 4},    {0, 5.5f, 0.5f, 5},   {0, 15, 0.5f, 5},     {0, 16, 1, 10},
      {0, 25, 1, 10},      {0, 26, 10, 10},      {1000, 1040, 10, 10}, {0, 50, 10, 10},
      {0, 51, 20, 5},      {0, 100, 20, 5},      {0, 101, 20, 10},     {0, 200, 20, 10},
      {0, 201, 50, 5},     {1000, 1300, 50, 5},  {1300, 1000, 50, 5},  {0, 500, 50, 5},
      {0, 501, 100, 10},   {0, 1000, 100, 10},   {0, 1001, 250, 5},    {1000, 3000, 250, 5}};
  // Only x varies, while y and z stay at 0 to 1. The span is what counts: 1000 to 1040 steps like
  // 0 to 40, and 1300 to 1000 steps like 1000 to 1300.
  for (const TickCase& c : cases) {
    float x_min = c.low, x_max = c.high, y_min = 0, y_max = 1, z_min = 0, z_max = 1;
    int minor_x = 0, minor_y = 0, minor_z = 0;
    float major_x = 0, major_y = 0, major_z = 0;
    sfgraphics::ticit(x_min, x_max, y_min, y_max, z_min, z_max, minor_x, minor_y, minor_z, major_x,
                      major_y, major_z);
    EXPECT_FLOAT_EQ(major_x, c.major) << c.low << " to " << c.high;
    EXPECT_EQ(minor_x, c.minor) << c.low << " to " << c.high;
    EXPECT_EQ(x_min, c.low);  // the table leaves the limits alone
    EXPECT_EQ(x_max, c.high);
  }
}

TEST(Ticit, HorizontalSpansBeyond2000GoToScale) {
  // scale(1000, 3500, 10) by hand: raw step 2500/9 = 277.8 -> unit 3 -> step 300; span 2700;
  // m = ((3500 + 1000 - 2700) / 300 + 1) / 2 = 3.5, k = 3: limits 900 and 3600.
  float x_min = 1000, x_max = 3500, y_min = 0, y_max = 1, z_min = 0, z_max = 1;
  int minor_x = 0, minor_y = 0, minor_z = 0;
  float major_x = 0, major_y = 0, major_z = 0;
  sfgraphics::ticit(x_min, x_max, y_min, y_max, z_min, z_max, minor_x, minor_y, minor_z, major_x,
                    major_y, major_z);
  EXPECT_NEAR(x_min, 900.0f, kTol);
  EXPECT_NEAR(x_max, 3600.0f, kTol);
  EXPECT_NEAR(major_x, 300.0f, kTol);
  // The minor count also comes from the scale path.
  EXPECT_EQ(minor_x, 5);
}

// Limits before ticit, then the expected limits, major step and minor count after it.
struct VerticalCase {
  float low;
  float high;
  float raised;  // the maximum after rounding (and after scale, where scale is used)
  // The minimum after ticit. In every case here it equals low.
  float new_low;
  float major;
  int minor;
};

TEST(Ticit, VerticalMaximumIsRaisedThenTheSpanPicksTheTicks) {
  // Raised maxima by the rule (2.3 -> 2.5, 2.7 -> 3, whole numbers gain 0.5, 23 -> 25, 27 -> 30,
  // 20 -> 25, 120 -> 150, 180 -> 200), then the vertical table on max - min.
  const VerticalCase cases[] = {
      {0.45f, 0.5f, 0.5f, 0.45f, 0.02f, 5},    // 0.5 stays; span 0.05
      {0, 0.5f, 0.5f, 0, 0.1f, 10},            // span 0.5
      {0.2f, 1.0f, 1.5f, 0.2f, 0.5f, 4},       // span 1.3
      {0, 2.3f, 2.5f, 0, 1, 4},                // span 2.5
      {0, 2.7f, 3, 0, 1, 4},                   // span 3
      {0, 2, 2.5f, 0, 1, 4},                   // whole number gains 0.5
      {0, 7.2f, 7.5f, 0, 2, 4},                // span 7.5
      {0, 23, 25, 0, 5, 5},                    // span 25
      {0, 27, 30, 0, 5, 5},                    // span 30
      {0, 20, 25, 0, 5, 5},                    // multiple of ten gains 5
      {0, 80, 85, 0, 10, 2},                   // span 85
      {0, 120, 150, 0, 100, 5},                // span 150
      {0, 180, 200, 0, 100, 5},                // span 200
      {-2.5f, -2.3f, -1.5f, -2.5f, 0.1f, 10},  // fraction keeps the sign of m: -2.3 + 0.8; span 1
      // 800 -> 850; span 850 goes to scale(0, 850, 10): raw step 94.4 -> step 100, limits 0, 900
      {0, 800, 900, 0, 100, 5},
  };
  for (const VerticalCase& c : cases) {
    // The second vertical axis follows the same rules with its own fields.
    for (int axis = 0; axis < 2; ++axis) {
      // x is fixed at 0 to 10, so only the vertical axis under test changes.
      float x_min = 0, x_max = 10, y_min = 0, y_max = 1, z_min = 0, z_max = 1;
      int minor_x = 0, minor_y = 0, minor_z = 0;
      float major_x = 0, major_y = 0, major_z = 0;
      // References to the y or z limits let one case body run for either axis.
      float& low = axis == 0 ? y_min : z_min;
      float& high = axis == 0 ? y_max : z_max;
      low = c.low;
      high = c.high;
      sfgraphics::ticit(x_min, x_max, y_min, y_max, z_min, z_max, minor_x, minor_y, minor_z,
                        major_x, major_y, major_z);
      // Each failure names the case's maximum and the axis.
      EXPECT_NEAR(high, c.raised, kTol) << c.high << " axis " << axis;
      EXPECT_NEAR(low, c.new_low, kTol) << c.high << " axis " << axis;
      EXPECT_FLOAT_EQ(axis == 0 ? major_y : major_z, c.major) << c.high << " axis " << axis;
      EXPECT_EQ(axis == 0 ? minor_y : minor_z, c.minor) << c.high << " axis " << axis;
    }
  }
}

// ---- style editor ----

PlotStyle edited_record() {
  // Tick and limit fields are set away from their initial values, so a reset shows which fields it
  // restores.
  PlotStyle s;
  s.major_x = 50;
  s.minor_x = 5;
  s.major_y = 2;
  s.minor_y = 4;
  s.major_z = 100;
  s.minor_z = 2;
  s.x_max = 1950;
  s.x_min = 1800;
  s.y_max = 2.5f;
  s.y_min = 0.25f;
  s.z_max = 3;
  s.z_min = -1;
  return s;
}

TEST(Sfspltstyle, ResetRestoresAllButTheTickFieldsAndOtherOptionsDoNothing) {
  Session session("", false);
  PlotStyle s = edited_record();
  // Every other field is also moved off its initial value before the options are tried.
  s.device = "psc";
  s.option = 4;
  s.bg_red = s.bg_green = s.bg_blue = 0;
  s.line_style = 3;
  s.curve_width = 5;
  s.line_colour = 2;
  s.curve_colour = 3;
  s.third_colour = 4;
  s.text_colour = 5;
  s.frame_colour = 6;
  s.symbol = 7;
  s.symbol_colour = 8;
  s.dark_background = 1;
  PlotStyle before = s;
  // Options 0, a negative, 22, and the neighbours 98 and 100 change nothing and print nothing.
  for (int option : {0, -1, 22, 98, 100}) {
    sfspltstyle(s, option);
    EXPECT_EQ(s.line_colour, 2) << option;
  }
  EXPECT_EQ(session.transcript(), "");

  // Option 99 resets the record, and the option field itself is left holding 99.
  sfspltstyle(s, 99);
  PlotStyle fresh;  // the reset values are the record's initial values
  EXPECT_EQ(s.device.trimmed(), "xwin");
  EXPECT_EQ(s.option, 99);
  EXPECT_EQ(s.bg_red, 255);
  EXPECT_EQ(s.bg_green, 255);
  EXPECT_EQ(s.bg_blue, 255);
  EXPECT_EQ(s.line_style, 1);
  EXPECT_EQ(s.curve_width, 2);
  EXPECT_EQ(s.line_colour, 15);
  EXPECT_EQ(s.curve_colour, 1);
  EXPECT_EQ(s.third_colour, 9);
  EXPECT_EQ(s.text_colour, 15);
  EXPECT_EQ(s.frame_colour, 15);
  EXPECT_EQ(s.symbol, 20);
  EXPECT_EQ(s.symbol_colour, 9);
  EXPECT_EQ(s.dark_background, 0);
  // The limits come back as an inverted pair: each maximum is -99999 and each minimum is 99999.
  EXPECT_EQ(s.x_max, -99999.0f);
  EXPECT_EQ(s.x_min, 99999.0f);
  EXPECT_EQ(s.y_max, -99999.0f);
  EXPECT_EQ(s.y_min, 99999.0f);
  EXPECT_EQ(s.z_max, -99999.0f);
  EXPECT_EQ(s.z_min, 99999.0f);
  EXPECT_EQ(fresh.x_max, -99999.0f);
  // The tick fields keep their values.
  EXPECT_EQ(s.minor_x, before.minor_x);
  EXPECT_EQ(s.minor_y, before.minor_y);
  EXPECT_EQ(s.minor_z, before.minor_z);
  EXPECT_EQ(s.major_x, before.major_x);
  EXPECT_EQ(s.major_y, before.major_y);
  EXPECT_EQ(s.major_z, before.major_z);
}

// ---- colours, screen and menu ----

TEST(Colours, LightAndDarkBackgroundsSwapTheEndsOfTheMap) {
  // set_colours runs once on a light background and once on a dark one. Each run makes three
  // calls: colour 0, colour 15, then the background.
  Session session("");
  PlotStyle s;
  s.bg_red = 10;
  s.bg_green = 20;
  s.bg_blue = 30;
  sfgraphics::set_colours(s);
  s.dark_background = 1;
  sfgraphics::set_colours(s);
  std::vector<Call> calls = session.calls();
  ASSERT_EQ(calls.size(), 6u);
  // On a light background, colour 0 is white and colour 15 is black.
  EXPECT_EQ(calls[0].numbers, (std::vector<double>{0, 255, 255, 255}));
  EXPECT_EQ(calls[1].numbers, (std::vector<double>{15, 0, 0, 0}));
  EXPECT_EQ(calls[2].name, "scolbg");
  // The background comes from the record's three fields.
  EXPECT_EQ(calls[2].numbers, (std::vector<double>{10, 20, 30}));
  // On a dark background the two ends swap.
  EXPECT_EQ(calls[3].numbers, (std::vector<double>{15, 255, 255, 255}));
  EXPECT_EQ(calls[4].numbers, (std::vector<double>{0, 0, 0, 0}));
}

TEST(Screen, TheScreenIsTheNullDeviceWithoutADisplayInA1000By600Window) {
  Session session("");
  PlotStyle s;
  s.device = "psc";
  // The device psc is put back to xwin. The page makes one col0 call so that its place among the
  // calls can be checked.
  sfgraphics::draw_on_screen(s, [] { runtime::plot::col0(4); });
  std::vector<Call> calls = session.calls();
  EXPECT_EQ(s.device.trimmed(), "xwin");
  // The order is: geometry option, device, three colour calls, init, thin pen, the page, then end.
  ASSERT_EQ(calls.size(), 9u);
  EXPECT_EQ(calls[0].name, "setopt");
  EXPECT_EQ(calls[0].texts, (std::vector<std::string>{"geometry", "1000x600"}));
  EXPECT_EQ(calls[1].name, "sdev");
  EXPECT_EQ(calls[1].texts[0], "null");
  EXPECT_EQ(calls[5].name, "init");   // after the colours
  EXPECT_EQ(calls[6].name, "width");  // the page starts with the thin pen
  EXPECT_EQ(calls[7].name, "col0");
  EXPECT_EQ(calls[8].name, "end");
}

// A stand-in plot for the menu: its page draws one line in the line colour at y_max; its
// preparation resets the record and sets y_max from its "data".
class Menu : public ::testing::Test {
 protected:
  // Runs the menu on the fixture's record with the standard box. When extra is given, it sees the
  // options the menu does not handle.
  MenuExit run(const std::function<bool(int)>& extra = {}) {
    return sfgraphics::plot_options_menu(
        style, sfgraphics::standard_menu_box(), [this] { page(); }, [this] { prepare(); }, extra);
  }
  void page() {
    runtime::plot::col0(style.line_colour);
    // Draws one line at height y_max, so a drawn line's third number shows which y_max was used.
    runtime::plot::line({0, 1}, {style.y_max, style.y_max});
  }
  void prepare() {
    ++preparations;
    sfspltstyle(style, 99);
    // After the reset, y_max is set to 3, so a redraw that follows a reset shows 3.
    style.y_max = 3;
  }
  PlotStyle style;
  int preparations = 0;
};

TEST_F(Menu, PrintsTheStandardBoxAndLeavesOnContinueAnswers) {
  const std::string box = "\n\n" + k15 + "|************* plot options menu **************|\n" +
                          k15 + "| replot             [0]  minor ticks y   [11] |\n" + k15 +
                          "| background color   [1]  major ticks z    [-] |\n" + k15 +
                          "| frame color        [-]  minor ticks z    [-] |\n" + k15 +
                          "| text color         [-]  max. x          [14] |\n" + k15 +
                          "| line color         [4]  min. x          [15] |\n" + k15 +
                          "| curve color        [5]  max. y          [16] |\n" + k15 +
                          "| line style         [-]  min. y          [17] |\n" + k15 +
                          "| curve width        [-]  max. z           [-] |\n" + k15 +
                          "| major ticks x      [8]  min. z           [-] |\n" + k15 +
                          "| minor ticks x      [9]  symbol type      [-] |\n" + k15 +
                          "| major ticks y     [10]  symbol color     [-] |\n" + k15 +
                          "|                                              |\n" + k15 +
                          "|              reset options  [99]             |\n" + k15 +
                          "|----------------------------------------------|\n" + k15 +
                          "|    [s]ave   <[c]ontinue>  [n]o more plots    |\n" + k15 +
                          "|______________________________________________|\n\n" + k15 +
                          " enter option number > ";
  // c, C, y, Y, an empty line and the end of input all continue, while n and N stop. Trailing text
  // after c is ignored.
  const std::pair<std::string, MenuExit> cases[] = {
      {"c\n", MenuExit::continue_plots},      {"C\n", MenuExit::continue_plots},
      {"\n", MenuExit::continue_plots},       {"y\n", MenuExit::continue_plots},
      {"Y\n", MenuExit::continue_plots},      {"", MenuExit::continue_plots},  // input ended
      {"n\n", MenuExit::no_more_plots},       {"N\n", MenuExit::no_more_plots},
      {"c  more\n", MenuExit::continue_plots}};
  for (const auto& [answer, exit] : cases) {
    Session session(answer);
    EXPECT_EQ(run(), exit) << answer;
    // The box is printed once before the single prompt, and no plotting call is made.
    EXPECT_EQ(session.transcript(), box) << answer;
    EXPECT_EQ(session.calls().size(), 0u) << answer;
  }
}

TEST_F(Menu, AStyleOptionChangesTheRecordButOnlyReplotDrawsIt) {
  // Option 4 takes colour 3, then 0 replots and c leaves: three prompts and one page.
  Session session("4\n3\n0\nc\n");
  style.line_colour = 15;
  EXPECT_EQ(run(), MenuExit::continue_plots);
  std::vector<Call> calls = session.calls();
  std::string out = session.transcript();
  EXPECT_EQ(occurrences(out, "enter option number"), 3);
  EXPECT_EQ(occurrences(out, "select new line color"), 1);
  auto drawn = passes(calls);
  ASSERT_EQ(drawn.size(), 1u);  // only the replot
  EXPECT_EQ(named(drawn[0], "col0")[0].numbers[0], 3);
  // The replot goes to the screen, which is the null device in a 1000 by 600 window.
  EXPECT_EQ(named(calls, "sdev")[0].texts[0], "null");
  EXPECT_EQ(named(calls, "setopt")[0].texts[1], "1000x600");
  // Replot does not run the preparation.
  EXPECT_EQ(preparations, 0);
}

TEST_F(Menu, UnadvertisedOptionsStillEditAndUnknownAnswersAreRefused) {
  // "150" is no option (never option 15, whose value prompt would then take the next lines).
  Session session("2\n6\n3\n7\n77\nab\n-1\n1x\n150\nc\n");
  run();
  EXPECT_EQ(style.frame_colour, 6);
  EXPECT_EQ(style.text_colour, 7);
  std::string out = session.transcript();
  EXPECT_EQ(occurrences(out, "> \n" + k13 + "unknown option re-enter a valid request\n"), 5);
  EXPECT_EQ(occurrences(out, "change x axis min"), 0);
  EXPECT_EQ(occurrences(out, "enter option number"), 8);
}

TEST_F(Menu, ResetPreparesAgainAndRedraws) {
  // Line colour 3 is set, then 99 resets the record, runs the preparation once and draws.
  Session session("4\n3\n99\nc\n");
  style.y_max = 8;
  run();
  EXPECT_EQ(preparations, 1);
  auto drawn = passes(session.calls());
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(named(drawn[0], "col0")[0].numbers[0], 15);  // the reset colour, not 3
  EXPECT_EQ(named(drawn[0], "line")[0].numbers[2], 3);   // y_max from the preparation
}

TEST_F(Menu, ExtraOptionsGoToThePlot) {
  Session session("22\n23\nc\n");
  std::vector<int> seen;
  // The callback sees 22 and 23 because the menu does not handle them. Returning true for 22
  // accepts it, while false for 23 leaves it refused.
  run([&](int option) {
    seen.push_back(option);
    return option == 22;
  });
  EXPECT_EQ(seen, (std::vector<int>{22, 23}));
  EXPECT_EQ(occurrences(session.transcript(), "unknown option"), 1);
}

TEST_F(Menu, SaveDrawsThePageIntoTheNamedFileThenReplotReturnsToTheScreen) {
  // s asks for a file name, given here with blanks around it that are trimmed. Then option 1 is
  // answered 0, 0 replots, and c leaves.
  Session session("s\n   my plot.ps   \n1\n0\n0\nc\n");
  run();
  std::vector<Call> calls = session.calls();
  std::string out = session.transcript();
  EXPECT_NE(out.find("\n" + k15 + "NOTE: The image file you are about to create is PostScript. \n" +
                     k15 + "To make this readily apparent to your OS we recommend adding\n" + k15 +
                     "the extension .ps to the file name.\n" + k15 + "Enter plot file name > "),
            std::string::npos);
  auto saves = named(calls, "save_postscript");
  ASSERT_EQ(saves.size(), 1u);
  // save_postscript gets the trimmed name and the size 600x1000.
  EXPECT_EQ(saves[0].texts, (std::vector<std::string>{"my plot.ps", "600x1000"}));
  auto devices = named(calls, "sdev");
  ASSERT_EQ(devices.size(), 2u);
  // The save selects psc and names the file before it draws.
  EXPECT_EQ(devices[0].texts[0], "psc");
  EXPECT_EQ(named(calls, "sfnam")[0].texts[0], "my plot.ps");
  EXPECT_EQ(devices[1].texts[0], "null");  // the replot after the save is on the screen
  auto drawn = passes(calls);
  ASSERT_EQ(drawn.size(), 2u);
  // The saved page ends with end1 and holds the page's one line.
  EXPECT_EQ(drawn[0].back().name, "end1");
  EXPECT_EQ(count_named(drawn[0], "line"), 1);
  // The dark background chosen in the menu is in the screen pass.
  EXPECT_EQ(named(calls, "scolbg").back().numbers, (std::vector<double>{0, 0, 0}));
}

TEST_F(Menu, ALongPlotFileNameIsUsedWhole) {
  // A 93-character name is kept whole rather than cut to a fixed width.
  const std::string name = std::string(90, 'p') + ".ps";
  Session session("s\n" + name + "\n1\n0\n0\nc\n");
  run();
  auto saves = named(session.calls(), "save_postscript");
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].texts[0], name);
}

TEST_F(Menu, ABlankFileNameOrAnUnwritableOneSavesNothing) {
  // A blank name is refused with a hint to add .ps, and a name in a folder that does not exist is
  // reported as unwritable. Neither one draws, so init is never called.
  Session session("s\n    \ns\nno_such_folder/plot.ps\nc\n");
  run();
  EXPECT_EQ(count_named(session.calls(), "init"), 0);
  std::string out = session.transcript();
  EXPECT_NE(out.find("\n" + k15 + "Error reading plot file name\n" + k15 +
                     "Try again and do not forget to append\n" + k15 + "the extension .ps\n"),
            std::string::npos);
  EXPECT_NE(out.find(k15 + "The plot file no_such_folder/plot.ps cannot be written:"),
            std::string::npos);
}

TEST(Save, TheSavedFileIsPostScript) {
  // Writes a real file into a scratch folder and reads it back.
  test_support::ScratchFolder folder(test_support::test_folder_name("sfgraphics"));
  fs::path file = folder.path() / "kit.ps";
  Session session("s\n" + file.string() + "\nc\n", false);
  PlotStyle style;
  style.x_min = 0;
  style.x_max = 10;
  style.y_min = 0;
  style.y_max = 1;
  style.major_x = 2;
  style.minor_x = 2;
  style.major_y = 0.5f;
  style.minor_y = 5;
  auto page = [&] {
    sfgraphics::draw_frame(style);
    runtime::plot::line({0, 10}, {0, 1});
  };
  sfgraphics::plot_options_menu(style, sfgraphics::standard_menu_box(), page, [] {});
  // rfind at position 0 checks that the file starts with the PostScript header.
  EXPECT_EQ(test_support::ScratchFolder::read(file).rfind("%!PS-Adobe", 0), 0u);
}

TEST(FixedText, CutsAndPads) {
  // Longer text is cut to the width, and shorter text is padded with blanks.
  EXPECT_EQ(sfgraphics::fixed_text("abcdef", 3), "abc");
  EXPECT_EQ(sfgraphics::fixed_text("ab", 4), "ab  ");
}

}  // namespace

// Every axis reaches PLplot through the plotting device, which hands it its own tick spacing in
// place of one that would end the process, and a drawable window in place of one without numbers.
// Each row is drawn for real on the null device: had one reached PLplot as it stands, this test
// process would have ended.
TEST(SfPlotKitAxes, NoTickSpacingOrRangeEndsTheProcess) {
  // Points PLplot at the runtime's data folder so that drawing for real can find its files.
  setenv("PLPLOT_LIB", runtime::plot::data_folder().c_str(), 1);
  for (const test_support::AxisCase& row : test_support::kAxisCases) {
    SCOPED_TRACE(testing::Message() << row.low << " to " << row.high << " by " << row.tick);
    Session session("", false);
    PlotStyle record;
    // Starts from a reset record, then sets the year axis to 1662 to 2236 with a step of 1e-7, and
    // takes the vertical axis from the row.
    sfspltstyle(record, 99);
    record.x_min = 1662.0f;
    record.x_max = 2236.0f;
    record.major_x = 0.0000001f;  // the same slip on the year axis
    record.minor_x = 5;
    record.y_min = row.low;
    record.y_max = row.high;
    record.major_y = row.tick;
    record.minor_y = 5;
    // Calls are recorded while the frame is drawn on the screen device.
    runtime::plot::start_recording(true);
    sfgraphics::draw_on_screen(record, [&] { sfgraphics::draw_frame(record); });
    std::vector<Call> axes = named(runtime::plot::stop_recording(), "axes");
    ASSERT_EQ(axes.size(), 1u);
    // The year axis step is passed on as 0 in place of the tiny step.
    EXPECT_EQ(axes[0].numbers[2], 0.0);
    // The vertical step that reaches PLplot is the row's drawn_tick.
    EXPECT_EQ(axes[0].numbers[4], row.drawn_tick);
    // The transcript holds one indented line, or two when the row's said flag is set.
    EXPECT_EQ(occurrences(session.transcript(), "\n" + k13), row.said ? 2 : 1);
  }
}
