#include "series/compact.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "runtime/record_checks.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "series/reader.hpp"
#include "toolkit/text_routines.hpp"

namespace series {

namespace {

constexpr int kLineWidth = 80;
constexpr int kMaxTextLines = 3;
constexpr int kMaxIdentifier = 40;

// 10^k for |k| <= 22 is exact in double; scaling by division for negative k keeps the result the
// correctly rounded value.
double scale_by_ten(double value, int k) {
  if (k >= 0) return value * std::pow(10.0, k);
  return value / std::pow(10.0, -k);
}

// Ends the run after a compact header or value line that cannot be read: the message, the header's
// fields as far as they were read, and the offending line; then `note`, which says why, when it is
// not empty.
[[noreturn]] void compact_error(std::string_view message, runtime::TextRef identifier,
                                int first_year, int n, std::string_view format,
                                std::string_view line, const std::string& note = "") {
  runtime::write(runtime::kConsoleOut, "(/1x,a/1x,a8,1x,2a,2x,a8/1x,a)", message,
                 identifier.sub(1, 8), toolkit::full_integer(first_year, 6),
                 toolkit::full_integer(n, 6), format, runtime::trim_right(line));
  end_unread(note, "series file cannot be read");
}

// The data error: steps back to the line on which the read failed and shows it, and says so when
// the file's lines end with a carriage return alone (its values were on the header's line).
[[noreturn]] void data_error(runtime::TextRef identifier, int first_year, int n,
                             std::string_view format, int unit) {
  runtime::backspace_unit(unit);
  std::string line;
  runtime::read_record(unit, line);
  compact_error("*** error reading data in sbr cdf: ", identifier, first_year, n, format, line,
                runtime::lone_carriage_returns_note(unit));
}

// Reads `count` values by `format` into x(1..count), where each came from into `fields` and the
// lines they stand on into `records`; false when they cannot all be read.
bool read_values(int unit, const runtime::Format& format, runtime::Span1<float> x, int count,
                 std::vector<ValueField>& fields, std::vector<std::string>& records) {
  fields.clear();
  records.clear();
  if (count == 0) return true;
  std::vector<runtime::InItem> items;
  items.reserve(static_cast<size_t>(count));
  for (int i = 1; i <= count; ++i) items.emplace_back(&x(i));
  return read_traced(unit, format, items, fields, &records) == runtime::IoStatus::ok;
}

// Multiplies x(1..count) by 10^e; false when a value leaves the range of a float.
bool apply_exponent(runtime::Span1<float> x, int count, int e) {
  for (int i = 1; i <= count; ++i) {
    const float value = static_cast<float>(scale_by_ten(static_cast<double>(x(i)), e));
    if (!std::isfinite(value)) return false;
    x(i) = value;
  }
  return true;
}

}  // namespace

CompactCoding compact_coding(runtime::Span1<const float> x, runtime::Span1<int> iwork, int n) {
  CompactCoding coding;
  if (n < 1) return coding;
  if (iwork.size() < n || x.size() < n) {
    runtime::stop(" *** compact coding: work array shorter than the series ***", 1);
  }

  // m bounds the scaled magnitudes; a negative value counts ten-fold, so that its integer keeps a
  // column for the sign.
  float m = 1.0f;
  float a = 0.0f;
  int ia = 1;
  for (int i = 1; i <= n; ++i) {
    if (!std::isfinite(x(i))) {
      coding.fault = CompactFault::not_finite;
      coding.bad_index = i;
      return coding;
    }
    m = std::max({m, x(i), -10.0f * x(i)});
    if (std::fabs(x(i)) > a) {
      a = std::fabs(x(i));
      ia = i;
    }
  }
  int s = 16;
  while (s >= -16 && !(scale_by_ten(static_cast<double>(m), s) < 999999.5)) --s;
  if (s < -16) {
    coding.fault = CompactFault::too_large;
    return coding;
  }
  // The bound on m leaves a negative value below 99999.95 in magnitude, which can still round
  // to -100000, one character too many for the field: one power of ten less then keeps it.
  bool fits = false;
  while (!fits) {
    fits = true;
    for (int i = 1; i <= n; ++i) {
      iwork(i) = static_cast<int>(std::llround(scale_by_ten(static_cast<double>(x(i)), s)));
      if (iwork(i) < -99999) fits = false;
    }
    if (!fits) --s;
  }

  // The largest power of ten that divides every integer sets the width of the fields.
  int divisor = 1000000;
  int w = 1;
  for (int j = 1, power = 10; j <= 6; ++j, power *= 10) {
    bool all = true;
    for (int i = 1; i <= n && all; ++i) all = iwork(i) % power == 0;
    if (!all) {
      divisor = power / 10;
      w = 7 - j;
      break;
    }
  }
  if (divisor >= 10) {
    for (int i = 1; i <= n; ++i) iwork(i) /= divisor;
  }
  int e = 0;
  if (iwork(ia) != 0) {
    e = static_cast<int>(std::lround(
        std::log10(static_cast<double>(a) / std::fabs(static_cast<double>(iwork(ia))))));
  }
  coding.width = w;
  coding.exponent = e;
  return coding;
}

CompactCoding compact_round(runtime::Span1<float> x, runtime::Span1<int> iwork, int n) {
  const CompactCoding coding = compact_coding(x, iwork, n);
  if (coding.fault != CompactFault::none) return coding;
  // The reader takes each integer field as a float (exact: at most six digits) and scales it by
  // the exponent in double precision.
  for (int i = 1; i <= n; ++i) {
    x(i) = static_cast<float>(
        scale_by_ten(static_cast<double>(static_cast<float>(iwork(i))), coding.exponent));
  }
  return coding;
}

void datw(std::string_view identifier, runtime::Span1<const float> x, runtime::Span1<int> iwork,
          int n, int first_year, int unit, std::string_view kind_tag, int /*year_dimension*/) {
  if (n < 1) return;
  const std::string_view used =
      identifier.substr(0, std::min<size_t>(identifier.size(), kMaxIdentifier));
  int id_end = 0;
  toolkit::csr(used, id_end, 2);
  const std::string id(used.substr(0, static_cast<size_t>(id_end)));
  if (iwork.size() < n || x.size() < n) {
    runtime::stop(" *** sbr datw: work array shorter than the series ***", 1);
  }

  const CompactCoding coding = compact_coding(x, iwork, n);
  if (coding.fault == CompactFault::not_finite) {
    runtime::fatal(runtime::write_text(
        "(1x,'*** sbr datw: series ',a,': value',i6,' is not a finite number; not written ***')",
        id, coding.bad_index));
  }
  if (coding.fault == CompactFault::too_large) {
    runtime::fatal(runtime::write_text(
        "(1x,'*** sbr datw: series ',a,': values too large for the compact format ***')", id));
  }

  const int k = 80 / coding.width;
  const std::string real_format = runtime::write_text("('(',i2,'f',i1,'.0)')", k, coding.width);
  runtime::write(unit, "(i8,'=n',i8,'=i ',a,t69,i3,a,'~',1x,a)", n, first_year, id, coding.exponent,
                 real_format, runtime::Text<3>(kind_tag));
  const std::string integer_format = runtime::write_text("('(',i2,'i',i1,')  ')", k, coding.width);
  runtime::write(unit, runtime::Format::parse(integer_format), iwork.sub(1, n));
}

void cdf(runtime::TextRef identifier, runtime::Span1<float> x, int& first_year, int& n,
         int& counter, int unit, int year_limit, runtime::TextRef title) {
  toolkit::blank(title);
  int text_lines = 0;
  runtime::Text<8> format_text;
  std::string record;
  for (;;) {
    toolkit::blank(identifier);
    format_text = "";
    if (runtime::read_record(unit, record) != runtime::IoStatus::ok) {
      n = -999;
      counter = -999;
      return;
    }
    record.resize(kLineWidth, ' ');
    if (runtime::blank_line(record)) continue;
    n = 0;
    first_year = 0;
    // A header needs its count and year: blank columns would read as zeros.
    if (!runtime::blank(std::string_view(record).substr(1, 17)) &&
        runtime::read_text(record, "(1x,i7,2x,i8,3x,a8)", n, first_year, identifier) ==
            runtime::IoStatus::ok) {
      break;
    }
    ++text_lines;
    if (text_lines == 1) {
      runtime::write(runtime::kConsoleOut, "(/1x,'title of data:'/1x,a)",
                     runtime::trim_right(record));
      title.assign(record);
    } else if (text_lines <= kMaxTextLines) {
      runtime::write(runtime::kConsoleOut, "(1x,a)", runtime::trim_right(record));
    } else {
      compact_error("*** header line read error in sbr cdf: ", identifier, first_year, n,
                    format_text.view(), record);
    }
  }

  // A tab or a byte beyond plain text before the identifier's end has moved the header's fields.
  runtime::check_fixed_columns(unit, runtime::unit_record_number(unit), identifier.view(), record,
                               29, "the count, year and identifier");
  if (n < 0) {
    compact_error("*** header line read error in sbr cdf: ", identifier, first_year, n,
                  format_text.view(), record);
  }
  if (n > year_limit) {
    runtime::write(runtime::kConsoleOut,
                   "(/1x,'*** series length exceeds maximum allowable length: ',a8,2x,a,' > ',"
                   "a)",
                   identifier.sub(1, 8), toolkit::full_integer(n, 4),
                   toolkit::full_integer(year_limit, 4));
    runtime::end_data_set("", "beyond the program's limits");
  }
  if (n > x.size())
    runtime::stop(" *** sbr cdf: the value buffer is shorter than the series ***", 1);

  int e = 0;
  if (runtime::read_text(record, "(t69,i3,a8)", e, format_text) != runtime::IoStatus::ok) {
    compact_error("*** header line read error in sbr cdf: ", identifier, first_year, n,
                  format_text.view(), record);
  }
  runtime::Format format;
  try {
    format = runtime::Format::parse(format_text.view());
  } catch (const runtime::FormatError&) {
    compact_error("*** header line read error in sbr cdf: ", identifier, first_year, n,
                  format_text.view(), record);
  }
  std::vector<ValueField> fields;
  std::vector<std::string> records;
  if (!read_values(unit, format, x, n, fields, records)) {
    data_error(identifier, first_year, n, format_text.view(), unit);
  }
  refuse_blank_values(unit, identifier.view(), first_year, fields);
  runtime::refuse_values_past_count(unit, identifier.view(), first_year, format, records, fields,
                                    false);
  if (!apply_exponent(x, n, e)) data_error(identifier, first_year, n, format_text.view(), unit);
  ++counter;
}

// ---- the older reader ----

namespace {

[[noreturn]] void datr_error(std::string_view message, std::string_view line) {
  runtime::console::line(std::string(message) + "\n" +
                         runtime::write_text("(1x,'line: ',a)", runtime::trim_right(line)));
  runtime::end_data_set("", "series file cannot be read");
}

// Reads an integer with "(i8)" from columns first..last (1-based) of the line.
bool field_i8(const std::string& line, int first, int last, int& value) {
  if (first < 1 || last < first || last > static_cast<int>(line.size()) || last - first + 1 > 8) {
    return false;
  }
  return runtime::read_text(
             line.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1)),
             "(i8)", value) == runtime::IoStatus::ok;
}

// The fields of a "~" or "@" header, found by its "=" signs. `end` is the column of the closing
// character; the identifier runs from three columns after the second "=" to column id_end.
bool header_fields(const std::string& line, int end, int id_end, runtime::TextRef identifier,
                   int& n, int& first_year) {
  const size_t eq1 = line.find('=');
  if (eq1 == std::string::npos) return false;
  const size_t eq2 = line.find('=', eq1 + 1);
  if (eq2 == std::string::npos) return false;
  const int c1 = static_cast<int>(eq1) + 1;  // 1-based columns of the two signs
  const int c2 = static_cast<int>(eq2) + 1;
  if (!field_i8(line, std::max(1, c1 - 8), c1 - 1, n)) return false;
  // Between the signs stands the year, after the letter that the writer puts behind "=".
  if (!field_i8(line, std::max(c1 + 1, c2 - 8), c2 - 1, first_year)) return false;
  if (id_end < c2 + 3 || id_end >= end) {
    toolkit::blank(identifier);
  } else {
    identifier.assign(runtime::trim(std::string_view(line).substr(
        static_cast<size_t>(c2 + 2), static_cast<size_t>(id_end - c2 - 2))));
  }
  return true;
}

}  // namespace

void datr(runtime::TextRef identifier, runtime::Span1<float> x, int& first_year, int& n, int unit,
          int year_limit) {
  for (;;) {
    std::string line;
    if (runtime::read_record(unit, line) != runtime::IoStatus::ok) {
      n = -999;
      return;
    }
    line = runtime::trim_right(line);
    if (line.empty()) continue;
    const int end = static_cast<int>(line.size());  // column of the last non-blank character
    const char last = line.back();

    if (line.front() == '|') {
      runtime::Text<1> bar;
      if (runtime::read_text(line, "(2a,2i8)", bar, identifier, n, first_year) !=
              runtime::IoStatus::ok ||
          n < 0) {
        datr_error(" >> sbr datr:  read error", line);
      }
      if (n == 0 || n > year_limit) return;
      if (n > x.size()) runtime::stop(" *** sbr datr: the value buffer is too short ***", 1);
      std::vector<runtime::InItem> items;
      for (int i = 1; i <= n; ++i) items.emplace_back(&x(i));
      const runtime::IoStatus status = runtime::read_list_items(unit, items);
      if (status == runtime::IoStatus::end) datr_error(" >> sbr datr:  eof unexpected", line);
      if (status != runtime::IoStatus::ok) datr_error(" >> sbr datr:  read error", line);
      return;
    }

    int e = 0;
    std::string format_text;
    if (last == '~') {
      // Exponent (i3) and format (a8) in the eleven columns before the "~".
      if (end < 12 || !header_fields(line, end, end - 12, identifier, n, first_year)) {
        datr_error(" >> sbr datr:  read error", line);
      }
      runtime::Text<8> f;
      if (runtime::read_text(line.substr(static_cast<size_t>(end - 12), 11), "(i3,a)", e, f) !=
          runtime::IoStatus::ok) {
        datr_error(" >> sbr datr:  read error", line);
      }
      format_text = runtime::trim(f.view());
    } else if (last == '@') {
      // An integer format such as "(13i6)" before the "@" is read as the real format "(13f6.0)".
      const size_t open = line.rfind('(');
      if (open == std::string::npos ||
          !header_fields(line, end, static_cast<int>(open), identifier, n, first_year)) {
        datr_error(" >> sbr datr:  read error", line);
      }
      format_text = line.substr(open, line.size() - 1 - open);
      const size_t letter = format_text.find_first_of("iI");
      if (letter == std::string::npos || format_text.back() != ')') {
        datr_error(" >> sbr datr:  read error", line);
      }
      format_text[letter] = 'f';
      format_text.insert(format_text.size() - 1, ".0");
    } else {
      continue;
    }

    if (n < 0) datr_error(" >> sbr datr:  read error", line);
    if (n == 0 || n > year_limit) return;
    if (n > x.size()) runtime::stop(" *** sbr datr: the value buffer is too short ***", 1);
    runtime::Format format;
    try {
      format = runtime::Format::parse(format_text);
    } catch (const runtime::FormatError&) {
      datr_error(" >> sbr datr:  read error", line);
    }
    std::vector<runtime::InItem> items;
    for (int i = 1; i <= n; ++i) items.emplace_back(&x(i));
    const runtime::IoStatus status = runtime::read_items(unit, format, items);
    if (status == runtime::IoStatus::end) datr_error(" >> sbr datr:  eof unexpected", line);
    if (status != runtime::IoStatus::ok || !apply_exponent(x, n, e)) {
      datr_error(" >> sbr datr:  read error", line);
    }
    return;
  }
}

}  // namespace series
