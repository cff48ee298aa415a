#include "sigfree/time_span.hpp"

#include "runtime/stop.hpp"

namespace sigfree {

void comint(int, runtime::Span1<const int>, runtime::Span1<const runtime::Text<8>>,
            runtime::Span1<const int>, int) {
  runtime::stop(" *** fellstrand: comint is not built yet ***", 2);
}
int minimum(runtime::Span1<const int>, int) {
  runtime::stop(" *** fellstrand: minimum is not built yet ***", 2);
  return 0;
}
int maximum(runtime::Span1<const int>, int) {
  runtime::stop(" *** fellstrand: maximum is not built yet ***", 2);
  return 0;
}

}  // namespace sigfree
