#include "sigfree/mean_chronology.hpp"

#include "runtime/stop.hpp"

namespace sigfree {

using runtime::Mat;
using runtime::Span1;

namespace {
[[noreturn]] void not_built(const char* name) {
  runtime::stop(std::string(" *** fellstrand: ") + name + " is not built yet ***", 2);
}
}  // namespace

void robsum(const Mat<float>&, Mat<float>&, int, int, Span1<float>, Span1<float>, Span1<float>,
            Span1<int>, int, int, int) {
  not_built("robsum");
}
void biwgt(Span1<float>, Span1<float>, int, int, float&, float&, float&, Span1<float>, float&,
           int) {
  not_built("biwgt");
}
void mnsd(Span1<const float>, int, float&, float&) { not_built("mnsd"); }
void xbiwt(Span1<float>, int, float&, float&, float&, float&) { not_built("xbiwt"); }
void mdian1(Span1<float>, int, float&) { not_built("mdian1"); }
void xmad(Span1<const float>, int, float, float&) { not_built("xmad"); }

}  // namespace sigfree
