// The console: lines written to standard output, answers read line by line from standard input.
// A question ends with "==> " at a fixed column and keeps the cursor on its line.
//
// End of input: a read then returns an empty answer, so pauses, menus and questions with a
// default go on; a question whose empty answer is not admissible stops the program instead of
// asking again; and after kMaxReadsAfterEnd reads past the end the program stops whatever asks,
// so no dialogue can loop on a closed input.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace runtime::console {

constexpr int kAnswerColumn = 45;
constexpr int kMaxReadsAfterEnd = 200;

// Writes one line.
void line(std::string_view text = "");
// Writes text and keeps the cursor after it.
void put(std::string_view text);
void flush();
// Reads one answer line (without its end of line; a trailing carriage return is dropped).
std::string read_line();
// True once standard input has ended.
bool input_ended();

// The prompt text: the question, with "==> " written from the given column on (a question that
// reaches that column is overwritten there, as a tab to that column would).
std::string prompt_text(std::string_view question, int column = kAnswerColumn);
// Writes the prompt, keeps the cursor on the line and reads the answer.
std::string ask(std::string_view question, int column = kAnswerColumn);
// Asks until `admissible` accepts the answer. After a refused answer it writes `again` (when not
// empty) and asks again. At end of input a refused answer stops the program.
std::string ask_until(std::string_view question,
                      const std::function<bool(const std::string&)>& admissible,
                      std::string_view again = "", int column = kAnswerColumn);
// Writes the message (when not empty) and waits for one line.
void pause(std::string_view message = "");

// Standard input and output by default; tests hand scripted streams in their place.
void set_streams(std::istream* in, std::ostream* out);
void use_standard_streams();

}  // namespace runtime::console
