#include "fellstrand/censored_files.hpp"

#include "runtime/stop.hpp"

namespace fellstrand {

void savcen(char, int, int, runtime::Mat<float>&, runtime::Span1<float>, int, runtime::Mat<int>&,
            runtime::Span1<const runtime::Text<8>>, runtime::Span1<runtime::Text<100>>,
            runtime::TextRef, int, int, int) {
  runtime::stop(" *** fellstrand: savcen is not built yet ***", 2);
}

}  // namespace fellstrand
