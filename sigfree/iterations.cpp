// The convergence test of the signal-free iterations.
#include "sigfree/iterations.hpp"

#include "runtime/stop.hpp"

namespace sigfree {

void sftest(runtime::Span1<const float>, runtime::Span1<float>, runtime::Span1<const int>, int,
            float&, float&, float&, float&) {
  runtime::stop(" *** fellstrand: sftest is not built yet ***", 2);
}

}  // namespace sigfree
