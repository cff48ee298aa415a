#include "series/cru.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "runtime/record_checks.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "series/reader.hpp"
#include "series/tucson.hpp"
#include "toolkit/text_routines.hpp"

namespace series {

namespace {

constexpr int kLineWidth = 80;
constexpr int kMaxTextLines = 5;

// Value lines that cannot be read end the run: the series, then the line on which the read
// failed (the last line of the file when it ended first), and why when the file's lines end with a
// carriage return alone (its value lines were on the header's line).
[[noreturn]] void values_unreadable(int unit, runtime::TextRef identifier) {
  runtime::write(runtime::kConsoleOut,
                 "(/1x,'*** error reading tree-ring data in uea cru data format: series ',a6)",
                 identifier.sub(1, 6));
  runtime::backspace_unit(unit);
  std::string line;
  runtime::read_record(unit, line);
  runtime::write(runtime::kConsoleOut, "(1x,'line: ',a)", line);
  end_unread(runtime::lone_carriage_returns_note(unit), "series file cannot be read");
}

// The year of a value line read from the columns that a line of year `year` gives it: 7-10, or
// fewer identifier columns and more year columns for years from -1000 down.
bool label_reads(const std::string& record, long long year, int& line_year) {
  const int width = identifier_width(static_cast<int>(year), true);
  return runtime::read_text(std::string_view(record).substr(static_cast<size_t>(width),
                                                            static_cast<size_t>(10 - width)),
                            "(i6)", line_year) == runtime::IoStatus::ok;
}

// Whether a value line carries the series' identifier in the columns a line of `year` gives it.
bool carries_label(const std::string& record, runtime::TextRef identifier, long long year) {
  const int width = identifier_width(static_cast<int>(year), true);
  return std::string_view(record).substr(0, static_cast<size_t>(width)) == identifier.sub(1, width);
}

// The first position from `from` (1-10) of a value line whose field holds a value and not the
// filler (0 when there is none), and that value as written.
int value_after(const std::string& record, int from, std::string& text) {
  for (int k = from; k <= 10; ++k) {
    const std::string_view field = runtime::decade_value_field(record, k, true);
    float value = 0.0f;
    int filler = 0;
    if (runtime::blank(field) ||
        runtime::read_text(field, "(f4.2)", value) != runtime::IoStatus::ok ||
        (field.find('.') == std::string_view::npos &&
         runtime::read_text(field, "(i4)", filler) == runtime::IoStatus::ok &&
         filler >= runtime::kIndexFiller)) {
      continue;
    }
    text = runtime::trim(field);
    return k;
  }
  return 0;
}

// Whether a line reads as a value line: ten pairs of a value and a sample depth after its label.
bool reads_as_pairs(const std::string& record) {
  std::vector<float> values(10, 0.0f);
  std::vector<int> depths(10, 0);
  std::vector<runtime::InItem> items;
  for (int k = 0; k < 10; ++k) {
    items.emplace_back(&values[static_cast<size_t>(k)]);
    items.emplace_back(&depths[static_cast<size_t>(k)]);
  }
  return runtime::read_text_items(record, runtime::cached_format("(10x,10(f4.2,i3))"), items) ==
         runtime::IoStatus::ok;
}

// A value after the last year the header states is refused: one in a later position of the
// series' last line (`record`, which holds its p leading and n stated pairs from its decade's
// first position), or a value line of the series for the decade after, past blank lines.
void refuse_values_past_last_year(int unit, runtime::TextRef identifier, int first_year, int n,
                                  int p, const std::string& record) {
  const long long last_year = static_cast<long long>(first_year) + n - 1;
  const int last_place = (p + n - 1) % 10 + 1;
  const auto refuse = [&](int line, long long decade, int k, const std::string& text,
                          bool same_line) {
    runtime::refuse_value_left_over(
        unit, line, identifier.view(), last_year, "its header", decade + k - 1, text, 1,
        same_line ? "in " + runtime::decade_field_columns(k, true) : "on a line of values");
  };
  std::string text;
  if (const int k = value_after(record, last_place + 1, text)) {
    refuse(runtime::unit_record_number(unit), last_year - last_place + 1, k, text, true);
  }
  const long long next_decade = last_year - last_place + 11;
  std::string line;
  int line_number = 0;
  if (!runtime::peek_filled_record(unit, line, line_number)) return;
  line.resize(std::max<size_t>(line.size(), kLineWidth), ' ');
  // A header of a series with the same identifier from that decade holds no pairs after its
  // years.
  int line_year = 0;
  if (carries_label(line, identifier, next_decade) && label_reads(line, next_decade, line_year) &&
      line_year == next_decade &&
      !runtime::blank(std::string_view(line).substr(14, kLineWidth - 14)) && reads_as_pairs(line)) {
    if (const int k = value_after(line, 1, text)) refuse(line_number, next_decade, k, text, false);
  }
}

}  // namespace

void rinfrn(runtime::TextRef identifier, int& first_year, int& n, runtime::Span1<float> x,
            runtime::Span1<int> depths, int& counter, int unit, runtime::TextRef title,
            int year_limit) {
  int text_lines = 0;
  toolkit::blank(title);
  runtime::Text<8> id;
  int last_year = 0;
  std::string record;
  for (;;) {
    if (runtime::read_record(unit, record) != runtime::IoStatus::ok) {
      n = -999;
      counter = -999;
      return;
    }
    record.resize(kLineWidth, ' ');
    if (runtime::blank_line(record)) continue;
    // A header needs its years: a line with blank year columns would read as years 0 to 0.
    if (!runtime::blank(std::string_view(record).substr(6, 8)) &&
        runtime::read_text(record, "(a6,2i4)", id, first_year, last_year) ==
            runtime::IoStatus::ok) {
      break;
    }
    ++text_lines;
    if (text_lines == 1) {
      runtime::write(runtime::kConsoleOut, "(/1x,'title of data:'/1x,a)",
                     runtime::trim_right(record));
      title.assign(record);
    } else if (text_lines > kMaxTextLines) {
      runtime::write(runtime::kConsoleOut, "(/a)", " *** too many read errors in rinfrn");
      runtime::end_data_set("", "series file cannot be read");
    }
  }
  // A tab or a byte beyond plain text in the header's columns has moved its fields.
  runtime::check_fixed_columns(unit, runtime::unit_record_number(unit), id.view(), record, 14,
                               "the identifier and year");

  identifier.assign(id.sub(1, 6));
  n = last_year - first_year + 1;
  if (n < 1) {
    ++counter;
    return;
  }
  // Exactly p leading pairs and n value pairs are read, ten to a line, each line with the
  // layout's format; pairs beyond the storage are counted only. Every line starts with the
  // series' identifier and the year of its first value (the first line may give its decade's
  // first year instead), and every value the series needs has its field filled.
  const int p = decade_place(first_year);
  const int stored = std::min({year_limit, x.size(), depths.size()});
  float skipped_value = 0.0f;
  int skipped_depth = 0;
  std::vector<runtime::InItem> items;
  for (int line_start = 1; line_start <= p + n; line_start += 10) {
    const long long expected_year =
        static_cast<long long>(first_year) - p + line_start - 1 + (line_start == 1 ? p : 0);
    if (runtime::read_record(unit, record) != runtime::IoStatus::ok) {
      values_unreadable(unit, identifier);
    }
    const int line = runtime::unit_record_number(unit);
    record.resize(std::max<size_t>(record.size(), kLineWidth), ' ');
    runtime::check_fixed_columns(unit, line, identifier.view(), record, 10,
                                 "the identifier and year");
    const std::string expected =
        runtime::trim_right(identifier.sub(1, 6)) + " " + std::to_string(expected_year);
    if (runtime::blank(record)) {
      refuse_record(unit, line, identifier.view(), expected, "a blank line");
    }
    // The identifier and year stand in the columns that the year's width leaves them (a minus
    // sign in the identifier's columns is part of the identifier); the first line may give its
    // decade's first year instead of the series' first.
    int line_year = 0;
    if (!label_reads(record, expected_year, line_year)) {
      refuse_record(unit, line, identifier.view(), expected,
                    "\"" + runtime::trim_right(std::string_view(record).substr(0, 10)) + "\"");
    }
    const long long decade_year = expected_year - p;
    int decade_line_year = 0;
    const bool decade_start =
        line_start == 1 && p > 0 && label_reads(record, decade_year, decade_line_year) &&
        decade_line_year == decade_year && carries_label(record, identifier, decade_year);
    if (!decade_start &&
        (line_year != expected_year || !carries_label(record, identifier, expected_year))) {
      const size_t width =
          static_cast<size_t>(identifier_width(static_cast<int>(expected_year), true));
      refuse_record(unit, line, identifier.view(), expected,
                    runtime::trim_right(std::string_view(record).substr(0, width)) + " " +
                        std::to_string(line_year));
    }
    items.clear();
    for (int k = line_start; k <= std::min(line_start + 9, p + n); ++k) {
      const int i = k - p;
      if (i >= 1) {
        const int pos = k - line_start + 1;
        const std::string_view field = runtime::decade_value_field(record, pos, true);
        if (runtime::blank(field)) {
          refuse_record(unit, line, identifier.view(),
                        "a value for " + std::to_string(static_cast<long long>(first_year) + i - 1),
                        "a blank field in " + runtime::decade_field_columns(pos, true));
        }
        // Blanks inside a field are passed over by the read: "1 03" would read as 1.03.
        if (const std::optional<runtime::FieldPart> part =
                runtime::part_with_inner_blank(record, pos, true)) {
          refuse_record(
              unit, line, identifier.view(),
              "a value for " + std::to_string(static_cast<long long>(first_year) + i - 1),
              "a field that is no number in " + runtime::decade_field_columns(pos, true, *part));
        }
        // The filler of an empty slot inside the span the header states: a header whose last
        // year is one too many would read it as a ring of 99.9 mm.
        int filler = 0;
        if (field.find('.') == std::string_view::npos &&
            runtime::read_text(field, "(i4)", filler) == runtime::IoStatus::ok &&
            filler >= runtime::kIndexFiller) {
          refuse_record(unit, line, identifier.view(),
                        "a value for " + std::to_string(static_cast<long long>(first_year) + i - 1),
                        "the filler " + std::to_string(filler) + " in " +
                            runtime::decade_field_columns(pos, true));
        }
      }
      if (i >= 1 && i <= stored) {
        items.emplace_back(&x(i));
        items.emplace_back(&depths(i));
      } else {
        items.emplace_back(&skipped_value);
        items.emplace_back(&skipped_depth);
      }
    }
    if (runtime::read_text_items(record, runtime::cached_format("(10x,10(f4.2,i3))"), items) !=
        runtime::IoStatus::ok) {
      values_unreadable(unit, identifier);
    }
  }
  refuse_values_past_last_year(unit, identifier, first_year, n, p, record);
  ++counter;
}

void write_cru_header(runtime::TextRef identifier, int first_year, int last_year, int unit) {
  const bool wide = first_year <= -1000 || last_year <= -1000;
  runtime::write(unit, wide ? "(a6,2i5)" : "(a6,2i4)", identifier.sub(1, 6), first_year, last_year);
}

}  // namespace series
