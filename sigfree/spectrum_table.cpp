#include "sigfree/spectrum_table.hpp"

#include "runtime/stop.hpp"

namespace sigfree {

void tabit(const runtime::Mat<float>&, int, int, int, int, int, int) {
  runtime::stop(" *** fellstrand: tabit is not built yet ***", 2);
}

}  // namespace sigfree
