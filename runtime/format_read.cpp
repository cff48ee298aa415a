// Formatted and list-directed input: values read from records into the caller's variables.
#include <charconv>
#include <limits>
#include <string>

#include "runtime/format.hpp"
#include "runtime/format_node.hpp"

namespace runtime {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '+' || c == '-'; }

// A numeric field with Fortran's blank rules: leading blanks do not count, later blanks are
// dropped (BN) or read as zeros (BZ). Blanks that pad a short record are not part of the field.
std::string clean_numeric_field(std::string_view field, bool blanks_are_zeros) {
  std::size_t first = field.find_first_not_of(' ');
  std::string out;
  if (first == std::string_view::npos) return out;
  for (std::size_t k = first; k < field.size(); ++k) {
    char c = field[k];
    if (c != ' ') {
      out += c;
    } else if (blanks_are_zeros) {
      out += '0';
    }
  }
  return out;
}

// An optionally signed integer within T's range; empty text reads as zero.
template <class T>
bool parse_integer(std::string_view s, T& out) {
  if (s.empty()) {
    out = 0;
    return true;
  }
  std::size_t i = 0;
  bool negative = false;
  if (is_sign(s[i])) negative = s[i++] == '-';
  if (i == s.size()) return false;
  using Limits = std::numeric_limits<T>;
  unsigned long long limit = static_cast<unsigned long long>(Limits::max());
  if (negative) limit += 1;  // |min| is one more than max
  unsigned long long magnitude = 0;
  for (; i < s.size(); ++i) {
    if (!is_digit(s[i])) return false;
    unsigned digit = static_cast<unsigned>(s[i] - '0');
    if (magnitude > (limit - digit) / 10) return false;
    magnitude = magnitude * 10 + digit;
  }
  if (!negative || magnitude == 0) {
    out = static_cast<T>(magnitude);
  } else {
    out = static_cast<T>(-static_cast<long long>(magnitude - 1) - 1);
  }
  return true;
}

// A real number: optional sign, digits with an optional point, and an optional exponent (a
// letter E, D or Q with an optionally signed integer, or a sign followed by digits). Without a
// point the last `implied` digits are decimals; without an exponent the value is divided by
// 10^scale. The decimal text is converted with correct rounding into T. Empty text is zero.
template <class T>
bool parse_real(std::string_view s, int implied, int scale, T& out) {
  if (s.empty()) {
    out = 0;
    return true;
  }
  std::size_t i = 0;
  bool negative = false;
  if (is_sign(s[i])) negative = s[i++] == '-';
  std::string digits;  // without leading zeros
  long long fraction = 0;
  bool point = false;
  bool any_digit = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (is_digit(c)) {
      any_digit = true;
      if (!(digits.empty() && c == '0')) digits += c;
      if (point) ++fraction;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!any_digit) return false;
  bool has_exponent = false;
  long long exponent = 0;
  if (i < s.size()) {
    char c = s[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q') {
      ++i;
    } else if (!is_sign(c)) {
      return false;
    }
    bool exponent_negative = false;
    if (i < s.size() && is_sign(s[i])) exponent_negative = s[i++] == '-';
    if (i == s.size()) return false;
    for (; i < s.size(); ++i) {
      if (!is_digit(s[i])) return false;
      if (exponent < 100000000) exponent = exponent * 10 + (s[i] - '0');
    }
    if (exponent_negative) exponent = -exponent;
    has_exponent = true;
  }
  if (digits.empty()) {
    out = negative ? -T(0) : T(0);
    return true;
  }
  // The fraction count places the point whether or not leading zeros were kept.
  long long power = (has_exponent ? exponent : -static_cast<long long>(scale)) -
                    (point ? fraction : static_cast<long long>(implied));
  std::string text = digits + "e" + std::to_string(power);
  T value{};
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Beyond the type's range: too large is an error, too small is zero.
    if (power + static_cast<long long>(digits.size()) > 0) return false;
    value = 0;
  } else if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    return false;
  }
  out = negative ? -value : value;
  return true;
}

// T or F, optionally after a point and leading blanks; what follows is ignored.
bool parse_logical(std::string_view s, bool& out) {
  std::size_t i = s.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  if (s[i] == '.') ++i;
  if (i >= s.size()) return false;
  char c = s[i];
  if (c == 'T' || c == 't') {
    out = true;
  } else if (c == 'F' || c == 'f') {
    out = false;
  } else {
    return false;
  }
  return true;
}

// The record being read and the position in it.
class RecordReader {
 public:
  explicit RecordReader(const std::function<bool(std::string&)>& next) : next_(next) {}
  bool next_record() {
    position_ = 0;
    ++records_;
    return next_(record_);
  }
  // The characters of a field of width w that the record holds (fewer when it is short).
  std::string_view field(long long w) {
    last_column_ = position_ + 1;
    last_width_ = w;
    std::string_view f;
    if (position_ < static_cast<long long>(record_.size())) {
      std::size_t at = static_cast<std::size_t>(position_);
      f = std::string_view(record_).substr(at, static_cast<std::size_t>(w));
    }
    position_ += w;
    last_blank_ = f.find_first_not_of(' ') == std::string_view::npos;
    last_past_end_ = f.empty();
    return f;
  }
  // The number of records handed out so far, and whether the last field taken was blank.
  int records() const { return records_; }
  bool last_blank() const { return last_blank_; }
  // Whether the last field taken lay wholly past the end of the record.
  bool last_past_end() const { return last_past_end_; }
  // The first column (1-based) and the width of the last field taken.
  long long last_column() const { return last_column_; }
  long long last_width() const { return last_width_; }
  // The rest of the record.
  std::string_view rest() {
    std::string_view f;
    if (position_ < static_cast<long long>(record_.size())) {
      f = std::string_view(record_).substr(static_cast<std::size_t>(position_));
      position_ = static_cast<long long>(record_.size());
    }
    return f;
  }
  void move_right(long long n) { position_ += n; }
  void move_left(long long n) { position_ = std::max(position_ - n, 0LL); }
  void move_to(long long column) { position_ = column - 1; }

 private:
  const std::function<bool(std::string&)>& next_;
  std::string record_;
  long long position_ = 0;
  int records_ = 0;
  bool last_blank_ = false;
  bool last_past_end_ = false;
  long long last_column_ = 0;
  long long last_width_ = 0;
};

std::string padded(std::string_view field, int w) {
  std::string text(field);
  if (static_cast<int>(text.size()) < w)
    text.append(static_cast<std::size_t>(w) - text.size(), ' ');
  return text;
}

// One data edit into one item.
bool read_edit(const Edit& edit, const InItem& item, RecordReader& in, int scale, bool zeros) {
  switch (edit.op) {
    case EditOp::int_i: {
      std::string s = clean_numeric_field(in.field(edit.w), zeros);
      if (int* const* target = std::get_if<int*>(&item)) return parse_integer(s, **target);
      if (long long* const* target = std::get_if<long long*>(&item)) {
        return parse_integer(s, **target);
      }
      return false;
    }
    case EditOp::real_f:
    case EditOp::real_e:
    case EditOp::real_d: {
      std::string s = clean_numeric_field(in.field(edit.w), zeros);
      if (float* const* target = std::get_if<float*>(&item)) {
        return parse_real(s, edit.d, scale, **target);
      }
      if (double* const* target = std::get_if<double*>(&item)) {
        return parse_real(s, edit.d, scale, **target);
      }
      return false;
    }
    case EditOp::text_a: {
      if (const TextRef* target = std::get_if<TextRef>(&item)) {
        int length = target->len();
        int w = edit.w == 0 ? length : edit.w;
        std::string text = padded(in.field(w), w);
        if (w >= length) {
          target->assign(std::string_view(text).substr(static_cast<std::size_t>(w - length)));
        } else {
          target->assign(text);
        }
        return true;
      }
      if (std::string* const* target = std::get_if<std::string*>(&item)) {
        **target = edit.w == 0 ? std::string(in.rest()) : padded(in.field(edit.w), edit.w);
        return true;
      }
      return false;
    }
    case EditOp::logical_l: {
      std::string_view s = in.field(edit.w);
      bool* const* target = std::get_if<bool*>(&item);
      return target != nullptr && parse_logical(s, **target);
    }
    default:
      return false;
  }
}

// Reads through list-directed input: blanks and ends of record separate values, a quoted text
// may run over ends of record.
class ListScanner {
 public:
  explicit ListScanner(const std::function<bool(std::string&)>& next) : next_(next) {}

  bool first_record() { return fetch(); }
  // Skips blanks and ends of record; false at the end of the file.
  bool skip_space() {
    for (;;) {
      while (position_ < record_.size() && is_space(record_[position_])) ++position_;
      if (position_ < record_.size()) return true;
      if (!fetch()) return false;
    }
  }
  char peek() const { return record_[position_]; }
  void advance() { ++position_; }
  bool at_separator() const {
    return position_ >= record_.size() || is_space(record_[position_]) ||
           record_[position_] == ',' || record_[position_] == '/';
  }
  // A repeat count "r*" at the position, consumed; 0 when there is none, -1 when it is bad.
  long long repeat() {
    std::size_t p = position_;
    while (p < record_.size() && is_digit(record_[p])) ++p;
    if (p == position_ || p >= record_.size() || record_[p] != '*') return 0;
    long long r = 0;
    for (std::size_t k = position_; k < p; ++k) {
      r = r * 10 + (record_[k] - '0');
      if (r > 1000000000) return -1;
    }
    position_ = p + 1;
    return r == 0 ? -1 : r;
  }
  // An unquoted value, up to the next separator.
  std::string word() {
    std::size_t start = position_;
    while (!at_separator()) ++position_;
    return record_.substr(start, position_ - start);
  }
  // A quoted value (a doubled quote is one quote); false when the file ends inside it.
  bool quoted(std::string& text) {
    char quote = record_[position_++];
    for (;;) {
      if (position_ >= record_.size()) {
        if (!fetch()) return false;
        continue;
      }
      char c = record_[position_++];
      if (c == quote) {
        if (position_ < record_.size() && record_[position_] == quote) {
          ++position_;
        } else {
          return true;
        }
      }
      text += c;
    }
  }

 private:
  static bool is_space(char c) { return c == ' ' || c == '\t'; }
  bool fetch() {
    if (ended_) return false;
    position_ = 0;
    record_.clear();
    if (!next_(record_)) {
      ended_ = true;
      record_.clear();
      return false;
    }
    return true;
  }

  const std::function<bool(std::string&)>& next_;
  std::string record_;
  std::size_t position_ = 0;
  bool ended_ = false;
};

struct ListValue {
  bool null = true;
  bool quoted = false;
  std::string text;
};

bool assign_list_value(const ListValue& value, const InItem& item) {
  if (value.null) return true;
  if (const TextRef* target = std::get_if<TextRef>(&item)) {
    target->assign(value.text);
    return true;
  }
  if (std::string* const* target = std::get_if<std::string*>(&item)) {
    **target = value.text;
    return true;
  }
  if (value.quoted) return false;
  if (int* const* target = std::get_if<int*>(&item)) return parse_integer(value.text, **target);
  if (long long* const* target = std::get_if<long long*>(&item)) {
    return parse_integer(value.text, **target);
  }
  if (float* const* target = std::get_if<float*>(&item)) {
    return parse_real(value.text, 0, 0, **target);
  }
  if (double* const* target = std::get_if<double*>(&item)) {
    return parse_real(value.text, 0, 0, **target);
  }
  bool* const* target = std::get_if<bool*>(&item);
  return target != nullptr && parse_logical(value.text, **target);
}

// A record source that hands out one record and then reports the end of the file.
std::function<bool(std::string&)> single_record(std::string_view record) {
  return [record, done = false](std::string& out) mutable {
    if (done) return false;
    done = true;
    out.assign(record);
    return true;
  };
}

}  // namespace

std::string_view traced_text(std::string_view record, const FieldTrace& field) {
  const std::size_t at = static_cast<std::size_t>(field.column - 1);
  if (at >= record.size()) return {};
  return record.substr(at, static_cast<std::size_t>(field.width));
}

IoStatus format_read(const Format& format, const std::vector<InItem>& items,
                     const std::function<bool(std::string&)>& next_record,
                     std::vector<FieldTrace>* trace) {
  if (trace != nullptr) trace->clear();
  const FormatNode& node = format.root();
  FormatWalker walker(node);
  RecordReader in(next_record);
  if (!in.next_record()) return IoStatus::end;
  std::size_t next = 0;
  int scale = 0;
  bool zeros = false;
  for (;;) {
    const Edit* edit = walker.next();
    if (edit == nullptr) {
      if (next >= items.size()) break;
      if (!node.data_after_reversion) return IoStatus::error;
      if (!in.next_record()) return IoStatus::end;
      walker.revert();
      continue;
    }
    if (is_data_edit(edit->op)) {
      if (next >= items.size()) break;
      if (!read_edit(*edit, items[next], in, scale, zeros)) return IoStatus::error;
      if (trace != nullptr) {
        const bool numeric = edit->op != EditOp::text_a && edit->op != EditOp::logical_l;
        // Under BZ blanks within a field are zeros by the format's own choice; a field past the
        // end of a short record is not in the record and stays a blank.
        trace->push_back({in.records(), numeric && (zeros ? in.last_past_end() : in.last_blank()),
                          in.last_column(), in.last_width()});
      }
      ++next;
      continue;
    }
    switch (edit->op) {
      case EditOp::skip_x:
      case EditOp::tab_right:
        in.move_right(edit->w);
        break;
      case EditOp::tab_left:
        in.move_left(edit->w);
        break;
      case EditOp::tab_t:
        in.move_to(edit->w);
        break;
      case EditOp::slash:
        if (!in.next_record()) return IoStatus::end;
        break;
      case EditOp::scale:
        scale = edit->w;
        break;
      case EditOp::blank_null:
        zeros = false;
        break;
      case EditOp::blank_zero:
        zeros = true;
        break;
      case EditOp::literal:  // a literal has no meaning in input
        return IoStatus::error;
      default:  // '$' and group edits change nothing on input
        break;
    }
  }
  return IoStatus::ok;
}

IoStatus list_read(const std::vector<InItem>& items,
                   const std::function<bool(std::string&)>& next_record) {
  ListScanner in(next_record);
  if (!in.first_record()) return IoStatus::end;
  std::size_t next = 0;
  while (next < items.size()) {
    if (!in.skip_space()) return IoStatus::end;
    char c = in.peek();
    if (c == '/') return IoStatus::ok;
    if (c == ',') {  // a null value
      in.advance();
      ++next;
      continue;
    }
    long long count = in.repeat();
    if (count < 0) return IoStatus::error;
    if (count == 0) count = 1;
    ListValue value;
    if (!in.at_separator()) {
      value.null = false;
      c = in.peek();
      if (c == '\'' || c == '"') {
        value.quoted = true;
        if (!in.quoted(value.text)) return IoStatus::end;
      } else {
        value.text = in.word();
      }
    }
    for (long long k = 0; k < count && next < items.size(); ++k, ++next) {
      if (!assign_list_value(value, items[next])) return IoStatus::error;
    }
    if (next < items.size()) {
      // The separator after the value: blanks and ends of record, then at most one comma.
      if (in.skip_space() && in.peek() == ',') in.advance();
    }
  }
  return IoStatus::ok;
}

IoStatus read_text_items(std::string_view record, const Format& format,
                         const std::vector<InItem>& items) {
  return format_read(format, items, single_record(record));
}

IoStatus read_list_text_items(std::string_view record, const std::vector<InItem>& items) {
  return list_read(items, single_record(record));
}

}  // namespace runtime
