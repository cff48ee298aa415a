#include "sfgraphics/spectra_plot.hpp"

#include "runtime/stop.hpp"

namespace sfgraphics {

void plt6(int, int, int, int, runtime::Span1<const float>, std::string_view, std::string_view) {
  runtime::stop(" *** fellstrand: plt6 is not built yet ***", 2);
}

}  // namespace sfgraphics
