#include "sigfree/ar_padding.hpp"

#include "runtime/stop.hpp"

namespace sigfree {

void arpad(runtime::Span1<const float>, int, runtime::Span1<float>, int&, int&, int) {
  runtime::stop(" *** fellstrand: arpad is not built yet ***", 2);
}
void memcof(runtime::Span1<const float>, int, int, double&, runtime::Span1<double>,
            runtime::Span1<double>, runtime::Span1<double>, runtime::Span1<double>) {
  runtime::stop(" *** fellstrand: memcof is not built yet ***", 2);
}
void extend(runtime::Span1<float>, int, int, runtime::Span1<const double>, int, int) {
  runtime::stop(" *** fellstrand: extend is not built yet ***", 2);
}

}  // namespace sigfree
