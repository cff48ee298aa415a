#include "fellstrand/input_menu.hpp"

#include "runtime/stop.hpp"

namespace fellstrand {

void loaddat(int, int, runtime::Mat<float>&, runtime::Mat<int>&, runtime::Span1<runtime::Text<8>>,
             int, int&, runtime::Span1<runtime::Text<100>>, int&) {
  runtime::stop(" *** fellstrand: loaddat is not built yet ***", 2);
}

void rd1col(int, int, int, runtime::Mat<float>&, runtime::Span1<runtime::Text<8>>,
            runtime::Mat<int>&, int&, int&) {
  runtime::stop(" *** fellstrand: rd1col is not built yet ***", 2);
}

void rdmcol(int, int, int, runtime::Mat<float>&, runtime::Span1<runtime::Text<8>>,
            runtime::Mat<int>&, int&, int&) {
  runtime::stop(" *** fellstrand: rdmcol is not built yet ***", 2);
}

}  // namespace fellstrand
