// The signal-free engine's entry point.
#include "sigfree/engine.hpp"

#include "runtime/stop.hpp"

namespace sigfree {

void sigfree(runtime::Mat<float>&, runtime::Span1<float>, runtime::Span1<float>,
             runtime::Span1<int>, float&, runtime::Mat<float>&, int, runtime::Mat<float>&,
             runtime::Mat<float>&, runtime::Mat<float>&, runtime::Mat<float>&, runtime::Span1<int>,
             runtime::Mat<int>&, runtime::Span1<const runtime::Text<8>>, int&, int, char, char,
             char, float, int, int, runtime::Span1<const runtime::Text<100>>, runtime::Mat<float>&,
             runtime::Mat<float>&, runtime::Mat<float>&, int, int&, const runtime::Text<50>&,
             runtime::Text<80>&, int, runtime::Span1<const int>, int&, int&, char, char,
             runtime::Span1<const float>, int, int&, char, int, int, float, runtime::Mat<float>&,
             int&, int, int, EngineStore&) {
  runtime::stop(" *** fellstrand: sigfree is not built yet ***", 2);
}

void EngineStore::reserve(int, int) {
  runtime::stop(" *** fellstrand: the engine storage is not built yet ***", 2);
}

}  // namespace sigfree
