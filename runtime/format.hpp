// Fortran edit formats: one interpreter for reading and writing records by format texts such as
// "(1x,a8,3i6,f8.3)", and list-directed input. Fixed record layouts and formats read from data
// files or typed by the user go through it alike; a format from outside input is only ever
// interpreted here.
//
// Descriptors: Iw (Iw.m), Fw.d, Ew.d (Ew.dEe), Dw.d, A (Aw), Lw, nX, Tn, TLn, TRn, '/', '$' (no
// end of record), kP, BN, BZ, quoted literals ('..' or ".."), repeat counts and nested groups.
// Fortran's rules hold: a field too narrow for its value is filled with asterisks; on input,
// blanks in a numeric field are ignored (BN, the default) or read as zeros (BZ), an all-blank
// field reads as zero, an F, E or D field without a decimal point takes d implied decimals, and a
// short record reads as if padded with blanks. When the items outlast the format, output starts a
// new record and the format reverts to its last top-level group (or its start).
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace runtime {

// Outcome of a read: the values were read, the file ended, or a field could not be read.
enum class IoStatus { ok, end, error };

// A format text that is not a valid format (unbalanced parentheses, unknown descriptor, a width
// beyond the interpreter's limit of 1000 characters, a repeat count beyond 10000, more than 20000
// edits in one pass over the format with its repeat counts multiplied out, ...).
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FormatNode;  // the parsed form, private to the interpreter

// A parsed format. Parsing checks the whole text and bounds every count and width.
class Format {
 public:
  static Format parse(std::string_view text);  // throws FormatError
  const std::string& text() const { return text_; }
  const FormatNode& root() const { return *root_; }

 private:
  std::string text_;
  std::shared_ptr<const FormatNode> root_;
};

// One value handed to a formatted write: integer, real (float or double, held exactly as a
// double), text or logical.
using OutItem = std::variant<long long, double, std::string_view, bool>;

// One place a formatted read stores a value into.
using InItem = std::variant<int*, long long*, float*, double*, TextRef, std::string*, bool*>;

// The records a write produces. `advance` is false when the format ended on '$': the last record
// is then to stay open (a prompt whose cursor stays on the line).
struct WriteResult {
  std::vector<std::string> records;
  bool advance = true;
};

WriteResult format_write(const Format& format, const std::vector<OutItem>& items);

// What a formatted read saw of an item's field: the record it was read from (1 for the read's
// first record) and whether the field of a numeric item was blank (all blanks, or past the end of
// a short record), which reads as zero. Data readers tell a missing value from a zero by it.
// Under BZ, where the format itself makes blanks zeros, only a field wholly past the end of a
// short record is marked.
struct FieldTrace {
  int record = 0;
  bool blank = false;
  // Where the field stands in its record: its first column (1-based) and its width.
  long long column = 0;
  long long width = 0;
};

// Reads items by the format from records handed out by next_record (which returns false at the
// end of the file). Returns end when the file ends before the read is complete. With `trace`,
// the trace of every item read goes there, in item order.
IoStatus format_read(const Format& format, const std::vector<InItem>& items,
                     const std::function<bool(std::string&)>& next_record,
                     std::vector<FieldTrace>* trace = nullptr);

// The characters of a traced field as its record holds them: fewer, or none, where the record is
// short.
std::string_view traced_text(std::string_view record, const FieldTrace& field);

// List-directed input: values separated by blanks, commas or ends of record; r*value repeats,
// an empty value between commas leaves its item unchanged, '/' ends the read.
IoStatus list_read(const std::vector<InItem>& items,
                   const std::function<bool(std::string&)>& next_record);

// A format text parsed once and kept (thread-safe); formats in the code are literals and are
// reused on every call.
const Format& cached_format(std::string_view text);

// ---- item lists from ordinary arguments ----

namespace detail {

template <class T>
struct is_text : std::false_type {};
template <int N>
struct is_text<Text<N>> : std::true_type {};

template <class T>
void add_out(std::vector<OutItem>& out, const T& value) {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, bool>) {
    out.emplace_back(value);
  } else if constexpr (std::is_same_v<D, char>) {
    out.emplace_back(std::string_view(&value, 1));
  } else if constexpr (std::is_integral_v<D>) {
    out.emplace_back(static_cast<long long>(value));
  } else if constexpr (std::is_floating_point_v<D>) {
    out.emplace_back(static_cast<double>(value));
  } else if constexpr (std::is_convertible_v<const D&, std::string_view>) {
    out.emplace_back(std::string_view(value));
  } else if constexpr (std::is_same_v<D, TextRef>) {
    out.emplace_back(value.view());
  } else if constexpr (is_text<D>::value) {
    out.emplace_back(value.view());
  } else {
    // Arrays and views: every element in order.
    for (const auto& element : value) add_out(out, element);
  }
}

template <class T>
void add_in(std::vector<InItem>& in, T&& target) {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, int> || std::is_same_v<D, long long> ||
                std::is_same_v<D, float> || std::is_same_v<D, double> || std::is_same_v<D, bool> ||
                std::is_same_v<D, std::string>) {
    in.emplace_back(&target);
  } else if constexpr (std::is_same_v<D, char>) {
    in.emplace_back(TextRef(&target, 1));
  } else if constexpr (std::is_same_v<D, TextRef>) {
    in.emplace_back(target);
  } else if constexpr (is_text<D>::value) {
    in.emplace_back(target.ref());
  } else {
    for (auto& element : target) add_in(in, element);
  }
}

}  // namespace detail

template <class... Args>
std::vector<OutItem> out_items(const Args&... args) {
  std::vector<OutItem> out;
  (detail::add_out(out, args), ...);
  return out;
}

template <class... Args>
std::vector<InItem> in_items(Args&&... args) {
  std::vector<InItem> in;
  (detail::add_in(in, std::forward<Args>(args)), ...);
  return in;
}

// Internal write: the records the format makes of the values.
template <class... Args>
std::vector<std::string> write_records(std::string_view format, const Args&... args) {
  return format_write(cached_format(format), out_items(args...)).records;
}

// Internal write of one record (a format that makes several records gives them joined by '\n').
template <class... Args>
std::string write_text(std::string_view format, const Args&... args) {
  std::vector<std::string> records = write_records(format, args...);
  std::string text;
  for (size_t k = 0; k < records.size(); ++k) {
    if (k > 0) text += '\n';
    text += records[k];
  }
  return text;
}

// Internal read from one record (further records read as end of file).
IoStatus read_text_items(std::string_view record, const Format& format,
                         const std::vector<InItem>& items);
IoStatus read_list_text_items(std::string_view record, const std::vector<InItem>& items);

template <class... Args>
IoStatus read_text(std::string_view record, std::string_view format, Args&&... args) {
  return read_text_items(record, cached_format(format), in_items(std::forward<Args>(args)...));
}

template <class... Args>
IoStatus read_text(std::string_view record, const Format& format, Args&&... args) {
  return read_text_items(record, format, in_items(std::forward<Args>(args)...));
}

template <class... Args>
IoStatus read_list_text(std::string_view record, Args&&... args) {
  return read_list_text_items(record, in_items(std::forward<Args>(args)...));
}

}  // namespace runtime
