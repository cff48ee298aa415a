// A scripted console for dialogue tests: the answers are handed to the console one line per
// read, and everything it writes is kept as the transcript, for the life of the object.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "runtime/console.hpp"

namespace test_support {

class ConsoleScript {
 public:
  // The answers as one text, a line each.
  explicit ConsoleScript(const std::string& input = "") : in_(input) {
    runtime::console::set_streams(&in_, &out_);
  }
  // The answers, one line each.
  explicit ConsoleScript(const std::vector<std::string>& answers)
      : ConsoleScript(joined(answers)) {}
  ~ConsoleScript() { runtime::console::use_standard_streams(); }
  ConsoleScript(const ConsoleScript&) = delete;
  ConsoleScript& operator=(const ConsoleScript&) = delete;

  // Replaces the answers still to be read (the end of input is forgotten, as for a new session).
  void answers(const std::string& text) {
    in_.str(text);
    in_.clear();
    runtime::console::set_streams(&in_, &out_);
  }
  void clear_transcript() { out_.str(""); }

  std::string transcript() const { return out_.str(); }
  // The same text, under the name the numerical tests use for it.
  std::string output() const { return out_.str(); }
  // The transcript split into lines (a prompt and the answer's line end make one line).
  std::vector<std::string> lines() const { return lines_of(out_.str()); }
  // True when every answer has been read.
  bool input_used_up() { return in_.peek() == std::char_traits<char>::eof(); }
  // Succeeds when every answer was read and no read went past them: each answer was read exactly
  // once, and the dialogue asked nothing it was not given.
  ::testing::AssertionResult every_answer_read_once() {
    if (!input_used_up()) {
      std::string rest(std::istreambuf_iterator<char>(in_), {});
      return ::testing::AssertionFailure() << "answers left unread: \"" << rest << "\"";
    }
    if (runtime::console::input_ended()) {
      return ::testing::AssertionFailure() << "the dialogue read past its answers";
    }
    return ::testing::AssertionSuccess();
  }

  static std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
  }

 private:
  static std::string joined(const std::vector<std::string>& answers) {
    std::string text;
    for (const std::string& a : answers) text += a + "\n";
    return text;
  }

  std::istringstream in_;
  std::ostringstream out_;
};

}  // namespace test_support
