#include "sigfree/splines.hpp"

#include "runtime/stop.hpp"

namespace sigfree {

double spline_parameter(int) {
  runtime::stop(" *** fellstrand: spline_parameter is not built yet ***", 2);
  return 0.0;
}
void spline1(int, runtime::Span1<const float>, runtime::Span1<float>, int) {
  runtime::stop(" *** fellstrand: spline1 is not built yet ***", 2);
}
void spline(int, runtime::Span1<const float>, runtime::Span1<float>, float&, int) {
  runtime::stop(" *** fellstrand: spline is not built yet ***", 2);
}
void spline2(int, runtime::Span1<const float>, runtime::Span1<float>, runtime::Span1<const int>) {
  runtime::stop(" *** fellstrand: spline2 is not built yet ***", 2);
}

}  // namespace sigfree
