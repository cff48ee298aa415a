#include "sfgraphics/all_series_plot.hpp"

#include "runtime/stop.hpp"

namespace sfgraphics {

void linguine2(runtime::Span1<const float>, runtime::Span1<const float>,
               runtime::Span1<const float>, int, runtime::Span1<const int>, std::string_view,
               std::string_view, std::string_view, std::string_view, std::string_view, int, int,
               int) {
  runtime::stop(" *** fellstrand: linguine2 is not built yet ***", 2);
}

}  // namespace sfgraphics
