/*
 * Reads answers typed at plot prompts: a free-form number, a whole number from the first four
 * columns, and a menu option number. The value readers loop, writing the not-a-number line and the
 * prompt again, until a value is read or the input has ended.
 */
#include "toolkit/plot_answers.hpp"

#include <string>

#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"

namespace toolkit {

namespace {

namespace console = runtime::console;

const std::string k13(13, ' ');

void not_a_number(std::string_view prompt) {
  console::line(k13 + std::string(kNotANumber));
  console::put(std::string(prompt));
}

template <class T>
void read_free_form_value(T& value, std::string_view prompt) {
  for (;;) {
    std::string answer = console::read_aside();
    bool ended = console::input_ended();
    // The parse works on a copy that starts as the current value, so an answer such as "/" keeps
    // the value, and a failed parse never alters it.
    T typed = value;
    if (runtime::read_list_text(answer, typed) == runtime::IoStatus::ok) {
      value = typed;
      return;
    }
    // An unreadable answer ends the data set only once the input has ended; otherwise the prompt
    // is repeated.
    if (ended) {
      runtime::end_data_set(" *** input ended before a value was typed ***",
                            runtime::kInputEndedReason);
    }
    not_a_number(prompt);
  }
}

}  // namespace

void read_free_form(float& value, std::string_view prompt) { read_free_form_value(value, prompt); }
void read_free_form(int& value, std::string_view prompt) { read_free_form_value(value, prompt); }

void read_four_columns(int& value, std::string_view prompt) {
  for (;;) {
    std::string answer = console::read_aside();
    if (answer.size() > 4) answer.resize(4);
    int typed = 0;
    if (runtime::read_text(answer, "(i4)", typed) == runtime::IoStatus::ok) {
      value = typed;
      return;
    }
    if (console::input_ended()) {
      value = 0;
      return;
    }
    not_a_number(prompt);
  }
}

bool menu_option_number(std::string_view answer, int& option) {
  std::string text = runtime::trim(answer);
  if (text.empty()) return false;
  size_t digits = text[0] == '-' || text[0] == '+' ? 1 : 0;
  // A sign alone is no number, and at most nine digits keep std::stoi within int range: "+150"
  // gives 150, while "1234567890" gives false.
  if (digits == text.size() || text.size() - digits > 9) return false;
  for (size_t i = digits; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  option = std::stoi(text);
  return true;
}

}  // namespace toolkit
