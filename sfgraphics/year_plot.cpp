#include "sfgraphics/year_plot.hpp"

#include "runtime/stop.hpp"

namespace sfgraphics {

void plot1(runtime::Span1<const float>, runtime::Span1<const float>, int, int, std::string_view,
           std::string_view, std::string_view, runtime::Span1<const float>, std::string_view,
           std::string_view, int) {
  runtime::stop(" *** fellstrand: plot1 is not built yet ***", 2);
}

}  // namespace sfgraphics
