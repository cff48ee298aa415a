#include "runtime/decade_series.hpp"

#include <algorithm>

#include "runtime/io.hpp"

namespace runtime {

namespace {

constexpr size_t kLineWidth = 100;

// The year of the line after the value of `year` at `position`: the next year where the value
// fills its line's last position of the series, otherwise the first year of the next decade.
long long next_line_year(long long year, int position, int last_position) {
  return position == last_position ? year + 1 : year - decade_place(year) + 10;
}

// The next data line among the records handed on, blank and text lines passed over as the readers
// pass them over; false at the end of the file.
bool next_data_line(const std::function<bool(std::string&)>& next_record, std::string& record,
                    DecadeLine& line) {
  for (;;) {
    if (!next_record(record)) return false;
    record.resize(kLineWidth, ' ');
    if (read_decade_line(record, false, line) == DecadeLineKind::data) return true;
  }
}

// Whether a data line goes on with the series: its identifier, over the columns the writer leaves
// it on both lines, and the year the series' next line carries.
bool goes_on(const DecadeLine& line, const RingField& field, long long year) {
  return line.year == year && same_decade_identifier(line.identifier.view(), line.year,
                                                     field.series_id, field.first_year, false);
}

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
      if (!next_data_line(next_record, record, line) || !goes_on(line, field, next_year)) {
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
        if (!next_data_line(next_record, record, line) || !goes_on(line, field, year)) {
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
      checks_(unit, index, previous_series(unit)) {}

void DecadeSeriesReader::take(int value, int depth) {
  ++n_;
  checks_.value_taken();
  if (n_ <= stored_) x_(n_) = static_cast<float>(value);
  if (n_ <= stored_depths_) depths_(n_) = depth;
}

DecadeSeriesReader::Event DecadeSeriesReader::finish(int marker, int line, int position,
                                                     long long next_year) {
  per_unit_ = index_ || marker == kStopThousandths ? 1000 : 100;
  checks_.series_ended(first_year(), n_, {marker, line, position, next_year});
  return Event::series;
}

DecadeSeriesReader::Event DecadeSeriesReader::next(std::string& record) {
  for (;;) {
    if (read_record(unit_, record) != IoStatus::ok) {
      // An index series whose last line is full has no room for its filler there: the file's end
      // ends it.
      if (index_ && last_line_full_) return finish(0, 0, 0, 0);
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
      checks_.text_line(record, line, blanked_reads);
      return Event::text_line;
    }
    // So does the first line of a series with another identifier, which is read next.
    if (index_ && last_line_full_ &&
        !same_decade_identifier(fields.identifier.view(), fields.year, identifier().view(),
                                first_year(), true)) {
      backspace_unit(unit_);
      return finish(0, 0, 0, 0);
    }
    const bool first = !checks_.started();
    checks_.data_line(record, line, fields.identifier, fields.year);
    int first_position = 1;
    int last_position = 10;
    if (first) {
      const int p = decade_place(fields.year);
      if (index_) {
        first_position = p + 1;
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
