// The end of a series in the Tucson ring-width layout, for the readers of both programs. A series
// in hundredths of a millimetre ends with the stop marker 999, one in thousandths with -9999; the
// marker that ends a series sets the unit of all its rings. In a series in thousandths a ring of
// 0.999 mm is also the number 999, so a 999 is taken as the marker only where a series can end.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace runtime {

constexpr int kStopHundredths = 999;
constexpr int kStopThousandths = -9999;

// Where the field holding 999 stands and the series it was read into: its ring-width `line`, its
// value position (1 to 10) and the line's last position of the series (10 on every line but a
// series' first, which holds 10 minus the place of the first year in its decade), the year the
// field would hold as a ring, and the series' identifier as its first line gives it with its first
// year (the identifier columns of a line narrow for years below -1000).
struct RingField {
  std::string_view line;
  int position = 0;
  int last_position = 10;
  long long year = 0;
  std::string_view series_id;
  int first_year = 0;
};

// Whether a field holding 999 ends its series: only where a series can end, that is where no
// value field after it on its line is filled, and where the line after it (`next_line`; none at
// the end of the file) does not continue the series. A line continues the series when the 999
// fills the last position of its line and that line carries the series' identifier and the year
// after the 999's. Anywhere else the 999 is a ring of 999 units of the series.
bool ends_series(const RingField& field, const std::optional<std::string>& next_line);

// ends_series with the line after the field read ahead from `unit`, which is then stepped back,
// so that the reader reads that line next and its line count is unchanged.
bool ends_series(const RingField& field, int unit);

}  // namespace runtime
