// The series of the Tucson decadal layouts, read line by line for the readers of both programs:
// which lines belong to a series, where it ends and in which unit its values are. Each program
// keeps its own scaling of the values, its own handling of text lines and of self-describing
// blocks, and its own words at the end of the file.
//
// A ring-width series in hundredths of a millimetre ends with the stop marker 999, one in
// thousandths with -9999, and the marker that finally ends a series sets the unit of all its
// rings. In thousandths a ring of 0.999 mm is also written 999, so a 999 with nothing after it on
// its line ends the series only where the series does not go on: it goes on when its next data
// line (blank and text lines passed over) carries its identifier and the year its next line would
// carry. A series that then ends with -9999 read every 999 as a ring; one that ends with 999 was in
// hundredths, and its first 999 ended it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "runtime/array.hpp"
#include "runtime/record_checks.hpp"
#include "runtime/text.hpp"

namespace runtime {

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
// with nothing after it ending it where its next data line does not go on with it.
RingUnit ring_series_unit(const RingField& field,
                          const std::function<bool(std::string&)>& next_record);

// ring_series_unit over the records after the current one of `unit`, read ahead and stepped back
// so that the reader reads them next with their line numbers.
RingUnit ring_series_unit(const RingField& field, int unit);

// The series of one file unit, read one call of a program's reader at a time. Every line passes
// the record checks of both programs (runtime::DecadeChecks), which refuse the lines out of place.
// The values are gathered as the file's integers (x holds them as floats, exactly), with the sample
// depths of an index series; the program scales them by per_unit().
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

  int unit_;
  bool index_;
  Span1<float> x_;
  Span1<int> depths_;
  int stored_;
  int stored_depths_;
  DecadeChecks checks_;
  int n_ = 0;
  int per_unit_ = 1000;
  RingUnit ring_unit_ = RingUnit::unknown;
  bool last_line_full_ = false;  // an index line whose field 10 holds a value
};

}  // namespace runtime
