// Parsing of edit formats, the walk over a parsed format, and the cache of parsed formats.
#include "runtime/format.hpp"

#include <algorithm>
#include <map>
#include <mutex>

#include "runtime/format_node.hpp"

namespace runtime {

namespace {

constexpr int kMaxWidth = 1000;    // widths, decimals, exponent digits, positions, |k| of kP
constexpr int kMaxRepeat = 10000;  // repeat counts
constexpr int kMaxDepth = 100;     // nested groups
// Edits in one pass over a format from its start to its final parenthesis, repeat counts of data
// edits, '/' and groups multiplied out: every read or write walks them one by one, so nested
// counts each within kMaxRepeat could otherwise ask for astronomically many (10000^3 and more)
// before a single item is reached. Twice the largest repeat count leaves room for any layout the
// record length allows.
constexpr long long kMaxEditsPerPass = 2LL * kMaxRepeat;

// Reads a format whose blanks (outside literals) are removed and whose letters are upper case,
// as Fortran reads a format: blanks are not significant and case does not matter.
class Parser {
 public:
  Parser(std::string_view original, std::string compact)
      : original_(original), s_(std::move(compact)) {}

  FormatNode parse() {
    if (s_.empty() || s_[0] != '(') fail("a format must be enclosed in parentheses");
    ++i_;
    parse_list(0);
    if (i_ != s_.size()) fail("text after the closing parenthesis");
    if (edits_in_pass() > kMaxEditsPerPass) {
      fail("more than " + std::to_string(kMaxEditsPerPass) +
           " edits in one pass (repeat counts multiplied out)");
    }
    for (std::size_t k = node_.reversion; k < node_.edits.size(); ++k) {
      if (is_data_edit(node_.edits[k].op)) node_.data_after_reversion = true;
    }
    return std::move(node_);
  }

 private:
  [[noreturn]] void fail(const std::string& why) const {
    throw FormatError("bad format " + std::string(original_) + ": " + why);
  }

  bool at_end() const { return i_ >= s_.size(); }
  char peek() const { return at_end() ? '\0' : s_[i_]; }
  static bool is_digit(char c) { return c >= '0' && c <= '9'; }

  // An unsigned number of at most `limit`; fails when there is none or it is too large.
  int number(int limit, const char* what) {
    if (!is_digit(peek())) fail(std::string("missing ") + what);
    long long value = 0;
    while (is_digit(peek())) {
      value = value * 10 + (s_[i_++] - '0');
      if (value > limit) fail(std::string(what) + " beyond " + std::to_string(limit));
    }
    return static_cast<int>(value);
  }

  int width(const char* what) {
    int w = number(kMaxWidth, what);
    if (w == 0) fail(std::string(what) + " of zero");
    return w;
  }

  void add(Edit edit) { node_.edits.push_back(std::move(edit)); }

  // The edits one pass over the whole format walks, counted up to just beyond the bound.
  long long edits_in_pass() const {
    std::vector<long long> totals{0};  // one running total per open group, the format's first
    for (const Edit& edit : node_.edits) {
      if (edit.op == EditOp::group_open) {
        totals.push_back(0);
      } else if (edit.op == EditOp::group_close) {
        const long long inner = totals.back();
        totals.pop_back();
        const int repeat = node_.edits[edit.match].repeat;
        totals.back() = std::min(totals.back() + inner * repeat, kMaxEditsPerPass + 1);
      } else {
        const long long count = is_data_edit(edit.op) || edit.op == EditOp::slash ? edit.repeat : 1;
        totals.back() = std::min(totals.back() + count, kMaxEditsPerPass + 1);
      }
    }
    return totals.front();
  }

  // Items up to the right parenthesis that closes the list (consumed).
  void parse_list(int depth) {
    if (depth > kMaxDepth) fail("groups nested too deeply");
    if (peek() == ')') {
      ++i_;
      return;
    }
    for (;;) {
      parse_item(depth);
      char c = peek();
      if (c == ')') {
        ++i_;
        return;
      }
      if (c == ',') {
        ++i_;
        if (peek() == ')' || peek() == ',') fail("missing edit descriptor after a comma");
      } else if (at_end()) {
        fail("unbalanced parentheses");
      }
      // Otherwise the next item follows without a comma, which Fortran allows after '/', '$'
      // and kP, and which is accepted after any item, as common compilers do.
    }
  }

  void parse_item(int depth) {
    char c = peek();
    if (c == '\'' || c == '"') {
      parse_literal();
      return;
    }
    if (c == '/') {
      ++i_;
      add(Edit{EditOp::slash});
      return;
    }
    if (c == '$') {
      ++i_;
      add(Edit{EditOp::dollar});
      return;
    }
    if (c == '(') {
      parse_group(1, depth);
      return;
    }
    if (c == '+' || c == '-' || is_digit(c)) {
      bool negative = c == '-';
      bool has_sign = c == '+' || c == '-';
      if (has_sign) ++i_;
      int n = number(kMaxRepeat, "count");
      if (peek() == 'P') {
        ++i_;
        if (n > kMaxWidth) fail("scale factor beyond " + std::to_string(kMaxWidth));
        Edit edit{EditOp::scale};
        edit.w = negative ? -n : n;
        add(edit);
        return;
      }
      if (has_sign) fail("a sign is allowed only before P");
      if (n == 0) fail("count of zero");
      char next = peek();
      if (next == 'X') {
        ++i_;
        if (n > kMaxWidth) fail("position count beyond " + std::to_string(kMaxWidth));
        Edit edit{EditOp::skip_x};
        edit.w = n;
        add(edit);
      } else if (next == '(') {
        parse_group(n, depth);
      } else if (next == '/') {
        ++i_;
        Edit edit{EditOp::slash};
        edit.repeat = n;
        add(edit);
      } else if (next == 'I' || next == 'F' || next == 'E' || next == 'D' || next == 'A' ||
                 next == 'L') {
        parse_data(n);
      } else {
        fail("a count must precede a descriptor, a group, X, / or P");
      }
      return;
    }
    switch (c) {
      case 'I':
      case 'F':
      case 'E':
      case 'D':
      case 'A':
      case 'L':
        parse_data(1);
        return;
      case 'X': {  // X alone is one position, as common compilers accept
        ++i_;
        Edit edit{EditOp::skip_x};
        edit.w = 1;
        add(edit);
        return;
      }
      case 'T': {
        ++i_;
        Edit edit{EditOp::tab_t};
        if (peek() == 'L') {
          ++i_;
          edit.op = EditOp::tab_left;
        } else if (peek() == 'R') {
          ++i_;
          edit.op = EditOp::tab_right;
        }
        edit.w = width("position");
        add(edit);
        return;
      }
      case 'B': {
        ++i_;
        char next = peek();
        if (next != 'N' && next != 'Z') fail("unknown descriptor B");
        ++i_;
        add(Edit{next == 'N' ? EditOp::blank_null : EditOp::blank_zero});
        return;
      }
      default:
        if (at_end()) fail("unbalanced parentheses");
        fail(std::string("unknown descriptor '") + c + "'");
    }
  }

  void parse_group(int repeat, int depth) {
    ++i_;  // '('
    std::size_t open = node_.edits.size();
    Edit edit{EditOp::group_open};
    edit.repeat = repeat;
    node_.edits.push_back(edit);
    if (depth == 0) node_.reversion = open;
    parse_list(depth + 1);
    Edit close{EditOp::group_close};
    close.match = open;
    node_.edits.push_back(close);
    node_.edits[open].match = node_.edits.size() - 1;
  }

  void parse_literal() {
    char quote = s_[i_++];
    Edit edit{EditOp::literal};
    for (;;) {
      if (at_end()) fail("unterminated literal");
      char c = s_[i_++];
      if (c == quote) {
        if (peek() != quote) break;
        ++i_;
      }
      edit.text += c;
    }
    add(edit);
  }

  void parse_data(int repeat) {
    char letter = s_[i_++];
    Edit edit{EditOp::int_i};
    edit.repeat = repeat;
    switch (letter) {
      case 'I':
        edit.w = width("width");
        if (peek() == '.') {
          ++i_;
          edit.m = number(kMaxWidth, "minimum digits");
        }
        break;
      case 'F':
      case 'E':
      case 'D':
        edit.op = letter == 'F' ? EditOp::real_f : letter == 'E' ? EditOp::real_e : EditOp::real_d;
        edit.w = width("width");
        if (peek() != '.') fail(std::string("missing decimals after ") + letter);
        ++i_;
        edit.d = number(kMaxWidth, "decimals");
        if (letter == 'E' && peek() == 'E') {
          ++i_;
          edit.e = width("exponent digits");
        }
        break;
      case 'A':
        edit.op = EditOp::text_a;
        if (is_digit(peek())) edit.w = width("width");
        break;
      default:  // 'L'
        edit.op = EditOp::logical_l;
        edit.w = width("width");
        break;
    }
    add(edit);
  }

  std::string_view original_;
  std::string s_;
  std::size_t i_ = 0;
  FormatNode node_;
};

// The format without its blanks outside literals, letters in upper case outside literals.
std::string compact_format(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char quote = 0;
  for (char c : text) {
    if (quote != 0) {
      out += c;
      if (c == quote) quote = 0;  // a doubled quote reopens at once
    } else if (c == '\'' || c == '"') {
      quote = c;
      out += c;
    } else if (c != ' ') {
      out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
  }
  return out;
}

}  // namespace

Format Format::parse(std::string_view text) {
  Parser parser(text, compact_format(text));
  Format format;
  format.text_ = std::string(text);
  format.root_ = std::make_shared<const FormatNode>(parser.parse());
  return format;
}

const Format& cached_format(std::string_view text) {
  static std::mutex lock;
  static std::map<std::string, Format, std::less<>> cache;
  std::lock_guard<std::mutex> guard(lock);
  auto it = cache.find(text);
  if (it == cache.end()) it = cache.emplace(std::string(text), Format::parse(text)).first;
  return it->second;
}

const Edit* FormatWalker::next() {
  if (repeat_left_ > 0) {
    --repeat_left_;
    return &node_.edits[current_];
  }
  const std::vector<Edit>& edits = node_.edits;
  while (pc_ < edits.size()) {
    const Edit& edit = edits[pc_];
    if (edit.op == EditOp::group_open) {
      frames_.push_back(Frame{pc_, edit.repeat});
      ++pc_;
    } else if (edit.op == EditOp::group_close) {
      Frame& frame = frames_.back();
      if (--frame.left > 0) {
        pc_ = frame.open + 1;
      } else {
        frames_.pop_back();
        ++pc_;
      }
    } else {
      current_ = pc_++;
      if (is_data_edit(edit.op) || edit.op == EditOp::slash) repeat_left_ = edit.repeat - 1;
      return &edit;
    }
  }
  return nullptr;
}

void FormatWalker::revert() {
  pc_ = node_.reversion;
  repeat_left_ = 0;
  frames_.clear();
}

}  // namespace runtime
