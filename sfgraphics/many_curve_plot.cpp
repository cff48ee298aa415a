#include "sfgraphics/many_curve_plot.hpp"

#include "runtime/stop.hpp"

namespace sfgraphics {

void spaghetti(runtime::Span1<const float>, runtime::Span1<const float>, int, int, int,
               std::string_view, std::string_view, std::string_view, std::string_view,
               std::string_view, int, int, int) {
  runtime::stop(" *** fellstrand: spaghetti is not built yet ***", 2);
}

}  // namespace sfgraphics
