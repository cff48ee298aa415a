#include "runtime/decade_series.hpp"

#include <algorithm>
#include <array>
#include <map>

#include "runtime/io.hpp"

namespace runtime {

namespace {

constexpr size_t kLineWidth = 100;

// The rules of where a series ends. Each pattern of the line after an end point has one reading.
constexpr std::array<EndRule, 18> kEndRules = {{
    // A 999 with nothing after it on its line.
    {EndPoint::ring_999, NextLine::end_of_file, Reading::ends},
    // "ABC01B  18O0  1255   901 -9999": a ring of 0.999 mm before a line that must be refused.
    {EndPoint::ring_999, NextLine::damaged, Reading::line_of_series},
    // "ABC01B  1880  12O5   901 -9999": no other line stands there, whatever its fields hold; a
    // note that begins with the identifier holds text where the year stands.
    {EndPoint::ring_999, NextLine::damaged_next_line, Reading::line_of_series},
    {EndPoint::ring_999, NextLine::goes_on, Reading::goes_on},
    // A later segment of the core, in hundredths; in thousandths its 999 may be a ring and its
    // next line's year may have slipped.
    {EndPoint::ring_999, NextLine::same_id_later_year, Reading::ends_or_slips},
    // The same core measured again (in another unit, or early- and latewood).
    {EndPoint::ring_999, NextLine::same_id_other_year, Reading::ends},
    // The next series where the series' next line would stand: its identifier may have slipped.
    {EndPoint::ring_999, NextLine::other_id_next_year, Reading::ends_or_slips},
    {EndPoint::ring_999, NextLine::other_id_next_year_after_text, Reading::ends_or_slips},
    {EndPoint::ring_999, NextLine::other_id_other_year, Reading::ends},
    // An index line whose field 10 holds a value.
    {EndPoint::full_index_line, NextLine::end_of_file, Reading::ends},
    {EndPoint::full_index_line, NextLine::damaged, Reading::line_of_series},
    {EndPoint::full_index_line, NextLine::damaged_next_line, Reading::line_of_series},
    {EndPoint::full_index_line, NextLine::goes_on, Reading::goes_on},
    {EndPoint::full_index_line, NextLine::same_id_later_year, Reading::filler_missing},
    // Chronologies of one site (std, res, ars) share an identifier and a first year.
    {EndPoint::full_index_line, NextLine::same_id_other_year, Reading::filler_missing},
    // Read as a new chronology, a slipped identifier would split one in two.
    {EndPoint::full_index_line, NextLine::other_id_next_year, Reading::slip},
    // A chronology after its own title lines.
    {EndPoint::full_index_line, NextLine::other_id_next_year_after_text, Reading::ends},
    {EndPoint::full_index_line, NextLine::other_id_other_year, Reading::ends},
}};

// Whether a rule's reading is one its point and next line give a meaning to: the question of a
// 999's unit arises after a 999 only, and the refusals of a slipped identifier or a missing line
// of fillers after a full index line only; the end of the file leaves nothing to go on with or to
// refuse; a line that does not read is the series' own unless the series ended before it, and only
// such a line is.
constexpr bool admissible(const EndRule& rule) {
  switch (rule.reading) {
    case Reading::ends_or_slips:
      if (rule.point != EndPoint::ring_999) return false;
      break;
    case Reading::slip:
    case Reading::filler_missing:
      if (rule.point != EndPoint::full_index_line) return false;
      break;
    case Reading::goes_on:
    case Reading::ends:
    case Reading::line_of_series:
      break;
  }
  if (rule.next == NextLine::end_of_file) return rule.reading == Reading::ends;
  if (rule.next == NextLine::damaged || rule.next == NextLine::damaged_next_line) {
    return rule.reading == Reading::line_of_series || rule.reading == Reading::ends;
  }
  return rule.reading != Reading::line_of_series;
}

static_assert(std::all_of(kEndRules.begin(), kEndRules.end(), admissible),
              "a rule of the end table with a reading its pattern gives no meaning to");

// The series each unit's reader returned last, with the file and the line it ended at.
struct Kept {
  PreviousSeries series;
  std::string file;
  int record = 0;
};

Kept& kept(int unit) {
  static std::map<int, Kept> kept_series;
  return kept_series[unit];
}

// The series returned last from the unit when the reading goes on where it ended; otherwise none.
PreviousSeries previous_of(int unit) {
  const Kept& last = kept(unit);
  if (last.file != unit_file_name(unit) || last.record != unit_record_number(unit)) return {};
  return last.series;
}

// The year of the line after the value of `year` at `position`: the next year where the value
// fills its line's last position of the series, otherwise the first year of the next decade.
long long next_line_year(long long year, int position, int last_position) {
  return position == last_position ? year + 1 : year - decade_place(year) + 10;
}

// A ring-width line of the series that does not read as it should: it begins with the series'
// identifier and a blank or a tab, and holds a whole number in its first value field (columns
// 13-18), or reads, or would read, only by the shift of a tab or a control character in its
// identifier and year columns. A note that begins with the identifier reads as text and is none.
bool damaged_ring_line(const std::string& record, DecadeLineKind kind, bool blanked_reads,
                       std::string_view series_id) {
  if (!carries_identifier(record, series_id, false)) return false;
  if (kind == DecadeLineKind::data) return first_column_mover(record, 12) != 0;
  return whole_number(decade_value_field(record, 1, false)) || blanked_reads;
}

// The line after a 999 that closes its line, among the records handed on, as the table of end
// rules tells them apart; a data line is left in `record` and `line`.
NextLine line_after_999(const std::function<bool(std::string&)>& next_record,
                        const RingField& field, long long next_year, std::string& record,
                        DecadeLine& line) {
  bool text = false;
  for (;;) {
    if (!next_record(record)) return NextLine::end_of_file;
    record.resize(kLineWidth, ' ');
    bool blanked_reads = false;
    const DecadeLineKind kind = read_decade_line(record, false, line, &blanked_reads);
    if (kind == DecadeLineKind::text &&
        series_line_of_year(record, field.series_id, field.first_year, next_year, false)) {
      return NextLine::damaged_next_line;
    }
    if (damaged_ring_line(record, kind, blanked_reads, field.series_id)) return NextLine::damaged;
    if (kind == DecadeLineKind::data) {
      return next_line(line, field.series_id, field.first_year, next_year, text, false);
    }
    if (kind == DecadeLineKind::text) text = true;
  }
}

}  // namespace

std::span<const EndRule> end_rules() { return kEndRules; }

Reading end_reading(EndPoint point, NextLine next) {
  for (const EndRule& rule : kEndRules) {
    if (rule.point == point && rule.next == next) return rule.reading;
  }
  return Reading::ends;
}

namespace {

// Whether a line with "#" in column 80 at a series' start is a decade line with a stray mark: it
// reads as a data line and the next line that is not blank goes on with its series (its
// identifier and the first year of its next decade). A block's first line is followed by its
// title lines and its header. The unit stays where it was.
bool marked_decade_line(const std::string& record, bool index, int unit) {
  DecadeLine line;
  if (read_decade_line(record, index, line) != DecadeLineKind::data) return false;
  std::string next;
  int line_number = 0;
  if (!peek_filled_record(unit, next, line_number)) return false;
  next.resize(kLineWidth, ' ');
  DecadeLine following;
  const long long next_year = static_cast<long long>(line.year) - decade_place(line.year) + 10;
  return read_decade_line(next, index, following) == DecadeLineKind::data &&
         following.year == next_year &&
         same_decade_identifier(following.identifier.view(), following.year, line.identifier.view(),
                                line.year, index);
}

}  // namespace

NextLine next_line(const DecadeLine& line, std::string_view series_id, int first_year,
                   long long next_year, bool text_between, bool index) {
  const bool same_id =
      same_decade_identifier(line.identifier.view(), line.year, series_id, first_year, index);
  if (same_id) {
    if (line.year == next_year) return NextLine::goes_on;
    return line.year > first_year ? NextLine::same_id_later_year : NextLine::same_id_other_year;
  }
  if (line.year != next_year) return NextLine::other_id_other_year;
  return text_between ? NextLine::other_id_next_year_after_text : NextLine::other_id_next_year;
}

RingUnit ring_series_unit(const RingField& field,
                          const std::function<bool(std::string&)>& next_record) {
  std::string record(field.line);
  record.resize(kLineWidth, ' ');
  DecadeLine line;
  if (read_decade_line(record, false, line) != DecadeLineKind::data) return RingUnit::unknown;
  int pos = field.position;
  int last = field.last_position;
  long long year = field.year;
  for (;;) {
    // A 999 of `year` stands at `pos`: with nothing after it on its line, the series ends there
    // unless its next data line goes on with it.
    bool after = false;
    for (int later = pos + 1; later <= last && !after; ++later) {
      after = !blank(decade_value_field(record, later, false));
    }
    if (!after) {
      const long long next_year = next_line_year(year, pos, last);
      switch (end_reading(EndPoint::ring_999,
                          line_after_999(next_record, field, next_year, record, line))) {
        case Reading::goes_on:
          break;
        case Reading::line_of_series:
          return RingUnit::unknown;
        case Reading::ends:
        case Reading::ends_or_slips:  // the series that the next line begins decides
        case Reading::slip:           // not readings after a 999 (see admissible)
        case Reading::filler_missing:
          return RingUnit::hundredths;
      }
      pos = 0;
      last = 10;
      year = next_year - 1;
    }
    // The series' values after it, up to the next 999 or a marker.
    for (;;) {
      ++pos;
      ++year;
      if (pos > last) {
        if (line_after_999(next_record, field, year, record, line) != NextLine::goes_on) {
          return RingUnit::unknown;
        }
        pos = 1;
        last = 10;
      }
      if (blank(decade_value_field(record, pos, false))) return RingUnit::unknown;
      const int v = line.value[static_cast<size_t>(pos - 1)];
      if (v == kStopThousandths) return RingUnit::thousandths;
      if (v == kStopHundredths) break;
    }
  }
}

RingUnit ring_series_unit(const RingField& field, int unit) {
  int read = 0;
  const RingUnit found = ring_series_unit(field, [&](std::string& record) {
    if (read_record(unit, record) != IoStatus::ok) return false;
    ++read;
    return true;
  });
  for (; read > 0; --read) backspace_unit(unit);
  return found;
}

DecadeSeriesReader::DecadeSeriesReader(int unit, bool index, Span1<float> x, Span1<int> depths,
                                       int stored, int stored_depths)
    : unit_(unit),
      index_(index),
      x_(x),
      depths_(depths),
      stored_(stored),
      stored_depths_(stored_depths),
      previous_(previous_of(unit)),
      checks_(unit, index, previous_) {}

void DecadeSeriesReader::take(int value, int depth) {
  ++n_;
  checks_.value_taken();
  if (n_ <= stored_) x_(n_) = static_cast<float>(value);
  if (n_ <= stored_depths_) depths_(n_) = depth;
}

void DecadeSeriesReader::first_line(const DecadeLine& fields) {
  if (!index_ && previous_.ended_by_999()) {
    after_999_ = end_reading(EndPoint::ring_999,
                             next_line(fields, previous_.identifier.view(), previous_.first_year,
                                       previous_.ending.next_line_year, text_after_, false));
  }
}

DecadeSeriesReader::Event DecadeSeriesReader::finish(int marker, int line, int position,
                                                     long long next_year) {
  per_unit_ = index_ || marker == kStopThousandths ? 1000 : 100;
  if (marker == kStopThousandths && after_999_ == Reading::ends_or_slips) {
    checks_.refuse_unit_or_slip();
  }
  kept(unit_) = {checks_.series_ended(first_year(), n_, {marker, line, position, next_year}),
                 unit_file_name(unit_), unit_record_number(unit_)};
  return Event::series;
}

DecadeSeriesReader::Event DecadeSeriesReader::next(std::string& record) {
  for (;;) {
    if (read_record(unit_, record) != IoStatus::ok) {
      if (index_ && last_line_full_ &&
          end_reading(EndPoint::full_index_line, NextLine::end_of_file) == Reading::ends) {
        return finish(0, 0, 0, 0);
      }
      return Event::end_of_file;
    }
    record.resize(kLineWidth, ' ');
    const int line = unit_record_number(unit_);
    if (!checks_.started() && record[79] == '#') {
      if (marked_decade_line(record, index_, unit_)) {
        refuse_record(unit_, line, series_name(record.substr(0, index_ ? 6 : 8)),
                      "nothing in column 80 of a decade line",
                      "\"#\", the mark of a self-describing block's first line");
      }
      backspace_unit(unit_);
      return Event::block;
    }
    DecadeLine fields;
    bool blanked_reads = false;
    const DecadeLineKind kind = read_decade_line(record, index_, fields, &blanked_reads);
    if (kind == DecadeLineKind::passed_over) continue;
    if (kind == DecadeLineKind::text) {
      if (index_ && last_line_full_ && checks_.own_line(record)) {
        // A line of the chronology's identifier that does not read, after its full last line.
        const NextLine damaged = series_line_of_year(record, identifier().view(), first_year(),
                                                     checks_.next_year(), true)
                                     ? NextLine::damaged_next_line
                                     : NextLine::damaged;
        switch (end_reading(EndPoint::full_index_line, damaged)) {
          case Reading::ends:
            // The chronology ended; the line is read next, as what follows.
            backspace_unit(unit_);
            return finish(0, 0, 0, 0);
          case Reading::line_of_series:
          case Reading::goes_on:  // not readings of a line that does not read (see admissible)
          case Reading::ends_or_slips:
          case Reading::slip:
          case Reading::filler_missing:
            checks_.refuse_unreadable_line(record, line);
        }
      }
      // A series' first line that does not read is refused here, before it could be a title.
      if (!checks_.started() || (index_ && last_line_full_)) {
        checks_.first_line_of_next(record, line);
      }
      // A line of the series that does not read is refused here.
      checks_.text_line(record, line, blanked_reads);
      text_after_ = true;
      return Event::text_line;
    }
    if (index_ && last_line_full_) {
      switch (end_reading(EndPoint::full_index_line,
                          next_line(fields, identifier().view(), first_year(), checks_.next_year(),
                                    text_after_, true))) {
        case Reading::ends:
          // The line begins the next series, read next.
          backspace_unit(unit_);
          return finish(0, 0, 0, 0);
        case Reading::slip:
          checks_.refuse_slipped_identifier(line, fields);
          break;  // not reached: the line is refused
        case Reading::filler_missing:
          checks_.refuse_missing_filler_line(record, line, fields);
          break;  // not reached: the line is refused
        case Reading::goes_on:
        case Reading::ends_or_slips:   // not a reading after a full index line (see admissible)
        case Reading::line_of_series:  // nor of a line that reads
          // The line is read as the chronology's next, and refused there if it is not.
          break;
      }
    }
    const bool first = !checks_.started();
    checks_.data_line(record, line, fields.identifier, fields.year);
    if (first) first_line(fields);
    text_after_ = false;
    int first_position = 1;
    int last_position = 10;
    if (first) {
      const int p = decade_place(fields.year);
      if (index_) {
        first_position = p + 1;
        checks_.nothing_before_first_year(record, line, first_position);
      } else {
        last_position = 10 - p;
        checks_.nothing_past_decade(record, line, last_position);
      }
    }
    last_line_full_ = false;
    for (int pos = first_position; pos <= last_position; ++pos) {
      if (blank(decade_value_field(record, pos, index_))) {
        // Blank to the end of the line: the series' last line if the file ends here.
        checks_.blank_field(record, line, pos, last_position);
        break;
      }
      checks_.whole_numbers(record, line, fields.year, pos);
      const int v = fields.value[static_cast<size_t>(pos - 1)];
      if (index_ ? v >= kIndexFiller : v == kStopThousandths) {
        checks_.nothing_after_marker(record, line, pos, last_position);
        return finish(v, line, pos, 0);
      }
      if (!index_ && v == kStopHundredths) {
        const long long year = static_cast<long long>(first_year()) + n_;
        // The first 999 of a series tells its unit by the marker that ends the series; a 999 in
        // a series in thousandths is a ring of 0.999 mm.
        if (ring_unit_ == RingUnit::unknown) {
          ring_unit_ = ring_series_unit(
              {record, pos, last_position, year, identifier().view(), first_year()}, unit_);
        }
        if (ring_unit_ == RingUnit::hundredths) {
          checks_.nothing_after_marker(record, line, pos, last_position);
          return finish(v, line, pos, next_line_year(year, pos, last_position));
        }
      }
      take(v, fields.depth[static_cast<size_t>(pos - 1)]);
      if (index_ && pos == 10) last_line_full_ = true;
    }
  }
}

}  // namespace runtime
