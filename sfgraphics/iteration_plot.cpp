#include "sfgraphics/iteration_plot.hpp"

#include "runtime/stop.hpp"

namespace sfgraphics {

void plt3(int, runtime::Span1<const float>, runtime::Span1<const float>,
          runtime::Span1<const float>, runtime::Span1<const int>, float, int, int, int,
          runtime::Span1<const runtime::Text<8>>, std::string_view, int&, runtime::Span1<const int>,
          int) {
  runtime::stop(" *** fellstrand: plt3 is not built yet ***", 2);
}

}  // namespace sfgraphics
