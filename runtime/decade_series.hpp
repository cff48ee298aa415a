// The series of the Tucson decadal layouts, read line by line for the readers of both programs:
// which lines belong to a series, where it ends and in which unit its values are. Each program
// keeps its own scaling of the values, its own handling of text lines and of self-describing
// blocks, and its own words at the end of the file.
//
// A ring-width series in hundredths of a millimetre ends with the stop marker 999, one in
// thousandths with -9999, and the marker that finally ends a series sets the unit of all its
// rings. In thousandths a ring of 0.999 mm is also written 999, so a 999 with nothing after it on
// its line ends the series only where the series does not go on (end_reading below). A series
// that goes on and then ends with -9999 read every 999 as a ring; one that ends with 999 was in
// hundredths, and its first 999 ended it. An index series ends with its first filler, or where its
// last line is full and what follows does not go on with it (end_reading below).
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "runtime/array.hpp"
#include "runtime/record_checks.hpp"
#include "runtime/text.hpp"

namespace runtime {

// ---- where a series ends ----
//
// Two points of a series of decade lines may be its end or not, as the line after them says:
// these are the rules, one row per pattern of that line and its reading.

enum class EndPoint {
  ring_999,         // a 999 with nothing after it on its line (a ring-width series)
  full_index_line,  // an index line whose field 10 holds a value (no room for its filler)
};

// The line after such a point, blank lines passed over; text lines passed over too, except where
// a row names them.
enum class NextLine {
  end_of_file,
  damaged,                        // a line of the series' identifier that does not read: its
                                  // year or its columns are damaged
  damaged_next_line,              // its identifier and the year of its next line in their
                                  // columns, on a line that does not read
  goes_on,                        // its identifier and the year of its next line
  same_id_later_year,             // its identifier, after its first year, not its next line's
  same_id_other_year,             // its identifier, at or before its first year
  other_id_next_year,             // another identifier at the year of its next line, at once
  other_id_next_year_after_text,  // the same after a text line
  other_id_other_year,
};

enum class Reading {
  goes_on,         // the series goes on with the line; after a 999, its closing marker says what
                   // the 999 was
  ends,            // the series ends; the line begins what follows
  ends_or_slips,   // the 999 ends the series in hundredths, unless the series that the line begins
                   // ends with -9999: then one series in thousandths with a ring of 0.999 mm and a
                   // slipped line is as likely, and that series is refused with both readings
  line_of_series,  // the line is the series' own and is refused as one that does not read (after
                   // a 999: the 999 stays a ring)
  slip,            // refused: the series' next line with its identifier slipped
  filler_missing,  // refused: a year slip, or a chronology's full last line without its fillers
};

struct EndRule {
  EndPoint point;
  NextLine next;
  Reading reading;
};

// The table of the rules, every pair of point and next line once.
std::span<const EndRule> end_rules();

// The reading of the line after an end point.
Reading end_reading(EndPoint point, NextLine next);

// What a data line is to the series it may follow: identifier and first year of the series and
// the year its next line carries, and whether a text line stands between the two.
NextLine next_line(const DecadeLine& line, std::string_view series_id, int first_year,
                   long long next_year, bool text_between, bool index);

// The marker that ends a ring-width series, as far as the lines after a 999 show it.
enum class RingUnit {
  unknown,      // the lines stop following the series before a marker (a slip or the file's end)
  hundredths,   // ended by 999
  thousandths,  // ended by -9999
};

// A 999 in a ring-width series: its line, value position (1 to 10) and the line's last position of
// the series (10 on every line but a series' first, which holds 10 minus the place of its first
// year in its decade), the year it stands at, and the series' identifier and first year.
struct RingField {
  std::string_view line;
  int position = 0;
  int last_position = 10;
  long long year = 0;
  std::string_view series_id;
  int first_year = 0;
};

// The marker that ends the series in which `field` holds 999: the series is followed over the rest
// of its line and the records that `next_record` hands on (false at the end of the file), a 999
// with nothing after it ending it as the table of end rules reads the line after it. A damaged
// line of the series leaves the marker unknown.
RingUnit ring_series_unit(const RingField& field,
                          const std::function<bool(std::string&)>& next_record);

// ring_series_unit over the records after the current one of `unit`, read ahead and stepped back
// so that the reader reads them next with their line numbers.
RingUnit ring_series_unit(const RingField& field, int unit);

// The series of one file unit, read one call of a program's reader at a time. Every line passes
// the record checks of both programs (runtime::DecadeChecks), which refuse the lines out of place.
// The values are gathered as the file's integers (x holds them as floats, exactly), with the sample
// depths of an index series; the program scales them by per_unit().
//
// The reader keeps, for each unit, the series it returned last, which the next series is compared
// with when it begins where that one ended: a reading that starts elsewhere (a new file, or after
// a self-describing block the program read) starts without one.
class DecadeSeriesReader {
 public:
  enum class Event {
    series,       // a series read whole: identifier(), first_year(), count(), per_unit()
    text_line,    // a line that is no data line, in the record (the checks passed it)
    block,        // a self-describing block begins here; the unit is stepped back to its line
    end_of_file,  // the file ends; started() tells whether a series was left open
  };

  // `stored` values and `stored_depths` sample depths are stored at most; `count` goes on beyond.
  DecadeSeriesReader(int unit, bool index, Span1<float> x, Span1<int> depths, int stored,
                     int stored_depths);

  // Reads lines up to the next event; a text line is left in `record` (100 columns).
  Event next(std::string& record);

  bool started() const { return checks_.started(); }
  const Text<8>& identifier() const { return checks_.identifier(); }
  int first_year() const { return checks_.first_year(); }
  int count() const { return n_; }
  // Units of the gathered integers per millimetre or index unit: 100 or 1000.
  int per_unit() const { return per_unit_; }
  bool thousandths() const { return per_unit_ == 1000; }

 private:
  Event finish(int marker, int line, int position, long long next_line_year);
  void take(int value, int depth);
  void first_line(const DecadeLine& fields);

  int unit_;
  bool index_;
  Span1<float> x_;
  Span1<int> depths_;
  int stored_;
  int stored_depths_;
  PreviousSeries previous_;
  DecadeChecks checks_;
  int n_ = 0;
  int per_unit_ = 1000;
  RingUnit ring_unit_ = RingUnit::unknown;
  bool last_line_full_ = false;  // an index line whose field 10 holds a value
  bool text_after_ = false;      // a text line after the series' latest data line, or before its
                                 // first in this call
  // The reading of the series' first line after the previous series' 999 (ends when it did not
  // end by one).
  Reading after_999_ = Reading::ends;
};

}  // namespace runtime
