// The analysis plots are drawn by the plot kit, which is not in the build yet: until then every
// call stops plainly. This file is replaced by the plots themselves.
#include "graphics/analysis_plots.hpp"
#include "runtime/stop.hpp"

namespace graphics {

void plt6(int, int, int, int, runtime::Span1<const float>, int, std::string_view, std::string_view,
          std::string_view) {
  runtime::stop(" *** the spectra plot is not built yet ***", 1);
}

void bsplt(int, runtime::Span1<const float>, runtime::Span1<const float>, int, int, int,
           runtime::Span1<const float>) {
  runtime::stop(" *** the eigenvalue and broken-stick plot is not built yet ***", 1);
}

void loads1(runtime::Span1<const float>, int, int, std::string_view, std::string_view, int&, int,
            int, runtime::Span1<const float>, int, runtime::Span1<const int>, int) {
  runtime::stop(" *** the loadings plot is not built yet ***", 1);
}

void scores1(runtime::Span1<const float>, runtime::Span1<const int>, int, std::string_view,
             std::string_view, int&, int, int, runtime::Span1<const float>, int, int,
             runtime::Span1<const int>, int) {
  runtime::stop(" *** the scores plot is not built yet ***", 1);
}

}  // namespace graphics
