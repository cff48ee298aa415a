// The questions shared by the refit dialogues (the super smoother's alpha, the window of a median
// or lowess smoother), answered from a script.
#include <gtest/gtest.h>

#include <string>

#include "runtime/stop.hpp"
#include "standardize/curve_dialogue.hpp"
#include "tests/support/console_script.hpp"
#include "tests/support/stop_capture.hpp"

namespace {

using test_support::ConsoleScript;

int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(CurveDialogue, AlphaIsAskedUntilADigitIsTyped) {
  // (answers, alpha taken, times the question is asked)
  struct Case {
    const char* answers;
    int alpha;
    int asked;
  };
  const Case cases[] = {
      {"7\n", 7, 1},
      {"4 9\n", 4, 1},  // the first number of the answer
      {"12\n0\n", 0, 2},
      // "/" and a null value give no number: there is no alpha yet to keep.
      {"/\n3\n", 3, 2},
      {",\n3\n", 3, 2},
      {"\nnine\n2.5\n9\n", 9, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("answers \"") + c.answers + "\"");
    ConsoleScript script(c.answers);
    EXPECT_EQ(standardize::ask_alpha(), c.alpha);
    EXPECT_EQ(count_of(script.transcript(), " so enter your alpha already!"), c.asked);
    EXPECT_TRUE(script.every_answer_read_once());
  }
}

TEST(CurveDialogue, AlphaQuestionStopsAtTheEndOfInput) {
  ConsoleScript script("/\n");
  const runtime::StopRequest stop = test_support::expect_stop([] { standardize::ask_alpha(); });
  EXPECT_NE(stop.status, 0);
}

// The window question, by both rules for a median window typed as a percentage: the regional
// curve makes it odd, the detrending refit takes it as computed. Expected windows worked out by
// hand from the rules in the header.
TEST(CurveDialogue, WindowIsAskedUntilItCanBeTaken) {
  using standardize::PercentWindow;
  struct Case {
    int code, length;
    const char* answers;
    int made_odd, as_computed;  // the window taken under each rule
    int asked;
  };
  const Case cases[] = {
      {-3, 300, "-10\n", 29, 30, 1},     // 10 % of 300 is 30: odd, or as computed
      {-3, 300, "-11\n", 33, 33, 1},     // 33 is odd already
      {-3, 300, "20\n", 19, 19, 1},      // a typed even width is always made odd
      {-3, 300, "400\n", 299, 299, 1},   // above the length: the length, then odd
      {-4, 300, "400\n", 300, 300, 1},   // a lowess window may be even
      {-4, 240, "-150\n", 240, 240, 1},  // below -100 is -100: the whole length
      {-4, 240, "-50\n", 120, 120, 1},
      {-4, 300, "0\n2\nx\n\n30\n", 30, 30, 5},  // 0, 2 or less, and no number: asked again
  };
  for (const Case& c : cases) {
    for (const PercentWindow rule : {PercentWindow::made_odd, PercentWindow::as_computed}) {
      SCOPED_TRACE(std::string("code ") + std::to_string(c.code) + " answers \"" + c.answers +
                   (rule == PercentWindow::made_odd ? "\" made odd" : "\" as computed"));
      ConsoleScript script(c.answers);
      EXPECT_EQ(standardize::ask_window(c.code, c.length, rule),
                rule == PercentWindow::made_odd ? c.made_odd : c.as_computed);
      EXPECT_EQ(count_of(script.transcript(), " between -1 and -100, inclusive"), c.asked);
      EXPECT_EQ(
          count_of(script.transcript(), c.code == -3 ? " fixed width: a positive odd integer >2"
                                                     : " fixed width: a positive integer >2"),
          c.asked);
      EXPECT_TRUE(script.every_answer_read_once());
    }
  }
}

}  // namespace
