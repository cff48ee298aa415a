#include "runtime/stop_marker.hpp"

#include <algorithm>
#include <utility>

#include "runtime/format.hpp"
#include "runtime/io.hpp"

namespace runtime {

namespace {

constexpr size_t kFixedColumns = 12;  // identifier and year
constexpr size_t kFieldWidth = 6;

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The identifier columns a writer gives a ring-width line of the year: 8, one less from -1001 to
// -9999, two less for -1000 and from -10000 on.
size_t identifier_columns(long long year) {
  if (year >= -999) return 8;
  if (year >= -9999 && year <= -1001) return 7;
  return 6;
}

// The value field at a position (1 to 10) of a line; short lines are blank beyond their end.
std::string_view value_field(std::string_view line, int position) {
  const size_t at = kFixedColumns + kFieldWidth * static_cast<size_t>(position - 1);
  return at < line.size() ? line.substr(at, kFieldWidth) : std::string_view();
}

// The identifier columns of a line padded with blanks to `width`.
std::string columns(std::string_view text, size_t width) {
  std::string out(text.substr(0, std::min(width, text.size())));
  out.resize(width, ' ');
  return out;
}

// Whether the line carries the series' identifier and `year`, in the layout its year's minus sign
// chooses (identifier and year in 8 and 4, 7 and 5, or 6 and 6 columns).
bool continues(std::string line, const RingField& field, long long year) {
  line.resize(std::max(line.size(), kFixedColumns), ' ');
  if (blank(std::string_view(line).substr(8, 4))) return false;
  const size_t width = line[7] == '-' ? 7 : line[6] == '-' ? 6 : 8;
  static constexpr std::string_view kYearFormats[] = {"(i6)", "(i5)", "(i4)"};
  int line_year = 0;
  if (read_text(std::string_view(line).substr(width, kFixedColumns - width),
                kYearFormats[width - 6], line_year) != IoStatus::ok ||
      line_year != year) {
    return false;
  }
  // Over the columns the writer leaves the identifier on both lines.
  const size_t compared =
      std::min(identifier_columns(line_year), identifier_columns(field.first_year));
  return columns(line, compared) == columns(field.series_id, compared);
}

}  // namespace

bool ends_series(const RingField& field, const std::optional<std::string>& next_line) {
  for (int later = field.position + 1; later <= field.last_position; ++later) {
    if (!blank(value_field(field.line, later))) return false;
  }
  if (field.position < field.last_position || !next_line) return true;
  return !continues(*next_line, field, field.year + 1);
}

bool ends_series(const RingField& field, int unit) {
  std::optional<std::string> next_line;
  std::string record;
  if (read_record(unit, record) == IoStatus::ok) {
    next_line = std::move(record);
    backspace_unit(unit);
  }
  return ends_series(field, next_line);
}

}  // namespace runtime
