// Scripted console sessions for the dialogue tests: typed answers in, the transcript out.
#pragma once

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/stop.hpp"
#include "tests/support/console_script.hpp"
#include "tests/support/stop_capture.hpp"

namespace kalder_test {

// Hands the answers (one line each) to the console and captures what it writes, for the life of
// the object.
class Script : public test_support::ConsoleScript {
 public:
  explicit Script(const std::vector<std::string>& answers) : ConsoleScript(answers) {}

  // True when every answer was read and no read went past them.
  bool all_answers_read_exactly() { return static_cast<bool>(every_answer_read_once()); }
  // Runs body; returns the stop it ended with, if any.
  static std::optional<runtime::StopRequest> run(const std::function<void()>& body) {
    return test_support::run_to_stop(body);
  }
};

// Number of times needle occurs in text.
inline int count_of(std::string_view text, std::string_view needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string_view::npos;
       at = text.find(needle, at + needle.size())) {
    ++n;
  }
  return n;
}

// The transcript split into lines (a prompt and the answer's line end make one line).
inline std::vector<std::string> lines_of(const std::string& text) {
  return test_support::ConsoleScript::lines_of(text);
}

}  // namespace kalder_test
