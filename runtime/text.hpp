// Fixed-length, blank-padded texts with 1-based positions, as the programs' dialogues and
// file layouts use them, and the one helper that builds output file names.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace runtime {

// A mutable view of a fixed-length text (a text argument of a routine). Positions are 1-based.
// Assigning a longer value cuts it, a shorter one pads it with blanks.
class TextRef {
 public:
  TextRef(char* data, int length) : data_(data), length_(length < 0 ? 0 : length) {}

  int len() const { return length_; }
  char* data() const { return data_; }
  char& operator()(int pos) const;
  std::string_view view() const { return std::string_view(data_, static_cast<size_t>(length_)); }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }
  // The text without its trailing blanks.
  std::string trimmed() const;
  // Positions first..last (1-based, inclusive), clipped to the text.
  std::string_view sub(int first, int last) const;

  void assign(std::string_view value) const;
  // Writes value into positions first..last, cut or blank-padded to that width.
  void set(int first, int last, std::string_view value) const;
  void fill(char c = ' ') const;

 private:
  char* data_;
  int length_;
};

// A fixed-length text of N characters (a CHARACTER*N variable), blank at construction.
template <int N>
class Text {
 public:
  Text() { chars_.fill(' '); }
  Text(std::string_view value) { ref().assign(value); }  // NOLINT: implicit like an assignment
  Text& operator=(std::string_view value) {
    ref().assign(value);
    return *this;
  }

  static constexpr int len() { return N; }
  TextRef ref() { return TextRef(chars_.data(), N); }
  operator TextRef() { return ref(); }
  char& operator()(int pos) { return ref()(pos); }
  char operator()(int pos) const { return const_cast<Text*>(this)->ref()(pos); }
  std::string_view view() const { return std::string_view(chars_.data(), N); }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }
  std::string trimmed() const { return const_cast<Text*>(this)->ref().trimmed(); }
  std::string_view sub(int first, int last) const {
    return const_cast<Text*>(this)->ref().sub(first, last);
  }
  void set(int first, int last, std::string_view value) { ref().set(first, last, value); }
  bool operator==(const Text& other) const { return chars_ == other.chars_; }

 private:
  std::array<char, N> chars_;
};

// Whether the text holds nothing but blanks (an empty text too).
bool blank(std::string_view text);
// Whether a line of a file is a blank line: nothing but blanks and tabs (an empty line too), as an
// editor may leave one. Every reader that passes over blank lines, or gives them a meaning, asks
// this, so that a line of one tab is the same in every file. (The unit layer has dropped the
// carriage return of a CR LF line end.)
bool blank_line(std::string_view line);
// The text without trailing blanks.
std::string trim_right(std::string_view text);
// The text without leading and trailing blanks.
std::string trim(std::string_view text);
// Case-blind comparison of one letter, as one-letter answers are compared.
bool same_letter(char a, char b);
// The first character of an answer, or a blank for an empty answer.
char first_char(std::string_view answer);
// The position (1-based) of the first character of the text that is not plain text (a tab,
// another control character, or a byte outside printable ASCII), or 0 when every one is plain.
// Fixed-column records are checked with it: such a character shifts or hides the columns.
int first_unplain(std::string_view text);

// The name of an output file of a data set: the prefix without its trailing blanks followed by
// the suffix, at full length, so that no two output files collapse into one cut-off name.
std::string file_name(std::string_view prefix, std::string_view suffix);

}  // namespace runtime
