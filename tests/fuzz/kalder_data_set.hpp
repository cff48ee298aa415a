// kalder's data set reader as the driver uses it: the whole file read into the program's series
// store by the reader of one input format code, then the store laid out on the data set's
// calendar rows.
#pragma once

#include <algorithm>
#include <string>

#include "fuzz_support.hpp"
#include "runtime/io.hpp"
#include "series/reader.hpp"
#include "toolkit/blocks.hpp"

namespace fuzz {

inline void read_kalder_data_set(const std::string& code, const std::string& text) {
  using toolkit::tsi1;
  // The series store is the program's own, made once per process with its values unset; the
  // program resets it at the start of a run (every value missing, table and identifiers
  // cleared), and so does the first input here.
  static const bool store_reset = [] {
    tsi1.reset();
    return true;
  }();
  (void)store_reset;
  enter_folder();
  write_file("data.txt", text);
  run("", [&] {
    // The option blocks afresh. The series store (5001 years by 1501 series) is reset once per
    // process: the reader clears only the columns the previous input filled, as it does between
    // the data sets of one run.
    toolkit::icommands.reset();
    toolkit::commands.reset();
    toolkit::logunits.reset();
    toolkit::commands.input_format_code().assign(code);
    static runtime::Vec1<float> year_work1(toolkit::kMaxYears, 0.0f);
    static runtime::Vec1<int> valid_flags(toolkit::kMaxYears, 0);
    static runtime::Mat<float> series_stats(toolkit::kMaxSeries, 12, 0.0f);
    runtime::Text<8> chron_name;
    runtime::Text<100> data_title;
    float data_summary_stat = 0.0f;
    int gap_series_count = 0;
    if (runtime::open_unit(toolkit::unit::kGeneralOutput, "general.txt",
                           runtime::FileStatus::replace) != 0 ||
        runtime::open_unit(toolkit::unit::kDataFile, "data.txt", runtime::FileStatus::old_file) !=
            0) {
      return;
    }
    series::trread(
        tsi1.series_values, year_work1, valid_flags, tsi1.nser, tsi1.series_table, chron_name,
        runtime::Span1<runtime::Text<8>>(tsi1.series_id_store.data(), toolkit::kMaxSeries),
        toolkit::kMaxYears, toolkit::kMaxSeries, data_title, data_summary_stat, series_stats,
        gap_series_count);
    series::align_calendar(tsi1.series_values, tsi1.nser, tsi1.series_table);
  });
  // The reader counts the series in nser as it keeps them, and writes the rows of the series
  // table and the identifiers of those series and the totals row after them: those rows start
  // the next input cleared.
  const int rows = std::min(std::max(tsi1.nser, 0) + 1, tsi1.series_table.rows());
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= tsi1.series_table.cols(); ++c) tsi1.series_table(r, c) = 0;
    if (r <= toolkit::kMaxSeries) tsi1.series_ids(r) = "";
  }
  tsi1.nser = 0;
}

}  // namespace fuzz
