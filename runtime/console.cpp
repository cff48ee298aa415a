#include "runtime/console.hpp"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <set>
#include <string>

#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"

namespace runtime::console {

namespace {

// A 64-bit FNV-1a hash, built up as the text comes.
constexpr std::uint64_t kHashStart = 14695981039346656037ull;
std::uint64_t hash_more(std::uint64_t hash, std::string_view text) {
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

struct ConsoleState {
  std::istream* in = &std::cin;
  std::ostream* out = &std::cout;
  std::ostream* errors = &std::cerr;
  bool ended = false;
  bool output_failed = false;
  int reads_without_progress = 0;
  int max_reads_after_end = kMaxReadsAfterEnd;
  // A hash of what was written since the last read: the question the next read answers, with
  // whatever the program said before it.
  std::uint64_t since_read = kHashStart;
  // The questions (as hashes of their text) asked since input ended.
  std::set<std::uint64_t> asked_after_end;
  // The line the cursor stands on, as far as the console wrote it: the question an answer is
  // given to, written again after a refused answer line.
  std::string open_line;
  // An answer was refused and its question, or the one the dialogue goes back to, comes again: a
  // question's read that meets the end of input ends the work.
  bool after_refusal = false;
  // The last read was a question's and met the end of input: its empty answer, if refused, can
  // only be followed by another.
  bool question_met_end = false;
  // Whether a refusal stood before the last question's read, for an answer that asked for help.
  bool refusal_before_read = false;
};

ConsoleState& state() {
  static ConsoleState s;
  return s;
}

// Sends the text where the console writes: standard output, or standard error once standard
// output has failed. A failing standard output stops the program.
void emit(std::string_view text, bool end_line) {
  ConsoleState& s = state();
  if (s.output_failed) {
    *s.errors << text;
    if (end_line) *s.errors << '\n';
    s.errors->flush();
    return;
  }
  s.since_read = hash_more(s.since_read, text);
  if (end_line) s.since_read = hash_more(s.since_read, "\n");
  const size_t line_end = text.rfind('\n');
  if (end_line) {
    s.open_line.clear();
  } else if (line_end != std::string_view::npos) {
    s.open_line.assign(text.substr(line_end + 1));
  } else if (s.open_line.size() < kMaxAnswerLength) {
    s.open_line.append(text);
  }
  std::ostream& out = *s.out;
  errno = 0;
  out << text;
  if (end_line) out << '\n';
  out.flush();
  if (out) return;
  const int error = errno;
  s.output_failed = true;
  *s.errors << " *** cannot write to standard output" << system_reason(error) << " ***\n";
  s.errors->flush();
  stop("", 1);
}

// Reads one line of input, a character at a time from `next` (which gives EOF at the end): up
// to one character more than an answer can have is kept in `text`, and `length` is the whole
// line's length; a carriage return before the end of line is left out of both. A longer line is
// read to its end without being kept, so that no line, however long, fills memory. False at the
// end of input, nothing read.
template <class Next>
bool read_input_line(Next next, std::string& text, std::uint64_t& length) {
  text.clear();
  length = 0;
  bool any = false;
  bool carriage_return = false;
  for (int c = next(); c != EOF; c = next()) {
    any = true;
    if (c == '\n') break;
    ++length;
    carriage_return = c == '\r';
    if (text.size() <= kMaxAnswerLength) text.push_back(static_cast<char>(c));
  }
  if (carriage_return) {
    --length;
    if (text.size() > length) text.pop_back();
  }
  return any;
}

// One line of the console's input. Standard input is read through the C stream that std::cin
// shares, a character at a time without a lock for each, so that skipping a long line is quick.
bool read_input_line(std::istream& in, std::string& text, std::uint64_t& length) {
  if (!in.good()) {
    in.setstate(std::ios::failbit);
    return false;
  }
  bool any = false;
  if (&in == &std::cin) {
    flockfile(stdin);
    any = read_input_line([] { return getc_unlocked(stdin); }, text, length);
    funlockfile(stdin);
  } else {
    std::streambuf& buffer = *in.rdbuf();
    any = read_input_line(
        [&buffer] {
          const std::streambuf::int_type c = buffer.sbumpc();
          return std::streambuf::traits_type::eq_int_type(c, std::streambuf::traits_type::eof())
                     ? EOF
                     : static_cast<int>(static_cast<unsigned char>(
                           std::streambuf::traits_type::to_char_type(c)));
        },
        text, length);
  }
  if (!any) in.setstate(std::ios::eofbit | std::ios::failbit);
  return any;
}

// A read from standard input that the system refused stops the program; the end of a scripted
// input is only an end.
void stop_at_read_error() {
  ConsoleState& s = state();
  if (s.in != &std::cin || !std::ferror(stdin)) return;
  const int error = errno;
  fresh_line_before_message();
  stop(std::string(" *** cannot read standard input") + system_reason(error) + " ***", 1);
}

// Whether this thread is computing an item of a shared-out loop (see ItemThread).
thread_local bool item_thread = false;

}  // namespace

ItemThread::ItemThread() { item_thread = true; }
ItemThread::~ItemThread() { item_thread = false; }

void check_io_allowed() {
  if (item_thread) throw ItemNeedsIo{};
}

void line(std::string_view text) {
  check_io_allowed();
  emit(text, true);
}

void put(std::string_view text) {
  check_io_allowed();
  emit(text, false);
}

void fresh_line_before_message() {
  try {
    line();
  } catch (const StopRequest&) {
    // The console's failure is said; the stop that follows carries the message.
  }
}

void flush() {
  check_io_allowed();
  ConsoleState& s = state();
  if (s.output_failed) return;
  emit("", false);
}

namespace {

// One line of input for any read, or an empty line once input has ended. `refused` tells whether
// an answer line too long for any question was refused on the way.
std::string read_input(bool& refused) {
  check_io_allowed();
  ConsoleState& s = state();
  flush();
  refused = false;
  if (!s.ended) {
    std::string answer;
    std::uint64_t length = 0;
    for (;;) {
      errno = 0;
      if (!read_input_line(*s.in, answer, length)) break;
      if (length <= kMaxAnswerLength) {
        s.since_read = kHashStart;
        return answer;
      }
      // More than any question can use: refused whole, and the question asked again.
      refused = true;
      const std::string question = s.open_line;
      line(" *** the answer has " + std::to_string(length) +
           " characters; an answer can have at most " + std::to_string(kMaxAnswerLength) + " ***");
      put(question);
    }
    stop_at_read_error();
  }
  const std::uint64_t question = s.since_read;
  s.since_read = kHashStart;
  s.ended = true;
  if (s.asked_after_end.insert(question).second) s.reads_without_progress = 0;
  if (++s.reads_without_progress > s.max_reads_after_end) {
    end_data_set(" *** input ended: the dialogue cannot go on ***", kInputEndedReason);
  }
  return std::string();
}

// Ends the work: no answer can come any more where one is needed.
[[noreturn]] void end_work_at_end_of_input(std::string_view message) {
  state().after_refusal = false;
  state().question_met_end = false;
  line();
  end_data_set(message.empty() ? " *** input ended without an admissible answer ***" : message,
               kInputEndedReason);
}

}  // namespace

std::string read_line(EmptyAnswer empty, std::string_view ended) {
  bool refused = false;
  std::string answer = read_input(refused);
  ConsoleState& s = state();
  if (s.ended && (s.after_refusal || refused || empty != EmptyAnswer::takes_default)) {
    end_work_at_end_of_input(ended);
  }
  s.refusal_before_read = s.after_refusal;
  s.after_refusal = false;
  s.question_met_end = s.ended;
  return answer;
}

std::string read_aside() {
  bool refused = false;
  std::string answer = read_input(refused);
  state().question_met_end = false;
  return answer;
}

void answer_refused() {
  ConsoleState& s = state();
  // The answer refused is the end of input's own: asked again, the question would meet it too.
  if (s.question_met_end) end_work_at_end_of_input("");
  s.after_refusal = true;
}

void not_an_answer() { state().after_refusal = state().refusal_before_read; }

void work_done() {
  state().after_refusal = false;
  state().refusal_before_read = false;
}

void note_progress() { state().reads_without_progress = 0; }

void set_max_reads_after_end(int reads) {
  state().max_reads_after_end = reads > 0 ? reads : kMaxReadsAfterEnd;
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

std::string ask(std::string_view question, int column, EmptyAnswer empty) {
  put(prompt_text(question, column));
  return read_line(empty);
}

std::string ask_until(std::string_view question,
                      const std::function<bool(const std::string&)>& admissible,
                      std::string_view again, int column) {
  for (;;) {
    std::string answer = ask(question, column);
    if (admissible(answer)) return answer;
    answer_refused();
    if (!again.empty()) line(again);
  }
}

void pause(std::string_view message) {
  if (!message.empty()) line(message);
  read_aside();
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

int ask_free_integer(std::string_view question, const std::function<bool(int)>& admissible,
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

bool answer_fits(std::string_view answer, int width) {
  size_t end = answer.size();
  while (end > 0 && answer[end - 1] == ' ') --end;
  if (end <= static_cast<size_t>(width)) return true;
  line();
  line(" *** at most " + std::to_string(width) +
       " characters are read here: the answer is not taken ***");
  return false;
}

bool value_fits(long long value, long long low, long long high) {
  if (value >= low && value <= high) return true;
  line();
  line(" *** enter a value from " + std::to_string(low) + " to " + std::to_string(high) + " ***");
  return false;
}

void set_streams(std::istream* in, std::ostream* out, std::ostream* errors) {
  ConsoleState& s = state();
  s.in = in;
  s.out = out;
  s.errors = errors != nullptr ? errors : &std::cerr;
  s.ended = false;
  s.output_failed = false;
  s.reads_without_progress = 0;
  s.since_read = kHashStart;
  s.asked_after_end.clear();
  s.open_line.clear();
  s.after_refusal = false;
  s.question_met_end = false;
  s.refusal_before_read = false;
}

void use_standard_streams() { set_streams(&std::cin, &std::cout); }

}  // namespace runtime::console
