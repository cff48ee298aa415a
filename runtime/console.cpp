#include "runtime/console.hpp"

#include <iostream>
#include <string>

#include "runtime/stop.hpp"

namespace runtime::console {

namespace {

struct ConsoleState {
  std::istream* in = &std::cin;
  std::ostream* out = &std::cout;
  bool ended = false;
  int reads_after_end = 0;
};

ConsoleState& state() {
  static ConsoleState s;
  return s;
}

}  // namespace

void line(std::string_view text) {
  std::ostream& out = *state().out;
  out << text << '\n';
  out.flush();
}

void put(std::string_view text) {
  std::ostream& out = *state().out;
  out << text;
  out.flush();
}

void flush() { state().out->flush(); }

std::string read_line() {
  ConsoleState& s = state();
  s.out->flush();
  std::string answer;
  if (!s.ended && std::getline(*s.in, answer)) {
    if (!answer.empty() && answer.back() == '\r') answer.pop_back();
    return answer;
  }
  s.ended = true;
  if (++s.reads_after_end > kMaxReadsAfterEnd) {
    stop(" *** input ended: the dialogue cannot go on ***", 1);
  }
  return std::string();
}

bool input_ended() { return state().ended; }

std::string prompt_text(std::string_view question, int column) {
  std::string text(question);
  size_t at = column > 1 ? static_cast<size_t>(column - 1) : 0;
  if (text.size() < at) text.resize(at, ' ');
  const std::string_view mark = "==> ";
  for (size_t k = 0; k < mark.size(); ++k) {
    if (at + k < text.size()) {
      text[at + k] = mark[k];
    } else {
      text += mark[k];
    }
  }
  return text;
}

std::string ask(std::string_view question, int column) {
  put(prompt_text(question, column));
  return read_line();
}

std::string ask_until(std::string_view question,
                      const std::function<bool(const std::string&)>& admissible,
                      std::string_view again, int column) {
  for (;;) {
    std::string answer = ask(question, column);
    if (admissible(answer)) return answer;
    if (input_ended()) {
      line();
      stop(" *** input ended without an admissible answer ***", 1);
    }
    if (!again.empty()) line(again);
  }
}

void pause(std::string_view message) {
  if (!message.empty()) line(message);
  read_line();
}

void set_streams(std::istream* in, std::ostream* out) {
  ConsoleState& s = state();
  s.in = in;
  s.out = out;
  s.ended = false;
  s.reads_after_end = 0;
}

void use_standard_streams() { set_streams(&std::cin, &std::cout); }

}  // namespace runtime::console
