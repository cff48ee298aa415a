#include "fellstrand/tucson.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fellstrand/input_menu.hpp"
#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "runtime/stop_marker.hpp"
#include "toolkit/text_routines.hpp"

namespace fellstrand {

namespace {

constexpr int kLineWidth = 100;
constexpr int kBlockLineWidth = 80;
constexpr int kMaxTitleLines = 25;
constexpr int kRingStopHundredths = runtime::kStopHundredths;
constexpr int kRingStopThousandths = runtime::kStopThousandths;
constexpr int kIndexFiller = 9990;
// Stands in for a value that no field can hold (not a number, or beyond any integer field), so
// that its field is written as asterisks.
constexpr long long kUnwritable = 1000000000000LL;

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The place of a year in its decade, 0 to 9, negative years included (-15 has place 5): a ring
// width series' first line holds 10 minus this many values, an index chronology's first value
// stands in field place + 1.
int decade_place(int year) { return ((year % 10) + 10) % 10; }

// x * 1000 as REAL, rounded to the nearest whole number with halves away from zero.
long long thousandths(float x) {
  const float scaled = x * 1000.0f;
  if (!std::isfinite(scaled) || std::fabs(scaled) >= static_cast<float>(kUnwritable)) {
    return scaled < 0 ? -kUnwritable : kUnwritable;
  }
  return std::llround(scaled);
}

bool fits(long long value, int width) {
  long long limit = 1;
  for (int k = 0; k < width; ++k) limit *= 10;
  return value < limit && value > -limit / 10;
}

// A field that will not read back as what it stands for would lose the rest of its series without
// a trace in the file; the user is told.
void warn_field(runtime::TextRef name, int year, float value, std::string_view what) {
  runtime::write(runtime::kConsoleOut,
                 "(1x,'*** trrw: series ',a8,' year',a,': value',f12.3,1x,a,' ***')", name.view(),
                 toolkit::full_integer(year, 7), value, what);
}

// ---- reading ----

// True when the line begins with the series' identifier as an identifier of its own: followed by
// a blank or a tab, or, when the identifier fills its field of `width` columns, by the year (a
// digit or a minus sign); not by more characters of a longer identifier.
bool carries_identifier(std::string_view line, const std::string& id, int width) {
  if (id.empty() || line.compare(0, id.size(), id) != 0) return false;
  if (line.size() == id.size()) return true;
  const char next = line[id.size()];
  if (next == ' ' || next == '\t') return true;
  return static_cast<int>(id.size()) == width && (next == '-' || (next >= '0' && next <= '9'));
}

bool plain(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte < 0x7f;
}

// An identifier as a message names it: up to a tab or another control character, which would
// separate it from the year, trimmed, and with every other byte that is not plain text shown as
// "?".
std::string shown_id(std::string_view id) {
  std::string out;
  for (const char c : id) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) break;
    out += plain(c) ? c : '?';
  }
  return runtime::trim(out);
}

// What the first byte that is not plain text among the columns is, and where it stands; empty when
// every byte is plain text.
std::string unplain_byte(std::string_view columns) {
  for (size_t k = 0; k < columns.size(); ++k) {
    const char c = columns[k];
    if (plain(c)) continue;
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(c));
    const std::string where = " in column " + std::to_string(k + 1);
    if (c == '\t') return "a tab" + where;
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      return "a control character (" + std::string(code) + ")" + where;
    }
    return "a byte that is not plain text (" + std::string(code) + ")" + where;
  }
  return "";
}

// The columns of a line's value field (a ring width, or an index without its depth), 1 to 10.
std::string_view value_field(std::string_view line, bool index, int field) {
  return index ? line.substr(10 + 7 * static_cast<size_t>(field - 1), 4)
               : line.substr(12 + 6 * static_cast<size_t>(field - 1), 6);
}

// The first field of a data line that does not read as a whole number (the year or a value), as
// `"text" in columns a to b`.
std::string unreadable_field(std::string_view line, bool index, int id_width) {
  const int fixed = index ? 10 : 12;
  auto shown = [](std::string_view text, int from) {
    return "\"" + visible(text) + "\" in columns " + std::to_string(from) + " to " +
           std::to_string(from + static_cast<int>(text.size()) - 1);
  };
  static constexpr std::string_view kYearFormats[] = {"(i4)", "(i5)", "(i6)"};
  const std::string_view year_field =
      line.substr(static_cast<size_t>(id_width), static_cast<size_t>(fixed - id_width));
  int year = 0;
  if (runtime::read_text(year_field, kYearFormats[year_field.size() - 4], year) !=
      runtime::IoStatus::ok) {
    return shown(year_field, id_width + 1);
  }
  const size_t width = index ? 7 : 6;
  for (size_t field = 0; field < 10; ++field) {
    const size_t from = static_cast<size_t>(fixed) + width * field;
    const std::string_view text = line.substr(from, width);
    int value = 0;
    int depth = 0;
    const runtime::IoStatus status = index ? runtime::read_text(text, "(i4,i3)", value, depth)
                                           : runtime::read_text(text, "(i6)", value);
    if (status != runtime::IoStatus::ok) return shown(text, static_cast<int>(from) + 1);
  }
  return "a field that does not read";
}

// True when two lines carry the same identifier. A year below -999 takes more than four columns
// and leaves fewer to the identifier (a ring-width line 7 or 6, an index line 5 or 4, as the
// writer cuts it), so on such a line the identifier may be the start of the longer one the
// series' other lines carry. A line whose identifier field was not narrowed carries it whole: an
// identifier that only begins with the series' own is another series.
bool same_identifier(std::string_view first, bool first_narrowed, std::string_view other,
                     bool other_narrowed, bool index) {
  const std::string a = runtime::trim(first);
  const std::string b = runtime::trim(other);
  if (a == b) return true;
  const bool a_shorter = a.size() < b.size();
  const std::string& shorter = a_shorter ? a : b;
  const std::string& longer = a_shorter ? b : a;
  if (!(a_shorter ? first_narrowed : other_narrowed)) return false;
  return shorter.size() >= (index ? 4u : 6u) && longer.compare(0, shorter.size(), shorter) == 0;
}

// True when a line holds numbers and nothing else: the values of a block, not a title line.
bool values_line(std::string_view line) {
  bool digit = false;
  for (const char c : line) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (std::string_view(" \t,.+-eEdD").find(c) == std::string_view::npos) {
      return false;
    }
  }
  return digit;
}

struct Call {
  int title_lines = 0;
  int data_lines = 0;
  int stored = 0;         // values that x can take
  int stored_depths = 0;  // depths that depth can take
};

// The series being read, from its first data line on.
struct OpenSeries {
  std::string id;            // its identifier, trimmed
  std::string id_field;      // its identifier's columns on its first line
  bool id_narrowed = false;  // whether a long year narrowed those columns
  // The last data line whose last value fields were blank without the end of the series: it is
  // the series' last line only when the file ends before another data line (0: none).
  int short_line = 0;
  long long short_year = 0;
  int short_room = 0;
  int short_values = 0;
};

// A line that is not a data line: shown, and kept as title or header line. Returns false when it
// is one more than a call may meet.
bool title_line(const std::string& line, Call& call, int echo_unit, runtime::TextRef title,
                runtime::Span1<runtime::Text<100>> header_lines) {
  ++call.title_lines;
  if (call.title_lines > kMaxTitleLines) return false;
  const std::string shown = runtime::trim_right(line);
  const int k = call.title_lines;
  if (k == 1) {
    if (echo_unit > 0) runtime::write(echo_unit, "(/t10,'title of data:'/1x,a)", shown);
    runtime::write(runtime::kConsoleOut, "(/1x,'title of data:'/1x,a)", shown);
    title.assign(line);
  } else {
    if (echo_unit > 0) runtime::write(echo_unit, "(1x,a)", shown);
    runtime::write(runtime::kConsoleOut, "(1x,a)", shown);
  }
  if (k <= 3 && k <= header_lines.size()) header_lines(k) = line;
  return true;
}

void read_series(runtime::TextRef name, int& first_year, int& n, runtime::Span1<float> x,
                 runtime::Span1<int> depth, int& status, int unit, int echo_unit, bool index,
                 runtime::TextRef title, int dimension,
                 runtime::Span1<runtime::Text<100>> header_lines) {
  toolkit::blank(title);
  n = 0;
  status = std::max(status, 0) + 1;
  if (status == 1) {
    for (int k = 1; k <= header_lines.size(); ++k) header_lines(k) = "";
  }
  Call call;
  call.stored = std::clamp(dimension, 0, x.size());
  call.stored_depths = index ? std::min(call.stored, depth.size()) : 0;
  // The identifier and year columns of a data line.
  const int fixed_columns = index ? 10 : 12;
  const std::string fixed_text =
      "plain text in the identifier and year columns 1 to " + std::to_string(fixed_columns);
  const char* const end_text = index ? "the filler 9990" : "a stop marker";

  OpenSeries open;
  for (;;) {
    std::string line;
    if (runtime::read_record(unit, line) != runtime::IoStatus::ok) {
      // A series still open at the end of the file has lost its stop marker: it is dropped, and
      // said so.
      if (call.data_lines > 0) {
        runtime::write(runtime::kConsoleOut, "(1x,'*** trrw: series ',a8,1x,a,' ***')", name.view(),
                       index ? "ends at the end of the file without its filler 9990: dropped"
                             : "ends at the end of the file without its stop marker: dropped");
      }
      status = -999;
      n = -999;
      return;
    }
    line.resize(kLineWidth, ' ');
    const int line_number = runtime::unit_record_number(unit);

    if (n == 0 && call.data_lines == 0 && line[79] == '#') {
      runtime::backspace_unit(unit);
      datar(title, n, x, first_year, unit, dimension);
      name.assign(title.sub(1, 8));
      if (echo_unit > 0) {
        runtime::write(echo_unit, "(/t10,'title of data:  ',a/)", runtime::trim_right(title));
      }
      return;
    }

    // Where the minus sign of a long negative year stands decides the split between identifier
    // and year.
    runtime::Text<8> id;
    int year = 0;
    std::array<int, 10> value{};
    std::array<int, 10> count{};
    std::vector<runtime::InItem> items{id.ref(), &year};
    std::string_view format;
    if (index) {
      if (blank(std::string_view(line).substr(6, 4))) continue;
      format = line[5] == '-'   ? "(a5,i5,10(i4,i3))"
               : line[4] == '-' ? "(a4,i6,10(i4,i3))"
                                : "(a6,i4,10(i4,i3))";
      for (size_t k = 0; k < value.size(); ++k) {
        items.emplace_back(&value[k]);
        items.emplace_back(&count[k]);
      }
    } else {
      if (blank(std::string_view(line).substr(8, 4))) continue;
      format = line[7] == '-' ? "(a7,i5,10i6)" : line[6] == '-' ? "(a6,i6,10i6)" : "(a8,i4,10i6)";
      for (int& v : value) items.emplace_back(&v);
    }
    const int id_width = format[2] - '0';  // the identifier's field: "(aW,..."
    const bool id_narrowed = id_width < (index ? 6 : 8);
    const std::string_view id_columns = std::string_view(line).substr(0, id_width);
    const std::string unplain = unplain_byte(std::string_view(line).substr(0, fixed_columns));
    // The series a refusal names: the one being read, or the one the line would begin.
    const std::string series = call.data_lines > 0 ? open.id : shown_id(id_columns);
    auto refuse = [&](int at, const std::string& expected, const std::string& found) {
      refuse_record(unit, at, series, expected, found);
      n = 0;
    };

    if (runtime::read_text_items(line, runtime::cached_format(format), items) !=
        runtime::IoStatus::ok) {
      // A line of the series being read that does not read as its values would shift every later
      // value of the series to another year: the file is refused instead.
      if (call.data_lines > 0 && carries_identifier(line, open.id, id_width)) {
        if (!unplain.empty()) {
          refuse(line_number, fixed_text, unplain);
        } else {
          refuse(line_number, "whole numbers in the year and value fields",
                 unreadable_field(line, index, id_width));
        }
        return;
      }
      if (!title_line(line, call, echo_unit, title, header_lines)) {
        n = 0;
        return;
      }
      continue;
    }
    // A tab or another byte that is not plain text moves the identifier or the year out of its
    // columns: the year read would not be the year written.
    if (!unplain.empty()) {
      refuse(line_number, fixed_text, unplain);
      return;
    }

    // Every line after a series' first continues it: the same identifier, the year after the
    // values taken so far, and a line before it that was full.
    if (call.data_lines > 0) {
      const long long next_year = static_cast<long long>(first_year) + n;
      if (open.short_line != 0) {
        refuse(open.short_line,
               std::to_string(open.short_room) + " values (" + std::to_string(open.short_year) +
                   " to " + std::to_string(open.short_year + open.short_room - 1) + ") or " +
                   end_text,
               std::to_string(open.short_values));
        return;
      }
      if (!same_identifier(open.id_field, open.id_narrowed, id_columns, id_narrowed, index)) {
        refuse(line_number, open.id + " " + std::to_string(next_year),
               shown_id(id_columns) + " " + std::to_string(year));
        return;
      }
      if (year != next_year) {
        refuse(line_number, "the year " + std::to_string(next_year), std::to_string(year));
        return;
      }
    }

    ++call.data_lines;
    int first_field = 1;
    int last_field = 10;
    if (call.data_lines == 1) {
      name.assign(id.view());
      open.id = shown_id(id.view());
      open.id_field = std::string(id_columns);
      open.id_narrowed = id_narrowed;
      first_year = year;
      if (index) {
        first_field = decade_place(year) + 1;
      } else {
        last_field = 10 - decade_place(year);
      }
    }
    // Fields left blank read as zero: only blank fields after the line's last value are let be,
    // as the end of a series' last line.
    int last_filled = first_field - 1;
    for (int field = first_field; field <= last_field; ++field) {
      if (!blank(value_field(line, index, field))) last_filled = field;
    }
    for (int field = first_field; field <= last_filled; ++field) {
      if (blank(value_field(line, index, field))) {
        refuse(line_number, "a value for " + std::to_string(static_cast<long long>(first_year) + n),
               "a blank field");
        return;
      }
      const int v = value[static_cast<size_t>(field - 1)];
      if (index) {
        if (v >= kIndexFiller) return;
        ++n;
        if (n <= call.stored) x(n) = static_cast<float>(v) * 0.001f;
        if (n <= call.stored_depths) depth(n) = count[static_cast<size_t>(field - 1)];
      } else {
        if (v == kRingStopThousandths) {
          // The series was in thousandths of a millimetre.
          for (int i = 1; i <= std::min(n, call.stored); ++i) x(i) = x(i) * 0.1f;
          return;
        }
        // A 999 where the series cannot end is a ring (0.999 mm in a series in thousandths).
        if (v == kRingStopHundredths &&
            runtime::ends_series({line, field, last_field, static_cast<long long>(first_year) + n,
                                  open.id_field, first_year},
                                 unit)) {
          return;
        }
        ++n;
        if (n <= call.stored) x(n) = static_cast<float>(v) * 0.01f;
      }
    }
    if (last_filled < last_field) {
      open.short_line = line_number;
      open.short_room = last_field - first_field + 1;
      open.short_values = last_filled - first_field + 1;
      open.short_year = static_cast<long long>(first_year) + n - open.short_values;
    }
  }
}

// ---- writing ----

// An integer right-justified in a field of `width` columns, or asterisks when it does not fit (the
// edit descriptor Iw, written here directly: ring-width files are long).
void put_integer(std::string& record, long long value, int width) {
  if (!fits(value, width)) {
    record.append(static_cast<size_t>(width), '*');
    return;
  }
  char digits[24];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  const size_t length = static_cast<size_t>(end.ptr - digits);
  record.append(static_cast<size_t>(width) - length, ' ');
  record.append(digits, length);
}

// The identifier and year part of a line's format by the width the year needs.
std::string_view year_part(int line_year, bool index) {
  if (line_year >= -999) return index ? "(a6,i4" : "(a8,i4";
  if (line_year >= -9999 && line_year <= -1001) return index ? "(a5,i5" : "(a7,i5";
  return index ? "(a4,i6" : "(a6,i6";
}

void write_ring_widths(runtime::TextRef name, int first_year, int n, runtime::Span1<float> x,
                       int unit, std::string_view tag) {
  const runtime::Text<6> kind(tag);
  int line_year = first_year;
  int k = 10 - decade_place(first_year);
  int next = 1;
  // One line's fields (ten at most, and the stop marker after fewer) and its record, reused
  // from line to line.
  std::vector<long long> fields;
  fields.reserve(11);
  std::string record;
  record.reserve(static_cast<size_t>(kLineWidth));
  for (;;) {
    fields.clear();
    while (static_cast<int>(fields.size()) < k && next <= n) {
      long long v = thousandths(x(next));
      // 999 and -9999 are the stop markers: a value written as one would end its series.
      if (v == kRingStopHundredths) v = 1000;
      if (v == kRingStopThousandths) v = -10000;
      if (!fits(v, 6)) {
        warn_field(name, line_year + static_cast<int>(fields.size()), x(next),
                   "is written as asterisks");
      }
      fields.push_back(v);
      ++next;
    }
    const int values_on_line = static_cast<int>(fields.size());
    const bool last_line = next > n && values_on_line < k;
    if (last_line) fields.push_back(kRingStopThousandths);

    // The record of the format year_part + ",10i6,t75,a6)" (the kind only on a full line): the
    // identifier's first 8, 7 or 6 characters, the year in 4, 5 or 6 columns, the values in 6.
    const bool full = fields.size() == 10;
    const int year_width = line_year >= -999 ? 4 : line_year >= -9999 && line_year <= -1001 ? 5 : 6;
    record.assign(name.view().substr(0, static_cast<size_t>(12 - year_width)));
    put_integer(record, line_year, year_width);
    for (long long v : fields) put_integer(record, v, 6);
    if (full) {
      record.resize(74, ' ');
      record += kind.view();
    }
    runtime::write_record(unit, record);

    if (last_line) return;
    line_year += k;
    k = 10;
  }
}

void write_indices(runtime::TextRef name, int first_year, int n, runtime::Span1<float> x,
                   runtime::Span1<int> depth, int unit, std::string_view tag) {
  const runtime::Text<6> kind(tag);
  const bool own_depths = depth.size() >= 1 && depth(1) > 0;
  int line_year = first_year;
  int s = decade_place(first_year) + 1;
  int next = 1;
  for (;;) {
    std::array<long long, 10> value;
    std::array<long long, 10> count;
    value.fill(kIndexFiller);
    count.fill(0);
    bool ran_out = false;
    for (int field = s; field <= 10; ++field) {
      if (next > n) {
        ran_out = true;
        break;
      }
      const int year = line_year + field - s;
      const long long v = thousandths(x(next));
      const int d = own_depths && next <= depth.size() ? depth(next) : 1;
      if (!fits(v, 4)) {
        warn_field(name, year, x(next), "is written as asterisks");
      } else if (v >= kIndexFiller) {
        warn_field(name, year, x(next), "reads back as the end of the chronology");
      }
      if (!fits(d, 3))
        warn_field(name, year, static_cast<float>(d), "(depth) is written as asterisks");
      value[static_cast<size_t>(field - 1)] = v;
      count[static_cast<size_t>(field - 1)] = d;
      ++next;
    }

    std::string format(year_part(line_year, true));
    format += ",10(i4,i3),2x,a6)";
    std::vector<runtime::OutItem> items{name.view(), static_cast<long long>(line_year)};
    for (size_t k = 0; k < value.size(); ++k) {
      items.emplace_back(value[k]);
      items.emplace_back(count[k]);
    }
    items.emplace_back(kind.view());
    runtime::write_items(unit, runtime::cached_format(format), items);

    if (ran_out) return;
    line_year += 11 - s;
    s = 1;
  }
}

}  // namespace

void trrw(runtime::TextRef name, int& first_year, int& n, runtime::Span1<float> x,
          runtime::Span1<int> depth, int& status, int unit, int echo_unit, std::string_view code,
          runtime::TextRef title, std::string_view tag, int dimension,
          runtime::Span1<runtime::Text<100>> header_lines) {
  if (code == "mr" || code == "ir") {
    read_series(name, first_year, n, x, depth, status, unit, echo_unit, code == "ir", title,
                dimension, header_lines);
    return;
  }
  if (code != "mw" && code != "iw") {
    runtime::stop(" *** trrw: unknown layout code \"" + std::string(code) + "\" ***", 1);
  }
  toolkit::blank(title);
  if (n < 1) return;
  if (n > x.size()) {
    runtime::stop(" *** trrw: more values to write than the series holds ***", 1);
  }
  // The identifier as eight characters, so that a shorter name is not right-justified in its field.
  runtime::Text<8> id(name.view());
  if (code == "mw") {
    write_ring_widths(id, first_year, n, x, unit, tag);
  } else {
    write_indices(id, first_year, n, x, depth, unit, tag);
  }
}

void datar(runtime::TextRef title, int& n, runtime::Span1<float> x, int& first_year, int unit,
           int dimension) {
  const int title_length = std::clamp(title.len(), 0, kBlockLineWidth);
  const runtime::TextRef block_title(title.data(), title_length);
  // The line the block begins on and the identifier it has there, for the messages, and whether
  // a line of values has been passed over since (its count line was not found).
  int block_line = 0;
  std::string block_id;
  bool values_passed = false;
  auto begin_block = [&](const std::string& line, int line_number) {
    block_line = line_number;
    block_id = shown_id(std::string_view(line).substr(0, 8));
    values_passed = false;
  };
  for (;;) {
    std::string line;
    if (runtime::read_record(unit, line) != runtime::IoStatus::ok) {
      if (block_line != 0) {
        refuse_record(unit, block_line, block_id, "a count line of the block",
                      "none before the end of the file");
      }
      n = -999;
      return;
    }
    line.resize(kBlockLineWidth, ' ');
    const int line_number = runtime::unit_record_number(unit);
    if (block_line == 0) {
      begin_block(line, line_number);
    } else if (line[79] == '#') {
      // Title lines, "#" lines among them, run up to the count line: a "#" line after title lines
      // only renames the block. After lines of values, though, it begins another block, and the
      // values passed over were those of a block whose count line was not found: that block is
      // skipped, and said so.
      if (values_passed) {
        refuse_record(unit, block_line, block_id, "a count line of the block",
                      "none before the next block in line " + std::to_string(line_number) +
                          "; the block is skipped");
      }
      begin_block(line, line_number);
    } else if (values_line(line)) {
      values_passed = true;
    }
    if (line.compare(0, 3, "n  ") != 0) block_title.assign(line);

    int count = 0;
    int year = 0;
    runtime::Text<8> format_text;
    if (runtime::read_text(line, "(2x,i8,2x,i8,2x,a8)", count, year, format_text) !=
        runtime::IoStatus::ok) {
      continue;
    }
    const std::string_view f = format_text.view();
    if (f.find('(') == std::string_view::npos || f.find(')') == std::string_view::npos) continue;

    n = count;
    first_year = year;
    const int stored = std::clamp(dimension, 0, x.size());
    // A count beyond what the series can hold is handed back unread for the caller to refuse.
    if (n < 1 || n > stored) return;

    runtime::IoStatus read_status = runtime::IoStatus::error;
    std::vector<float> values(static_cast<size_t>(n), 0.0f);
    ReadFields read;
    try {
      const runtime::Format format = runtime::Format::parse(f);
      std::vector<runtime::InItem> items;
      items.reserve(values.size());
      for (float& v : values) items.emplace_back(&v);
      read_status = read_items_with_fields(unit, format, items, read);
    } catch (const runtime::FormatError&) {
      read_status = runtime::IoStatus::error;
    }
    if (read_status == runtime::IoStatus::ok) {
      // A blank field reads as zero: a line cut short or left blank would put zeros in the
      // series and move nothing, or give values to years that are not theirs.
      for (size_t k = 0; k < read.fields.size(); ++k) {
        if (!blank(read.fields[k])) continue;
        refuse_record(unit, read.lines[k], shown_id(block_title.view().substr(0, 8)),
                      "a value for " + std::to_string(static_cast<long long>(first_year) +
                                                      static_cast<long long>(k)),
                      blank(read.record_of(k)) ? "a blank line" : "a blank field");
        n = 0;
        return;
      }
      for (int i = 1; i <= n; ++i) x(i) = values[static_cast<size_t>(i - 1)];
      return;
    }
    runtime::write(runtime::kConsoleOut, "(1x,a)",
                   read_status == runtime::IoStatus::end
                       ? ">> sbr datar:  unexpected end reading data"
                       : ">> sbr datar:  error reading data");
    // No value of an earlier series may stand in for one that was not read: the block gives no
    // series, and the reader reports the failure.
    n = 0;
    return;
  }
}

}  // namespace fellstrand
