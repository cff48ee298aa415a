// fellstrand's data set reader as its driver uses it: the input format menu with the layout's
// answers, every series of the file into arrays of the program's own limits.
#pragma once

#include <string>

#include "fellstrand/input_menu.hpp"
#include "fuzz_support.hpp"
#include "runtime/io.hpp"
#include "fellstrand/limits.hpp"

namespace fuzz {

inline void read_fellstrand_data_set(const std::string& answers, const std::string& text) {
  enter_folder();
  write_file("data.rwl", text);
  constexpr int kDataUnit = 10;
  static runtime::Mat<float> series_values(sigfree::mxy, sigfree::MAXNUM, sigfree::kMissing);
  static runtime::Mat<int> series_table(sigfree::MAXNUM, 3, 0);
  static runtime::Vec1<runtime::Text<8>> series_ids(sigfree::MAXNUM);
  static runtime::Vec1<runtime::Text<100>> header_lines(3);
  run(answers, [&] {
    if (runtime::open_unit(kDataUnit, "data.rwl", runtime::FileStatus::old_file) != 0) return;
    int nser = 0;
    int load_error_flag = 0;
    fellstrand::loaddat(sigfree::mxy, sigfree::MAXNUM, series_values, series_table, series_ids,
                        kDataUnit, nser, header_lines, load_error_flag);
  });
}

}  // namespace fuzz
