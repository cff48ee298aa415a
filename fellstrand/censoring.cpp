#include "fellstrand/censoring.hpp"

#include "runtime/stop.hpp"

namespace fellstrand {

void cenbyseg(int, runtime::Mat<float>&, int&, runtime::Mat<int>&, runtime::Span1<runtime::Text<8>>,
              int, int) {
  runtime::stop(" *** fellstrand: cenbyseg is not built yet ***", 2);
}
void cenbyify(int&, runtime::Mat<float>&, int&, runtime::Mat<int>&,
              runtime::Span1<runtime::Text<8>>, int, int) {
  runtime::stop(" *** fellstrand: cenbyify is not built yet ***", 2);
}
void cenayify(int&, runtime::Mat<float>&, int&, runtime::Mat<int>&,
              runtime::Span1<runtime::Text<8>>, int, int) {
  runtime::stop(" *** fellstrand: cenayify is not built yet ***", 2);
}
void cenbycom(int, int, runtime::Mat<float>&, int&, runtime::Mat<int>&,
              runtime::Span1<runtime::Text<8>>, int, int) {
  runtime::stop(" *** fellstrand: cenbycom is not built yet ***", 2);
}

}  // namespace fellstrand
