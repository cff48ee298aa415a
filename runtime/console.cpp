#include "runtime/console.hpp"

#include <cctype>
#include <iostream>
#include <string>

#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"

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

void stop_at_end_of_input() {
  if (!input_ended()) return;
  line();
  stop(" *** input ended without an admissible answer ***", 1);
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
    stop_at_end_of_input();
    if (!again.empty()) line(again);
  }
}

void pause(std::string_view message) {
  if (!message.empty()) line(message);
  read_line();
}

char ask_letter(std::string_view question, std::string_view letters, char default_letter,
                int column) {
  auto listed = [letters](char c) {
    for (char letter : letters) {
      if (same_letter(c, letter)) return true;
    }
    return false;
  };
  std::string again = " Please answer";
  for (size_t k = 0; k < letters.size(); ++k) {
    again += k == 0 ? " " : (k + 1 == letters.size() ? " or " : ", ");
    again += static_cast<char>(std::toupper(static_cast<unsigned char>(letters[k])));
  }
  const std::string answer = ask_until(
      question,
      [&listed](const std::string& a) {
        const char c = first_char(a);
        return c == ' ' || listed(c);
      },
      again, column);
  const char c = first_char(answer);
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c == ' ' ? default_letter : c)));
}

namespace {

template <class T>
FreeForm read_free_value(std::string_view answer, T& value) {
  // Read twice, from two different starting values: a value read gives both the same, while "/"
  // or a null value leaves each as it was.
  T typed = 0;
  T other = 1;
  if (read_list_text(answer, typed) != IoStatus::ok) return FreeForm::none;
  read_list_text(answer, other);
  if (typed != other) return FreeForm::kept;
  value = typed;
  return FreeForm::read;
}

}  // namespace

FreeForm read_free(std::string_view answer, int& value) { return read_free_value(answer, value); }
FreeForm read_free(std::string_view answer, float& value) { return read_free_value(answer, value); }

bool read_free_integer(std::string_view answer, int& value) {
  return read_free(answer, value) == FreeForm::read;
}

int ask_integer(std::string_view question, const std::function<bool(int)>& admissible,
                std::string_view again, int column) {
  int value = 0;
  ask_until(
      question,
      [&value, &admissible](const std::string& answer) {
        int typed = 0;
        if (!read_free_integer(answer, typed) || (admissible && !admissible(typed))) return false;
        value = typed;
        return true;
      },
      again, column);
  return value;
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
