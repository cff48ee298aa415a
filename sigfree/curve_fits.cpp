#include "sigfree/curve_fits.hpp"

#include "runtime/stop.hpp"

namespace sigfree {

void curvefits(runtime::Span1<const float>, runtime::Span1<float>, int, int, int,
               const runtime::Text<8>&, int&, float, int, int, int, int) {
  runtime::stop(" *** fellstrand: curvefits is not built yet ***", 2);
}
void xmean(runtime::Span1<const float>, runtime::Span1<float>, int, int) {
  runtime::stop(" *** fellstrand: xmean is not built yet ***", 2);
}
void calind(runtime::Span1<const float>, runtime::Span1<const float>, runtime::Span1<float>, int,
            int, int) {
  runtime::stop(" *** fellstrand: calind is not built yet ***", 2);
}

}  // namespace sigfree
