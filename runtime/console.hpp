// The console: lines written to standard output, answers read line by line from standard input.
// A question ends with "==> " at a fixed column and keeps the cursor on its line.
//
// End of input: a read then returns an empty answer, so pauses, menus and questions with a
// default go on; a question whose empty answer is not admissible stops the program instead of
// asking again. So does a question that asks again for a file, or for the read format of one,
// because the one the user gave was refused or not found (read_again_for_file): its empty answer
// (no file, a default) would drop what the user asked for. Only the end of input does: an empty
// line typed while input goes on is an answer there like anywhere else. These stops for the end
// of input end the data set being processed (runtime::end_data_set, with kInputEndedReason) where
// a program runs data sets; anywhere else they stop the program. A run may go on without answers
// for as long as it makes progress, but no
// dialogue may loop on a closed input: once input has ended, the program stops when
// kMaxReadsAfterEnd reads come one after another without progress between them. Progress is the
// run moving on: a file completed (closed and kept, or every file flushed at the end of a data
// set), an item of a loop over a finite set done (a series, a page: see note_progress), or a
// question that has not been asked since input ended (a question is all the console wrote since
// the read before). A menu read once per data set or per series thus never stops a run over many
// data sets or series, while a dialogue that asks the same questions again and again without
// moving on still stops.
//
// Answers: a line of standard input is an answer of at most kMaxAnswerLength characters, more
// than any question can use. A longer line is refused whole, in bounded memory: the rest of it is
// skipped, a message gives its length, and the question is asked again.
//
// Output: a write or flush on standard output that the system refuses (a full disk, a closed
// output) stops the program with status 1 after a message on standard error; whatever the console
// writes from then on goes to standard error, so the stop's own messages still reach the user.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace runtime::console {

constexpr int kAnswerColumn = 45;
constexpr int kMaxReadsAfterEnd = 200;
constexpr std::size_t kMaxAnswerLength = 4096;

// Writes one line.
void line(std::string_view text = "");
// Writes text and keeps the cursor after it.
void put(std::string_view text);
void flush();
// Ends the line a prompt may have left open, so that the message of a stop that follows stands on
// a line of its own. Where the console cannot take even that, it has said so on standard error and
// the stop's message goes there too: the message is not lost to this line's failure.
void fresh_line_before_message();
// Reads one answer line (without its end of line; a trailing carriage return is dropped). A line
// longer than kMaxAnswerLength is refused with " *** the answer has <length> characters; an
// answer can have at most 4096 ***" and the line that the cursor stood on (the question) is
// written again before the next line is read.
std::string read_line();
// True once standard input has ended.
bool input_ended();
// A step of the run that the count of reads after the end of input must not hold against it:
// called where a loop over a finite set has finished one of its items (a series detrended or
// plotted, a page shown), never inside a dialogue that may ask again about the same item.
void note_progress();
// The number of reads without progress after the end of input that stops the program: the
// default is kMaxReadsAfterEnd; tests set a smaller one (0: the default).
void set_max_reads_after_end(int reads);

// Once standard input has ended no answer can come any more: ends the data set (a stop of the
// program outside one), after an empty line, with " *** input ended without an admissible
// answer ***" (or `message` when given) and status 1. Does nothing while input goes on.
void stop_at_end_of_input(std::string_view message = "");

// Reads the answer to a question that asks again for a file, or for the read format of one,
// because the one the user gave was refused or not found. Where this read meets the end of input
// the work ends (stop_at_end_of_input, with `message` when given): the question's empty answer
// would take no file or a default in place of the file the user asked for, without a word. The
// question itself is written already. ask, ask_until and ask_letter read through here when told
// the question is asked again for a file.
std::string read_again_for_file(std::string_view message = "");

// The prompt text: the question, with "==> " written from the given column on (a question that
// reaches that column is overwritten there, as a tab to that column would).
std::string prompt_text(std::string_view question, int column = kAnswerColumn);
// Writes the prompt, keeps the cursor on the line and reads the answer (through
// read_again_for_file when `again_for_file`).
std::string ask(std::string_view question, int column = kAnswerColumn, bool again_for_file = false);
// Asks until `admissible` accepts the answer. After a refused answer it writes `again` (when not
// empty) and asks again. At end of input a refused answer stops the program; so does every read
// of a question asked again for a file (`again_for_file`: see read_again_for_file).
std::string ask_until(std::string_view question,
                      const std::function<bool(const std::string&)>& admissible,
                      std::string_view again = "", int column = kAnswerColumn,
                      bool again_for_file = false);
// Writes the message (when not empty) and waits for one line.
void pause(std::string_view message = "");

// A question answered by one of the listed letters, compared without regard to case: an empty
// answer or one whose first character is blank takes default_letter, an answer whose first
// character is a listed letter gives that letter in capitals, and anything else is refused with a
// line naming the letters and asked again. Asked again for a file (`again_for_file`), the end of
// input stops the program in place of the default (see read_again_for_file).
char ask_letter(std::string_view question, std::string_view letters, char default_letter,
                int column = kAnswerColumn, bool again_for_file = false);

// ---- free-form answers ----
// A typed value read free-form (list-directed): blanks or a comma separate values, only the first
// is taken, and "/" ends the entry, leaving the value as it was; so does a null value (a comma
// before any value).
enum class FreeForm {
  read,  // a value was read
  kept,  // "/" or a null value came before any value: the value is left as it was
  none,  // nothing that reads as a value of the kind (an empty answer, a word, a fraction for an
         // integer, a number beyond the range of the kind)
};
FreeForm read_free(std::string_view answer, int& value);
FreeForm read_free(std::string_view answer, float& value);

// ---- integer answers: the readings, each named by its rule ----
// Every question that reads a whole number reads it by one of these rules, and its routine's name
// says which:
// - free-form (read_free_integer, ask_free_integer; read_free where "/" keeps a value): blanks or
//   a comma separate values and the first is taken, so "1 23" and "1,2" read as 1. Used by
//   fellstrand's selection and truncation years, its input layout questions, its regional-curve
//   menu and window questions, the regional curve's truncation age and the final detrending of
//   its chronology; kalder's detrending refit, regional-curve and smoother dialogues, the
//   bootstrap spline question and the principal-component count.
// - width as typed (toolkit::read_integer_width_as_typed; asked through kalder's option questions,
//   its run time menu and fellstrand::ask_integer_width_as_typed): the answer is left-justified
//   and read with an integer field as wide as its non-blank characters, blanks inside it
//   ignored, so "1 23" reads as 12 and "1,2" is no number. Used by kalder's run time menu and
//   its option questions, its gap-filling period, and fellstrand's engine settings questions,
//   its radial-growth question and its stabilisation menu.
// - the plot dialogues' reading (toolkit/plot_answers.hpp): a plot menu's option number is the
//   whole answer, a value prompt reads free-form, and the four-column prompts read the first
//   four characters with blanks ignored.
// Where the dialogue's layout fixes a read width, an answer longer than it is refused with the
// width said (answer_fits), never cut to it: 10 characters at kalder's option questions and
// fellstrand's width-as-typed questions, 8 at kalder's run time menu and gap-filling period, 7
// and 6 at the age-dependent spline stiffness of kalder's refit and of its regional curve. A value
// that the file keeping it cannot hold is refused with the values it can (value_fits), so that what
// was typed is what is written and read back.

// A whole number typed afresh, read free-form. True when the answer gives one (value set); false,
// value untouched, when it gives none: "/" and a null value keep a current value, and a number
// typed afresh has none to keep.
bool read_free_integer(std::string_view answer, int& value);
// Asks until the answer gives a whole number, read free-form, that `admissible` (when given)
// accepts. After a refused answer it writes `again` (when not empty) and asks again. At end of
// input a question still without its number stops the program.
int ask_free_integer(std::string_view question,
                     const std::function<bool(int)>& admissible = nullptr,
                     std::string_view again = "", int column = kAnswerColumn);

// Whether an answer fits the `width` characters its question reads (up to its last non-blank).
// When it does not, writes an empty line and " *** at most W characters are read here: the
// answer is not taken ***" and returns false, for the question to be asked again.
bool answer_fits(std::string_view answer, int width);
// Whether a typed value lies within low..high. When it does not, writes an empty line and
// " *** enter a value from LOW to HIGH ***" and returns false, for the question to be asked
// again.
bool value_fits(long long value, long long low, long long high);

// Standard input, output and error by default; tests hand scripted streams in their place.
// `errors` takes the message of an output that fails and every console line after it.
void set_streams(std::istream* in, std::ostream* out, std::ostream* errors = nullptr);
void use_standard_streams();

// A thread that computes items of a loop shared out among threads has neither the console nor
// the file units: what it would say, read or write must come in the loop's order. While an
// ItemThread is alive on a thread, writing or reading the console there, or opening, reading,
// writing, moving in, flushing or closing any unit, throws ItemNeedsIo instead, and the loop runs
// that item again, in its turn, on the thread that owns the console.
struct ItemNeedsIo {};
class ItemThread {
 public:
  ItemThread();
  ~ItemThread();
  ItemThread(const ItemThread&) = delete;
  ItemThread& operator=(const ItemThread&) = delete;
};
// Throws ItemNeedsIo on a thread with an ItemThread alive.
void check_io_allowed();

}  // namespace runtime::console
