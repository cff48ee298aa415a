/*
 * Implements the text routines on blank-padded texts whose positions run from 1 to their length.
 * intfrm left-justifies a typed answer and builds an "(iC)" descriptor from its non-blank count,
 * and read_integer_width_as_typed parses that descriptor and reads the answer with it. intfrm1 and
 * full_integer size integers for writing, and csr, lalign and stringclean find or close up blanks.
 * openit loops on the console until a unit opens or the program stops.
 */
#include "toolkit/text_routines.hpp"

#include <string>

#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace toolkit {

void blank(runtime::TextRef text) { text.fill(' '); }

// Example: "  42" has two leading blanks and two non-blanks, so it becomes "42  " and fmt becomes
// "(i2)".
void intfrm(runtime::TextRef answer, runtime::TextRef fmt) {
  const int length = answer.len();
  int leading = 0;
  while (leading < length && answer(leading + 1) == ' ') ++leading;
  if (leading == length) leading = 0;  // an all-blank answer has nothing to move
  int count = 0;
  for (int pos = 1; pos <= length; ++pos) {
    if (answer(pos) != ' ') ++count;
  }
  if (leading >= 1) {
    for (int k = 1; k <= count; ++k) answer(k) = answer(leading + k);
    for (int k = count + 1; k <= length; ++k) answer(k) = ' ';
  }
  fmt.assign("(i" + std::to_string(count) + ")");
}

std::string full_integer(long long value, int width) {
  const std::string digits = std::to_string(value);
  const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
  return digits.size() >= w ? digits : std::string(w - digits.size(), ' ') + digits;
}

// The width counts the minus sign, so -42 gives "(i3)" and 42 gives "(i2)". At or beyond ±1000000
// the width stays 0 and fmt is left all blank.
void intfrm1(int value, runtime::TextRef fmt) {
  fmt.fill(' ');
  int width = 0;
  if (value >= 0) {
    if (value <= 9)
      width = 1;
    else if (value <= 99)
      width = 2;
    else if (value <= 999)
      width = 3;
    else if (value <= 9999)
      width = 4;
    else if (value <= 99999)
      width = 5;
    else if (value <= 999999)
      width = 6;
  } else {
    if (value >= -9)
      width = 2;
    else if (value >= -99)
      width = 3;
    else if (value >= -999)
      width = 4;
    else if (value >= -9999)
      width = 5;
    else if (value >= -99999)
      width = 6;
    else if (value >= -999999)
      width = 7;
  }
  // Each descriptor "(i1)" to "(i7)" is exactly four characters, filling positions 1 to 4.
  if (width > 0) fmt.set(1, 4, "(i" + std::to_string(width) + ")");
}

// Positions are 1-based. For "ab.c d", mode 3 gives 2, mode 1 gives 4 and mode 2 gives 6.
void csr(std::string_view text, int& pos, int mode) {
  const int length = static_cast<int>(text.size());
  if (mode == 2) {
    pos = 0;
    for (int k = length; k >= 1; --k) {
      if (text[static_cast<size_t>(k - 1)] != ' ') {
        pos = k;
        break;
      }
    }
    return;
  }
  // Starting at the full length makes a text with no stopping character report its whole length.
  pos = length;
  for (int k = 1; k <= length; ++k) {
    char c = text[static_cast<size_t>(k - 1)];
    if (c == ' ' || (mode == 3 && c == '.')) {
      pos = k - 1;
      return;
    }
  }
}

void lalign(runtime::TextRef text) {
  const int length = text.len();
  int first = 1;
  while (first <= length && text(first) == ' ') ++first;
  // An all-blank text, or one that already starts with a non-blank, is left unchanged.
  if (first > length || first == 1) return;
  int k = 1;
  for (int pos = first; pos <= length; ++pos, ++k) text(k) = text(pos);
  for (; k <= length; ++k) text(k) = ' ';
}

// Each pass closes up the first blank found before a non-blank. For "a b  c" with n = 6, the
// passes give "ab  c ", then "ab c  ", then "abc   ".
void stringclean(runtime::TextRef text, int n) {
  if (n > text.len()) n = text.len();
  // Repeatedly remove a blank that stands before a non-blank, closing up the rest.
  for (;;) {
    int at = 0;
    for (int k = 1; k < n; ++k) {
      if (text(k) == ' ' && text(k + 1) != ' ') {
        at = k;
        break;
      }
    }
    if (at == 0) return;
    for (int k = at; k < n; ++k) text(k) = text(k + 1);
    text(n) = ' ';
  }
}

std::string kalder_file_prefix(std::string_view data_file_name) {
  constexpr std::string_view kTxt = ".txt";
  // Trailing blanks are cut before the ".txt" test, so "site.txt   " gives "site".
  std::string prefix = runtime::trim_right(data_file_name);
  if (prefix.size() >= kTxt.size() &&
      prefix.compare(prefix.size() - kTxt.size(), kTxt.size(), kTxt) == 0) {
    prefix.resize(prefix.size() - kTxt.size());
  }
  return prefix;
}

bool exit_answer(std::string_view answer) { return runtime::trim(answer) == "/"; }

void openit(runtime::TextRef fname, std::string_view status, int unit) {
  blank(fname);
  runtime::FileStatus file_status;
  switch (runtime::first_char(status)) {
    case 'o':
    case 'O':
      file_status = runtime::FileStatus::old_file;
      break;
    case 'n':
    case 'N':
      file_status = runtime::FileStatus::new_file;
      break;
    case 'u':
    case 'U':
      file_status = runtime::FileStatus::unknown;
      break;
    case 's':
    case 'S':
      file_status = runtime::FileStatus::scratch;
      break;
    default:
      runtime::console::line();
      runtime::console::line(" *** incorrect file type ***");
      runtime::console::line();
      runtime::console::pause();
      // An unrecognised status letter ends the program with code 1 before any question is asked.
      runtime::stop("", 1);
  }
  for (;;) {
    std::string answer = runtime::console::ask(" file name (/ to exit)");
    if (runtime::first_char(answer) == '/') runtime::stop("", 0);
    // Without this check, exhausted input would keep returning empty answers and the loop would
    // never end.
    if (answer.empty() && runtime::console::input_ended()) {
      runtime::stop(" *** input ended without a file name ***", 1);
    }
    fname.assign(answer);
    // A return of 0 from open_unit means success; any other value reports the failure and asks
    // again.
    if (runtime::open_unit(unit, fname.view(), file_status) == 0) return;
    runtime::console::line();
    runtime::console::line(" *** file cannot be opened. try again or bailout ***");
    runtime::console::answer_refused();
  }
}

bool read_integer_width_as_typed(runtime::TextRef answer, int& value) {
  runtime::Text<20> fmt;
  intfrm(answer, fmt);
  int width = 0;
  for (int pos = 1; pos <= answer.len(); ++pos) {
    if (answer(pos) != ' ') ++width;
  }
  // A blank answer is rejected here, before any descriptor is parsed.
  if (width == 0) return false;
  int read_value = 0;
  try {
    runtime::Format format = runtime::Format::parse(fmt.trimmed());
    if (runtime::read_text(answer.view(), format, read_value) != runtime::IoStatus::ok)
      return false;
  } catch (const runtime::FormatError&) {
    return false;
  }
  value = read_value;
  return true;
}

}  // namespace toolkit
