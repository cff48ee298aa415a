/*
 * Tests kalder::menu, the run-time options menu, by feeding it a scripted dialogue. Each test
 * builds a Script of typed answers and runs the menu on the option words and the site-tree-core
 * mask. It then checks the words through icom and the screens through the transcript the Script
 * keeps. SetUp clears the blocks and fills every word with a marker, so words the menu must not
 * write can be told apart from those it sets. The tests cover the defaults, the exact screen
 * layout, which answers end the menu or ask again, the slash and closed-input exits, redraws after
 * a change, and overflowing fields.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dialogue_script.hpp"
#include "kalder/options_menu.hpp"
#include "toolkit/blocks.hpp"

namespace {

using kalder_test::count_of;
using kalder_test::lines_of;
using kalder_test::Script;
using toolkit::icom;

// SetUp writes this marker into every word; a word still holding it after a run was never written
// by the menu.
constexpr int kUntouched = 777;
// Each drawing of the screen prints this title once, so counting it in a transcript counts the
// screens drawn.
const char kTitle[] =
    " |************** kalder run time menu and current options settings **************|";
// The menu prints this prompt once for every answer it reads, so its count in a transcript is the
// number of menu-level reads.
const char kPrompt[] = " enter the option to change (<ret> = go)    ==> ";

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The blocks are reset first, so the mask and the words start from a known state before the
    // marker overwrites the words.
    toolkit::reset_blocks();
    // The words are numbered from 1 to kWords inclusive, so the loop covers every word icom can
    // reach.
    for (int k = 1; k <= toolkit::ICommands::kWords; ++k) icom(k) = kUntouched;
  }
  // Runs the menu on the run's option block and mask, as the log-file maker does.
  static void run_menu() { kalder::menu(toolkit::icommands, toolkit::commands.mask()); }
};

// Builds the run of blanks that pads a value or flag to its column in an expected screen line.
std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Pads a label with blanks to 50 characters, or cuts it to 50, because each expected label field
// has that width.
std::string label(std::string text) {
  text.resize(50, ' ');
  return text;
}

// The defaults of the option table, word by word.
const std::map<int, int> kDefaults = {
    {1, 1},  {2, -9}, {3, 0},   {33, 0}, {4, -6}, {34, 50}, {64, 0},  {5, 0},   {35, 0},  {65, 0},
    {6, 1},  {7, 0},  {8, 1},   {9, 1},  {39, 0}, {69, 0},  {10, 0},  {40, 0},  {11, 0},  {12, 2},
    {42, 0}, {72, 0}, {102, 0}, {13, 1}, {14, 0}, {44, 0},  {15, 0},  {16, 50}, {46, 25}, {76, 0},
    {17, 2}, {18, 0}, {19, 0},  {20, 0}, {50, 0}, {80, 0},  {110, 0},
};

// An empty first answer accepts at once: every word in kDefaults takes its default, every other
// word keeps the marker, and the mask gets its own default.
TEST_F(MenuTest, AcceptingAtOnceLeavesTheDefaultsAndTheMask) {
  // A mask unlike the default shows that the menu writes its default mask rather than keeping what
  // it finds.
  toolkit::commands.mask().assign("abc");
  Script script({""});
  run_menu();
  // The single empty answer must be consumed, and no further read may be attempted.
  EXPECT_TRUE(script.all_answers_read_exactly());
  for (int k = 1; k <= toolkit::ICommands::kWords; ++k) {
    auto d = kDefaults.find(k);
    // Words outside the table, the plot flags of options 2 and 20 and the detrending pass are
    // not the menu's to set.
    EXPECT_EQ(icom(k), d == kDefaults.end() ? kUntouched : d->second) << "word " << k;
  }
  // The default mask is eight characters long, so it ends in one blank.
  EXPECT_EQ(toolkit::commands.mask().str(), "SSSTTCC ");
}

// Presets the two plot flags the menu carries over from the data set before, so both kinds of plot
// column can be checked in one screen.
TEST_F(MenuTest, DefaultScreenLayout) {
  icom(32) = 1;  // plots of the in-filled data chosen for the data set before
  // With word 140 cleared, option 20's plot column must show 0 while option 2's column shows 1.
  icom(140) = 0;
  Script script({""});
  run_menu();
  // The screen begins with a newline, so the first split line is empty.
  const std::vector<std::string> lines = lines_of(script.transcript());
  // Columns: values end in column 30, plot flags in column 43, labels start in column 47.
  const std::vector<std::string> expected = {
      "",
      kTitle,
      "",
      blanks(28) + "opt" + blanks(10) + "plt",
      "  [1] tree-ring data type    1" + blanks(16) + label("!tucson ring-width format"),
      "  [2] missing data in gap   -9            1   " +
          label("!missing values estimated (w/ plots)"),
      "  [3] data transformation    0            0   " +
          label("!no data transformation (no plots)"),
      "  [4] first detrending      -6     50     0   " +
          label("!1st-age-dependent spline, init spline"),
      "  [5] second detrending      0      0     0   " + label("!2nd-no detrending performed"),
      "  [6] robust detrending      1" + blanks(16) + label("!non-robust detrending methods used"),
      "  [7] interactive detrend    0" + blanks(16) + label("!no interactive detrending"),
      "  [8] index calculation      1" + blanks(16) + label("!tree-ring indices or ratios (rt/gt)"),
      "  [9] ar modeling method     1      0     0   " +
          label("!non-robust autoregressive modeling"),
      " [10] pooled ar order        0            0   !minimum aic pooled ar model order fit ",
      " [11] series ar order        0" + blanks(16) + label("!pooled ar order fit to all series"),
      " [12] mean chronology        2   0    0   0   " +
          label("!robust (biweight) mean chronology"),
      " [13] stabilize variance     1" + blanks(16) + label("!rbar weighted stabilization method"),
      " [14] common period years        0    0       " +
          label("!no common period analysis performed"),
      " [15] site-tree-core mask       SSSTTCC       " + label("!site-tree-core separation mask"),
      " [16] running rbar              50   25   0   " +
          label("!running rbar window/overlap (no plots)"),
      " [17] printout option        2" + blanks(16) + label("!summary & series statistics printed"),
      " [18] core series save       0" + blanks(16) + label("!no individual core series saved"),
      " [19] summary plots          0" + blanks(16) +
          label("!no spaghetti and mean chronology plots"),
      " [20] stand dynamics stuff   0            0   " + label("!no stand dynamics analyses done"),
      "      running mean window    0" + blanks(16) + label("!running mean window width"),
      "      percent growth change  0" + blanks(16) + label("!percent growth change threshold"),
      "      std error threshold    0" + blanks(16) + label("!standard error limit threshold"),
      "",
      kPrompt,
  };
  // The whole screen is compared line by line, so any shift of a column or a change in a label
  // fails here.
  EXPECT_EQ(lines, expected);
}

TEST_F(MenuTest, AnswersThatEndTheMenuOrAskAgain) {
  // Each case lists its answers with the prompts and refusals they must produce; none of them
  // changes an option.
  struct Case {
    std::vector<std::string> answers;
    int prompts;
    int too_long = 0;  // answers refused as longer than the 8 characters read
  };
  // Each list ends on the answer that closes the menu, so any refused answer before it costs
  // exactly one extra prompt.
  const Case cases[] = {
      {{" 5"}, 1},                        // a first blank ends it
      {{"0"}, 1},                         // so does 0
      {{"-3", "abc", "h", "3x", ""}, 5},  // refused answers ask again without a redraw
      {{"-1", "00"}, 2},
      // Cut to 8 characters the first would be 0, which ends the menu.
      {{"000000005", "0"}, 2, 1},
  };
  for (const Case& c : cases) {
    // The fixture calls SetUp only once per test, so each case calls it again to start from fresh
    // blocks.
    SetUp();
    Script script(c.answers);
    run_menu();
    EXPECT_TRUE(script.all_answers_read_exactly());
    // No option was changed, so the screen is drawn only once and is never redrawn.
    EXPECT_EQ(count_of(script.transcript(), kTitle), 1) << c.answers.front();
    // One prompt for every answer read: for example, the five answers of the third case give five
    // prompts.
    EXPECT_EQ(count_of(script.transcript(), kPrompt), c.prompts) << c.answers.front();
    EXPECT_EQ(count_of(script.transcript(),
                       "\n *** at most 8 characters are read here: the answer is not taken ***\n"),
              c.too_long);
    // No answer reached option 1's question, so word 1 keeps its default of 1.
    EXPECT_EQ(icom(1), 1);
  }
}

TEST_F(MenuTest, SlashEndsTheProgram) {
  // "-3" is refused and the menu asks again; "/" then stops the run, which Script::run catches and
  // reports.
  Script script({"-3", "/"});
  auto stop = Script::run(run_menu);
  ASSERT_TRUE(stop.has_value());
  // A stop asked for by the user ends the run with status 0 and no message.
  EXPECT_EQ(stop->status, 0);
  EXPECT_EQ(stop->message, "");
}

TEST_F(MenuTest, ClosedInputAcceptsTheSettings) {
  // With no answers at all, the menu returns as if the settings had been accepted, and no stop is
  // reported.
  Script script({});
  auto stop = Script::run(run_menu);
  EXPECT_FALSE(stop.has_value());
  EXPECT_EQ(icom(4), -6);
}

TEST_F(MenuTest, AnOptionAboveTwentyOpensTheDataTypeQuestion) {
  // "21" opens the same data-type question as option 1, "3" answers it, and the empty answer
  // accepts the redrawn screen.
  Script script({"21", "3", ""});
  run_menu();
  EXPECT_TRUE(script.all_answers_read_exactly());
  const std::string t = script.transcript();
  EXPECT_EQ(count_of(t, "tree-ring measurement types (/ to exit, h for help):"), 1);
  // The change of option 1 redraws the screen, so the title appears twice.
  EXPECT_EQ(count_of(t, kTitle), 2);
  EXPECT_EQ(icom(1), 3);
  EXPECT_NE(t.find("  [1] tree-ring data type    3" + blanks(16) +
                   label("!tucson tree-ring index format")),
            std::string::npos);
}

// Two menu runs stand for two data sets: only the plot flags of options 2 and 20 (words 32 and
// 140) must outlive the second run.
TEST_F(MenuTest, PlotFlagsOfOptionsTwoAndTwentySurviveTheNextDataSet) {
  {
    // First data set: plots for options 2, 3, 4 and 20.
    Script script({"2", "", "y", "3", "1", "y", "4", "", "", "y", "20", "1", "y", ""});
    // The answers set option 2 to its default with plots, option 3 to 1 with plots, option 4 to
    // its defaults with plots, and option 20 to 1 with plots, then accept.
    run_menu();
    EXPECT_TRUE(script.all_answers_read_exactly());
    EXPECT_EQ(icom(32), 1);
    EXPECT_EQ(icom(33), 1);
    EXPECT_EQ(icom(64), 1);
    EXPECT_EQ(icom(140), 1);
  }
  // The first script is destroyed at the closing brace above, before this one is made, so this run
  // reads only its own answers.
  Script script({""});
  run_menu();
  EXPECT_EQ(icom(32), 1);
  EXPECT_EQ(icom(140), 1);
  // The plot flags of options 3 and 4 go back to 0 on the new data set, as do the values of
  // options 3 and 20 below.
  EXPECT_EQ(icom(33), 0);
  EXPECT_EQ(icom(64), 0);
  EXPECT_EQ(icom(3), 0);
  EXPECT_EQ(icom(20), 0);
  const std::string t = script.transcript();
  EXPECT_NE(t.find("  [2] missing data in gap   -9            1   "), std::string::npos);
  EXPECT_NE(t.find(" [20] stand dynamics stuff   0            1   "), std::string::npos);
}

TEST_F(MenuTest, LabelsFollowTheChangedValues) {
  // Pooled order 1 without plots; bootstrap limits with plots; running rbar plots; a quantile.
  Script script({"10", "1", "", "12", "-25", "y", "y", "16", "", "", "y", ""});
  run_menu();
  EXPECT_TRUE(script.all_answers_read_exactly());
  const std::string t = script.transcript();
  // Unlike the padded labels, this one is matched up to its newline, so where the label is cut is
  // part of the check.
  EXPECT_NE(t.find(" [10] pooled ar order        1            0   "
                   "!user-supplied pooled ar model order fi\n"),
            std::string::npos);
  EXPECT_NE(t.find(" [12] mean chronology      -25   1   20   1   " +
                   label("!jth quantile with bootstrap limits")),
            std::string::npos);
  // Choosing bootstrap limits in option 12 turns variance stabilization off, so option 13 shows 0
  // and its own label.
  EXPECT_NE(t.find(" [13] stabilize variance     0" + blanks(16) +
                   label("!no variance stabilization performed")),
            std::string::npos);
  EXPECT_NE(t.find(" [16] running rbar               0    0   1   " +
                   label("!no running rbar analysis performed")),
            std::string::npos);
}

// The screens of a transcript, each from its title to the next.
std::vector<std::string> screens_of(const std::string& t) {
  std::vector<std::string> screens;
  // A transcript with no title gives no screens.
  size_t at = t.find(kTitle);
  while (at != std::string::npos) {
    // The search starts one past the current title so that title is not found again.
    size_t next = t.find(kTitle, at + 1);
    // The last screen runs to the end of the transcript.
    screens.push_back(t.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  return screens;
}

TEST_F(MenuTest, RegionalCurveGivesOptionFiveItsOwnDefaultsOnce) {
  // The first detrending is set to the regional curve, option 5's curve is changed, the regional
  // curve is chosen again and then left, and the screen is accepted.
  Script script({
      "4",
      "-2",
      "",  // first detrending becomes the regional curve
      "5",
      "3",
      "",  // its growth curve changed
      "4",
      "-2",
      "",  // choosing the regional curve again keeps that choice
      "4",
      "-6",
      "",
      "",  // leaving it restores no second detrending
      "",
  });
  run_menu();
  EXPECT_TRUE(script.all_answers_read_exactly());
  const std::vector<std::string> screens = screens_of(script.transcript());
  // One screen at the start plus one redraw for each of the four option changes.
  ASSERT_EQ(screens.size(), 5u);
  const std::string rcs_default = "  [5] rcs detrending        -6     10     0   " +
                                  label("!rcs-age-dependent spline, init spline");
  const std::string rcs_chosen =
      "  [5] rcs detrending         3     10     0   " + label("!rcs-neg expon curve (any k)");
  const std::string second_none =
      "  [5] second detrending      0      0     0   " + label("!2nd-no detrending performed");
  EXPECT_NE(screens[0].find(second_none), std::string::npos);
  // Choosing the regional curve renames option 5 and gives it -6 and 10, instead of the 0 and 0 of
  // a second detrending.
  EXPECT_NE(screens[1].find(rcs_default), std::string::npos);
  EXPECT_NE(screens[1].find("  [4] first detrending      -2      0     0   " +
                            label("!1st-regional curve method (briffa rcs)")),
            std::string::npos);
  EXPECT_NE(screens[2].find(rcs_chosen), std::string::npos);
  // Choosing the regional curve a second time keeps the curve already chosen for option 5 rather
  // than restoring -6 and 10.
  EXPECT_NE(screens[3].find(rcs_chosen), std::string::npos);
  EXPECT_NE(screens[4].find(second_none), std::string::npos);
  // Leaving the regional curve for -6 with default answers restores option 4's defaults and clears
  // option 5 back to no second detrending.
  EXPECT_EQ(icom(4), -6);
  EXPECT_EQ(icom(34), 50);
  EXPECT_EQ(icom(5), 0);
  EXPECT_EQ(icom(35), 0);
}

TEST_F(MenuTest, FieldsTooNarrowForTheirValuesShowAsterisks) {
  // The least flag the log file's six columns hold is wider than the screen's five.
  Script script({"2", "-99999", "", ""});
  run_menu();
  EXPECT_EQ(icom(2), -99999);
  // The value field on screen is five characters wide, so -99999 is shown as five asterisks while
  // word 2 still holds it.
  EXPECT_NE(script.transcript().find("  [2] missing data in gap*****            0   "),
            std::string::npos);
}

}  // namespace
