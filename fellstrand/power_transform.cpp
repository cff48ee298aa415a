#include "fellstrand/power_transform.hpp"

#include "runtime/stop.hpp"

namespace fellstrand {

void slpt1(int, int, runtime::Mat<float>&, const runtime::Mat<int>&, int, float&, int) {
  runtime::stop(" *** fellstrand: slpt1 is not built yet ***", 2);
}
void trend2(int, runtime::Span1<const float>, runtime::Span1<const float>, float&, float&) {
  runtime::stop(" *** fellstrand: trend2 is not built yet ***", 2);
}

}  // namespace fellstrand
