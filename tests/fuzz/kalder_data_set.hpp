// kalder's data set reader as the driver uses it: the whole file read into the series store by the
// reader of one input format code, then the store laid out on the data set's calendar rows.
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
    // The option blocks afresh. The store is the program's, with room for fewer series than the
    // program's 1501 (trread takes the limits with the arrays): each run sets all of it to
    // missing, which at full size would cost far more than the reading itself.
    toolkit::icommands.reset();
    toolkit::commands.reset();
    toolkit::logunits.reset();
    toolkit::commands.input_format_code().assign(code);
    constexpr int kSeriesLimit = 40;
    static runtime::Mat<float> series_values(toolkit::kMaxYears, kSeriesLimit, 0.0f);
    static runtime::Mat<int> series_table(kSeriesLimit + 2, 10, 0);
    static runtime::Vec1<runtime::Text<8>> series_ids(kSeriesLimit);
    static runtime::Vec1<float> year_work1(toolkit::kMaxYears, 0.0f);
    static runtime::Vec1<int> valid_flags(toolkit::kMaxYears, 0);
    static runtime::Mat<float> series_stats(kSeriesLimit, 12, 0.0f);
    runtime::Text<8> chron_name;
    runtime::Text<100> data_title;
    float data_summary_stat = 0.0f;
    int gap_series_count = 0;
    int nser = 0;
    if (runtime::open_unit(toolkit::unit::kGeneralOutput, "general.txt",
                           runtime::FileStatus::replace) != 0 ||
        runtime::open_unit(toolkit::unit::kDataFile, "data.txt", runtime::FileStatus::old_file) !=
            0) {
      return;
    }
    series::trread(series_values, year_work1, valid_flags, nser, series_table, chron_name,
                   series_ids, toolkit::kMaxYears, kSeriesLimit, data_title, data_summary_stat,
                   series_stats, gap_series_count);
    series::align_calendar(series_values, nser, series_table);
  });
}

}  // namespace fuzz
