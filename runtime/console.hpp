// The console: lines written to standard output, answers read line by line from standard input.
// A question ends with "==> " at a fixed column and keeps the cursor on its line.
//
// End of input: a read then returns an empty answer. The rule, in one place: at the end of input
// the run never puts a default in place of an answer the user gave.
// - A question asked for the first time takes its default (its first choice, or no file), as the
//   example runs and every unattended run rely on; pauses and menus go on.
// - A question whose empty answer is not admissible ends the work it belongs to.
// - After a refused answer (one not admissible, or one whose file or selection cannot be used:
//   answer_refused), the next question asked, the same one or the one the dialogue goes back to,
//   ends the work where its read meets the end of input: its default would undo what the user
//   asked for. Pauses and lines that are no answer (help asked for: not_an_answer) between keep
//   the refusal; every other read forgets it, and so does the end of the work (work_done). A
//   question shown again after "h", or after an answer it took, is no asking after a refusal of its
//   own.
// - A question whose empty answer goes back over an answer the user gave, or asks for answers to
//   be typed after it (EmptyAnswer), ends the work at the end of input whenever it is asked.
// - The plot menus, the help menus and the file viewer are outside the rule (read_aside): they
//   choose nothing the run uses.
// Only the end of input does this: an empty line typed while input goes on is an answer like any
// other and keeps its meaning. The work ends with " *** input ended without an admissible answer
// ***" (or the question's own words) and status 1: the data set being processed where a program
// runs data sets (runtime::end_data_set, with kInputEndedReason), the program anywhere else.
//
// A run may go on without answers for as long as it makes progress, but no dialogue may loop on a
// closed input: once input has ended, the program stops when kMaxReadsAfterEnd reads come one
// after another without progress between them. Progress is the run moving on: a file completed
// (closed and kept, or every file flushed at the end of a data set), an item of a loop over a
// finite set done (a series, a page: see note_progress), or a question that has not been asked
// since input ended (a question is all the console wrote since the read before). A menu read once
// per data set or per series thus never stops a run over many data sets or series, while a
// dialogue that asks the same questions again and again without moving on still stops.
//
// Answers: a line of standard input is an answer of at most kMaxAnswerLength characters, more
// than any question can use. A longer line is refused whole, in bounded memory: the rest of it is
// skipped, a message gives its length, and the question is asked again: a refused answer.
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

// What the empty answer of a question does, and with it what the end of input, which reads as an
// empty answer, does there.
enum class EmptyAnswer {
  // Takes the question's default, first choice or "none": the end of input takes it at a first
  // asking and ends the work after a refused answer.
  takes_default,
  // Goes back over an answer the user gave (to the question or menu that led here): the end of
  // input ends the work.
  goes_back,
  // Asks for answers to be typed after it, which the end of input cannot give: the end of input
  // ends the work.
  asks_for_more,
};

// Reads the answer to a question (without its end of line; a trailing carriage return is
// dropped), under the rule above: where the read meets the end of input after a refused answer,
// or at a question whose empty answer goes back or asks for more, the work ends with `ended`
// (" *** input ended without an admissible answer ***" when empty). An answer line longer than
// kMaxAnswerLength is refused with " *** the answer has <length> characters; an answer can have at
// most 4096 ***", the line the cursor stood on (the question) is written again and the next line
// read, as after any refused answer.
std::string read_line(EmptyAnswer empty = EmptyAnswer::takes_default, std::string_view ended = "");
// Reads a line for a dialogue outside the rule (a plot menu, a help menu, the file viewer, a
// pause): the end of input gives an empty line and ends nothing, and a refusal before is kept.
std::string read_aside();
// Says that an answer was refused (not admissible, or its file or selection cannot be used) and
// that its question, or the one the dialogue goes back to, comes again: the next question's read
// that meets the end of input ends the work. Where the answer refused is the empty one the end of
// input gave (the last read was a question's and met it), the work ends at once: no other answer
// can come.
void answer_refused();
// The line just read is no answer to its question, which comes again: help asked for ("h"), or
// an empty line passed over. Like a pause, it keeps a refusal made before it.
void not_an_answer();
// The work an answer belongs to is done (a data set processed): a refusal in it counts no more.
void work_done();
// True once standard input has ended.
bool input_ended();
// A step of the run that the count of reads after the end of input must not hold against it:
// called where a loop over a finite set has finished one of its items (a series detrended or
// plotted, a page shown), never inside a dialogue that may ask again about the same item.
void note_progress();
// The number of reads without progress after the end of input that stops the program: the
// default is kMaxReadsAfterEnd; tests set a smaller one (0: the default).
void set_max_reads_after_end(int reads);

// The prompt text: the question, with "==> " written from the given column on (a question that
// reaches that column is overwritten there, as a tab to that column would).
std::string prompt_text(std::string_view question, int column = kAnswerColumn);
// Writes the prompt, keeps the cursor on the line and reads the answer (read_line).
std::string ask(std::string_view question, int column = kAnswerColumn,
                EmptyAnswer empty = EmptyAnswer::takes_default);
// Asks until `admissible` accepts the answer. After a refused answer (answer_refused) it writes
// `again` (when not empty) and asks again.
std::string ask_until(std::string_view question,
                      const std::function<bool(const std::string&)>& admissible,
                      std::string_view again = "", int column = kAnswerColumn);
// Writes the message (when not empty) and waits for one line (read_aside).
void pause(std::string_view message = "");

// A question answered by one of the listed letters, compared without regard to case: an empty
// answer or one whose first character is blank takes default_letter, an answer whose first
// character is a listed letter gives that letter in capitals, and anything else is refused with a
// line naming the letters and asked again (ask_until).
char ask_letter(std::string_view question, std::string_view letters, char default_letter,
                int column = kAnswerColumn);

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
// accepts. After a refused answer it writes `again` (when not empty) and asks again (ask_until): an
// empty answer is refused, so the end of input ends the work there.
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
