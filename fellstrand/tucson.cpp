#include "fellstrand/tucson.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/decade_series.hpp"
#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "runtime/record_checks.hpp"
#include "runtime/stop.hpp"
#include "toolkit/text_routines.hpp"

namespace fellstrand {

namespace {

constexpr int kLineWidth = 100;
constexpr int kBlockLineWidth = 80;
constexpr int kMaxTitleLines = 25;
constexpr int kRingStopHundredths = runtime::kStopHundredths;
constexpr int kRingStopThousandths = runtime::kStopThousandths;
constexpr int kIndexFiller = runtime::kIndexFiller;
// Stands in for a value that no field can hold (not a number, or beyond any integer field), so
// that its field is written as asterisks.
constexpr long long kUnwritable = 1000000000000LL;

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

// True when a line holds numbers and nothing else: the values of a block, not a title line.
bool values_line(std::string_view line) { return runtime::numbers_only(line, " \t,.+-eEdD"); }

// A block passed over for want of its count line is said on the console in the words of a
// refusal, and reading goes on.
void note_skipped(int unit, int line, std::string_view series, std::string_view found) {
  const runtime::RecordRefusal note{runtime::unit_file_name(unit), line,
                                    runtime::series_name(series), "a count line of the block",
                                    std::string(found)};
  runtime::console::line();
  runtime::console::line(" " + note.text());
}

struct Call {
  int title_lines = 0;
  int stored = 0;         // values that x can take
  int stored_depths = 0;  // depths that depth can take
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
  runtime::DecadeSeriesReader reader(unit, index, x, depth, call.stored, call.stored_depths);

  for (;;) {
    std::string line;
    switch (reader.next(line)) {
      case runtime::DecadeSeriesReader::Event::end_of_file:
        // A series still open at the end of the file has lost its stop marker: it is dropped, and
        // said so.
        if (reader.started()) {
          runtime::write(runtime::kConsoleOut, "(1x,'*** trrw: series ',a8,1x,a,' ***')",
                         reader.identifier().view(),
                         index ? "ends at the end of the file without its filler 9990: dropped"
                               : "ends at the end of the file without its stop marker: dropped");
        }
        status = -999;
        n = -999;
        return;
      case runtime::DecadeSeriesReader::Event::block:
        datar(title, n, x, first_year, unit, dimension);
        name.assign(title.sub(1, 8));
        if (echo_unit > 0) {
          runtime::write(echo_unit, "(/t10,'title of data:  ',a/)", runtime::trim_right(title));
        }
        return;
      case runtime::DecadeSeriesReader::Event::text_line:
        if (!title_line(line, call, echo_unit, title, header_lines)) {
          n = 0;
          return;
        }
        break;
      case runtime::DecadeSeriesReader::Event::series: {
        name.assign(reader.identifier().view());
        first_year = reader.first_year();
        n = reader.count();
        // Indices in thousandths; ring widths in hundredths of a millimetre, or in thousandths.
        const int stored = std::min(n, call.stored);
        for (int i = 1; i <= stored; ++i) {
          if (index) {
            x(i) = x(i) * 0.001f;
          } else {
            x(i) = x(i) * 0.01f;
            if (reader.thousandths()) x(i) = x(i) * 0.1f;
          }
        }
        return;
      }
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
  int k = 10 - runtime::decade_place(first_year);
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
  int s = runtime::decade_place(first_year) + 1;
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
    block_id = std::string(std::string_view(line).substr(0, 8));
    values_passed = false;
  };
  for (;;) {
    std::string line;
    if (runtime::read_record(unit, line) != runtime::IoStatus::ok) {
      if (block_line != 0) {
        note_skipped(unit, block_line, block_id, "none before the end of the file");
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
        note_skipped(unit, block_line, block_id,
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
    std::vector<runtime::ValueField> fields;
    std::vector<std::string> records;
    runtime::Format format;
    try {
      format = runtime::Format::parse(f);
      std::vector<runtime::InItem> items;
      items.reserve(values.size());
      for (float& v : values) items.emplace_back(&v);
      read_status = runtime::read_traced(unit, format, items, fields, &records);
      if (read_status == runtime::IoStatus::error) {
        runtime::refuse_next_series_in_block(unit, block_title.view().substr(0, 8), first_year,
                                             fields, false);
      }
    } catch (const runtime::FormatError&) {
      read_status = runtime::IoStatus::error;
    }
    if (read_status == runtime::IoStatus::ok) {
      // A blank field reads as zero: a line cut short or left blank would put zeros in the
      // series and move nothing, or give values to years that are not theirs. Under BZ the
      // format itself makes a blank field a zero.
      runtime::refuse_blank_values(unit, block_title.view().substr(0, 8), first_year, fields);
      runtime::refuse_values_past_count(unit, block_title.view().substr(0, 8), first_year, format,
                                        records, fields, false);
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
