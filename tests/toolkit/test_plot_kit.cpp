/*
 * Drives the plot style dialogue with scripted console answers, then checks both the exact console
 * transcript and the values left in a style record. Each dialogue case names one option, the typed
 * answers, the expected output and a lambda that reads back the fields the option should touch.
 * Every case starts from a fresh console script and a default record, so no answer or change
 * carries into the next case. Further tests cover the stop raised when input runs out and how a
 * menu answer is turned into an option number.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/stop.hpp"
#include "tests/support/console_script.hpp"
#include "toolkit/plot_answers.hpp"
#include "toolkit/plot_kit.hpp"

namespace {

// Thirteen blanks that indent every prompt and table line in the expected transcripts.
const std::string k13(13, ' ');

// A plot style record as either program keeps one, seen through the kit's fields.
struct Record {
  // These defaults are the current values the prompts print, e.g. x_major 50 shows as "   50.",
  // x_minor 5 as "   5" and x_max 1950 as "1950.000".
  runtime::Text<8> device{"xwin"};
  int background_red = 255, background_green = 255, background_blue = 255, dark = 0;
  int line_style = 1, curve_width = 2, line_color = 15, curve_color = 1, text_color = 15;
  int frame_color = 15, x_minor = 5, y_minor = 4, z_minor = 2, symbol = 20, symbol_color = 9;
  float x_major = 50, y_major = 2, z_major = 100;
  float x_max = 1950, x_min = 1800, y_max = 2.5f, y_min = 0.25f, z_max = 3, z_min = -1;

  // The fields go in the order StyleFields takes them; the cases expect the dialogue's changes to
  // show up in this record's own members afterwards.
  toolkit::StyleFields fields() {
    return {device,
            background_red,
            background_green,
            background_blue,
            dark,
            line_style,
            curve_width,
            line_color,
            curve_color,
            text_color,
            frame_color,
            x_minor,
            y_minor,
            z_minor,
            symbol,
            symbol_color,
            x_major,
            y_major,
            z_major,
            x_max,
            x_min,
            y_max,
            y_min,
            z_max,
            z_min};
  }
};

// Scripted answers and the transcript while alive.
using Console = test_support::ConsoleScript;

// Printed before the frame, text, line, curve and symbol colour prompts; it must match the output
// character for character.
const std::string kColourTable =
    "\n" + k13 + "color table ______________________________________________\n" + k13 +
    "white(0) red(1)  yellow(2)  green(3)  aquamarine(4) pink(5) \n" + k13 +
    "wheat(6)  grey(7)  browm(8)  blue(9)  blueviolet(10)\n" + k13 +
    "cyan(11)  turquoise(12)  magenta(13)  salmon(14)  black(15)\n" + k13 +
    "___________________________________________________________\n\n";
// The background table ends with three line breaks, one more than the colour table.
const std::string kBackgroundTable =
    "\n" + k13 + "color table (background only) ____________________________\n" + k13 +
    "black(0) white(1)  user defined (2)\n" + k13 +
    "___________________________________________________________\n\n\n";
// Printed after an answer that holds no number, before the prompt is shown again.
const std::string kAgain = k13 + "not a number re-enter a valid value\n";

// Expected text of a value prompt, e.g. change("change z axis minor tics from: ", "   2") gives a
// line break, the indent, the text, "   2", a line break, the indent and "to > ".
std::string change(const std::string& text, const std::string& value) {
  return "\n" + k13 + text + value + "\n" + k13 + "to > ";
}

// fields reads the members one option should change; expected holds their values as floats, so
// integer and float fields compare in the same vector.
struct DialogueCase {
  int option;
  std::string answers;
  std::string transcript;  // the whole console output of the dialogue
  std::function<std::vector<float>(const Record&)> fields;
  std::vector<float> expected;
};

std::vector<float> one(float v) { return {v}; }

// The style dialogue of both programs (kalder's kalpltstyle and fellstrand's sfspltstyle ask the
// same questions and read their answers the same way): prompt texts, current values, how each
// answer is read, and what lands in which field.
TEST(StyleDialogue, EachOptionAsksAndStoresItsField) {
  // Options 6 and 7 print no colour table, and option 21 prints it ahead of a value prompt rather
  // than a colour prompt.
  const DialogueCase cases[] = {
      // Free-form colour answers: the first number; "/" keeps the value.
      {2, "12\n", kColourTable + k13 + "select new frame color [0-15] : ",
       [](const Record& r) { return one(float(r.frame_color)); }, one(12)},
      {2, "/\n", kColourTable + k13 + "select new frame color [0-15] : ",
       [](const Record& r) { return one(float(r.frame_color)); }, one(15)},
      {3, "  4 \n", kColourTable + "\n" + k13 + "select new text color: [0-15] : ",
       [](const Record& r) { return one(float(r.text_color)); }, one(4)},
      // Four columns: "  3 9" reads "  3 " only; an empty line reads as 0; a word is no number.
      {4, "   7\n", kColourTable + k13 + "select new line color: [0-15] : ",
       [](const Record& r) { return one(float(r.line_color)); }, one(7)},
      {5, "  3 9\n", kColourTable + k13 + "select new curve color: [0-15] : ",
       [](const Record& r) { return one(float(r.curve_color)); }, one(3)},
      {5, "\n", kColourTable + k13 + "select new curve color: [0-15] : ",
       [](const Record& r) { return one(float(r.curve_color)); }, one(0)},
      {4, "red\n6\n",
       kColourTable + k13 + "select new line color: [0-15] : " + kAgain + k13 +
           "select new line color: [0-15] : ",
       [](const Record& r) { return one(float(r.line_color)); }, one(6)},
      {4, "  99\n", kColourTable + k13 + "select new line color: [0-15] : ",  // stored as typed
       [](const Record& r) { return one(float(r.line_color)); }, one(99)},
      {6, "3\n", "\n" + k13 + "select new line style: [0-8] : ",
       [](const Record& r) { return one(float(r.line_style)); }, one(3)},
      {6, "\n", "\n" + k13 + "select new line style: [0-8] : ",
       [](const Record& r) { return one(float(r.line_style)); }, one(0)},
      {7, "4\n", "\n" + k13 + "select new curve width: [0-8]  : ",
       [](const Record& r) { return one(float(r.curve_width)); }, one(4)},
      // Value prompts with the current value; an empty line or a word is said to be no number.
      {8, "25.5\n", change("change x axis major tics from: ", "   50."),
       [](const Record& r) { return one(r.x_major); }, one(25.5f)},
      {9, " 10\n", change("change x axis minor tics from: ", "   5"),
       [](const Record& r) { return one(float(r.x_minor)); }, one(10)},
      {10, "0.25\n", change("change y axis major tics from: ", "    2."),
       [](const Record& r) { return one(r.y_major); }, one(0.25f)},
      {11, "   8\n", change("change y axis minor tics from: ", "   4"),
       [](const Record& r) { return one(float(r.y_minor)); }, one(8)},
      {12, "50\n", change("change z axis major tics from: ", "  100."),
       [](const Record& r) { return one(r.z_major); }, one(50)},
      {13, "5\n", change("change z axis minor tics from: ", "   2"),
       [](const Record& r) { return one(float(r.z_minor)); }, one(5)},
      {14, "1900\n", change("change x axis max value from: ", "1950.000"),
       [](const Record& r) { return one(r.x_max); }, one(1900)},
      {15, "\nabc\n1850\n",
       change("change x axis min value from: ", "1800.000") + kAgain + k13 + "to > " + kAgain +
           k13 + "to > ",
       [](const Record& r) { return one(r.x_min); }, one(1850)},
      {16, "/\n", change("change y axis max value from: ", "   2.500"),
       [](const Record& r) { return one(r.y_max); }, one(2.5f)},
      {17, "-0.5\n", change("change y axis min value from: ", "   0.250"),
       [](const Record& r) { return one(r.y_min); }, one(-0.5f)},
      {18, "4\n", change("change z axis max value from: ", "   3.000"),
       [](const Record& r) { return one(r.z_max); }, one(4)},
      {19, "-2\n", change("change z axis min value from: ", "  -1.000"),
       [](const Record& r) { return one(r.z_min); }, one(-2)},
      {20, "32\n", change("change symbol [0-126, 32 = no symbol]: ", "  20"),
       [](const Record& r) { return one(float(r.symbol)); }, one(32)},
      {21, "13\n", kColourTable + change("change symbol color from: ", "   9"),
       [](const Record& r) { return one(float(r.symbol_color)); }, one(13)},
      // Background: black, white, user defined, and any other choice, which changes nothing.
      {1,
       "0\n",
       kBackgroundTable + k13 + "select new background color [0/1/2] : ",
       [](const Record& r) {
         // Choice 0 sets black, 0 0 0, with dark 1; choice 2 reads red, green and blue on three
         // lines and leaves dark at 0.
         return std::vector<float>{float(r.background_red), float(r.background_green),
                                   float(r.background_blue), float(r.dark)};
       },
       {0, 0, 0, 1}},
      {1,
       "2\n10\n 20\n30\n",
       kBackgroundTable + k13 + "select new background color [0/1/2] : " + k13 +
           "enter red value [0-255] > " + k13 + "enter green value [0-255] > " + k13 +
           "enter blue value [0-255] > ",
       [](const Record& r) {
         return std::vector<float>{float(r.background_red), float(r.background_green),
                                   float(r.background_blue), float(r.dark)};
       },
       {10, 20, 30, 0}},
      {1,
       "5\n",
       kBackgroundTable + k13 + "select new background color [0/1/2] : ",
       [](const Record& r) {
         // Only red and dark are read back; the loop set them to 7 and 1 beforehand, so these
         // values show that choice 5 left them alone.
         return std::vector<float>{float(r.background_red), float(r.dark)};
       },
       {7, 1}},
      // Options outside the dialogue do nothing and write nothing.
      {0, "5\n", "", [](const Record& r) { return one(float(r.line_style)); }, one(1)},
      {22, "5\n", "", [](const Record& r) { return one(float(r.line_style)); }, one(1)},
      {99, "5\n", "", [](const Record& r) { return one(float(r.line_style)); }, one(1)},
      {-1, "5\n", "", [](const Record& r) { return one(float(r.line_style)); }, one(1)},
  };
  // A new console and a new record for each case keep one case's answers and changes out of the
  // next.
  for (const DialogueCase& c : cases) {
    Console console(c.answers);
    Record r;
    if (c.option == 1) {  // a background that choice 1 would change and choice 5 must keep
      r.background_red = r.background_green = r.background_blue = 7;
      r.dark = 1;
    }
    toolkit::style_dialogue(r.fields(), c.option);
    // The option and the answers are streamed into the message so that a failure names its case.
    EXPECT_EQ(console.transcript(), c.transcript) << "option " << c.option << " " << c.answers;
    EXPECT_EQ(c.fields(r), c.expected) << "option " << c.option << " " << c.answers;
  }
}

// For a colour prompt (option 2) and a value prompt (option 17) the word is rejected with a
// re-prompt; the input then ends with no valid value, and the dialogue throws StopRequest instead
// of returning.
TEST(StyleDialogue, InputEndingBeforeAValueStopsTheProgram) {
  for (int option : {2, 17}) {
    Console console("no number\n");
    Record r;
    EXPECT_THROW(toolkit::style_dialogue(r.fields(), option), runtime::StopRequest) << option;
  }
  // A four-column prompt takes the end of input as the empty answer.
  Console console("");
  Record r;
  // Option 6 is a four-column prompt, so end of input sets the line style to 0 just as an empty
  // line does.
  toolkit::style_dialogue(r.fields(), 6);
  EXPECT_EQ(r.line_style, 0);
}

// menu_option_number accepts an answer only when the whole of it is one integer: blanks around it
// are allowed, but trailing characters, two numbers, an empty answer, a lone minus sign or a value
// beyond int range are refused.
TEST(PlotMenu, AnOptionNumberIsTheWholeAnswer) {
  struct Row {
    std::string answer;
    bool number;
    int option;
  };
  const Row rows[] = {{"15", true, 15}, {"150", true, 150},       {" 4 ", true, 4},
                      {"-1", true, -1}, {"0", true, 0},           {"1x", false, 0},
                      {"ab", false, 0}, {"4 5", false, 0},        {"", false, 0},
                      {"-", false, 0},  {"99999999999", false, 0}};
  for (const Row& row : rows) {
    int option = 0;
    EXPECT_EQ(toolkit::menu_option_number(row.answer, option), row.number) << row.answer;
    // The option is compared only for accepted answers; for refused ones the test sets no
    // expectation on it.
    if (row.number) {
      EXPECT_EQ(option, row.option) << row.answer;
    }
  }
}

}  // namespace
