#include "series/described_block.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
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

}  // namespace

void datar(runtime::TextRef line, int& n, runtime::Span1<float> x, int& first_year, int unit,
           int year_limit) {
  const int width = std::min(line.len(), kLineWidth);
  runtime::TextRef kept(line.data(), width);
  for (;;) {
    std::string record;
    if (runtime::read_record(unit, record) != runtime::IoStatus::ok) {
      n = -999;
      return;
    }
    if (record.size() > kLineWidth) record.resize(kLineWidth);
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
    const runtime::IoStatus status = runtime::read_items(unit, format, items);
    if (status == runtime::IoStatus::end) {
      values_unreadable(">> sbr datar:  unexpected end reading data", line, count, year, f);
    }
    if (status != runtime::IoStatus::ok) {
      values_unreadable(">> sbr datar:  error reading data", line, count, year, f);
    }
    return;
  }
}

}  // namespace series
