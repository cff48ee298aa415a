// The self-describing series block through both programs' block readers, from the file's first
// line on.
#include "fellstrand/limits.hpp"
#include "fellstrand/tucson.hpp"
#include "fuzz_support.hpp"
#include "series/described_block.hpp"
#include "toolkit/blocks.hpp"

// Feeds the same file to both programs' block readers in turn, each with a values array sized at
// that program's own year limit.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr int kUnit = 10;
  fuzz::enter_folder();
  fuzz::write_file("block.txt", fuzz::text_of(data, size));
  // Static, so each array is made once per process; this harness never clears it between inputs.
  static runtime::Vec1<float> kalder_values(toolkit::kMaxYears, 0.0f);
  static runtime::Vec1<float> fellstrand_values(sigfree::mxy, 0.0f);
  fuzz::run("", [&] {
    if (runtime::open_unit(kUnit, "block.txt", runtime::FileStatus::old_file) != 0) return;
    runtime::Text<100> line;
    int n = 0, first_year = 0;
    series::datar(line, n, kalder_values, first_year, kUnit, toolkit::kMaxYears);
  });
  // The unit is opened again because run closes every unit after the first read, so this read also
  // starts at the file's first line.
  fuzz::run("", [&] {
    if (runtime::open_unit(kUnit, "block.txt", runtime::FileStatus::old_file) != 0) return;
    runtime::Text<80> title;
    int n = 0, first_year = 0;
    fellstrand::datar(title, n, fellstrand_values, first_year, kUnit, sigfree::mxy);
  });
  return 0;
}
