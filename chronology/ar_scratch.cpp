#include "chronology/ar_scratch.hpp"

#include <string>

#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace chronology {

namespace {

// Nine significant digits single out every single-precision value.
constexpr std::string_view kHeadFormat = "(a8,3i6)";
constexpr std::string_view kValueFormat = "(5e17.9)";

[[noreturn]] void scratch_fault(std::string_view file) {
  runtime::stop(" *** the scratch file " + std::string(file) + " cannot be read back", 1);
}

}  // namespace

void write_scratch_series(int unit, const runtime::Text<8>& id, int first_year, int last_year,
                          runtime::Span1<const float> values) {
  runtime::write(unit, kHeadFormat, id, first_year, last_year, values.size());
  runtime::write(unit, kValueFormat, values);
}

void read_scratch_series(int unit, std::string_view file, runtime::Text<8>& id, int n,
                         runtime::Span1<float> values) {
  int first_year = 0;
  int last_year = 0;
  int count = 0;
  if (runtime::read(unit, kHeadFormat, id, first_year, last_year, count) != runtime::IoStatus::ok ||
      count != n) {
    scratch_fault(file);
  }
  if (runtime::read(unit, kValueFormat, values.sub(1, n)) != runtime::IoStatus::ok) {
    scratch_fault(file);
  }
}

}  // namespace chronology
