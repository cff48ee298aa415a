#include "series/cru.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "series/tucson.hpp"
#include "toolkit/text_routines.hpp"

namespace series {

namespace {

constexpr int kLineWidth = 80;
constexpr int kMaxTextLines = 5;

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

void rinfrn(runtime::TextRef identifier, int& first_year, int& n, runtime::Span1<float> x,
            runtime::Span1<int> depths, int& counter, int unit, runtime::TextRef title,
            int year_limit) {
  int text_lines = 0;
  toolkit::blank(title);
  runtime::Text<8> id;
  int last_year = 0;
  for (;;) {
    std::string record;
    if (runtime::read_record(unit, record) != runtime::IoStatus::ok) {
      n = -999;
      counter = -999;
      return;
    }
    record.resize(kLineWidth, ' ');
    if (blank(record)) continue;
    // A header needs its years: a line with blank year columns would read as years 0 to 0.
    if (!blank(std::string_view(record).substr(6, 8)) &&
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
      runtime::console::pause();
      runtime::stop("", 1);
    }
  }

  identifier.assign(id.sub(1, 6));
  n = last_year - first_year + 1;
  if (n < 1) {
    ++counter;
    return;
  }
  // Exactly p leading pairs and n value pairs are read, ten to a line, each line with the
  // layout's format; pairs beyond the storage are counted only.
  const int p = decade_place(first_year);
  const int stored = std::min({year_limit, x.size(), depths.size()});
  float skipped_value = 0.0f;
  int skipped_depth = 0;
  std::vector<runtime::InItem> items;
  for (int line_start = 1; line_start <= p + n; line_start += 10) {
    items.clear();
    for (int k = line_start; k <= std::min(line_start + 9, p + n); ++k) {
      const int i = k - p;
      if (i >= 1 && i <= stored) {
        items.emplace_back(&x(i));
        items.emplace_back(&depths(i));
      } else {
        items.emplace_back(&skipped_value);
        items.emplace_back(&skipped_depth);
      }
    }
    if (runtime::read_items(unit, runtime::cached_format("(10x,10(f4.2,i3))"), items) !=
        runtime::IoStatus::ok) {
      runtime::write(runtime::kConsoleOut,
                     "(/1x,'*** error reading tree-ring data in uea cru data format: series ',a6)",
                     identifier.sub(1, 6));
      runtime::backspace_unit(unit);
      std::string line;
      runtime::read_record(unit, line);
      runtime::write(runtime::kConsoleOut, "(1x,'line: ',a)", line);
      runtime::console::pause();
      runtime::stop("", 1);
    }
  }
  ++counter;
}

void write_cru_header(runtime::TextRef identifier, int first_year, int last_year, int unit) {
  const bool wide = first_year <= -1000 || last_year <= -1000;
  runtime::write(unit, wide ? "(a6,2i5)" : "(a6,2i4)", identifier.sub(1, 6), first_year, last_year);
}

}  // namespace series
