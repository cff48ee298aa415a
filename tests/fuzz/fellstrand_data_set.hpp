// fellstrand's data set reader as its driver uses it: the input format menu with the layout's
// answers, every series of the file into arrays of the program's own limits.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "fellstrand/input_menu.hpp"
#include "fellstrand/limits.hpp"
#include "fuzz_support.hpp"
#include "runtime/io.hpp"

namespace fuzz {

// The series arrays at the program's limits (9001 years by 3001 series), made once per process
// before the first input (filling them takes longer than a read may). The reader puts series k
// in column k from the first row down. After each input the columns up to the last whose first
// row holds a value are set missing again, and the table and the identifiers cleared (they are
// small). A last series whose first value is the missing value itself may leave values below
// it: the reader never reads these arrays back, so no outcome depends on them.
struct FellstrandStore {
  runtime::Mat<float> series_values{sigfree::mxy, sigfree::MAXNUM, sigfree::kMissing};
  runtime::Mat<int> series_table{sigfree::MAXNUM, 3, 0};
  runtime::Vec1<runtime::Text<8>> series_ids{sigfree::MAXNUM};
  runtime::Vec1<runtime::Text<100>> header_lines{3};

  void clear_written() {
    int last = 0;
    for (int c = 1; c <= sigfree::MAXNUM; ++c) {
      if (series_values(1, c) != sigfree::kMissing) last = c;
    }
    for (int c = 1; c <= last; ++c) {
      const runtime::Span1<float> column = series_values.col(c);
      std::fill(column.data(), column.data() + column.size(), sigfree::kMissing);
    }
    // The table and the identifiers are cleared by whole blocks: a loop over every element
    // would be traced by the fuzzer's instrumentation, element by element.
    std::fill(series_table.data(), series_table.data() + sigfree::MAXNUM * 3, 0);
    static_assert(sizeof(runtime::Text<8>) == 8 && std::is_trivially_copyable_v<runtime::Text<8>>);
    std::memset(static_cast<void*>(&series_ids(1)), ' ',
                sizeof(runtime::Text<8>) * sigfree::MAXNUM);
    for (int i = 1; i <= 3; ++i) header_lines(i) = "";
  }
};

inline FellstrandStore fellstrand_store;

inline void read_fellstrand_data_set(const std::string& answers, const std::string& text) {
  enter_folder();
  write_file("data.rwl", text);
  constexpr int kDataUnit = 10;
  run(answers, [&] {
    if (runtime::open_unit(kDataUnit, "data.rwl", runtime::FileStatus::old_file) != 0) return;
    int nser = 0;
    int load_error_flag = 0;
    fellstrand::loaddat(sigfree::mxy, sigfree::MAXNUM, fellstrand_store.series_values,
                        fellstrand_store.series_table, fellstrand_store.series_ids, kDataUnit, nser,
                        fellstrand_store.header_lines, load_error_flag);
  });
  fellstrand_store.clear_written();
}

}  // namespace fuzz
