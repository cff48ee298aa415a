// Scripted console sessions for the dialogue tests: typed answers in, the transcript out.
#pragma once

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/stop.hpp"

namespace kalder_test {

// Hands the answers (one line each) to the console and captures what it writes, for the life of
// the object.
class Script {
 public:
  explicit Script(const std::vector<std::string>& answers) {
    std::string text;
    for (const std::string& a : answers) text += a + "\n";
    in_.str(text);
    runtime::console::set_streams(&in_, &out_);
  }
  ~Script() { runtime::console::use_standard_streams(); }
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;

  std::string transcript() const { return out_.str(); }
  // True when every answer was read and no read went past them.
  bool all_answers_read_exactly() {
    return in_.peek() == std::char_traits<char>::eof() && !runtime::console::input_ended();
  }
  // Runs body; returns the stop it ended with, if any.
  static std::optional<runtime::StopRequest> run(const std::function<void()>& body) {
    try {
      body();
    } catch (const runtime::StopRequest& stop) {
      return stop;
    }
    return std::nullopt;
  }

 private:
  std::istringstream in_;
  std::ostringstream out_;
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
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace kalder_test
