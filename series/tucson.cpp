/*
 * Reads or writes one series per call of trrw in the Tucson decadal layouts. Reading runs an event
 * loop over a DecadeSeriesReader: text lines fill the title and header lines, a self-describing
 * block is handed to datar, and a finished series is scaled from its integer units. The end of the
 * file sets n and counter to -999. Writing turns each value into thousandths, splits the series at
 * decade boundaries with a first line that may start mid-decade, and narrows the identifier field
 * for long negative years so the values keep their columns. Any field that would not read back is
 * reported on the console and in the general output file.
 */
#include "series/tucson.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "runtime/decade_series.hpp"
#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "runtime/record_checks.hpp"
#include "runtime/stop.hpp"
#include "series/cru.hpp"
#include "series/described_block.hpp"
#include "series/reader.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/text_routines.hpp"

namespace series {

namespace {

constexpr int kLineWidth = 100;
constexpr int kMaxTextLines = 25;
constexpr int kRingStopHundredths = runtime::kStopHundredths;
constexpr int kRingStopThousandths = runtime::kStopThousandths;
constexpr int kIndexFiller = runtime::kIndexFiller;
// Stands in for a value that no field can hold (not finite, or beyond any integer field), so that
// the field is written as asterisks and reported.
constexpr long long kUnwritable = 1000000000000LL;

// The integer nearest to x * 1000, halves away from zero; the product is exact in double.
long long thousandths(float x) {
  const double scaled = static_cast<double>(x) * 1000.0;
  // Products that are not finite or reach kUnwritable are clamped to ±kUnwritable; NaN compares
  // false with 0 and so maps to the positive value. Example: 1.25 gives 1250.
  if (!std::isfinite(scaled) || std::fabs(scaled) >= static_cast<double>(kUnwritable)) {
    return scaled < 0 ? -kUnwritable : kUnwritable;
  }
  return std::llround(scaled);
}

// Whether an integer fits an i<width> field.
bool fits(long long value, int width) {
  long long limit = 1;
  for (int k = 0; k < width; ++k) limit *= 10;
  // A negative value loses one digit to its sign. Example for width 4: -999 to 9999 fit, while
  // -1000 and 10000 do not.
  return value < limit && value > -limit / 10;
}

// A written field that will not read back as what it stands for: told on the console and in the
// general output file, since the line it is on would otherwise be lost without a trace.
void report(const std::string& text) {
  runtime::write(runtime::kConsoleOut, "(1x,a)", text);
  // The console always receives the report; the general output file receives it only when open.
  if (runtime::unit_is_open(toolkit::unit::kGeneralOutput)) {
    runtime::write(toolkit::unit::kGeneralOutput, "(1x,a)", text);
  }
}

void report_value(runtime::TextRef identifier, int year, float value, std::string_view what) {
  report(runtime::write_text("('*** sbr trrw: series ',a8,' year',a,': value',f12.3,1x,a,' ***')",
                             identifier.view(), toolkit::full_integer(year, 7), value, what));
}

void report_depth(runtime::TextRef identifier, int year, int depth) {
  report(
      runtime::write_text("('*** sbr trrw: series ',a8,' year',a,': sample depth',i12,"
                          "' does not fit its field and is written as asterisks ***')",
                          identifier.view(), toolkit::full_integer(year, 7), depth));
}

// Reports a line year that its field width cannot hold; the line is still written.
void check_line_year(runtime::TextRef identifier, int year, int width) {
  if (fits(year, width)) return;
  report(
      runtime::write_text("('*** sbr trrw: series ',a8,': line year',i12,"
                          "' does not fit its field and is written as asterisks ***')",
                          identifier.view(), year));
}

// ---- reading ----

struct ReadState {
  // A fresh ReadState is made for each call, so text lines are counted per call; stored caps
  // writes into x at the smaller of year_limit and x's size.
  int text_lines = 0;
  int stored = 0;         // values stored at most
  int stored_depths = 0;  // sample depths stored at most (0 when none are stored)
};

// Converts the integers gathered in x (held exactly as floats) to millimetres or index values:
// each becomes the float nearest to the integer over `per_unit`.
void scale_values(runtime::Span1<float> x, int count, double per_unit) {
  // Example: a ring width gathered as 1234 with per_unit 1000 becomes 1.234, divided in double and
  // rounded once to float.
  for (int i = 1; i <= count; ++i) x(i) = static_cast<float>(static_cast<double>(x(i)) / per_unit);
}

void text_line(const std::string& line, ReadState& state, int echo_unit, runtime::TextRef title,
               runtime::TextRef header_lines) {
  ++state.text_lines;
  if (state.text_lines > kMaxTextLines)
    runtime::end_data_set("sbr trrw:  over 25 text lines", "series file cannot be read");
  const std::string shown = runtime::trim_right(line);
  const int k = state.text_lines;
  // Header line k is kept only when header_lines has room for k full lines; it is stored
  // untrimmed, while the echo is trimmed.
  if (k <= 3 && header_lines.len() >= k * kHeaderLineLength) {
    header_lines.set((k - 1) * kHeaderLineLength + 1, k * kHeaderLineLength, line);
  }
  if (k == 1) {
    if (echo_unit > 0) runtime::write(echo_unit, "(/t10,'title of data:'/1x,a)", shown);
    runtime::write(runtime::kConsoleOut, "(/1x,'title of data:'/1x,a)", shown);
    title.assign(line);
  } else {
    if (echo_unit > 0) runtime::write(echo_unit, "(1x,a)", shown);
    runtime::write(runtime::kConsoleOut, "(1x,a)", shown);
  }
}

void report_dropped(const runtime::Text<8>& identifier, std::string_view why) {
  report(runtime::write_text("('*** sbr trrw: series ',a8,1x,a,' ***')", identifier.view(), why));
}

void read_series(runtime::TextRef identifier, int& first_year, int& n, runtime::Span1<float> x,
                 runtime::Span1<int> depths, int& counter, int unit, int echo_unit, bool index,
                 runtime::TextRef title, int year_limit, runtime::TextRef header_lines) {
  toolkit::blank(title);
  // An identifier passed in beginning with six asterisks turns depth storage off: stored_depths
  // becomes 0 and depths is left alone.
  const bool store_depths = index && identifier.sub(1, 6) != "******";
  // A counter of -999 left by an earlier end of file counts as 0, so the next call is the first
  // again and blanks the header lines.
  counter = std::max(counter, 0) + 1;
  n = 0;
  if (counter == 1) {
    toolkit::blank(header_lines);
  }
  ReadState state;
  state.stored = std::min(year_limit, x.size());
  state.stored_depths = store_depths ? std::min(state.stored, depths.size()) : 0;
  runtime::DecadeSeriesReader reader(unit, index, x, depths, state.stored, state.stored_depths);

  for (;;) {
    std::string record;
    switch (reader.next(record)) {
      case runtime::DecadeSeriesReader::Event::end_of_file:
        // Only a series cut off midway is reported; a clean end of file is silent, though n and
        // counter become -999 in both cases.
        if (reader.started()) {
          report_dropped(reader.identifier(),
                         index ? "ends at the end of the file without its filler 9990: dropped"
                               : "ends at the end of the file without its stop marker: dropped");
        }
        n = -999;
        counter = -999;
        return;
      case runtime::DecadeSeriesReader::Event::block: {
        runtime::Text<kLineWidth> block_line;
        datar(block_line, n, x, first_year, unit, year_limit, index);
        // identifier is taken from the block line's first 8 columns even when datar finds no
        // header, so the report below can name the series.
        identifier.assign(block_line.sub(1, 8));
        if (echo_unit > 0) {
          runtime::write(echo_unit, "(/t10,'title of data:  ',a/)", block_line.trimmed());
        }
        if (n == -999) {
          report_dropped(runtime::Text<8>(block_line.sub(1, 8)),
                         "has no header line before the end of the file: dropped");
          counter = -999;
        }
        return;
      }
      case runtime::DecadeSeriesReader::Event::text_line:
        text_line(record, state, echo_unit, title, header_lines);
        break;
      case runtime::DecadeSeriesReader::Event::series:
        identifier.assign(reader.identifier().view());
        first_year = reader.first_year();
        n = reader.count();
        // n may exceed the stored count when the series runs past year_limit; only the stored
        // values are scaled.
        scale_values(x, std::min(n, state.stored), reader.per_unit());
        return;
    }
  }
}

// ---- writing ----

void write_ring_widths(runtime::TextRef identifier, int first_year, int n, runtime::Span1<float> x,
                       int unit, std::string_view kind_tag) {
  if (n < 1) return;
  const runtime::Text<3> tag(kind_tag);
  int line_year = first_year;
  // The first line holds only the years left in its decade. Example: first year 1953 has place 3,
  // so the line holds 7 values, for 1953 to 1959.
  int capacity = 10 - decade_place(first_year);
  int next = 1;
  bool marker_written = false;
  while (!marker_written) {
    std::vector<long long> fields;
    for (; static_cast<int>(fields.size()) < capacity && next <= n; ++next) {
      long long v = thousandths(x(next));
      // 999 and -9999 are the stop markers; a value written as one would end the series.
      if (v == kRingStopHundredths) v = 1000;
      if (v == kRingStopThousandths) v = -10000;
      if (!fits(v, 6)) {
        report_value(identifier, line_year + static_cast<int>(fields.size()), x(next),
                     "does not fit its field and is written as asterisks");
      }
      fields.push_back(v);
    }
    const int values_on_line = static_cast<int>(fields.size());
    // The marker goes on the last line only when that line has room. If the values fill it, the
    // loop runs once more and writes a line holding the marker alone. Example: 7 values from 1953
    // fill the first line, so -9999 stands alone on a line for 1960.
    if (next > n && values_on_line < capacity) {
      fields.push_back(kRingStopThousandths);
      marker_written = true;
    }

    std::string format;
    int year_width = 4;
    // Identifier and year always take 12 columns together (8+4, 7+5, 6+6), so the values stay in
    // their columns; -1000 needs 5 characters but takes the 6-column form.
    if (line_year >= -999) {
      format = "(a8,i4,10i6";
    } else if (line_year >= -9999 && line_year <= -1001) {
      format = "(a7,i5,10i6";
      year_width = 5;
    } else {
      format = "(a6,i6,10i6";
      year_width = 6;
    }
    check_line_year(identifier, line_year, year_width);
    // The tag at column 75 is written only on lines with all ten fields, the marker included.
    const bool full = fields.size() == 10;
    format += full ? ",t75,a)" : ")";
    std::vector<runtime::OutItem> items{identifier.view(), static_cast<long long>(line_year)};
    for (long long v : fields) items.emplace_back(v);
    if (full) items.emplace_back(tag.view());
    runtime::write_items(unit, runtime::cached_format(format), items);

    line_year += values_on_line;
    capacity = 10;
  }
}

void write_index_lines(runtime::TextRef identifier, int first_year, int n, runtime::Span1<float> x,
                       runtime::Span1<int> depths, int unit, bool cru, std::string_view kind_tag) {
  if (n < 1) return;
  if (cru) write_cru_header(identifier, first_year, first_year + n - 1, unit);
  const runtime::Text<3> tag(kind_tag);
  // Depths are written as stored only when the first one is above 0; otherwise every value gets
  // depth 1.
  const bool use_depths = depths.size() >= 1 && depths(1) > 0;
  int line_year = first_year;
  // start is the slot of the first value; earlier slots on the first line keep the filler with
  // depth 0. Example: a series from 1953 starts at slot 4.
  int start = decade_place(first_year) + 1;
  int next = 1;
  for (;;) {
    std::array<long long, 10> value;
    std::array<long long, 10> depth;
    value.fill(kIndexFiller);
    depth.fill(0);
    bool ran_out = false;
    for (int slot = start; slot <= 10; ++slot) {
      if (next > n) {
        ran_out = true;
        break;
      }
      // On the first line, line_year is the series' first year at slot start, so slot 4 of a line
      // begun at 1953 is 1953 itself; afterwards, line_year - start + 11 moves to the next
      // decade's start, 1960.
      const int year = line_year - start + slot;
      const long long v = thousandths(x(next));
      const int d = use_depths ? depths(next) : 1;
      if (!fits(v, 4)) {
        report_value(identifier, year, x(next),
                     "does not fit its field and is written as asterisks");
      } else if (v >= kIndexFiller) {
        report_value(identifier, year, x(next), "would read back as the end-of-series filler");
      }
      if (!fits(d, 3)) report_depth(identifier, year, d);
      value[static_cast<size_t>(slot - 1)] = v;
      depth[static_cast<size_t>(slot - 1)] = d;
      ++next;
    }

    std::string_view format;
    int year_width = 4;
    if (line_year >= -999) {
      format = "(a6,i4,10(i4,i3),2x,a)";
    } else if (line_year >= -9999 && line_year <= -1001) {
      format = "(a5,i5,10(i4,i3),2x,a)";
      year_width = 5;
    } else {
      format = "(a4,i6,10(i4,i3),2x,a)";
      year_width = 6;
    }
    check_line_year(identifier, line_year, year_width);
    std::vector<runtime::OutItem> items{identifier.view(), static_cast<long long>(line_year)};
    for (size_t k = 0; k < value.size(); ++k) {
      items.emplace_back(value[k]);
      items.emplace_back(depth[k]);
    }
    items.emplace_back(tag.view());
    runtime::write_items(unit, runtime::cached_format(format), items);

    // A series that fills slot 10 exactly does not set ran_out. In that case "iw" writes one more
    // line of fillers for the next decade, while "cr" stops here. Example: 7 values from 1953 end
    // at 1959, and "iw" then adds a 1960 line of 9990s.
    if (ran_out || (cru && next > n)) return;
    line_year = line_year - start + 11;
    start = 1;
  }
}

}  // namespace

int decade_place(int year) { return runtime::decade_place(year); }

bool decade_line_identifier(std::string record, bool index, runtime::Text<8>& identifier) {
  return runtime::reads_as_decade_line(record, index, &identifier);
}

int identifier_width(int year, bool index) { return runtime::decade_identifier_width(year, index); }

void trrw(runtime::TextRef identifier, int& first_year, int& n, runtime::Span1<float> x,
          runtime::Span1<int> depths, int& counter, int unit, int echo_unit, std::string_view code,
          runtime::TextRef title, std::string_view kind_tag, int year_limit,
          runtime::TextRef header_lines) {
  if (code == "mr" || code == "ir") {
    read_series(identifier, first_year, n, x, depths, counter, unit, echo_unit, code == "ir", title,
                year_limit, header_lines);
    return;
  }
  toolkit::blank(title);
  if (code == "mw") {
    write_ring_widths(identifier, first_year, n, x, unit, kind_tag);
  } else if (code == "iw" || code == "cr") {
    write_index_lines(identifier, first_year, n, x, depths, unit, code == "cr", kind_tag);
  } else {
    // Any other code stops the run with status 1.
    runtime::stop(" *** sbr trrw: unknown layout code \"" + std::string(code) + "\" ***", 1);
  }
}

}  // namespace series
