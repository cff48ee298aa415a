#include "series/described_block.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "runtime/record_checks.hpp"
#include "runtime/stop.hpp"
#include "series/reader.hpp"
#include "series/tucson.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/text_routines.hpp"

namespace series {

namespace {

constexpr int kLineWidth = 100;

// Ends the run after a block whose values cannot be read: the reader's own message, then which
// series it was, so the user can find it in the file.
[[noreturn]] void values_unreadable(std::string_view message, runtime::TextRef line, int n,
                                    int first_year, std::string_view format) {
  std::string detail = runtime::write_text(
      "(1x,'*** series ',a8,':',a,' values from',a,' in the format ',a,"
      "' could not all be read ***')",
      line.sub(1, 8), toolkit::full_integer(n, 9), toolkit::full_integer(first_year, 7), format);
  runtime::console::line(std::string(message) + "\n" + detail);
  runtime::end_data_set("", "series file cannot be read");
}

// Told on the console and in the general output file.
void tell(const std::string& message) {
  runtime::write(runtime::kConsoleOut, "(a)", message);
  if (runtime::unit_is_open(toolkit::unit::kGeneralOutput)) {
    runtime::write(toolkit::unit::kGeneralOutput, "(a)", message);
  }
}

// A block skipped for want of a header, found when the next block begins.
void skipped_block(int unit, int block_line, const std::string& first_line) {
  tell(" *** " + runtime::unit_file_name(unit) + ", line " + std::to_string(block_line) +
       ": series " + series_name(std::string_view(first_line).substr(0, 8)) +
       ": expected its block's header line (count, first year, format), found the next block at "
       "line " +
       std::to_string(runtime::unit_record_number(unit)) + ": block skipped ***");
}

// A series of decade lines that stands among the lines of a block without a header, which the
// layout takes as that block's comments.
struct SwallowedSeries {
  std::string identifier;
  int line = 0;
};

void skipped_series(int unit, int block_line, const std::vector<SwallowedSeries>& swallowed) {
  for (const SwallowedSeries& s : swallowed) {
    tell(" *** " + runtime::unit_file_name(unit) + ", line " + std::to_string(s.line) +
         ": series " + series_name(s.identifier) +
         ": expected decade lines outside a block, found them inside the block at line " +
         std::to_string(block_line) + ", which has no header line: series skipped ***");
  }
}

}  // namespace

void datar(runtime::TextRef line, int& n, runtime::Span1<float> x, int& first_year, int unit,
           int year_limit, bool index) {
  const int width = std::min(line.len(), kLineWidth);
  runtime::TextRef kept(line.data(), width);
  // The first line of the block being read and its line in the file; whether a line that holds
  // values has come since, and the series of decade lines among them.
  std::string block_start;
  int block_line = 0;
  bool values_seen = false;
  std::vector<SwallowedSeries> swallowed;
  for (;;) {
    std::string record;
    if (runtime::read_record(unit, record) != runtime::IoStatus::ok) {
      // No header before the end of the file: the block is named by its first line.
      if (block_line != 0) {
        skipped_series(unit, block_line, swallowed);
        kept.assign(block_start);
      }
      n = -999;
      return;
    }
    if (record.size() > kLineWidth) record.resize(kLineWidth);
    // Another block's first line before a header. If values stood between, the block begun
    // earlier has no header that reads (a tab in it, say) and the layout takes its lines as
    // comments of the next block: its series and any series of decade lines among them are
    // skipped, and named so that they are not lost without a word. Otherwise the line is a
    // comment of the block begun earlier.
    if (record.size() >= 80 && record[79] == '#' && (block_line == 0 || values_seen)) {
      if (block_line != 0) {
        skipped_block(unit, block_line, block_start);
        skipped_series(unit, block_line, swallowed);
      }
      block_start = record;
      block_line = runtime::unit_record_number(unit);
      values_seen = false;
      swallowed.clear();
    }
    const bool count_line = record.rfind("n  ", 0) == 0;
    if (!count_line) kept.assign(record);

    int count = 0;
    int year = 0;
    runtime::Text<8> format_text;
    const bool header = runtime::read_text(record, "(2(2x,i8),t23,a)", count, year, format_text) ==
                            runtime::IoStatus::ok &&
                        format_text.view().find('(') != std::string_view::npos &&
                        format_text.view().find(')') != std::string_view::npos;
    if (!header) {
      if (runtime::unit_record_number(unit) != block_line) {
        runtime::Text<8> decade_id;
        if (decade_line_identifier(record, index, decade_id)) {
          if (swallowed.empty() || swallowed.back().identifier != decade_id.view()) {
            swallowed.push_back({std::string(decade_id.view()), runtime::unit_record_number(unit)});
          }
          values_seen = true;
        } else if (runtime::numbers_only(record, " \t.+-eEdD")) {
          values_seen = true;
        }
      }
      continue;
    }
    const std::string_view f = format_text.view();

    n = count;
    first_year = year;
    if (count < 0) {
      values_unreadable(">> sbr datar:  error reading data", line, count, year, f);
    }
    if (count == 0 || count > year_limit) return;  // the caller's length test reports a long one

    runtime::Format format;
    try {
      format = runtime::Format::parse(f);
    } catch (const runtime::FormatError&) {
      values_unreadable(">> sbr datar:  error reading data", line, count, year, f);
    }
    if (count > x.size()) {
      runtime::stop(" *** sbr datar: the value buffer is shorter than the year limit ***", 1);
    }
    std::vector<runtime::InItem> items;
    items.reserve(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i) items.emplace_back(&x(i));
    std::vector<ValueField> fields;
    std::vector<std::string> records;
    const runtime::IoStatus status = read_traced(unit, format, items, fields, &records);
    if (status == runtime::IoStatus::end) {
      values_unreadable(">> sbr datar:  unexpected end reading data", line, count, year, f);
    }
    if (status != runtime::IoStatus::ok) {
      runtime::refuse_next_series_in_block(unit, line.sub(1, 8), year, fields, index);
      values_unreadable(">> sbr datar:  error reading data", line, count, year, f);
    }
    refuse_blank_values(unit, line.sub(1, 8), year, fields);
    runtime::refuse_values_past_count(unit, line.sub(1, 8), year, format, records, fields, index);
    return;
  }
}

}  // namespace series
