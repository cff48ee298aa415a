// Formatted output: the records a format makes of a list of values.
#include <charconv>
#include <cmath>
#include <string>

#include "runtime/format.hpp"
#include "runtime/format_node.hpp"

namespace runtime {

namespace {

// Limits on what one write may produce, so that a format from outside input with huge nested
// counts fails plainly instead of exhausting memory: a record's length, and the characters of a
// write (a record counting as kRecordCost) beyond what its items can need.
constexpr long long kMaxRecordLength = 1000000;
constexpr long long kOutputAllowance = 16000000;
constexpr long long kOutputPerItem = 1100;
constexpr long long kRecordCost = 32;

std::string stars(int w) { return std::string(static_cast<std::size_t>(w), '*'); }

// text right-justified in w positions, or w asterisks when it does not fit.
std::string right_justify(const std::string& text, int w) {
  if (static_cast<int>(text.size()) > w) return stars(w);
  return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

// The digits of the integer N nearest to a * 10^f (a >= 0 finite; ties to even, on the exact
// binary value), without leading zeros ("0" for zero).
std::string round_to_decimals(double a, int f) {
  std::string digits;
  if (f >= 0) {
    std::string buffer(static_cast<std::size_t>(330 + f), '\0');
    auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), a, std::chars_format::fixed, f);
    for (const char* p = buffer.data(); p != result.ptr; ++p) {
      if (*p != '.') digits += *p;
    }
  } else {
    // Rounding to a multiple of 10^-f: the integer part decides, except that a fraction makes
    // a dropped "500..." more than half.
    double whole = std::floor(a);
    bool fraction = whole != a;
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, whole, std::chars_format::fixed, 0);
    std::string integer(buffer, result.ptr);
    std::size_t drop = static_cast<std::size_t>(-f);
    if (integer.size() < drop) {
      integer.insert(0, drop - integer.size(), '0');
    }
    std::string kept = integer.substr(0, integer.size() - drop);
    std::string dropped = integer.substr(integer.size() - drop);
    int compare;  // dropped part against half a unit
    if (dropped[0] != '5') {
      compare = dropped[0] > '5' ? 1 : -1;
    } else {
      bool rest = fraction || dropped.find_first_not_of('0', 1) != std::string::npos;
      compare = rest ? 1 : 0;
    }
    if (kept.empty()) kept.push_back('0');
    bool up = compare > 0 || (compare == 0 && (kept.back() - '0') % 2 == 1);
    if (up) {
      int k = static_cast<int>(kept.size()) - 1;
      while (k >= 0 && kept[static_cast<std::size_t>(k)] == '9') {
        kept[static_cast<std::size_t>(k)] = '0';
        --k;
      }
      if (k < 0) {
        kept.insert(0, 1, '1');
      } else {
        ++kept[static_cast<std::size_t>(k)];
      }
    }
    digits = kept;
  }
  std::size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? std::string("0") : digits.substr(first);
}

// Infinity and NaN as common compilers write them in a numeric field.
std::string special_value(double value, int w) {
  if (std::isnan(value)) return w >= 3 ? right_justify("NaN", w) : stars(w);
  if (std::signbit(value)) {
    if (w >= 9) return right_justify("-Infinity", w);
    return w >= 4 ? right_justify("-Inf", w) : stars(w);
  }
  if (w >= 8) return right_justify("Infinity", w);
  return w >= 3 ? right_justify("Inf", w) : stars(w);
}

std::string write_integer(long long value, int w, int m) {
  unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  std::string digits = std::to_string(magnitude);
  if (m == 0 && value == 0) {
    digits.clear();
  } else if (m > 0 && static_cast<int>(digits.size()) < m) {
    digits.insert(0, static_cast<std::size_t>(m) - digits.size(), '0');
  }
  if (value < 0) digits.insert(0, 1, '-');
  return right_justify(digits, w);
}

// Fw.d under scale factor k (the value times 10^k). A negative value that rounds to zero keeps
// its sign; the zero before the point is dropped only when the field has no room for it.
std::string write_fixed(double value, int w, int d, int k) {
  if (!std::isfinite(value)) return special_value(value, w);
  bool negative = std::signbit(value);
  std::string n = round_to_decimals(std::fabs(value), d + k);
  if (static_cast<int>(n.size()) < d + 1)
    n.insert(0, static_cast<std::size_t>(d + 1) - n.size(), '0');
  std::string integer = n.substr(0, n.size() - static_cast<std::size_t>(d));
  std::string fraction = n.substr(n.size() - static_cast<std::size_t>(d));
  std::string sign = negative ? "-" : "";
  std::string text = sign + integer + "." + fraction;
  if (static_cast<int>(text.size()) > w && integer == "0" && d > 0) text = sign + "." + fraction;
  return right_justify(text, w);
}

// Ew.d[Ee] and Dw.d under scale factor k: "0.1234E+02", with k > 0 k digits before the point
// and with k < 0 |k| zeros after it; an exponent beyond two digits drops its letter.
std::string write_exponent(double value, int w, int d, int e, int k, char letter) {
  if (!std::isfinite(value)) return special_value(value, w);
  if (k <= -d || k >= d + 2) return stars(w);  // no digits left to show the value
  int significant = k > 0 ? d + 1 : d + k;
  bool negative = std::signbit(value);
  double a = std::fabs(value);
  std::string digits;
  long long exponent = 0;  // of the form 0.ddd
  if (a == 0) {
    digits.assign(static_cast<std::size_t>(significant), '0');
  } else {
    std::string buffer(static_cast<std::size_t>(significant + 40), '\0');
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), a,
                                std::chars_format::scientific, significant - 1);
    std::string text(buffer.data(), result.ptr);
    std::size_t epos = text.find('e');
    for (std::size_t p = 0; p < epos; ++p) {
      if (text[p] != '.') digits += text[p];
    }
    exponent = std::stoll(text.substr(epos + 1)) + 1;
  }
  std::string mantissa;
  if (k <= 0) {
    mantissa = "0." + std::string(static_cast<std::size_t>(-k), '0') + digits;
  } else {
    mantissa = digits.substr(0, static_cast<std::size_t>(k)) + "." +
               digits.substr(static_cast<std::size_t>(k));
  }
  long long shown = a == 0 ? 0 : exponent - k;
  unsigned long long magnitude = static_cast<unsigned long long>(shown < 0 ? -shown : shown);
  std::string exponent_digits = std::to_string(magnitude);
  char sign = shown < 0 ? '-' : '+';
  std::string exponent_text;
  if (e > 0) {
    if (static_cast<int>(exponent_digits.size()) > e) return stars(w);
    exponent_text = std::string(1, letter) + sign +
                    std::string(static_cast<std::size_t>(e) - exponent_digits.size(), '0') +
                    exponent_digits;
  } else if (magnitude <= 99) {
    exponent_text = std::string(1, letter) + sign + (magnitude < 10 ? "0" : "") + exponent_digits;
  } else if (magnitude <= 999) {
    exponent_text = std::string(1, sign) + exponent_digits;
  } else {
    return stars(w);
  }
  std::size_t length = (negative ? 1 : 0) + mantissa.size() + exponent_text.size();
  if (static_cast<int>(length) > w && k <= 0) mantissa.erase(0, 1);
  std::string text(negative ? 1 : 0, '-');
  text += mantissa;
  text += exponent_text;
  return right_justify(text, w);
}

const char* kind_name(const OutItem& item) {
  switch (item.index()) {
    case 0:
      return "an integer";
    case 1:
      return "a real";
    case 2:
      return "a text";
    default:
      return "a logical";
  }
}

// A value the descriptor cannot write (an I edit for a real, ...) is a fault of the caller's format
// or item list, reported rather than converted.
[[noreturn]] void item_mismatch(const Format& format, std::size_t index, const char* wanted,
                                const OutItem& item) {
  throw FormatError("format " + format.text() + " writes " + wanted + " where item " +
                    std::to_string(index + 1) + " is " + kind_name(item));
}

// The record being built: characters are placed at the current position, positions passed over
// by X, TR or T become blanks only when something is written beyond them.
class RecordBuilder {
 public:
  explicit RecordBuilder(std::size_t items)
      : budget_(kOutputAllowance + kOutputPerItem * static_cast<long long>(items)) {}
  void put(std::string_view text) {
    if (position_ + static_cast<long long>(text.size()) > kMaxRecordLength) {
      throw FormatError("a formatted record longer than " + std::to_string(kMaxRecordLength) +
                        " characters");
    }
    spend(static_cast<long long>(text.size()));
    std::size_t at = static_cast<std::size_t>(position_);
    if (record_.size() < at) record_.resize(at, ' ');
    if (record_.size() < at + text.size()) record_.resize(at + text.size(), ' ');
    record_.replace(at, text.size(), text);
    position_ += static_cast<long long>(text.size());
  }
  void move_right(long long n) { position_ = std::min(position_ + n, kMaxRecordLength + 1); }
  void move_left(long long n) { position_ = std::max(position_ - n, 0LL); }
  void move_to(long long column) { position_ = column - 1; }
  void end_record() {
    spend(kRecordCost);
    records_.push_back(std::move(record_));
    record_.clear();
    position_ = 0;
  }
  std::vector<std::string> take() { return std::move(records_); }

 private:
  void spend(long long amount) {
    budget_ -= amount;
    if (budget_ < 0) throw FormatError("a formatted write beyond its output limit");
  }
  std::vector<std::string> records_;
  std::string record_;
  long long position_ = 0;
  long long budget_;
};

}  // namespace

WriteResult format_write(const Format& format, const std::vector<OutItem>& items) {
  const FormatNode& node = format.root();
  FormatWalker walker(node);
  RecordBuilder out(items.size());
  WriteResult result;
  std::size_t next = 0;
  int scale = 0;
  bool dollar = false;
  for (;;) {
    const Edit* edit = walker.next();
    if (edit == nullptr) {
      if (next >= items.size()) break;
      if (!node.data_after_reversion) {
        throw FormatError("format " + format.text() + " has no edit descriptor for item " +
                          std::to_string(next + 1));
      }
      out.end_record();
      walker.revert();
      continue;
    }
    if (is_data_edit(edit->op) && next >= items.size()) break;
    switch (edit->op) {
      case EditOp::int_i: {
        const long long* value = std::get_if<long long>(&items[next]);
        if (value == nullptr) item_mismatch(format, next, "an integer", items[next]);
        out.put(write_integer(*value, edit->w, edit->m));
        break;
      }
      case EditOp::real_f:
      case EditOp::real_e:
      case EditOp::real_d: {
        const double* value = std::get_if<double>(&items[next]);
        if (value == nullptr) item_mismatch(format, next, "a real", items[next]);
        if (edit->op == EditOp::real_f) {
          out.put(write_fixed(*value, edit->w, edit->d, scale));
        } else {
          out.put(write_exponent(*value, edit->w, edit->d, edit->e, scale,
                                 edit->op == EditOp::real_e ? 'E' : 'D'));
        }
        break;
      }
      case EditOp::text_a: {
        const std::string_view* value = std::get_if<std::string_view>(&items[next]);
        if (value == nullptr) item_mismatch(format, next, "a text", items[next]);
        std::string_view text = *value;
        if (edit->w == 0) {
          out.put(text);
        } else if (static_cast<int>(text.size()) >= edit->w) {
          out.put(text.substr(0, static_cast<std::size_t>(edit->w)));
        } else {
          out.put(std::string(static_cast<std::size_t>(edit->w) - text.size(), ' ') +
                  std::string(text));
        }
        break;
      }
      case EditOp::logical_l: {
        const bool* value = std::get_if<bool>(&items[next]);
        if (value == nullptr) item_mismatch(format, next, "a logical", items[next]);
        out.put(std::string(static_cast<std::size_t>(edit->w) - 1, ' ') + (*value ? "T" : "F"));
        break;
      }
      case EditOp::skip_x:
      case EditOp::tab_right:
        out.move_right(edit->w);
        break;
      case EditOp::tab_left:
        out.move_left(edit->w);
        break;
      case EditOp::tab_t:
        out.move_to(edit->w);
        break;
      case EditOp::slash:
        out.end_record();
        break;
      case EditOp::dollar:
        dollar = true;
        break;
      case EditOp::scale:
        scale = edit->w;
        break;
      case EditOp::blank_null:
      case EditOp::blank_zero:
        break;
      case EditOp::literal:
        out.put(edit->text);
        break;
      case EditOp::group_open:
      case EditOp::group_close:
        break;
    }
    if (is_data_edit(edit->op)) ++next;
  }
  out.end_record();
  result.records = out.take();
  result.advance = !dollar;
  return result;
}

}  // namespace runtime
