#include "sfgraphics/index_panels_plot.hpp"

#include "runtime/stop.hpp"

namespace sfgraphics {

void plt2(int, int, runtime::Span1<const float>, int, runtime::Span1<const int>, float) {
  runtime::stop(" *** fellstrand: plt2 is not built yet ***", 2);
}

}  // namespace sfgraphics
