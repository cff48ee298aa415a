// kalder's data set reader as the driver uses it: the whole file read into the program's series
// store by the reader of one input format code, then the store laid out on the data set's
// calendar rows.
#pragma once

#include <string>

#include "fuzz_support.hpp"
#include "runtime/io.hpp"
#include "series/reader.hpp"
#include "toolkit/blocks.hpp"

namespace fuzz {

inline void read_kalder_data_set(const std::string& code, const std::string& text) {
  enter_folder();
  write_file("data.txt", text);
  run("", [&] {
    using toolkit::tsi1;
    // The option blocks afresh. The series store (5001 years by 1501 series) is the program's
    // own, made once per process: the reader clears only the columns the previous input filled,
    // as it does between the data sets of one run; the series table and identifiers are small
    // and start each input cleared.
    toolkit::icommands.reset();
    toolkit::commands.reset();
    toolkit::logunits.reset();
    toolkit::commands.input_format_code().assign(code);
    tsi1.series_table.fill(0);
    for (runtime::Text<8>& id : tsi1.series_id_store) id = "";
    tsi1.nser = 0;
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
}

}  // namespace fuzz
