#include "series/described_block.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "series/reader.hpp"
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
  runtime::fatal(std::string(message) + "\n" + detail);
}

// A block skipped for want of a header: named on the console and in the general output file.
void skipped_block(int unit, int block_line, const std::string& first_line) {
  const std::string message =
      " *** " + runtime::unit_file_name(unit) + ", line " + std::to_string(block_line) +
      ": series " + series_name(std::string_view(first_line).substr(0, 8)) +
      ": expected its block's header line (count, first year, format), found the next block at "
      "line " +
      std::to_string(runtime::unit_record_number(unit)) + ": block skipped ***";
  runtime::write(runtime::kConsoleOut, "(a)", message);
  if (runtime::unit_is_open(toolkit::unit::kGeneralOutput)) {
    runtime::write(toolkit::unit::kGeneralOutput, "(a)", message);
  }
}

}  // namespace

void datar(runtime::TextRef line, int& n, runtime::Span1<float> x, int& first_year, int unit,
           int year_limit) {
  const int width = std::min(line.len(), kLineWidth);
  runtime::TextRef kept(line.data(), width);
  // The first line of the block being read and its line in the file.
  std::string block_start;
  int block_line = 0;
  for (;;) {
    std::string record;
    if (runtime::read_record(unit, record) != runtime::IoStatus::ok) {
      n = -999;
      return;
    }
    if (record.size() > kLineWidth) record.resize(kLineWidth);
    // Another block's first line before a header: the block begun earlier has no header that
    // reads (a tab in it, say) and the layout takes its lines as comments of the next block, so
    // its series is skipped; it is named, so that it is not lost without a word.
    if (record.size() >= 80 && record[79] == '#') {
      if (block_line != 0) skipped_block(unit, block_line, block_start);
      block_start = record;
      block_line = runtime::unit_record_number(unit);
    }
    const bool count_line = record.rfind("n  ", 0) == 0;
    if (!count_line) kept.assign(record);

    int count = 0;
    int year = 0;
    runtime::Text<8> format_text;
    if (runtime::read_text(record, "(2(2x,i8),t23,a)", count, year, format_text) !=
        runtime::IoStatus::ok) {
      continue;
    }
    const std::string_view f = format_text.view();
    if (f.find('(') == std::string_view::npos || f.find(')') == std::string_view::npos) continue;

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
    const runtime::IoStatus status = read_traced(unit, format, items, fields);
    if (status == runtime::IoStatus::end) {
      values_unreadable(">> sbr datar:  unexpected end reading data", line, count, year, f);
    }
    if (status != runtime::IoStatus::ok) {
      values_unreadable(">> sbr datar:  error reading data", line, count, year, f);
    }
    refuse_blank_values(unit, line.sub(1, 8), year, fields);
    return;
  }
}

}  // namespace series
