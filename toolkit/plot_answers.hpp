// Answers typed at the plot menus and style dialogues of both programs: free-form values, whole
// numbers from the first four columns, and the option number of a menu answer.
#pragma once

#include <string_view>

namespace toolkit {

// The text written (after 13 blanks) when a value prompt gets an answer that is not a number.
inline constexpr std::string_view kNotANumber = "not a number re-enter a valid value";

// Reads a number typed free-form at a value prompt: the first number on the line; "/" leaves the
// value as it was. An answer without a number (an empty line included) gets the not-a-number
// line and `prompt` again. When the input ends before a number came, the data set ends (the
// program, where no data set is being processed).
void read_free_form(float& value, std::string_view prompt);
void read_free_form(int& value, std::string_view prompt);

// Reads a whole number from the first four characters of the answer, blanks ignored, so an empty
// answer gives 0. An answer that is not a number gets the not-a-number line and `prompt` again;
// an input that has ended gives the empty answer.
void read_four_columns(int& value, std::string_view prompt);

// The option number of a plot menu answer that is none of the menu's letters: the whole answer
// must be a whole number ("150" is 150, never 15); false when it is not.
bool menu_option_number(std::string_view answer, int& option);

}  // namespace toolkit
