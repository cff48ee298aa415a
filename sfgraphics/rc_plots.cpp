#include "sfgraphics/rc_plots.hpp"

#include "runtime/stop.hpp"

namespace sfgraphics {

void plt1(runtime::Span1<const float>, runtime::Span1<const float>, int, int, float,
          std::string_view, int) {
  runtime::stop(" *** fellstrand: plt1 is not built yet ***", 2);
}

void plt4(int, runtime::Span1<const float>, int, int, int, float) {
  runtime::stop(" *** fellstrand: plt4 is not built yet ***", 2);
}

void plt5(int, runtime::Span1<const float>, int, int, int, float) {
  runtime::stop(" *** fellstrand: plt5 is not built yet ***", 2);
}

}  // namespace sfgraphics
