#include "sfgraphics/plot_kit.hpp"

#include "runtime/stop.hpp"

namespace sfgraphics {

void sfspltstyle(PlotStyle&, int) {
  runtime::stop(" *** fellstrand: sfspltstyle is not built yet ***", 2);
}

void ticit(float&, float&, float&, float&, float&, float&, int&, int&, int&, float&, float&,
           float&) {
  runtime::stop(" *** fellstrand: ticit is not built yet ***", 2);
}

}  // namespace sfgraphics
