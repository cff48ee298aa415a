#include "sfgraphics/scatter_plot.hpp"

#include "runtime/stop.hpp"

namespace sfgraphics {

void scatplt(int, int, runtime::Span1<const float>, runtime::Span1<const float>,
             runtime::Span1<const float>, runtime::Span1<const float>, runtime::Span1<const int>,
             int, int, runtime::Span1<const float>, float, float, float) {
  runtime::stop(" *** fellstrand: scatplt is not built yet ***", 2);
}

}  // namespace sfgraphics
