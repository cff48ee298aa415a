#include "runtime/record_checks.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "runtime/io.hpp"

namespace runtime {

namespace {

std::string hex(unsigned char code) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", static_cast<unsigned>(code));
  return text;
}

// The number of continuation bytes a UTF-8 lead byte announces (0 for any other byte).
int continuation_bytes(unsigned char code) {
  if (code >= 0xc2 && code <= 0xdf) return 1;
  if (code >= 0xe0 && code <= 0xef) return 2;
  if (code >= 0xf0 && code <= 0xf4) return 3;
  return 0;
}

// The length of the multi-byte UTF-8 character that starts at `at` (0 when none starts there).
int multi_byte_length(std::string_view record, size_t at) {
  const int more = continuation_bytes(static_cast<unsigned char>(record[at]));
  if (more == 0 || at + static_cast<size_t>(more) >= record.size()) return 0;
  for (int k = 1; k <= more; ++k) {
    const unsigned char next = static_cast<unsigned char>(record[at + static_cast<size_t>(k)]);
    if (next < 0x80 || next > 0xbf) return 0;
  }
  return more + 1;
}

bool control(unsigned char code) { return code < 0x20 || code == 0x7f; }

}  // namespace

RecordRefusal::RecordRefusal(std::string file_name, int line_number, std::string series_name,
                             std::string expected_text, std::string found_text)
    : file(std::move(file_name)),
      line(line_number),
      series(std::move(series_name)),
      expected(std::move(expected_text)),
      found(std::move(found_text)) {
  message = " *** " + text() + " ***";
  status = 1;
}

std::string RecordRefusal::text() const {
  return file + ", line " + std::to_string(line) + ": series " + series + ": expected " + expected +
         ", found " + found;
}

void refuse_record(int unit, int line, std::string_view series, std::string_view expected,
                   std::string_view found) {
  throw RecordRefusal{unit_file_name(unit), line, series_name(series), std::string(expected),
                      std::string(found)};
}

std::string series_name(std::string_view identifier) {
  // A tab or other control character ends the identifier as it was meant; a byte beyond plain
  // text stands for a character that the console may not show.
  std::string name;
  for (const char c : identifier) {
    const unsigned char code = static_cast<unsigned char>(c);
    if (control(code)) break;
    name += code > 0x7e ? '?' : c;
  }
  return trim_right(name);
}

int first_column_mover(std::string_view record, int columns) {
  const size_t end = std::min(record.size(), static_cast<size_t>(std::max(columns, 0)));
  for (size_t k = 0; k < end; ++k) {
    const unsigned char code = static_cast<unsigned char>(record[k]);
    if (control(code) || multi_byte_length(record, k) > 0) return static_cast<int>(k) + 1;
  }
  return 0;
}

std::string column_mover_found(std::string_view record, int column) {
  const size_t at = static_cast<size_t>(column - 1);
  const unsigned char code = static_cast<unsigned char>(record[at]);
  std::string what;
  if (code == '\t') {
    what = "a tab";
  } else if (control(code)) {
    what = "a control character (" + hex(code) + ")";
  } else {
    what = "a multi-byte character (";
    const int length = multi_byte_length(record, at);
    for (int k = 0; k < length; ++k) {
      if (k > 0) what += ' ';
      what += hex(static_cast<unsigned char>(record[at + static_cast<size_t>(k)]));
    }
    what += ")";
  }
  return what + " in column " + std::to_string(column);
}

void check_fixed_columns(int unit, int line, std::string_view series, std::string_view record,
                         int columns, std::string_view what) {
  const int mover = first_column_mover(record, columns);
  if (mover == 0) return;
  refuse_record(unit, line, series,
                "plain text in " + std::string(what) + " " + field_columns(1, columns),
                column_mover_found(record, mover));
}

bool same_identifier(std::string_view a, std::string_view b, int width) {
  for (size_t k = 0; k < static_cast<size_t>(std::max(width, 0)); ++k) {
    const char x = k < a.size() ? a[k] : ' ';
    const char y = k < b.size() ? b[k] : ' ';
    if (x != y) return false;
  }
  return true;
}

IoStatus read_traced(int unit, const Format& format, const std::vector<InItem>& items,
                     std::vector<ValueField>& fields, std::vector<std::string>* texts) {
  // The line number and blankness of each record handed to the read, by its place in the read.
  std::vector<ValueField> records;
  std::vector<FieldTrace> trace;
  if (texts != nullptr) texts->clear();
  const IoStatus status = format_read(
      format, items,
      [&](std::string& record) {
        if (read_record(unit, record) != IoStatus::ok) return false;
        const bool empty = blank_line(record);
        records.push_back({unit_record_number(unit), empty, empty});
        if (texts != nullptr) texts->push_back(record);
        return true;
      },
      &trace);
  fields.clear();
  for (const FieldTrace& t : trace) {
    const ValueField& record = records[static_cast<size_t>(t.record - 1)];
    fields.push_back({record.line, t.blank, record.blank_line});
  }
  return status;
}

void refuse_blank_values(int unit, std::string_view series, long long first_year,
                         const std::vector<ValueField>& fields) {
  for (size_t k = 0; k < fields.size(); ++k) {
    if (!fields[k].blank) continue;
    refuse_record(unit, fields[k].line, series,
                  "a value for " + std::to_string(first_year + static_cast<long long>(k)),
                  fields[k].blank_line ? "a blank line" : "a blank field");
  }
}

void refuse_next_series_in_block(int unit, std::string_view series, long long first_year,
                                 const std::vector<ValueField>& fields, bool index) {
  backspace_unit(unit);
  std::string record;
  if (read_record(unit, record) != IoStatus::ok) return;
  std::string found;
  Text<8> next;
  if (record.size() >= 80 && record[79] == '#') {
    found = "the first line of the block of series " + series_name(record.substr(0, 8));
  } else if (reads_as_decade_line(record, index, &next)) {
    found = "a decade line of series " + series_name(next.view());
  } else {
    return;
  }
  refuse_record(unit, unit_record_number(unit), series,
                "a value for " + std::to_string(first_year + static_cast<long long>(fields.size())),
                found);
}

// ---- the decade lines of the Tucson layouts ----

namespace {

int fixed_columns(bool index) { return index ? 10 : 12; }

// What keeps a line carrying the series' identifier from reading as its values: a character that
// moves columns, a part of a value field (an index or its sample depth) that is no number, or else
// the year.
std::string unreadable_part(std::string_view record, bool index) {
  if (const int c = first_column_mover(record, static_cast<int>(record.size()))) {
    return column_mover_found(record, c);
  }
  for (int pos = 1; pos <= 10; ++pos) {
    if (static_cast<size_t>(decade_field_span(pos, index).column - 1) >= record.size()) break;
    for (const FieldPart part : {FieldPart::value, FieldPart::sample_depth}) {
      if (part == FieldPart::sample_depth && !index) continue;
      const std::string format =
          "(i" + std::to_string(decade_field_span(pos, index, part).width) + ")";
      int v = 0;
      if (read_text(decade_value_field(record, pos, index, part), format, v) != IoStatus::ok) {
        return "a field that is no number in " + decade_field_columns(pos, index, part);
      }
    }
  }
  return "a year that is no number in " + field_columns(1, fixed_columns(index));
}

// Whether most of the filled value fields of a line (an index with its sample depth as one field)
// hold a digit: a line of values, some of them perhaps mistyped (a letter O for a zero), rather
// than a note of words whose fields hold a digit here and there. The fields are taken where the
// layout places them, so a word may fill two.
bool mostly_digits(std::string_view record, bool index) {
  int filled = 0;
  int with_digit = 0;
  for (int pos = 1; pos <= 10; ++pos) {
    std::string field(decade_value_field(record, pos, index));
    if (index) field += decade_value_field(record, pos, index, FieldPart::sample_depth);
    if (blank(field)) continue;
    ++filled;
    if (field.find_first_of("0123456789") != std::string::npos) ++with_digit;
  }
  return 2 * with_digit > filled;
}

// The identifier that a line with a character that moves columns begins with: its characters up
// to that character or a blank.
std::string leading_identifier(std::string_view record) {
  std::string id;
  for (const char c : record) {
    const unsigned char code = static_cast<unsigned char>(c);
    if (c == ' ' || control(code)) break;
    id += c;
  }
  return id;
}

}  // namespace

bool carries_identifier(std::string_view line, std::string_view identifier, bool index) {
  const std::string id = trim_right(identifier);
  if (id.empty() || line.compare(0, id.size(), id) != 0) return false;
  if (id.size() >= static_cast<size_t>(index ? 6 : 8) || id.size() >= line.size()) return true;
  const char next = line[id.size()];
  return next == ' ' || next == '\t';
}

bool whole_number(std::string_view field) {
  const std::string text = trim(field);
  const size_t digits = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
  return text.size() > digits && text.find_first_not_of("0123456789", digits) == std::string::npos;
}

bool series_line_of_year(std::string_view line, std::string_view series_id, int first_year,
                         long long year, bool index) {
  // The identifier gives up columns to a long negative year; the year ends in column 12 (10).
  const size_t id_width = static_cast<size_t>(decade_identifier_width(year, index));
  const size_t year_end = static_cast<size_t>(fixed_columns(index));
  if (line.size() < year_end) return false;
  const std::string_view year_field = line.substr(id_width, year_end - id_width);
  // At most six characters, a sign among them: no whole number there overflows.
  if (!whole_number(year_field) || std::stoll(trim(year_field)) != year) return false;
  return same_decade_identifier(line.substr(0, id_width), year, series_id, first_year, index);
}

bool same_decade_identifier(std::string_view a, long long year_a, std::string_view b,
                            long long year_b, bool index) {
  return same_identifier(
      a, b,
      std::min(decade_identifier_width(year_a, index), decade_identifier_width(year_b, index)));
}

int decade_place(long long year) { return static_cast<int>(((year % 10) + 10) % 10); }

int decade_identifier_width(long long year, bool index) {
  const int full = index ? 6 : 8;
  if (year >= -999) return full;
  if (year >= -9999 && year <= -1001) return full - 1;
  return full - 2;
}

std::string field_columns(long long first, long long width) {
  return "columns " + std::to_string(first) + "-" + std::to_string(first + width - 1);
}

FieldSpan decade_field_span(int pos, bool index, FieldPart part) {
  // An index field is seven columns from column 11, a ring-width field six from column 13.
  const int step = index ? 7 : 6;
  const int first = (index ? 11 : 13) + step * (pos - 1);
  if (!index) return {first, 6};
  return part == FieldPart::value ? FieldSpan{first, 4} : FieldSpan{first + 4, 3};
}

std::string_view decade_value_field(std::string_view record, int pos, bool index, FieldPart part) {
  const FieldSpan span = decade_field_span(pos, index, part);
  const size_t at = static_cast<size_t>(span.column - 1);
  if (at >= record.size()) return {};
  return record.substr(at, static_cast<size_t>(span.width));
}

std::string decade_field_columns(int pos, bool index, FieldPart part) {
  const FieldSpan span = decade_field_span(pos, index, part);
  return field_columns(span.column, span.width);
}

bool reads_as_decade_line(std::string_view record, bool index, Text<8>* identifier) {
  if (record.empty() || record[0] == ' ') return false;
  std::string padded(record.substr(0, kDecadeLineWidth));
  padded.resize(kDecadeLineWidth, ' ');
  DecadeLine line;
  if (read_decade_line(padded, index, line) != DecadeLineKind::data) return false;
  if (identifier != nullptr) *identifier = line.identifier;
  return true;
}

DecadeLineKind read_decade_line(const std::string& record, bool index, DecadeLine& line,
                                bool* blanked_reads) {
  if (blanked_reads) *blanked_reads = false;
  const size_t year_at = index ? 6 : 8;
  if (record.size() < year_at + 4 || blank(std::string_view(record).substr(year_at, 4))) {
    return DecadeLineKind::passed_over;
  }
  std::string_view format;
  if (index) {
    format = record[5] == '-'   ? "(a5,t6,i5,10(i4,i3))"
             : record[4] == '-' ? "(a4,t5,i6,10(i4,i3))"
                                : "(a6,t7,i4,10(i4,i3))";
  } else {
    format = record[7] == '-' ? "(a7,i5,10i6)" : record[6] == '-' ? "(a6,i6,10i6)" : "(a8,i4,10i6)";
  }
  line = DecadeLine();
  std::vector<InItem> items{line.identifier.ref(), &line.year};
  for (size_t k = 0; k < line.value.size(); ++k) {
    items.emplace_back(&line.value[k]);
    if (index) items.emplace_back(&line.depth[k]);
  }
  const Format& parsed = cached_format(format);
  if (read_text_items(record, parsed, items) == IoStatus::ok) return DecadeLineKind::data;
  if (blanked_reads && first_column_mover(record, fixed_columns(index)) != 0) {
    std::string plain = record;
    for (char& c : plain) {
      if (first_unplain(std::string_view(&c, 1)) != 0) c = ' ';
    }
    *blanked_reads = read_text_items(plain, parsed, items) == IoStatus::ok;
  }
  return DecadeLineKind::text;
}

void DecadeChecks::nothing_after_marker(const std::string& record, int line, int pos,
                                        int last_pos) {
  const std::string marker_columns = "in " + decade_field_columns(pos, index_);
  for (int later = pos + 1; later <= last_pos; ++later) {
    const std::string_view field = decade_value_field(record, later, index_);
    if (blank(field)) continue;
    // Fillers may fill an index line to its end.
    int v = 0;
    if (index_ && read_text(field, "(i4)", v) == IoStatus::ok && v >= kIndexFiller) continue;
    if (index_ && values_ == 0) {
      // A first line labelled with its decade's first year whose values start later.
      refuse_record(unit_, line, identifier_.view(), "an index for " + std::to_string(first_year_),
                    "the filler 9990 " + marker_columns);
    }
    refuse_record(
        unit_, line, identifier_.view(),
        std::string(index_ ? "nothing after the filler 9990 " : "nothing after the stop marker ") +
            marker_columns,
        "a value in " + decade_field_columns(later, index_));
  }
}

PreviousSeries DecadeChecks::series_ended(int first_year, int n, const SeriesEnding& ending) const {
  if (!index_ && n < 1 && previous_.any && first_year == previous_.last_year + 1 &&
      same_decade_identifier(identifier_.view(), first_year, previous_.identifier.view(),
                             previous_.first_year, index_)) {
    refuse_record(unit_, first_line_, identifier_.view(),
                  "a new series after " + label(previous_.identifier.view(), previous_.first_year) +
                      "-" + std::to_string(previous_.last_year),
                  label(identifier_.view(), first_year));
  }
  if (n < 1) refuse_no_values(first_year, ending);
  PreviousSeries series;
  if (n < 1) return series;
  series.any = true;
  series.identifier = identifier_;
  series.first_year = first_year;
  series.last_year = static_cast<long long>(first_year) + n - 1;
  series.last_line = last_record_;
  series.ending = ending;
  return series;
}

void DecadeChecks::refuse_slipped_identifier(int line, const DecadeLine& fields) const {
  std::string found = label(fields.identifier.view(), fields.year);
  if (data_lines_ == 1) {
    // The full line was the series' first: its identifier may be the one that slipped.
    found += ": the identifier of line " + std::to_string(line) + " or of line " +
             std::to_string(first_line_) + " (the first line of " +
             series_name(identifier_.view()) + ") slipped";
  }
  refuse_record(unit_, line, identifier_.view(), label(identifier_.view(), next_year()), found);
}

void DecadeChecks::refuse_missing_filler_line(const std::string& record, int line,
                                              const DecadeLine& fields) const {
  // A line given again is no second chronology.
  const std::string expected = label(identifier_.view(), next_year());
  refuse_record(unit_, line, identifier_.view(),
                trim_right(record) == trim_right(last_record_)
                    ? expected
                    : expected +
                          ", or the line of fillers 9990 that ends a chronology whose last "
                          "line is full",
                label(fields.identifier.view(), fields.year));
}

void DecadeChecks::refuse_unit_or_slip() const {
  const std::string expected = label(previous_.identifier.view(), previous_.ending.next_line_year);
  const std::string found = label(identifier_.view(), first_year_);
  if (same_decade_identifier(identifier_.view(), first_year_, previous_.identifier.view(),
                             previous_.first_year, index_)) {
    // Its year slipped, as without the 999.
    refuse_record(unit_, first_line_, previous_.identifier.view(), expected, found);
  }
  const std::string previous = series_name(previous_.identifier.view());
  refuse_record(unit_, first_line_, previous_.identifier.view(), expected,
                found + ", a series in 0.001 mm right after " + previous + "'s 999 in " +
                    std::to_string(previous_.last_year + 1) + ": either that 999 ends " + previous +
                    " in 0.01 mm (put series of another unit in a file of their own), or it is a "
                    "ring of 0.999 mm and the identifier of this line slipped (mend it)");
}

void DecadeChecks::refuse_no_values(int first_year, const SeriesEnding& ending) const {
  refuse_record(unit_, ending.line, identifier_.view(),
                (index_ ? "an index for " : "a ring width for ") + std::to_string(first_year),
                (index_ ? "the filler " : "the stop marker ") + std::to_string(ending.marker) +
                    " in " + decade_field_columns(ending.position, index_));
}

DecadeChecks::DecadeChecks(int unit, bool index, const PreviousSeries& previous)
    : unit_(unit), index_(index), previous_(previous) {}

std::string DecadeChecks::label(std::string_view identifier, long long year) const {
  const std::string id = series_name(identifier);
  return id.empty() ? "no identifier and " + std::to_string(year) : id + " " + std::to_string(year);
}

void DecadeChecks::refuse_open_blank() {
  refuse_record(
      unit_, blank_line_, identifier_.view(),
      (index_ ? "an index or the filler 9990 for " : "a ring width or the stop marker for ") +
          std::to_string(blank_year_),
      "a blank field in " + decade_field_columns(blank_position_, index_));
}

bool DecadeChecks::own_line(std::string_view record) const {
  return data_lines_ > 0 &&
         (carries_identifier(record, identifier_.view(), index_) ||
          series_line_of_year(record, identifier_.view(), first_year_, next_year(), index_));
}

void DecadeChecks::refuse_unreadable_line(const std::string& record, int line) const {
  refuse_record(unit_, line, identifier_.view(),
                "the values of " + label(identifier_.view(), first_year_ + values_),
                unreadable_part(record, index_));
}

void DecadeChecks::first_line_of_next(const std::string& record, int line) const {
  if (first_column_mover(record, fixed_columns(index_)) != 0) return;
  if (!mostly_digits(record, index_)) return;
  std::string next;
  int next_line = 0;
  if (!peek_filled_record(unit_, next, next_line)) return;
  next.resize(kDecadeLineWidth, ' ');
  DecadeLine following;
  if (read_decade_line(next, index_, following) != DecadeLineKind::data) return;
  if (decade_place(following.year) != 0) return;
  // The years whose line the next line follows: those of the decade before it.
  for (long long year = following.year - 10; year < following.year; ++year) {
    if (series_line_of_year(record, following.identifier.view(), following.year, year, index_)) {
      refuse_record(unit_, line, following.identifier.view(),
                    "the values of " + label(following.identifier.view(), year),
                    unreadable_part(record, index_));
    }
  }
}

void DecadeChecks::text_line(const std::string& record, int line, bool blanked_reads) {
  if (blank_line_ != 0) refuse_open_blank();
  if (own_line(record)) refuse_unreadable_line(record, line);
  const int mover = first_column_mover(record, fixed_columns(index_));
  suspect_line_ = 0;
  if (mover == 0 || !blanked_reads) return;
  // Inside a series a line that would read as a data line of another series is out of place in
  // any case; before a series' first line it may be a title line, and is one unless the series
  // that follows carries its identifier.
  if (data_lines_ > 0) {
    refuse_record(
        unit_, line, identifier_.view(),
        "plain text in the identifier and year " + field_columns(1, fixed_columns(index_)),
        column_mover_found(record, mover));
  }
  suspect_line_ = line;
  suspect_record_ = record;
}

void DecadeChecks::data_line(const std::string& record, int line, const Text<8>& identifier,
                             int year) {
  if (blank_line_ != 0) refuse_open_blank();
  const std::string columns_text =
      "plain text in the identifier and year " + field_columns(1, fixed_columns(index_));
  if (const int mover = first_column_mover(record, fixed_columns(index_))) {
    refuse_record(unit_, line, data_lines_ > 0 ? identifier_.view() : identifier.view(),
                  columns_text, column_mover_found(record, mover));
  }
  if (data_lines_ > 0) {
    // A later line carries the series' identifier and the year of its next value.
    const long long expected_year = first_year_ + values_;
    if (!same_decade_identifier(identifier.view(), year, identifier_.view(), first_year_, index_) ||
        year != expected_year) {
      refuse_record(unit_, line, identifier_.view(), label(identifier_.view(), expected_year),
                    label(identifier.view(), year));
    }
    ++data_lines_;
    last_record_ = record;
    return;
  }

  // A series' first line. The text line just before it, kept from reading by a character that
  // moves columns, was this series' first line when it carries the same identifier.
  if (suspect_line_ != 0 && leading_identifier(suspect_record_) == trim_right(identifier.view())) {
    const int mover = first_column_mover(suspect_record_, fixed_columns(index_));
    refuse_record(unit_, suspect_line_, identifier.view(), columns_text,
                  column_mover_found(suspect_record_, mover));
  }
  // A line of the series read just before, given again after its end, would begin a series that
  // does not exist. Ring-width series that share an identifier (a core's total, early- and
  // latewood) begin at the same year; chronologies of one site share it and may begin later, so
  // an index series is refused only when it begins with the other's last line as written.
  const bool repeats_previous =
      previous_.any &&
      (index_ ? trim_right(record) == trim_right(previous_.last_line)
              : same_decade_identifier(identifier.view(), year, previous_.identifier.view(),
                                       previous_.first_year, index_) &&
                    year > previous_.first_year && year <= previous_.last_year);
  if (repeats_previous) {
    refuse_record(unit_, line, identifier.view(),
                  "a new series after " + label(previous_.identifier.view(), previous_.first_year) +
                      "-" + std::to_string(previous_.last_year),
                  label(identifier.view(), year));
  }
  suspect_line_ = 0;
  identifier_ = identifier;
  first_year_ = year;
  first_line_ = line;
  last_record_ = record;
  values_ = 0;
  ++data_lines_;
}

void DecadeChecks::blank_field(const std::string& record, int line, int pos, int last_pos) {
  blank_line_ = line;
  blank_year_ = first_year_ + values_;
  blank_position_ = pos;
  for (int later = pos + 1; later <= last_pos; ++later) {
    if (!blank(decade_value_field(record, later, index_))) refuse_open_blank();
  }
}

namespace {

// The filled value fields of positions `from` to `to` of a decade line (a filler too, unless
// `fillers` is false): the first and last of them (0 for none), and their values as written,
// joined by ", ".
struct FilledFields {
  int first = 0;
  int last = 0;
  std::string values;
};

FilledFields filled_fields(const std::string& record, int from, int to, bool index, bool fillers) {
  FilledFields found;
  for (int pos = from; pos <= to; ++pos) {
    const std::string_view field = decade_value_field(record, pos, index);
    int v = 0;
    if (blank(field) ||
        (!fillers && read_text(field, "(i4)", v) == IoStatus::ok && v >= kIndexFiller)) {
      continue;
    }
    if (found.first == 0) found.first = pos;
    found.last = pos;
    found.values += (found.values.empty() ? "" : ", ") + trim(field);
  }
  return found;
}

// "the values 170, 180 for 1860-1861 in columns 55-66": the filled fields as a refusal finds them,
// the first standing at `year`.
std::string values_found(const FilledFields& found, long long year, bool index) {
  const int count = found.last - found.first + 1;
  const FieldSpan first = decade_field_span(found.first, index);
  const FieldSpan last = decade_field_span(found.last, index);
  return std::string(count > 1 ? "the values " : "the value ") + found.values + " for " +
         (count > 1 ? std::to_string(year) + "-" + std::to_string(year + count - 1)
                    : std::to_string(year)) +
         " in " + field_columns(first.column, last.column - first.column + last.width);
}

}  // namespace

void DecadeChecks::nothing_past_decade(const std::string& record, int line, int last_pos) {
  const FilledFields found = filled_fields(record, last_pos + 1, 10, index_, true);
  if (found.first == 0) return;
  const long long last_year = static_cast<long long>(first_year_) + last_pos - 1;
  refuse_record(unit_, line, identifier_.view(),
                "no value after " + std::to_string(last_year) +
                    ", the last year of the decade of its first line",
                values_found(found, last_year + found.first - last_pos, index_));
}

void DecadeChecks::nothing_before_first_year(const std::string& record, int line, int first_pos) {
  const FilledFields found = filled_fields(record, 1, first_pos - 1, index_, false);
  if (found.first == 0) return;
  refuse_record(
      unit_, line, identifier_.view(),
      "no value before " + std::to_string(first_year_) + ", the first year of its first line",
      values_found(found, static_cast<long long>(first_year_) - (first_pos - found.first), index_));
}

void DecadeChecks::whole_numbers(const std::string& record, int line, long long line_year,
                                 int pos) {
  if (const std::optional<FieldPart> part = part_with_inner_blank(record, pos, index_)) {
    refuse_record(unit_, line, identifier_.view(),
                  "the values of " + label(identifier_.view(), line_year),
                  "a field that is no number in " + decade_field_columns(pos, index_, *part));
  }
}

std::optional<FieldPart> part_with_inner_blank(std::string_view record, int pos, bool index) {
  for (const FieldPart part : {FieldPart::value, FieldPart::sample_depth}) {
    if (part == FieldPart::sample_depth && !index) continue;
    if (trim(decade_value_field(record, pos, index, part)).find(' ') != std::string::npos) {
      return part;
    }
  }
  return std::nullopt;
}

// ---- what is left after a series' stated values ----

void refuse_value_left_over(int unit, int line, std::string_view series, long long last_year,
                            std::string_view bound, long long year, std::string_view values,
                            int count, std::string_view where) {
  const std::string years = count > 1
                                ? std::to_string(year) + "-" + std::to_string(year + count - 1)
                                : std::to_string(year);
  refuse_record(
      unit, line, series,
      "no value after " + std::to_string(last_year) + ", the last year of " + std::string(bound),
      std::string(count > 1 ? "the values " : "the value ") + std::string(values) + " for " +
          years + " " + std::string(where));
}

bool numbers_only(std::string_view record, std::string_view separators) {
  bool digit = false;
  for (const char c : record) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (separators.find(c) == std::string_view::npos) {
      return false;
    }
  }
  return digit;
}

bool line_of_values(std::string_view record, bool index) {
  if (!numbers_only(record, " \t.+-eEdD")) return false;
  // A decade line whose identifier is a number holds integers only, its identifier from column 1.
  return record.find('.') != std::string_view::npos || !reads_as_decade_line(record, index);
}

void refuse_values_past_count(int unit, std::string_view series, long long first_year,
                              const Format& format, const std::vector<std::string>& records,
                              const std::vector<ValueField>& fields, bool index) {
  if (fields.empty() || records.empty()) return;
  const long long last_year = first_year + static_cast<long long>(fields.size()) - 1;
  // The field the format would read after the last value: refused when it stands on the same
  // line and is filled with a number.
  float next_value = 0.0f;
  const std::vector<InItem> items(fields.size() + 1, InItem(&next_value));
  size_t given = 0;
  std::vector<FieldTrace> trace;
  const IoStatus status = format_read(
      format, items,
      [&](std::string& record) {
        if (given == records.size()) return false;
        record = records[given++];
        return true;
      },
      &trace);
  if (status == IoStatus::ok && trace.size() == items.size() &&
      trace.back().record == static_cast<int>(records.size())) {
    const FieldTrace& field = trace.back();
    const std::string_view text = traced_text(records.back(), field);
    if (!blank(text)) {
      refuse_value_left_over(unit, fields.back().line, series, last_year, "its header",
                             last_year + 1, trim(text), 1,
                             "in " + field_columns(field.column, field.width));
    }
  }
  // A line of values after the blank lines that follow, before anything else.
  std::string record;
  int line = 0;
  if (peek_filled_record(unit, record, line) && line_of_values(record, index)) {
    const size_t from = record.find_first_not_of(" \t");
    const size_t to = record.find_first_of(" \t", from);
    refuse_value_left_over(unit, line, series, last_year, "its header", last_year + 1,
                           record.substr(from, to == std::string::npos ? to : to - from), 1,
                           "on a line of values");
  }
}

bool peek_filled_record(int unit, std::string& record, int& line) {
  int passed = 0;
  bool found = false;
  while (read_record(unit, record) == IoStatus::ok) {
    ++passed;
    if (blank_line(record)) continue;
    line = unit_record_number(unit);
    found = true;
    break;
  }
  for (; passed > 0; --passed) backspace_unit(unit);
  return found;
}

// ---- a file that reads as nothing ----

std::string lone_carriage_returns_note(int unit) {
  rewind_unit(unit);
  // A carriage return before the line feed is taken off with it; any other stays in the line.
  // A file of older Mac line ends reads as few lines holding many carriage returns, each followed
  // by the next line's text. One at the end of a line (lines ended by two carriage returns and a
  // line feed), a stray one in a file of line feeds, or a file that is not text (other control
  // characters) is no such file.
  long long lone = 0;
  long long records = 0;
  std::string record;
  while (read_record(unit, record) == IoStatus::ok) {
    ++records;
    for (size_t k = 0; k < record.size(); ++k) {
      const unsigned char code = static_cast<unsigned char>(record[k]);
      if (code == '\r') {
        if (k + 1 < record.size() && record[k + 1] != '\r') ++lone;
      } else if (code != '\t' && control(code)) {
        return "";
      }
    }
  }
  if (lone == 0 || lone < records) return "";
  return " *** " + unit_file_name(unit) +
         ": its lines end with a carriage return alone (the line ends of older Mac files), so it "
         "reads as one line ***";
}

}  // namespace runtime
