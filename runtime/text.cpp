/*
 * Accessors for fixed-length, blank-padded texts with 1-based positions over a caller's buffer,
 * and helpers for blanks and trimming. Single-position access stops the process when the position
 * is outside the text. Ranges given to sub and set are clipped to the text instead.
 */
#include "runtime/text.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace runtime {

char& TextRef::operator()(int pos) const {
  // Any position outside 1..length, 0 included, prints a message to standard error and aborts.
  if (pos < 1 || pos > length_) {
    std::fprintf(stderr, "text position %d outside 1..%d\n", pos, length_);
    std::abort();
  }
  return data_[pos - 1];
}

std::string TextRef::trimmed() const { return trim_right(view()); }

std::string_view TextRef::sub(int first, int last) const {
  // Clipping: sub(0, 99) on a text of length 5 gives positions 1 to 5.
  first = std::max(first, 1);
  last = std::min(last, length_);
  if (last < first) return std::string_view();
  return std::string_view(data_ + first - 1, static_cast<size_t>(last - first + 1));
}

void TextRef::assign(std::string_view value) const { set(1, length_, value); }

void TextRef::set(int first, int last, std::string_view value) const {
  first = std::max(first, 1);
  last = std::min(last, length_);
  for (int pos = first; pos <= last; ++pos) {
    size_t k = static_cast<size_t>(pos - first);
    // Positions past the value's end get blanks. On "xxxxx", set(2, 4, "ab") gives "xab x".
    data_[pos - 1] = k < value.size() ? value[k] : ' ';
  }
}

void TextRef::fill(char c) const { std::fill(data_, data_ + length_, c); }

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

bool blank_line(std::string_view line) {
  // Tabs count as blank here only; blank above accepts only spaces.
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::string trim_right(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string trim(std::string_view text) {
  size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return std::string();
  size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(begin, end - begin + 1));
}

bool same_letter(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

char first_char(std::string_view answer) { return answer.empty() ? ' ' : answer.front(); }

int first_unplain(std::string_view text) {
  for (size_t k = 0; k < text.size(); ++k) {
    const unsigned char c = static_cast<unsigned char>(text[k]);
    // Bytes from 0x7f up are not plain, DEL included, and the result is k + 1 because positions
    // are 1-based.
    if (c < 0x20 || c > 0x7e) return static_cast<int>(k) + 1;
  }
  return 0;
}

std::string file_name(std::string_view prefix, std::string_view suffix) {
  return trim_right(prefix) + std::string(suffix);
}

}  // namespace runtime
