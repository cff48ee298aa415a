// Series files: the checks every reader of both programs makes on a record after a series' first,
// and the one refusal they raise. A record that does not belong to the series being read is never
// read into it; each program decides at its own boundary what a refusal does.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"

namespace runtime {

// A record of a series file refused: the file, the line, the series it would have been read
// into, what its place required and what stood there. Thrown by the readers; caught by each
// program where it ends what the file was read for. It is a stop after an error too (its text as
// the message, status 1), so that one that reaches no such place still ends the program with its
// words said and every file closed.
struct RecordRefusal : StopRequest {
  RecordRefusal(std::string file, int line, std::string series, std::string expected,
                std::string found);

  std::string file;
  int line = 0;
  std::string series;
  std::string expected;
  std::string found;

  // "<file>, line <line>: series <series>: expected <expected>, found <found>"
  std::string text() const;
};

// Refuses a record of the file open on `unit`: throws the refusal, the series named as
// series_name shows it.
[[noreturn]] void refuse_record(int unit, int line, std::string_view series,
                                std::string_view expected, std::string_view found);

// The identifier as a refusal names a series: up to a tab or other control character, without
// trailing blanks, every byte beyond plain text shown as "?".
std::string series_name(std::string_view identifier);

// The first character among the record's first `columns` columns that moves or hides the fixed
// columns after it: a tab, another control character, or the lead byte of a multi-byte UTF-8
// character (a lead byte followed by all its continuation bytes, which may run past `columns`).
// Its position (1-based), or 0 when there is none. A single byte beyond plain text (a Latin-1
// letter) takes one column and moves nothing.
int first_column_mover(std::string_view record, int columns);

// What a refusal says it found at such a character: "a tab", "a control character (0x0d)" or "a
// multi-byte character (0xc3 0x84)", then " in column <column>".
std::string column_mover_found(std::string_view record, int column);

// The columns of a field of `width` columns from column `first`, as every refusal names them:
// "columns 13-18".
std::string field_columns(long long first, long long width);

// Refuses the record when a character among its first `columns` columns moves the fixed columns:
// "expected plain text in <what> columns 1-<columns>".
void check_fixed_columns(int unit, int line, std::string_view series, std::string_view record,
                         int columns, std::string_view what);

// Whether two identifier fields name the same series: their first `width` columns, each padded
// with blanks, are equal. A layout that narrows the identifier field for a long year compares
// over the narrower field.
bool same_identifier(std::string_view a, std::string_view b, int width);

// Where a value read by a format came from: the line of the file, whether its field was blank (it
// reads as zero) and whether that whole line was blank. Under BZ a blank field within its record
// is a zero by the format's own choice and not blank; a field past the end of a short record is.
struct ValueField {
  int line = 0;
  bool blank = false;
  bool blank_line = false;
};

// Reads the items by the format from the following records of the unit, as read_items does, and
// gives in `fields` where each item read came from, in item order; with `records`, the records
// read, in order.
IoStatus read_traced(int unit, const Format& format, const std::vector<InItem>& items,
                     std::vector<ValueField>& fields, std::vector<std::string>* records = nullptr);

// Refuses the first value of a series from `first_year` whose field was blank (a short or blank
// line inside the series), which would read as a zero: "expected a value for <year>, found a
// blank line" or "... a blank field".
void refuse_blank_values(int unit, std::string_view series, long long first_year,
                         const std::vector<ValueField>& fields);

// A self-describing block's values that do not read: when the line they stopped on (the unit's
// last record) begins the next series, another block's first line ("#" in column 80) or a decade
// line of the layout, the block's count is larger than its values and the line is refused as out
// of place, with the year of the value it stands in for (the values read before it are traced in
// `fields`). Otherwise nothing is done.
void refuse_next_series_in_block(int unit, std::string_view series, long long first_year,
                                 const std::vector<ValueField>& fields, bool index);

// ---- the decade lines of the Tucson layouts ----
//
// Ring widths: identifier in columns 1-8 and year in 9-12 (7 and 5, or 6 and 6, for long negative
// years), ten value fields of six columns from column 13. Indices: identifier in 1-6 and year in
// 7-10 (5 and 5, or 4 and 6), ten pairs of a four-column index and a three-column sample depth
// from column 11. Both programs' Tucson readers hand every line of a call to one DecadeChecks,
// which refuses the lines that do not belong to the series being read, with the same words in
// both programs.

// The width of the identifier field on a line of the year, as the writers narrow it for long
// negative years (one column less from -1001 to -9999, two for -1000 and from -10000 on).
int decade_identifier_width(long long year, bool index);

// The place of a year in its decade, 0 to 9, negative years included (-15 has place 5): a ring
// width series' first line holds 10 minus this many values, an index chronology's first value
// stands in field place + 1.
int decade_place(long long year);

// Whether identifiers `a` and `b`, from decade lines of years `year_a` and `year_b`, name the
// same series (same_identifier) over the narrower of the two lines' identifier fields.
bool same_decade_identifier(std::string_view a, long long year_a, std::string_view b,
                            long long year_b, bool index);

// The stop markers of ring-width series (hundredths and thousandths of a millimetre) and the
// filler that ends an index series.
constexpr int kStopHundredths = 999;
constexpr int kStopThousandths = -9999;
constexpr int kIndexFiller = 9990;

// One line of a decade layout as read: its identifier, year, values and (indices) sample depths.
struct DecadeLine {
  Text<8> identifier;
  int year = 0;
  std::array<int, 10> value{};
  std::array<int, 10> depth{};
};

enum class DecadeLineKind {
  passed_over,  // blank identifier-and-year year columns: a blank line or one of no year
  text,         // does not read in the layout: a title or other text line
  data,
};

// The columns a decade line is read in: the readers pad or cut a record to them.
constexpr size_t kDecadeLineWidth = 100;

// Reads a record (padded to 100 columns) as a line of the ring-width or index layout, in the split
// between identifier and year that the minus sign of a long negative year chooses. For a text line
// `blanked_reads` (when given) tells whether it would read once every character that is not plain
// text is a blank (a data line that a tab or such a character keeps from reading).
DecadeLineKind read_decade_line(const std::string& record, bool index, DecadeLine& line,
                                bool* blanked_reads = nullptr);

// Whether a record, at any length, reads as a data line of the layout (read_decade_line) that
// begins with an identifier in column 1, as the first line of a series stands among lines of
// another kind (a block's values, a text line); its identifier goes to `identifier` when given.
// A data line whose column 1 is blank is read inside a file of decade lines, but among numbers it
// is a line of values.
bool reads_as_decade_line(std::string_view record, bool index, Text<8>* identifier = nullptr);

// How a series of decade lines ended: the marker (or the filler) that ended it, and for a
// ring-width series ended by 999 the year the series' next line would have carried.
struct SeriesEnding {
  int marker = 0;    // 0: an index series whose last line is full, ended by what follows it
  int line = 0;      // the line the marker stands on
  int position = 0;  // its value position (1-10)
  long long next_line_year = 0;
};

// The series a reader of decade lines returned last from its file, as the next series is compared
// with it: a series that begins with its identifier at a year inside its span after its first
// year is a line of it given again; one that begins after its 999 may be its own lines.
struct PreviousSeries {
  bool any = false;
  Text<8> identifier;
  int first_year = 0;
  long long last_year = 0;
  std::string last_line;  // its last data line as written
  SeriesEnding ending;

  // Ended by a 999 (a ring-width series in hundredths).
  bool ended_by_999() const { return ending.marker == kStopHundredths; }
};

class DecadeChecks {
 public:
  DecadeChecks(int unit, bool index, const PreviousSeries& previous);

  // A line whose identifier and year columns are not blank but which does not read in the layout
  // (`blanked_reads`: it would read once the characters that move columns are blanks). Refused
  // when it is a line of the series being read: it carries the series' identifier, or a blank
  // field left open on the line before. Otherwise it is a text line; when it would read but for
  // such characters, it is kept in mind: if the next line begins a series with its identifier, it
  // was that series' first line, and is refused then.
  void text_line(const std::string& record, int line, bool blanked_reads);

  // A line that reads as a data line, with the identifier and year read from it. Refuses it when a
  // character moves its fixed columns, when the line before left a blank field open, when it is
  // not the next line of the series being read (identifier and year), and, on a series' first
  // line, when it repeats a line of the series read just before or follows a first line refused
  // as a text line.
  void data_line(const std::string& record, int line, const Text<8>& identifier, int year);

  // A blank value field at position `pos` (1-10) of the data line, met before the series' end:
  // refused when a later position up to `last_pos` is filled; otherwise the line is the series'
  // last only when the file ends before another line, and the next line refuses it.
  void blank_field(const std::string& record, int line, int pos, int last_pos);

  // The first line of a ring-width series holds the years of its decade from the series' first
  // year, in positions 1 to `last_pos`: a value in a later position stands past the decade, and
  // is refused.
  void nothing_past_decade(const std::string& record, int line, int last_pos);

  // The first line of an index series holds its first value at position `first_pos`: a value in
  // an earlier position stands before the series' first year, and is refused (a blank field or the
  // filler 9990 is none).
  void nothing_before_first_year(const std::string& record, int line, int first_pos);

  // The value field at position `pos` (1-10) of a data line of `line_year`, and for indices its
  // sample depth, as the reader takes them: a field with a blank between its characters is no
  // number (the read would join "10 30" into 1030), and is refused.
  void whole_numbers(const std::string& record, int line, long long line_year, int pos);

  // A value taken from the series' lines (the year of the next one moves on).
  void value_taken() { ++values_; }

  // A stop marker or filler at position `pos` of the data line ends the series: a value after it on
  // its line (up to `last_pos`) would be lost, and is refused.
  void nothing_after_marker(const std::string& record, int line, int pos, int last_pos);

  // The series read ends here with `n` values from `first_year`, as `ending` says. Refused here:
  // a ring-width series of no value that carries the identifier of the series read just before,
  // at the year after its last (that series' stop marker line given again), any other
  // ring-width series of no value, and an index series of no value (a line of fillers: a
  // chronology without values). Returns the series as the next one is compared with it (none
  // when it holds no value); the reader of the file keeps it.
  PreviousSeries series_ended(int first_year, int n, const SeriesEnding& ending) const;

  // After an index line whose field 10 holds a value, the data line `line` of another identifier
  // at the year of the series' next line: the series' next line with its identifier slipped. When
  // the full line was the series' first, either line's identifier may have slipped, and the
  // refusal names both.
  [[noreturn]] void refuse_slipped_identifier(int line, const DecadeLine& fields) const;

  // After an index line whose field 10 holds a value, the data line `record` (line `line`) of the
  // series' identifier at another year than its next line's: a year slip, or a second chronology
  // of the identifier after a full last line without its line of fillers (unless it is the line
  // before given again).
  [[noreturn]] void refuse_missing_filler_line(const std::string& record, int line,
                                               const DecadeLine& fields) const;

  // The series begun after the previous series' 999, at the year that series' next line would
  // carry or with its identifier after its first year, ends with -9999. The layout cannot tell a
  // unit per series (the 999 ended the previous series in hundredths and this one is in
  // thousandths) from one series in thousandths with a ring of 0.999 mm and a slipped line. Of
  // another identifier the refusal gives both readings; of the same identifier its year slipped.
  [[noreturn]] void refuse_unit_or_slip() const;

  // Whether the text line `record` begins with the identifier of a series begun, or carries it and
  // the year of the series' next line in their columns: a line of the series that does not read,
  // which text_line refuses.
  bool own_line(std::string_view record) const;

  // Refuses such a line, naming what keeps it from reading: a character that moves columns, a
  // value field or sample depth that is no number, or the year.
  [[noreturn]] void refuse_unreadable_line(const std::string& record, int line) const;

  // A text line where a series may begin (before the first line of this call's series, or after
  // an index line whose field 10 holds a value) is the first line of the series that the next line
  // goes on with when it carries that line's identifier in its identifier columns and, in its year
  // columns, a year whose next decade that line begins: refused as a line of that series that does
  // not read, in the words of refuse_unreadable_line, never passed over as a title, when most of
  // its filled value fields hold a digit (values, one of them mistyped). A line with a character
  // that moves the identifier and year columns is left to text_line. Title and note lines hold
  // text in the year columns, or another identifier, or a year the next line does not follow, or
  // value fields that are mostly words without a digit: nothing is done.
  void first_line_of_next(const std::string& record, int line) const;

  bool started() const { return data_lines_ > 0; }
  const Text<8>& identifier() const { return identifier_; }
  int first_year() const { return first_year_; }
  // The year of the series' next value.
  long long next_year() const { return first_year_ + values_; }

 private:
  std::string label(std::string_view identifier, long long year) const;
  // A series that ended before its first value, at the marker or filler of `ending`.
  [[noreturn]] void refuse_no_values(int first_year, const SeriesEnding& ending) const;
  [[noreturn]] void refuse_open_blank();

  int unit_;
  bool index_;
  PreviousSeries previous_;
  int data_lines_ = 0;
  Text<8> identifier_;
  int first_year_ = 0;
  int first_line_ = 0;       // the line of the series' first line
  std::string last_record_;  // the series' latest data line
  long long values_ = 0;
  // A blank field left open: its line (0 when none), year and position (1-10).
  int blank_line_ = 0;
  long long blank_year_ = 0;
  int blank_position_ = 0;
  // The text line just before, if it would have read as a data line but for a tab or another
  // character that moves columns (0 when none).
  int suspect_line_ = 0;
  std::string suspect_record_;
};

// Whether a line begins with a series' identifier: its characters, followed by a blank, a tab, or
// nothing more of the identifier field (an identifier that fills its field).
bool carries_identifier(std::string_view line, std::string_view identifier, bool index);

// Whether a line stands where the series' line of `year` stands: the identifier of the series (from
// its first line, of `first_year`) in its identifier columns and that year in its year columns, as
// a line of that year is laid out. Such a line is the series' own whatever its fields hold.
bool series_line_of_year(std::string_view line, std::string_view series_id, int first_year,
                         long long year, bool index);

// Whether a field holds a whole number: digits, a sign before them, blanks around them.
bool whole_number(std::string_view field);

// The two parts of an index's field: the index in four columns, then its sample depth in three. A
// ring-width field has only its value, in six columns.
enum class FieldPart { value, sample_depth };

// Where a part of field `pos` (1-10) of a decade line stands: its first column and its width. Every
// reader and message takes a field's columns from here.
struct FieldSpan {
  int column = 0;
  int width = 0;
};
FieldSpan decade_field_span(int pos, bool index, FieldPart part = FieldPart::value);

// The text of that part of a line (shorter or empty where the line ends first).
std::string_view decade_value_field(std::string_view record, int pos, bool index,
                                    FieldPart part = FieldPart::value);

// Where that part stands, as field_columns names it: "columns 11-14".
std::string decade_field_columns(int pos, bool index, FieldPart part = FieldPart::value);

// The part of field `pos` with a blank between its characters, which a read would pass over
// ("10 30" read as 1030); none when each part is blank or whole.
std::optional<FieldPart> part_with_inner_blank(std::string_view record, int pos, bool index);

// ---- what is left after a series' stated values ----

// Refuses values found after the last year of a series (they would be left unread, or taken for
// something else): "expected no value after <last_year>, the last year of <bound>, found the
// value <values> for <year> <where>", with `count` values as written from `year` on (a span of
// years for more than one), and where they stand ("in columns 55-60", "on a line of values").
[[noreturn]] void refuse_value_left_over(int unit, int line, std::string_view series,
                                         long long last_year, std::string_view bound,
                                         long long year, std::string_view values, int count,
                                         std::string_view where);

// Whether a line holds a digit and nothing but digits and the characters of `separators` (blanks,
// signs, decimal points, exponent letters): numbers only.
bool numbers_only(std::string_view record, std::string_view separators);

// Whether a line holds values only (numbers and blanks) and does not read as a decade line of the
// Tucson layout (`index`: of indices): a series' values in a format of its own, not the first line
// of a series whose identifier is a number.
bool line_of_values(std::string_view record, bool index);

// After a series' values read by `format` from `records` (traced in `fields`, one for each value,
// the first for `first_year`): refuses a filled field that the format would read next on the same
// line, or a line of values (line_of_values) that follows, past blank lines, before anything
// else. Otherwise the unit stays where the values ended.
void refuse_values_past_count(int unit, std::string_view series, long long first_year,
                              const Format& format, const std::vector<std::string>& records,
                              const std::vector<ValueField>& fields, bool index);

// The next line on the unit that is not blank (all spaces), past any blank lines, and its line
// number; false when the file ends first. Either way the unit stays where it was.
bool peek_filled_record(int unit, std::string& record, int& line);

// ---- a file that reads as nothing ----

// When the lines of the text file open on the unit end with a carriage return alone (the line ends
// of older Mac files, which read as one line): more carriage returns followed by a line's text
// than lines read, and no control character but tabs and carriage returns; the words that say so;
// otherwise "". Reads the unit through to its end.
std::string lone_carriage_returns_note(int unit);

}  // namespace runtime
