/*
 * Tests the shared plot kit that every plot uses: the tick chooser, decade rounding, the style
 * reset, colour set-up, the screen page, the options menu, the save dialogue and the axis guard.
 * Each test opens a Session with scripted keyboard answers, then reads back the recorded plotting
 * calls by name and the printed transcript. The Menu fixture passes page and set-up callbacks that
 * count their runs, and its page draws one line at y_max, so the recorded line shows which limits
 * a replot used. Save derives from Menu and adds a scratch folder for the files it writes.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <tuple>

#include "graphics/plot_kit.hpp"
#include "plot_session.hpp"
#include "runtime/stop.hpp"
#include "tests/support/axis_cases.hpp"
#include "tests/support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;
using graphics::kalpltstyle;
using graphics::MenuExit;
using graphics::PlotStyle;
using graphics_test::count_named;
using graphics_test::named;
using graphics_test::occurrences;
using graphics_test::Session;

// Messages are indented by 13 blanks; menu box lines and prompts by 15.
const std::string k13(13, ' ');
const std::string k15(15, ' ');

// Tolerance for values that pass through a few float additions.
constexpr float kTol = 1e-5f;

// Collects every PlotStyle member, with the device as a string, into one tuple, so a single
// EXPECT_EQ compares whole styles and names the first field that differs.
auto fields(const PlotStyle& s) {
  return std::tuple(s.device.str(), s.background_red, s.background_green, s.background_blue,
                    s.black_background, s.line_style, s.curve_width, s.line_color, s.curve_color,
                    s.third_color, s.text_color, s.frame_color, s.x_minor_ticks, s.y_minor_ticks,
                    s.z_minor_ticks, s.symbol, s.symbol_color, s.x_major_tick, s.y_major_tick,
                    s.z_major_tick, s.x_max, s.x_min, s.y_max, s.y_min, s.z_max, s.z_min);
}

// ---- tick chooser ----

struct XRow {
  // The width of the x range, x_max minus x_min; each row starts x at 1000, so only the width
  // picks the ticks.
  float span;
  float major;
  int minor;
};

// Each pair of rows straddles a band edge: a span of 0.7 still gets 0.05 with 5 minor ticks, while
// a span of 1 moves to 0.1 with 10.
TEST(Ticit, XTicksFollowTheSpanTable) {
  // The table of the tick chooser, at the upper end of each band and one past it.
  const XRow rows[] = {{0, 0.05f, 5}, {0.7f, 0.05f, 5}, {1, 0.1f, 10},   {2, 0.25f, 4},
                       {5, 0.25f, 4}, {6, 1, 5},        {15, 1, 5},      {16, 5, 1},
                       {20, 5, 1},    {26, 10, 10},     {50, 10, 10},    {51, 20, 5},
                       {100, 20, 5},  {101, 20, 10},    {200, 20, 10},   {201, 50, 5},
                       {500, 50, 5},  {501, 100, 10},   {1000, 100, 10}, {1001, 250, 5},
                       {2000, 250, 5}};
  // A fresh style for every row, so ticks chosen for one span cannot carry into the next.
  for (const XRow& row : rows) {
    PlotStyle s;
    s.x_min = 1000.0f;
    s.x_max = 1000.0f + row.span;
    // y and z get a non-empty range of 0 to 1, so only the x axis is under test.
    s.y_max = 1.0f;
    s.z_max = 1.0f;
    graphics::ticit(s.x_min, s.x_max, s.y_min, s.y_max, s.z_min, s.z_max, s.x_minor_ticks,
                    s.y_minor_ticks, s.z_minor_ticks, s.x_major_tick, s.y_major_tick,
                    s.z_major_tick);
    EXPECT_FLOAT_EQ(s.x_major_tick, row.major) << "span " << row.span;
    EXPECT_EQ(s.x_minor_ticks, row.minor) << "span " << row.span;
    // For spans up to 2000 the x ends stay as given; only the major and minor ticks are set.
    EXPECT_FLOAT_EQ(s.x_min, 1000.0f);
    EXPECT_FLOAT_EQ(s.x_max, 1000.0f + row.span);
  }
}

TEST(Ticit, XSpansOver2000GoToTheScaleRoutine) {
  // scale(1000, 3500, 10) by hand: raw step 277.8, mantissa 2.778 -> 3, step 300, span 2700,
  // c = ((3500 + 1000 - 2700) / 300 + 1) / 2 = 3.5, lower end 900, upper end 3600.
  float x_min = 1000, x_max = 3500, y_min = 0, y_max = 1, z_min = 0, z_max = 1;
  // Minor ticks of 7 before the call show that the scale routine leaves them as they are.
  int x_minor = 7, y_minor = 0, z_minor = 0;
  float x_major = 0, y_major = 0, z_major = 0;
  graphics::ticit(x_min, x_max, y_min, y_max, z_min, z_max, x_minor, y_minor, z_minor, x_major,
                  y_major, z_major);
  // Tolerances are scaled by the size of the values, which are in the thousands.
  EXPECT_NEAR(x_min, 900.0f, kTol * 1000);
  EXPECT_NEAR(x_max, 3600.0f, kTol * 1000);
  EXPECT_NEAR(x_major, 300.0f, kTol * 1000);
  EXPECT_EQ(x_minor, 7);  // kept
}

TEST(Ticit, UpperEndsAreRaisedToTheNextHalfStep) {
  struct Row {
    float low, high, raised;
  };
  // Hand values: on a whole step up by half a step, on a half step unchanged, otherwise up to the
  // next half or whole step; a negative end moves up past zero.
  const Row rows[] = {{0, 2, 2.5f},  {0, 2.5f, 2.5f}, {0, 0.9f, 1.0f},   {0, 9.7f, 10.0f},
                      {0, 20, 25},   {0, 25, 25},     {0, 97, 100},      {0, 100, 150},
                      {0, 150, 150}, {0, 151, 200},   {-1, -0.3f, 0.5f}, {0, 1.2f, 1.5f}};
  for (const Row& row : rows) {
    // The same raising rule holds for y and z; the axis not under test keeps 0 to 1. For example,
    // 100 lies on a whole step, so it rises by half a step of 50 to 150.
    for (bool z_axis : {false, true}) {
      float x_min = 0, x_max = 10, y_min = 0, y_max = 1, z_min = 0, z_max = 1;
      int x_minor = 0, y_minor = 0, z_minor = 0;
      float x_major = 0, y_major = 0, z_major = 0;
      (z_axis ? z_min : y_min) = row.low;
      (z_axis ? z_max : y_max) = row.high;
      graphics::ticit(x_min, x_max, y_min, y_max, z_min, z_max, x_minor, y_minor, z_minor, x_major,
                      y_major, z_major);
      // Relative tolerance: the raised end comes from float arithmetic on the step.
      EXPECT_NEAR(z_axis ? z_max : y_max, row.raised, kTol * row.raised) << row.high;
      // Only the upper end moves; the lower end is kept exactly.
      EXPECT_FLOAT_EQ(z_axis ? z_min : y_min, row.low);
    }
  }
}

TEST(Ticit, VerticalTicksFollowTheSpanOfTheRaisedRange) {
  struct Row {
    float low, high, major;
    int minor;
  };
  // span = trunc(raised upper end - lower end).
  const Row rows[] = {{0, -0.3f, 0.1f, 5},  // 0.5 - 0: span 0
                      {0, 1.2f, 0.5f, 4},   // 1.5: span 1
                      {0, 3.2f, 1, 4},      // 3.5: span 3
                      {0, 5.2f, 1, 4},      // 5.5: span 5
                      {0, 8, 2, 2},         // 8.5: span 8
                      {-20, 20, 10, 5},     // 25 + 20: span 45
                      {0, 60, 10, 2},       // 65
                      {0, 300, 100, 5}};    // 350
  // Each row sets only y; the chooser reads the span after raising, so 1.2 is first raised to 1.5,
  // giving span 1.
  for (const Row& row : rows) {
    float x_min = 0, x_max = 10, y_min = row.low, y_max = row.high, z_min = 0, z_max = 1;
    int x_minor = 0, y_minor = 0, z_minor = 0;
    float x_major = 0, y_major = 0, z_major = 0;
    graphics::ticit(x_min, x_max, y_min, y_max, z_min, z_max, x_minor, y_minor, z_minor, x_major,
                    y_major, z_major);
    EXPECT_FLOAT_EQ(y_major, row.major) << row.high;
    EXPECT_EQ(y_minor, row.minor) << row.high;
  }
}

TEST(Ticit, VerticalSpansOver500GoToTheScaleRoutine) {
  // 1000 is raised to 1050; scale(0, 1050, 10) by hand: raw step 116.7, mantissa 1.167 -> 1.2,
  // step 120, span 1080, lower end 0 (anchored), upper end 1080.
  float x_min = 0, x_max = 10, y_min = 0, y_max = 1000, z_min = 0, z_max = 1;
  // y_minor starts at 3 to show that the scale routine leaves it untouched.
  int x_minor = 0, y_minor = 3, z_minor = 0;
  float x_major = 0, y_major = 0, z_major = 0;
  graphics::ticit(x_min, x_max, y_min, y_max, z_min, z_max, x_minor, y_minor, z_minor, x_major,
                  y_major, z_major);
  EXPECT_NEAR(y_min, 0.0f, kTol);
  EXPECT_NEAR(y_max, 1080.0f, kTol * 1080);
  EXPECT_NEAR(y_major, 120.0f, kTol * 120);
  EXPECT_EQ(y_minor, 3);
}

// An end already on a decade moves only at the top: 1991 to 2000 becomes 1990 to 2010, but 1990 to
// 1999 becomes 1990 to 2000. A single year, 1995, widens to 1990 to 2000. For negative years the
// lower end moves toward zero, -1753 to -1750, and the upper end to the decade above, -1701 to
// -1690.
TEST(DecadeRounding, YearAxesWidenToWholeDecades) {
  struct Row {
    float low, high, new_low, new_high;
  };
  const Row rows[] = {{1991, 2000, 1990, 2010},
                      {1995, 1995, 1990, 2000},
                      {1990, 1999, 1990, 2000},
                      {-1753, -1701, -1750, -1690},
                      {1, 240, 0, 250}};
  for (const Row& row : rows) {
    float low = row.low, high = row.high;
    graphics::round_to_decades(low, high);
    EXPECT_FLOAT_EQ(low, row.new_low) << row.low;
    EXPECT_FLOAT_EQ(high, row.new_high) << row.high;
  }
}

// ---- style dialogue ----

TEST(Kalpltstyle, ResetRestoresTheStyleButNotTicksOrLimits) {
  // No answers are scripted; an empty transcript shows that option 99 asks and prints nothing.
  Session session("");
  PlotStyle s;
  s.device = "psc";
  s.background_red = s.background_green = s.background_blue = 3;
  s.black_background = 1;
  s.line_style = s.curve_width = s.line_color = s.curve_color = s.third_color = 4;
  s.text_color = s.frame_color = s.symbol = s.symbol_color = 5;
  s.x_minor_ticks = 6;
  s.y_major_tick = 7;
  s.z_min = 8;
  kalpltstyle(s, 99);
  // A default PlotStyle holds the reset values; the three fields set on it are the ticks and
  // limits the reset must leave alone.
  PlotStyle expected;  // the reset values
  expected.x_minor_ticks = 6;
  expected.y_major_tick = 7;
  expected.z_min = 8;
  EXPECT_EQ(fields(s), fields(expected));
  EXPECT_EQ(session.transcript(), "");
}

// ---- colour set-up and pages ----

TEST(PlotPage, ColourSetUpFollowsTheBackgroundFlag) {
  // Colour slots 0 and 15 swap between white and black with the flag; the background RGB follows
  // as a third call in both cases.
  for (int black : {0, 1}) {
    Session session("");
    PlotStyle s;
    s.black_background = black;
    s.background_red = 1, s.background_green = 2, s.background_blue = 3;
    graphics::set_colours(s);
    std::vector<runtime::plot::Call> calls = session.calls();
    ASSERT_EQ(calls.size(), 3u);
    std::vector<double> white0 = {0, 255, 255, 255}, black15 = {15, 0, 0, 0};
    std::vector<double> white15 = {15, 255, 255, 255}, black0 = {0, 0, 0, 0};
    EXPECT_EQ(calls[0].numbers, black ? white15 : white0);
    EXPECT_EQ(calls[1].numbers, black ? black0 : black15);
    EXPECT_EQ(calls[2].name, "scolbg");
    EXPECT_EQ(calls[2].numbers, (std::vector<double>{1, 2, 3}));
  }
}

TEST(PlotPage, TheScreenPageUsesTheNullDeviceWithoutADisplay) {
  unsetenv("DISPLAY");
  Session session("");
  PlotStyle s;
  s.device = "psc";
  int drawn = 0;
  // The counter proves that the page body runs exactly once inside the screen page.
  graphics::draw_on_screen(s, [&] { ++drawn; });
  std::vector<runtime::plot::Call> calls = session.calls();
  EXPECT_EQ(drawn, 1);
  // A device of psc is put back to xwin for the screen.
  EXPECT_EQ(s.device.trimmed(), "xwin");
  ASSERT_GE(calls.size(), 4u);
  // Geometry is set first; with DISPLAY unset the device then falls back to null.
  EXPECT_EQ(calls[0].name, "setopt");
  EXPECT_EQ(calls[0].texts, (std::vector<std::string>{"geometry", "1000x700"}));
  EXPECT_EQ(calls[1].name, "sdev");
  EXPECT_EQ(calls[1].texts[0], "null");
  // The last three calls are init, the explicit thin pen and end, so the body's drawing lies
  // between set-up and end.
  EXPECT_EQ(calls[calls.size() - 3].name, "init");  // after the colour set-up
  // The page starts with the thin pen, set explicitly.
  EXPECT_EQ(calls[calls.size() - 2].name, "width");
  EXPECT_EQ(calls[calls.size() - 2].numbers, (std::vector<double>{1}));
  EXPECT_EQ(calls.back().name, "end");
}

// ---- plot options menu ----

// A plot for the menu: its page draws one line at y_max; set-up resets the style and sets y_max.
class Menu : public ::testing::Test {
 protected:
  // Box of two lines, style options up to 17, and an own handler that records each number it is
  // asked about and claims only 22.
  void SetUp() override {
    unsetenv("DISPLAY");
    menu.box = {"|  box line one  |", "|  box line two  |"};
    menu.last_style_option = 17;
    menu.unknown_option = graphics::fixed_message("unknown option re-enter a valid request");
    menu.own_option = [this](int option) {
      own.push_back(option);
      return option == 22;
    };
  }
  // The menu gets the page to redraw on a replot and the set-up to run on a reset, in that order
  // of arguments.
  MenuExit run() {
    return graphics::plot_options_menu(
        style, menu, [this] { page(); }, [this] { setup(); });
  }
  void page() {
    ++pages;
    // The line's y values equal y_max at draw time, so a recorded line shows which limit the
    // replot used.
    runtime::plot::line({0, 1}, {style.y_max, style.y_max});
  }
  // Resets the style through option 99, then sets y_max to 3 so a page drawn after a reset is told
  // apart from one drawn with typed limits.
  void setup() {
    ++setups;
    kalpltstyle(style, 99);
    style.y_max = 3;
  }

  PlotStyle style;
  graphics::PlotMenu menu;
  int pages = 0, setups = 0;
  std::vector<int> own;
};

const std::string kUnknown = k13 + "unknown option re-enter a valid request\n";

// The exact layout: two empty lines, each box line after 15 blanks, an empty line, then the prompt
// on the same line.
TEST_F(Menu, ShowsTheBoxAndThePrompt) {
  Session session("c\n");
  EXPECT_EQ(run(), MenuExit::continue_plots);
  EXPECT_EQ(session.transcript(), "\n\n" + k15 + "|  box line one  |\n" + k15 +
                                      "|  box line two  |\n\n" + k15 + " enter option number > ");
}

TEST_F(Menu, LettersThatEndTheMenu) {
  // Continue answers include the upper-case letters, an empty line and an answer that only starts
  // with c.
  for (std::string answer : {"c", "C", "y", "Y", "", "c and more"}) {
    Session session(answer + "\n");
    EXPECT_EQ(run(), MenuExit::continue_plots) << answer;
  }
  for (std::string answer : {"n", "N"}) {
    Session session(answer + "\n");
    EXPECT_EQ(run(), MenuExit::no_more_plots) << answer;
  }
  // At end of input the menu reads an empty answer, which continues, and no page is drawn.
  Session session("");  // input already ended: an empty answer continues
  EXPECT_EQ(run(), MenuExit::continue_plots);
  EXPECT_EQ(pages, 0);
}

TEST_F(Menu, WithoutNoMorePlotsTheLetterNIsUnknown) {
  // With no_more_plots not offered, n falls through to the unknown message, and the following c
  // ends the menu.
  menu.offers_no_more_plots = false;
  Session session("n\nc\n");
  EXPECT_EQ(run(), MenuExit::continue_plots);
  EXPECT_EQ(occurrences(session.transcript(), kUnknown), 1);
}

TEST_F(Menu, AnAnswerIsAnOptionOnlyAsAWhole) {
  // "100" and "150" are no options (never 10 or 15); "save" is no letter of the menu ("s" is).
  Session session("100\n150\nsave\nc\n");
  EXPECT_EQ(run(), MenuExit::continue_plots);
  EXPECT_EQ(occurrences(session.transcript(), "change y axis"), 0);
  EXPECT_EQ(occurrences(session.transcript(), "change x axis min"), 0);
  EXPECT_EQ(occurrences(session.transcript(), kUnknown), 3);
  EXPECT_EQ(pages, 0);
  EXPECT_EQ(count_named(session.calls(), "save_postscript"), 0);
}

TEST_F(Menu, NumbersOutsideThePlotsOptionsAreUnknown) {
  // 18 lies past last_style_option 17, 98 is not the reset 99, and 23 is not the handler's 22;
  // each reaches the own handler before being called unknown.
  Session session("18\n-1\n98\n23\nc\n");
  EXPECT_EQ(run(), MenuExit::continue_plots);
  EXPECT_EQ(occurrences(session.transcript(), "\n" + kUnknown), 4);
  EXPECT_EQ(own, (std::vector<int>{18, -1, 98, 23}));  // the plot's handler is asked first
}

TEST_F(Menu, PlotOwnOptionsGoToItsHandler) {
  Session session("22\nc\n");
  run();
  EXPECT_EQ(own, (std::vector<int>{22}));
  EXPECT_EQ(occurrences(session.transcript(), kUnknown), 0);
}

TEST_F(Menu, StyleOptionsChangeValuesAndReplotDrawsThem) {
  style.y_max = 2;
  // 16 asks for a value and 7 answers it; 0 then replots. That gives three prompts, for 16, for 0
  // and for c, and the single recorded line sits at y 7.
  Session session("16\n7\n0\nc\n");
  run();
  std::vector<runtime::plot::Call> calls = session.calls();
  EXPECT_EQ(pages, 1);  // nothing drawn before the replot
  ASSERT_EQ(count_named(calls, "line"), 1);
  EXPECT_EQ(named(calls, "line")[0].numbers, (std::vector<double>{0, 1, 7, 7}));
  EXPECT_EQ(count_named(calls, "init"), 1);
  EXPECT_EQ(named(calls, "sdev")[0].texts[0], "null");
  EXPECT_EQ(occurrences(session.transcript(), " enter option number > "), 3);
}

TEST_F(Menu, ResetRunsTheSetUpAndDrawsTheDefaultPage) {
  style.y_max = 2;
  style.line_color = 4;
  // The reset runs the set-up once and redraws once: line colour back to 15, and the line at 3
  // from the set-up.
  Session session("99\nc\n");
  run();
  std::vector<runtime::plot::Call> calls = session.calls();
  EXPECT_EQ(setups, 1);
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(style.line_color, 15);
  EXPECT_EQ(named(calls, "line")[0].numbers, (std::vector<double>{0, 1, 3, 3}));
}

// ---- the save dialogue ----

class Save : public Menu {
 protected:
  void SetUp() override {
    Menu::SetUp();
    // Each save test gets its own scratch folder, created here and dropped in TearDown.
    folder_.emplace(test_support::test_folder_name("dendro_save"));
  }
  void TearDown() override { folder_.reset(); }
  std::optional<test_support::ScratchFolder> folder_;
};

// The exact PostScript note, each line after 15 blanks, ending in the name prompt.
const std::string kNote = "\n" + k15 +
                          "NOTE: The image file you are about to create is PostScript. \n" + k15 +
                          "To make this readily apparent to your OS we recommend adding\n" + k15 +
                          "the extension .ps to the file name.\n" + k15 + "Enter plot file name > ";

TEST_F(Save, DrawsThePageIntoTheNamedPostScriptFile) {
  // The name is trimmed of outer blanks, but the inner blank stays part of the file name.
  Session session("s\n    my plot.ps   \nc\n");
  EXPECT_EQ(run(), MenuExit::continue_plots);
  std::vector<runtime::plot::Call> calls = session.calls();
  EXPECT_EQ(occurrences(session.transcript(), kNote), 1);
  std::vector<runtime::plot::Call> saves = named(calls, "save_postscript");
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].texts, (std::vector<std::string>{"my plot.ps", "600x1000"}));
  ASSERT_EQ(count_named(calls, "sfnam"), 1);
  EXPECT_EQ(named(calls, "sfnam")[0].texts[0], "my plot.ps");
  EXPECT_EQ(named(calls, "sdev")[0].texts[0], "psc");
  // The page keeps the shape that "600x1000" gives, 1000 wide and 600 high, upright.
  EXPECT_DOUBLE_EQ(named(calls, "sdidev")[0].numbers[1], 1000.0 / 600.0);
  EXPECT_EQ(count_named(calls, "scolbg"), 1);
  EXPECT_EQ(pages, 1);
  // After the save the device is back to xwin for later screen pages.
  EXPECT_EQ(style.device.trimmed(), "xwin");
  // The colour set-up comes before the initialisation (the page's background is painted then),
  // the page after it, and the PostScript stream is ended.
  std::vector<std::string> order;
  for (const auto& call : calls)
    if (call.name == "scolbg" || call.name == "init" || call.name == "line" ||
        call.name == "end1" || call.name == "width")
      order.push_back(call.name);
  // The saved page, too, starts with the thin pen set explicitly.
  EXPECT_EQ(order, (std::vector<std::string>{"scolbg", "init", "width", "line", "end1"}));
  EXPECT_EQ(named(calls, "width")[0].numbers, (std::vector<double>{1}));
}

TEST_F(Save, AnEmptyNameGetsTheErrorLinesAndTheMenuAgain) {
  // A name of blanks only counts as empty: nothing is recorded and the box is shown again after
  // the error lines.
  Session session("s\n   \nc\n");
  EXPECT_EQ(run(), MenuExit::continue_plots);
  EXPECT_TRUE(session.calls().empty());
  EXPECT_EQ(
      occurrences(session.transcript(), kNote + "\n" + k15 + "Error reading plot file name\n" +
                                            k15 + "Try again and do not forget to append\n" + k15 +
                                            "the extension .ps\n\n\n" + k15 + "|  box line one  |"),
      1);
  EXPECT_EQ(pages, 0);
}

TEST_F(Save, ANameThatCannotBeWrittenGetsAMessageAndNothingReachesPLplot) {
  // The file is checked before any plotting call, so no call is recorded, no folder is created and
  // the menu prompts once more.
  Session session("s\nno_such_folder/plot.ps\nc\n");
  EXPECT_EQ(run(), MenuExit::continue_plots);
  EXPECT_TRUE(session.calls().empty());
  EXPECT_EQ(occurrences(session.transcript(),
                        k15 + "The plot file no_such_folder/plot.ps cannot be written:\n"),
            1);
  EXPECT_EQ(occurrences(session.transcript(), " enter option number > "), 2);
  EXPECT_EQ(pages, 0);
  EXPECT_FALSE(fs::exists("no_such_folder"));
}

TEST_F(Save, APageThatDoesNotReachItsFileIsSaidWithTheReasonAndTheSaveOfferedAgain) {
  // Points PLplot at its data folder, since this test draws into real files.
  setenv("PLPLOT_LIB", runtime::plot::data_folder().c_str(), 1);
  // /dev/full opens and takes no byte; the second save, into a file of the folder, works.
  Session session("s\n/dev/full\ns\nagain.ps\nc\n", false);
  EXPECT_EQ(run(), MenuExit::continue_plots);
  EXPECT_EQ(
      occurrences(session.transcript(),
                  "\n" + k15 + "The plot file /dev/full was not saved: " + std::strerror(ENOSPC) +
                      "\n" + k15 + "make room or choose another name, then try again.\n\n\n" + k15 +
                      "|  box line one  |"),
      1);
  EXPECT_EQ(occurrences(session.transcript(), " enter option number > "), 3);
  EXPECT_EQ(occurrences(session.transcript(), "was not saved"), 1);
  EXPECT_EQ(pages, 2);
  // The second save left a real PostScript file, which starts with the PostScript header.
  EXPECT_EQ(test_support::ScratchFolder::read("again.ps").rfind("%!PS-Adobe", 0), 0u);
}

TEST_F(Save, TheNameDashIsAFileNotStandardOutput) {
  // A dash would mean standard output to PLplot, so the name reaches sfnam as ./- instead.
  Session session("s\n-\nc\n");
  run();
  std::vector<runtime::plot::Call> calls = session.calls();
  ASSERT_EQ(count_named(calls, "sfnam"), 1);
  EXPECT_EQ(named(calls, "sfnam")[0].texts[0], "./-");
}

}  // namespace

// Every axis reaches PLplot through the plotting device, which hands it its own tick spacing in
// place of one that would end the process, and a drawable window in place of one without numbers.
// Each row is drawn for real on the null device: had one reached PLplot as it stands, this test
// process would have ended.
TEST(PlotKitAxes, NoTickSpacingOrRangeEndsTheProcess) {
  // Rows are drawn for real, so PLplot needs its data folder; without a display the device is
  // null.
  setenv("PLPLOT_LIB", runtime::plot::data_folder().c_str(), 1);
  unsetenv("DISPLAY");
  for (const test_support::AxisCase& row : test_support::kAxisCases) {
    SCOPED_TRACE(testing::Message() << row.low << " to " << row.high << " by " << row.tick);
    Session session("", false);
    PlotStyle style;
    kalpltstyle(style, 99);
    style.x_min = 1662.0f;
    style.x_max = 2236.0f;
    // A tick far too small for 574 years on the x axis, so the year axis is guarded in every row
    // too.
    style.x_major_tick = 0.0000001f;  // the same slip on the year axis
    style.x_minor_ticks = 5;
    style.y_min = row.low;
    style.y_max = row.high;
    style.y_major_tick = row.tick;
    style.y_minor_ticks = 5;
    // Recording turned on by hand, with true, so the axes call that reached PLplot can be read
    // back.
    runtime::plot::start_recording(true);
    graphics::draw_on_screen(style, [&] { graphics::draw_one_panel_frame(style, "x", "y", "t"); });
    std::vector<test_support::Call> axes = named(runtime::plot::stop_recording(), "axes");
    ASSERT_EQ(axes.size(), 1u);
    // The year axis gets a tick of 0, which leaves PLplot to choose its own spacing.
    EXPECT_EQ(axes[0].numbers[2], 0.0);
    EXPECT_EQ(axes[0].numbers[4], row.drawn_tick);
    // Rows marked said print one more line indented by 13 blanks than rows that are not.
    EXPECT_EQ(occurrences(session.transcript(), "\n" + k13), row.said ? 2 : 1);
  }
}
