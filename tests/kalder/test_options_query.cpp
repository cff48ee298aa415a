/*
 * Tests kalder::query, which asks the questions of one option number and stores the answers in the
 * option words or the mask, and kalder::helpq, which prints an option's help page. Most cases come
 * from the kCases table, which gives the answers, the words preset and the words expected
 * afterwards. One driver runs each case and checks every word, so a write to any word a case does
 * not name also fails. Further tests check refusals at the limits of a log-file field and at the
 * ten-character width, the slash exit, closed input, how the mask is stored, exact text and
 * columns, and the help pages.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dialogue_script.hpp"
#include "kalder/option_help.hpp"
#include "kalder/options_query.hpp"
#include "toolkit/blocks.hpp"

namespace {

using kalder_test::count_of;
using kalder_test::lines_of;
using kalder_test::Script;
using toolkit::icom;

// A value no question stores, so that a word a question must not reach shows it is untouched.
constexpr int kUntouched = 777;

// The same marker scheme as the menu tests, plus a known mask, since the query tests never run the
// menu that would write a default mask.
class QueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    toolkit::reset_blocks();
    for (int k = 1; k <= toolkit::ICommands::kWords; ++k) icom(k) = kUntouched;
    // The default mask is eight characters with a trailing blank, so a mask answer can be compared
    // against a fixed starting value.
    toolkit::commands.mask().assign("SSSTTCC ");
  }
};

// One option of the dialogue, the answers typed in order, the words set before, and the words
// it must leave (every other word keeps its value). Each answer must be read exactly once.
struct QueryCase {
  // Printed with every failure, so a failing case can be found in the table.
  const char* what;
  // Passed unchanged to kalder::query; 0 and 21 are included to show that they reach the data-type
  // question.
  int option;
  std::vector<std::string> answers;
  // Words written before the query runs, for the paths where one option's question depends on
  // another option's value, such as option 5 on word 4.
  std::map<int, int> before;
  // Expected values; an entry here overrides the same word in before, and every word named in
  // neither map must keep the marker.
  std::map<int, int> after;
};

// Each refused answer is followed by the next answer in its list. Since every answer must be read
// exactly once, the list length also fixes how many times each question is asked. For example, "4:
// -8 refused; -12 stored" reads -8, asks again, stores -12, and then reads an empty plot answer,
// which leaves word 64 at 0.
const std::vector<QueryCase> kCases = {
    // option 1, data type
    {"1: refused answers ask again, empty takes 1", 1, {"5", "0", "x", ""}, {}, {{1, 1}}},
    {"1: 4 stored", 1, {"4"}, {}, {{1, 4}}},
    {"1: help, then ask again", 1, {"H", "3"}, {}, {{1, 3}}},
    {"1: an answer beginning with a blank is empty", 1, {" 3"}, {}, {{1, 1}}},
    {"21 reaches the data type question", 21, {"2"}, {}, {{1, 2}}},
    {"0 reaches the data type question", 0, {""}, {}, {{1, 1}}},
    // option 2, missing data
    {"2: h is text, -999 stored", 2, {"h", "-999", ""}, {}, {{2, -999}, {32, 0}}},
    {"2: empty stores -9, plots asked", 2, {"", "y"}, {}, {{2, -9}, {32, 1}}},
    {"2: any integer stored", 2, {"12345", "N"}, {}, {{2, 12345}, {32, 0}}},
    {"2: an answer longer than its 10 characters is refused, never cut",
     2,
     {"12345678901", "-2147483648", "-5", ""},
     {},
     {{2, -5}, {32, 0}}},
    {"2: a number beyond the integers asks again",
     2,
     {"9999999999", "-1", ""},
     {},
     {{2, -1}, {32, 0}}},
    {"2: leading blanks make an answer empty", 2, {"  -5", ""}, {}, {{2, -9}, {32, 0}}},
    // option 3, transformation and the index option it sets
    {"3: 2 sets differences", 3, {"2", ""}, {}, {{3, 2}, {8, 2}, {33, 0}}},
    {"3: 0 sets ratios and asks no plot question", 3, {"0"}, {{33, 1}}, {{3, 0}, {8, 1}}},
    {"3: 5 stored though not listed", 3, {"5", "Y"}, {}, {{3, 5}, {8, 2}, {33, 1}}},
    {"3: 6 refused", 3, {"6", "1", "n"}, {}, {{3, 1}, {8, 2}, {33, 0}}},
    {"3: the plot question takes no / and no h",
     3,
     {"3", "/", "h", "x", "y"},
     {},
     {{3, 3}, {8, 2}, {33, 1}}},
    // option 4, first detrending
    {"4: -8 refused; -12 stored without follow-up", 4, {"-8", "-12", ""}, {}, {{4, -12}, {64, 0}}},
    {"4: 150 stored without follow-up", 4, {"-7", "-9", "150", "y"}, {}, {{4, 150}, {64, 1}}},
    {"4: empty takes the age-dependent spline of 50",
     4,
     {"", "", ""},
     {},
     {{4, -6}, {34, 50}, {64, 0}}},
    {"4: stiffness stored unchecked", 4, {"-6", "x", "0", ""}, {}, {{4, -6}, {34, 0}, {64, 0}}},
    {"4: -2 sets the parameter to 0", 4, {"-2", ""}, {}, {{4, -2}, {34, 0}, {64, 0}}},
    {"4: median window refuses even and small widths",
     4,
     {"-3", "4", "0", "1", "-101", "7", ""},
     {},
     {{4, -3}, {34, 7}, {64, 0}}},
    {"4: median window as a percentage", 4, {"-3", "-50", ""}, {}, {{4, -3}, {34, -50}, {64, 0}}},
    {"4: lowess window takes even widths",
     4,
     {"-4", "2", "4", ""},
     {},
     {{4, -4}, {34, 4}, {64, 0}}},
    {"4: empty alpha goes back to the curve question",
     4,
     {"-5", "", "0", ""},
     {},
     {{4, 0}, {64, 0}}},
    {"4: alpha 0 to 9", 4, {"-5", "10", "-1", "9", ""}, {}, {{4, -5}, {34, 9}, {64, 0}}},
    {"4: empty lowess window goes back",
     4,
     {"-4", "", "-3", "-100", ""},
     {},
     {{4, -3}, {34, -100}, {64, 0}}},
    // option 5, second detrending
    {"5: empty asks again", 5, {"", "-1", ""}, {{4, -6}}, {{5, -1}, {65, 0}}},
    {"5: -2 refused with its message", 5, {"-2", "3", "y"}, {{4, -6}}, {{5, 3}, {65, 1}}},
    {"5: spline without rcs asks nothing and takes the default stiffness of 50",
     5,
     {"-6", ""},
     {{4, -6}, {35, 0}},
     {{5, -6}, {35, 50}, {65, 0}}},
    {"5: a lowess percentage is no stiffness",
     5,
     {"-6", ""},
     {{4, -6}, {35, -30}},
     {{5, -6}, {35, 50}, {65, 0}}},
    {"5: spline without rcs keeps a stiffness it has",
     5,
     {"-6", ""},
     {{4, -6}, {35, 30}},
     {{5, -6}, {35, 30}, {65, 0}}},
    {"5: super smoother asks no alpha", 5, {"-5", ""}, {{4, -6}}, {{5, -5}, {65, 0}}},
    {"5: rcs spline keeps 10 on an empty answer",
     5,
     {"-6", "", ""},
     {{4, -2}},
     {{5, -6}, {35, 10}, {65, 0}}},
    {"5: rcs spline stiffness at least 5",
     5,
     {"-6", "3", "x", "5", ""},
     {{4, -2}},
     {{5, -6}, {35, 5}, {65, 0}}},
    {"5: window stored in the second parameter",
     5,
     {"-3", "8", "9", ""},
     {{4, -6}},
     {{5, -3}, {35, 9}, {65, 0}}},
    {"5: empty window goes back to option 5", 5, {"-4", "", "7", ""}, {{4, -6}}, {{5, 7}, {65, 0}}},
    // the limits of what each value can hold: curve codes in the six columns of the batch detail
    // file, stiffnesses and smoother widths no longer than the store's 5001 years
    {"4: codes beyond six columns asked again",
     4,
     {"1000000", "-100000", "999999", ""},
     {},
     {{4, 999999}, {64, 0}}},
    {"4: the least code", 4, {"-99999", ""}, {}, {{4, -99999}, {64, 0}}},
    {"4: a stiffness beyond the store's years asked again",
     4,
     {"-6", "2147483647", "5002", "5001", ""},
     {},
     {{4, -6}, {34, 5001}, {64, 0}}},
    {"4: a smoother width beyond the store's years asked again",
     4,
     {"-4", "5002", "5001", ""},
     {},
     {{4, -4}, {34, 5001}, {64, 0}}},
    {"5: a code beyond six columns asked again",
     5,
     {"1000000000", "3", ""},
     {{4, -6}},
     {{5, 3}, {65, 0}}},
    {"5: rcs spline stiffness at most 5001",
     5,
     {"-6", "5002", "5001", ""},
     {{4, -2}},
     {{5, -6}, {35, 5001}, {65, 0}}},
    {"5: a stiffness beyond the store's years is none",
     5,
     {"-6", ""},
     {{4, -6}, {35, 2147483647}},
     {{5, -6}, {35, 50}, {65, 0}}},
    {"13: codes beyond six columns asked again",
     13,
     {"1000000", "-100000", "999999"},
     {{72, 0}},
     {{13, 999999}}},
    {"16: read width as typed, so 1 23 is 12",
     16,
     {"1 23", "", ""},
     {},
     {{16, 12}, {46, 0}, {76, 0}}},
    // options 6 to 8
    {"6: 2 refused, empty stores 1", 6, {"2", ""}, {}, {{6, 1}}},
    {"7: 4 refused, 3 stored", 7, {"4", "3"}, {}, {{7, 3}}},
    {"8: default 2 with a transformation", 8, {""}, {{3, 4}}, {{8, 2}}},
    {"8: default 1 without one", 8, {"3", ""}, {{3, 0}}, {{8, 1}}},
    // option 9, autoregressive modelling
    {"9: 2 then the default criterion", 9, {"2", "", ""}, {}, {{9, 2}, {39, 3}, {69, 0}}},
    {"9: criterion 0 refused", 9, {"3", "0", "h", "1", "y"}, {}, {{9, 3}, {39, 1}, {69, 1}}},
    {"9: 1 asks nothing more", 9, {"1"}, {}, {{9, 1}}},
    {"9: empty stores 1", 9, {"4", ""}, {}, {{9, 1}}},
    // option 10, pooled order
    {"10: 11 refused, 3 stored", 10, {"11", "3", ""}, {}, {{10, 3}, {40, 0}}},
    {"10: empty with plots", 10, {"", "y"}, {}, {{10, 0}, {40, 1}}},
    // option 11, series order
    {"11: -2 and 11 refused, empty stores 0", 11, {"-2", "11", ""}, {}, {{11, 0}}},
    {"11: -1 stored", 11, {"-1"}, {}, {{11, -1}}},
    // option 12, mean chronology
    {"12: quantile without bootstrap",
     12,
     {"-50", ""},
     {{42, 1}, {72, 1}, {102, 20}},
     {{12, -50}, {42, 0}, {72, 0}, {102, 0}}},
    {"12: bootstrap turns stabilization off",
     12,
     {"1", "y", "n"},
     {{13, 2}},
     {{12, 1}, {42, 0}, {72, 1}, {102, 20}, {13, 0}}},
    {"12: bootstrap with plots",
     12,
     {"", "y", "y"},
     {},
     {{12, 2}, {42, 1}, {72, 1}, {102, 20}, {13, 0}}},
    {"12: 3 and -101 refused",
     12,
     {"3", "-101", "", ""},
     {},
     {{12, 2}, {42, 0}, {72, 0}, {102, 0}}},
    {"12: none asks nothing more", 12, {"0"}, {{72, 1}}, {{12, 0}, {42, 0}, {72, 0}, {102, 0}}},
    {"12: bootstrap question asks again on other text",
     12,
     {"-100", "x", "/", "n"},
     {},
     {{12, -100}, {42, 0}, {72, 0}, {102, 0}}},
    // option 13, variance stabilization
    {"13: bootstrap limits allow no stabilization", 13, {"2"}, {{72, 1}}, {{13, 0}}},
    {"13: any integer stored", 13, {"5"}, {{72, 0}}, {{13, 5}}},
    {"13: empty stores 1", 13, {"x", ""}, {{72, 0}}, {{13, 1}}},
    // option 14, common period
    {"14: empty answers store none", 14, {"", ""}, {}, {{14, 0}, {44, 0}}},
    {"14: years stored as typed", 14, {"1700", "1600"}, {}, {{14, 1700}, {44, 1600}}},
    {"14: text and help ask the same question",
     14,
     {"x", "h", "1701", "y", "h", "1800"},
     {},
     {{14, 1701}, {44, 1800}}},
    // option 15, mask (the mask itself is checked below)
    {"15: mask entered", 15, {"SSTTC"}, {}, {{15, 0}}},
    // option 16, running rbar
    {"16: empty answers store 0 and 0", 16, {"", "", ""}, {}, {{16, 0}, {46, 0}, {76, 0}}},
    {"16: overlap above the window stored",
     16,
     {"10", "20", "y"},
     {},
     {{16, 10}, {46, 20}, {76, 1}}},
    {"16: a window of 0 still asks three questions",
     16,
     {"0", "x", "5", "n"},
     {},
     {{16, 0}, {46, 5}, {76, 0}}},
    // options 17 to 19
    {"17: 5 and 0 refused", 17, {"5", "0", ""}, {}, {{17, 2}}},
    {"18: 8 refused, 7 stored", 18, {"8", "7"}, {}, {{18, 7}}},
    {"19: 3 stored", 19, {"-1", "3"}, {}, {{19, 3}}},
    // option 20, stand dynamics
    {"20: none asks nothing more", 20, {""}, {}, {{20, 0}}},
    {"20: 1 asks only the plot question", 20, {"1", "y"}, {}, {{20, 1}, {140, 1}}},
    {"20: 2 asks the window and the percentage",
     20,
     {"2", "", "4", "10", "4", "200"},
     {},
     {{20, 2}, {140, 0}, {50, 10}, {80, 200}}},
    {"20: 3 also asks the standard error",
     20,
     {"3", "y", "50", "5", "6", "0"},
     {},
     {{20, 3}, {140, 1}, {50, 50}, {80, 5}, {110, 0}}},
    {"20: text at the window goes back to the plot question",
     20,
     {"2", "", "x", "y", "5", "/", "10", "20"},
     {},
     {{20, 2}, {140, 1}, {50, 10}, {80, 20}}},
    {"20: text at the standard error goes back to the percentage",
     20,
     {"3", "", "10", "20", "x", "30", "h", "5"},
     {},
     {{20, 3}, {140, 0}, {50, 10}, {80, 30}, {110, 5}}},
    {"20: an empty release answer asks the same question",
     20,
     {"2", "", "", "10", "", "20"},
     {},
     {{20, 2}, {140, 0}, {50, 10}, {80, 20}}},
};

TEST_F(QueryTest, AnswersGiveTheDocumentedOptionWords) {
  for (const QueryCase& c : kCases) {
    // The fixture calls SetUp only once per test, so each case calls it again to start from the
    // marker state.
    SetUp();
    for (const auto& [word, value] : c.before) icom(word) = value;
    Script script(c.answers);
    // Script::run catches a stop of the program, so a case that ends the run is reported instead
    // of ending the test binary.
    auto stop = Script::run([&] { kalder::query(c.option); });
    // GoogleTest streams the message only when the assertion fails, that is when stop holds a
    // value, so stop-> is never applied to an empty optional.
    ASSERT_FALSE(stop.has_value()) << c.what << ": stopped with " << stop->message;
    EXPECT_TRUE(script.all_answers_read_exactly()) << c.what;
    for (int k = 1; k <= toolkit::ICommands::kWords; ++k) {
      int expected = kUntouched;
      if (auto b = c.before.find(k); b != c.before.end()) expected = b->second;
      // Checked after before, so that a word named in both maps is expected to hold its after
      // value.
      if (auto a = c.after.find(k); a != c.after.end()) expected = a->second;
      EXPECT_EQ(icom(k), expected) << c.what << ": word " << k;
    }
  }
}

TEST_F(QueryTest, ValuesBeyondTheirLogFileFieldAreRefusedWithTheLimitsSaid) {
  // Each question whose value is kept in a six-column field of the log file, against the least
  // and the greatest value it takes: one beyond is refused with the limits said, and the limit
  // itself is stored, so that the log file holds what was typed. (The stiffness ends at the
  // store's 5001 years; the common period years lie within the years the data readers take.)
  struct LimitCase {
    // Printed through SCOPED_TRACE to show which limit failed.
    const char* what;
    int option;
    // For example, "-6" chooses the spline so that the stiffness question is the one tested.
    std::vector<std::string> before;  // answers that lead to the question
    int word;
    int low;
    // The greatest value the question accepts; for the stiffness this is 5001, not the 999999 of
    // the other fields.
    int high;
    // Answers to the questions after the tested one, such as the empty plot answer, so that the
    // query can finish.
    std::vector<std::string> after;  // answers to the questions after it
  };
  // Variance stabilization has no after answers because it asks a single question; the last
  // common-period year has none because it is the second of two.
  const LimitCase cases[] = {
      {"missing-data flag", 2, {}, 2, -99999, 999999, {""}},
      {"first detrending code", 4, {}, 4, -99999, 999999, {""}},
      {"first detrending stiffness", 4, {"-6"}, 34, -99999, 5001, {""}},
      {"second detrending code", 5, {}, 5, -99999, 999999, {""}},
      {"variance stabilization", 13, {}, 13, -99999, 999999, {}},
      {"common period first year", 14, {}, 14, -99999, 999999, {""}},
      {"common period last year", 14, {""}, 44, -99999, 999999, {}},
      {"running rbar window", 16, {}, 16, -99999, 999999, {"", ""}},
      {"running rbar overlap", 16, {""}, 46, -99999, 999999, {""}},
  };
  for (const LimitCase& c : cases) {
    for (const bool top : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (top ? ": greatest" : ": least"));
      SetUp();
      // With word 4 at -6, option 5 takes its plain second-detrending path rather than the
      // regional-curve path.
      icom(4) = -6;
      // With no bootstrap limits (word 72 at 0), option 13 asks its question instead of storing 0.
      icom(72) = 0;
      // Held as long long so that one past the limit is computed without int overflow.
      const long long limit = top ? c.high : c.low;
      std::vector<std::string> answers = c.before;
      // For example, the greatest first-detrending stiffness gives the answers "-6", "5002",
      // "5001", "".
      answers.push_back(std::to_string(top ? limit + 1 : limit - 1));
      answers.push_back(std::to_string(limit));
      answers.insert(answers.end(), c.after.begin(), c.after.end());
      Script script(answers);
      auto stop = Script::run([&] { kalder::query(c.option); });
      ASSERT_FALSE(stop.has_value()) << stop->message;
      EXPECT_TRUE(script.all_answers_read_exactly());
      // The limit itself is stored as typed once the value one beyond it has been refused.
      EXPECT_EQ(icom(c.word), limit);
      // The refusal message names both limits and appears once, for the single value out of range.
      EXPECT_EQ(count_of(script.transcript(), "\n *** enter a value from " + std::to_string(c.low) +
                                                  " to " + std::to_string(c.high) + " ***\n"),
                1)
          << script.transcript();
    }
  }
}

TEST_F(QueryTest, AnAnswerLongerThanItsTenCharactersIsRefusedWithItsWidthSaid) {
  // Cut to ten characters "-2147483648" would read as -214748364; it is refused instead, and so
  // is an answer of eleven digits that would read as ten of them.
  for (const char* typed : {"-2147483648", "12345678901", "00000000001"}) {
    SetUp();
    // The overlong answer is refused, "-999" is stored, and the empty answer declines plots.
    Script script({typed, "-999", ""});
    kalder::query(2);
    EXPECT_TRUE(script.all_answers_read_exactly());
    EXPECT_EQ(icom(2), -999) << typed;
    EXPECT_EQ(count_of(script.transcript(),
                       "\n *** at most 10 characters are read here: the answer is not taken ***\n"),
              1)
        << typed;
  }
}

TEST_F(QueryTest, SlashEndsTheProgramAtEveryQuestionThatTakesIt) {
  // Each entry reaches a different question that takes "/", through the answers before the slash.
  // The last entry shows that any answer beginning with "/" ends the run, after a refused "x".
  const std::vector<std::pair<int, std::vector<std::string>>> cases = {
      {1, {"/"}},  {2, {"/"}},       {4, {"-6", "/"}}, {4, {"-5", "/"}},   {4, {"-3", "/"}},
      {5, {"/"}},  {5, {"-4", "/"}}, {9, {"2", "/"}},  {12, {"/"}},        {14, {"1700", "/"}},
      {15, {"/"}}, {16, {"5", "/"}}, {20, {"/"}},      {5, {"x", "/abc"}},
  };
  for (const auto& [option, answers] : cases) {
    SetUp();
    // With word 4 at -2, option 5 asks the regional-curve growth-curve question.
    if (option == 5) icom(4) = -2;
    Script script(answers);
    auto stop = Script::run([&] { kalder::query(option); });
    ASSERT_TRUE(stop.has_value()) << "option " << option << " answers " << answers.size();
    // Ending the run by "/" gives status 0 and no message.
    EXPECT_EQ(stop->status, 0);
    EXPECT_EQ(stop->message, "");
    EXPECT_TRUE(script.all_answers_read_exactly());
  }
}

TEST_F(QueryTest, QuestionsWithoutADefaultStopWhenInputEnds) {
  // The second detrending has no default; nor have the release-detection settings.
  for (const auto& [option, answers] : std::vector<std::pair<int, std::vector<std::string>>>{
           {5, {}}, {5, {"-4", ""}}, {20, {"2", ""}}, {20, {"3", "n", "10", "20"}}}) {
    SetUp();
    // Word 4 at -6 sends option 5 down its plain second-detrending path.
    icom(4) = -6;
    Script script(answers);
    auto stop = Script::run([&] { kalder::query(option); });
    ASSERT_TRUE(stop.has_value()) << "option " << option;
    // Running out of input at such a question stops the run with status 1 and a message that says
    // the input ended.
    EXPECT_EQ(stop->status, 1);
    EXPECT_NE(stop->message.find("input ended"), std::string::npos);
  }
}

TEST_F(QueryTest, QuestionsWithDefaultsRunToTheirEndOnClosedInput) {
  // Every question except option 5's either has a default or accepts closed input, so options 1 to
  // 20 without 5 must return normally with no answers at all.
  for (int option = 1; option <= 20; ++option) {
    if (option == 5) continue;
    SetUp();
    Script script({});
    auto stop = Script::run([&] { kalder::query(option); });
    EXPECT_FALSE(stop.has_value()) << "option " << option;
  }
}

TEST_F(QueryTest, MaskKeepsItsCaseAndAnEmptyAnswerLeavesItBlank) {
  // The mask keeps its case and is padded with blanks to eight characters or cut to eight. An
  // empty answer gives eight blanks, "h" shows help and asks again, and leading blanks are kept
  // rather than making the answer empty.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"SSTTC"}, "SSTTC   "}, {{"ssttcc"}, "ssttcc  "},   {{"SSSTTTCCXYZ"}, "SSSTTTCC"},
      {{""}, "        "},      {{"h", "sTc"}, "sTc     "}, {{"  ab"}, "  ab    "},
  };
  for (const auto& [answers, mask] : cases) {
    SetUp();
    Script script(answers);
    kalder::query(15);
    EXPECT_EQ(toolkit::commands.mask().str(), mask);
    // Answering the mask question writes 0 into word 15.
    EXPECT_EQ(icom(15), 0);
  }
}

// The whole exchange of one question, byte for byte.
TEST_F(QueryTest, DataTypeQuestionLayout) {
  // "7" is refused with no message, so the whole question is printed a second time and then
  // answered with "2".
  Script script({"7", "2"});
  kalder::query(1);
  const std::string question =
      "\n"
      " tree-ring measurement types (/ to exit, h for help):\n"
      " raw measurements  (tucson format)   <1>\n"
      " tree-ring series (uea cru format)    2\n"
      " tree-ring indices (tucson format)    3\n"
      " tree-ring series in compact format   4\n"
      " enter your data format type                ==> ";
  // The header is printed once before the first question; the refused answer adds only the
  // repeated question.
  EXPECT_EQ(script.transcript(),
            "\n"
            " input control parameters from keyboard\n"
            "\n"
            " hit <ret> for any specified default <parameters>\n" +
                question + question);
}

// The 1-based column where token starts in the first line that begins with start (0 if none).
int column_in(const std::vector<std::string>& lines, std::string_view start,
              std::string_view token) {
  // Only the first line with the given start is searched, so a later line with the same start is
  // never examined.
  for (const std::string& l : lines) {
    if (l.starts_with(start)) {
      const size_t at = l.find(token);
      // Converts the 0-based find position to a 1-based column, keeping 0 for a token not found.
      return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
    }
  }
  return 0;
}

TEST_F(QueryTest, ChoiceCodesAndRemarksStandInTheirColumns) {
  // "-2" chooses the regional curve, which asks for no stiffness, so the remaining answers go to
  // the questions that follow.
  Script script({"-2", "", ""});
  kalder::query(4);
  const std::vector<std::string> lines = lines_of(script.transcript());
  // "<-6>" and "<-9" start in column 37, every other code in column 38; "==> " in column 45.
  EXPECT_EQ(column_in(lines, " age dependent spline ", "<-6>"), 37);
  EXPECT_EQ(column_in(lines, " friedman variable span smoother", "-5"), 38);
  EXPECT_EQ(column_in(lines, " no detrending applied", " 0"), 38);
  EXPECT_EQ(column_in(lines, " general negative exponential curve", " 8"), 38);
  EXPECT_EQ(column_in(lines, " smoothing spline (fixed n cutoff)", ">9"), 38);
  EXPECT_EQ(column_in(lines, " smoothing spline (pct n cutoff)", "<-9"), 37);
  EXPECT_EQ(column_in(lines, " smoothing spline (pct n cutoff)", "==> "), 45);
  EXPECT_EQ(column_in(lines, " plot data with curve fits? y/<n>", "==> "), 45);
  // The transcript ends on the plot prompt itself, with no newline after "==> ".
  EXPECT_EQ(lines.at(lines.size() - 1), " plot data with curve fits? y/<n>           ==> ");
  EXPECT_EQ(column_in(lines, " first tree-ring detrending options:", "options:"), 29);
  EXPECT_EQ(column_in(lines, "   enter (/ to exit, h for help):", "enter"), 4);

  // SetUp is called again so the option 3 dialogue starts from fresh words and its own transcript.
  SetUp();
  Script remarks({"4", ""});
  kalder::query(3);
  const std::vector<std::string> three = lines_of(remarks.transcript());
  EXPECT_EQ(column_in(three, " adaptive power transform (rt^p)", " 4"), 38);
  // The remark for this choice starts at column 53, after its code in column 38.
  EXPECT_EQ(column_in(three, " adaptive power transform (rt^p)", "(*** experimental!!! ***)"), 53);
}

TEST_F(QueryTest, SecondDetrendingListsNoRegionalCurveAndNoDefault) {
  // With word 4 at -2, option 5 becomes the regional-curve growth-curve question.
  icom(4) = -2;
  Script script({"-2", "0", ""});
  kalder::query(5);
  const std::string t = script.transcript();
  // The heading is printed twice: once at the start and once after "-2" is refused.
  EXPECT_EQ(count_of(t, " rcs growth curve option (/ to exit, h for help):\n"), 2);
  // The refusal message follows the prompt's "==> " directly.
  EXPECT_EQ(count_of(t, "==> \n *** rcs option not allowed for 2nd detrending ***\n"), 1);
  // -6 is listed without angle brackets, so this question offers no default.
  EXPECT_EQ(count_of(t, " age dependent spline                -6\n"), 2);
  EXPECT_EQ(count_of(t, "regional curve (rcs)"), 0);
  EXPECT_EQ(count_of(t, "first differences"), 0);
  // Every "<" belongs to one of the four marked phrases, so no curve code in this list is marked
  // as a default.
  EXPECT_EQ(count_of(t, "<"), count_of(t, "<-9") + count_of(t, "y/<n>") + count_of(t, "<ret>") +
                                  count_of(t, "<parameters>"));

  SetUp();
  // With word 4 at -6, the same option asks under the plain second-detrending heading, once.
  icom(4) = -6;
  Script plain({"1", ""});
  kalder::query(5);
  EXPECT_EQ(count_of(plain.transcript(), " second detrending options: (/ to exit, h for help):\n"),
            1);
}

TEST_F(QueryTest, RegionalStiffnessPromptNamesItsDefault) {
  icom(4) = -2;
  // Choosing -6 on the regional-curve path asks for the initial stiffness, and an empty answer
  // takes its ten-year default.
  Script script({"-6", "", ""});
  kalder::query(5);
  const std::string t = script.transcript();
  EXPECT_NE(t.find("\n Reruzu age-dependent spline:\n Initial spline stiffness related\n"
                   " to tree age must be selected. The\n default is 10 years. After that\n"
                   " the spline gets stiffer one year.\n at a time over the series length.\n"
                   " Hit <Ret> for the 10-yr default.\n Enter initial spline stiffness"
                   "             ==> "),
            std::string::npos);
}

TEST_F(QueryTest, ReleaseQuestionsLayout) {
  // Choice 3 asks all three release questions; their prompts state the ranges 5-50, 5-200 and 0-5.
  Script script({"3", "", "10", "20", "1"});
  kalder::query(20);
  const std::string t = script.transcript();
  EXPECT_NE(t.find("\n enter running mean width for calculating\n"
                   "  percent growth changes (range 5-50)       ==> "),
            std::string::npos);
  EXPECT_NE(t.find("\n enter percent growth change theshold\n"
                   "  for identifying releases (range 5-200)    ==> "),
            std::string::npos);
  EXPECT_NE(t.find("\n enter standard error theshold for\n"
                   "  identifying probable release (range 0-5)  ==> "),
            std::string::npos);
}

TEST_F(QueryTest, BootstrapQuestionAndStabilizationMessage) {
  // Choosing 2 and then "y" to the first bootstrap question prints the warning and asks again with
  // "y/<n>", which "n" answers.
  Script script({"2", "y", "n"});
  kalder::query(12);
  EXPECT_NE(script.transcript().find("==> \n compute bootstrap confidence limits?\n"
                                     " be advised that no mean chronology\n"
                                     " variance stabilization is allowed if\n"
                                     " bootstrop limits are computed . . so\n"
                                     " compute bootstrap confidence limits? y/<n> ==> "),
            std::string::npos);

  // No SetUp is run between the two queries, so word 72, left at 1 by the "y" answer above, makes
  // option 13 print its message and store 0.
  Script message({"1"});
  kalder::query(13);
  EXPECT_NE(message.transcript().find("==> \n bootstrap limits will be calculated.\n"
                                      " no variance stabilization is allowed.\n"),
            std::string::npos);
  EXPECT_EQ(icom(13), 0);
}

TEST_F(QueryTest, HelpShowsTheOptionsPageThenTheQuestionAgain) {
  // "h" prints the help page and asks the question again; the empty answer takes the default.
  Script script({"h", ""});
  kalder::query(1);
  const std::string t = script.transcript();
  EXPECT_NE(t.find("==> \n tree-ring data formats that can be read in\n"
                   " and processed. the list presently handles four\n"
                   " different data formats.\n\n tree-ring measurement types"),
            std::string::npos);
  EXPECT_EQ(count_of(t, "tree-ring measurement types"), 2);
}

TEST_F(QueryTest, DetrendingHelpHasSevenPagesEachWaitingForReturn) {
  // "h", a line for each of the seven pauses, then the default curve, stiffness and plot flag.
  std::vector<std::string> answers = {"h"};
  // One answer for each of the seven pauses; the text of the answer is not checked.
  for (int page = 1; page <= 7; ++page) answers.push_back("any");
  // After the help, the empty answers take the default curve, the default stiffness and no plots.
  answers.insert(answers.end(), {"", "", ""});
  Script script(answers);
  kalder::query(4);
  EXPECT_TRUE(script.all_answers_read_exactly());
  const std::string t = script.transcript();
  EXPECT_EQ(count_of(t, "\n Hit Return to Continue\n"), 7);
  // The detrending question is printed once before the help and once after it.
  EXPECT_EQ(count_of(t, " first tree-ring detrending options:"), 2);
  EXPECT_EQ(icom(4), -6);
  EXPECT_EQ(icom(34), 50);
  // The pages quote the curve options' heading and formula lines.
  EXPECT_NE(t.find("\n option   7: hugershoff growth curve\n"
                   "    f(i) = a * t(i+p)**b * exp(-c*t(i+p)) + d\n"),
            std::string::npos);
  EXPECT_NE(t.find("\n option <-9: cubic smoothing spline filter\n"
                   "    f(i) = percent n 50 percent variance cutoff\n"),
            std::string::npos);
}

TEST_F(QueryTest, HelpPagesOutsideTwoToTwentyAreTheDataTypePage) {
  std::string first;
  {
    // helpq(1) is recorded first as the reference page; it reads no answers, so an empty script is
    // enough.
    Script script({});
    kalder::helpq(1);
    first = script.transcript();
  }
  // Option numbers below 2 and above 20, negative numbers included, must print exactly the same
  // text as option 1.
  for (int option : {0, 21, 25, -4}) {
    Script script({});
    kalder::helpq(option);
    EXPECT_EQ(script.transcript(), first) << option;
  }
  EXPECT_EQ(first,
            "\n tree-ring data formats that can be read in\n"
            " and processed. the list presently handles four\n different data formats.\n");
}

TEST_F(QueryTest, HelpPagesAreShortLowerCaseLines) {
  for (int option = 2; option <= 20; ++option) {
    // Seven empty answers are enough for the longest help, whose pages pause seven times.
    Script script(std::vector<std::string>(7, ""));
    kalder::helpq(option);
    const std::vector<std::string> lines = lines_of(script.transcript());
    // Every page must have more than its opening empty line and one line of text.
    ASSERT_GT(lines.size(), 2u) << option;
    EXPECT_EQ(lines.front(), "") << option;
    for (const std::string& l : lines) {
      // Every line is at most 55 characters long and every non-empty line begins with a blank.
      EXPECT_LE(l.size(), 55u) << option << ": " << l;
      if (!l.empty()) {
        EXPECT_EQ(l[0], ' ') << option << ": " << l;
      }
    }
  }
}

}  // namespace
