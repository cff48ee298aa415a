// The super smoother's alpha question of the refit dialogues, answered from a script.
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

}  // namespace
