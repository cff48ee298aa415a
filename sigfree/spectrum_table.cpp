#include "sigfree/spectrum_table.hpp"

#include <string>

#include "runtime/format.hpp"
#include "runtime/io.hpp"

namespace sigfree {

void tabit(const runtime::Mat<float>& table, int nrow, int ncol, int first_counter,
           [[maybe_unused]] int ld, [[maybe_unused]] int unused, int unit) {
  // Header: the counter and frequency labels, then one group of four labels for every spectrum
  // (every column 2, 6, 10, ... that the table holds starts one).
  std::string header = " ncnt\t     freq\t";
  for (int k = 1; 2 + 4 * (k - 1) <= ncol; ++k) {
    header += runtime::write_text("(a7,i2,a1,a7,i2,a1,a7,i2,a1,a7,i2,a1)", " power#", k, "\t",
                                  "  dens#", k, "\t", "  null#", k, "\t", "95% cl#", k, "\t");
  }
  runtime::write_record(unit, header);

  for (int i = 1; i <= nrow; ++i) {
    std::string line = runtime::write_text("(i5,a1)", first_counter + i - 1, "\t");
    for (int j = 1; j <= ncol; ++j) line += runtime::write_text("(f9.5,a1)", table(i, j), "\t");
    runtime::write_record(unit, line);
  }
}

}  // namespace sigfree
