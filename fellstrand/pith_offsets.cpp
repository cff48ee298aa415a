#include "fellstrand/pith_offsets.hpp"

#include "runtime/stop.hpp"

namespace fellstrand {

void pithy(int, int, runtime::Span1<int>, int&, runtime::TextRef) {
  runtime::stop(" *** fellstrand: pithy is not built yet ***", 2);
}

}  // namespace fellstrand
