#include "sigfree/stabilise.hpp"

#include <string>

#include "runtime/stop.hpp"

namespace sigfree {

using runtime::Mat;
using runtime::Span1;

namespace {
[[noreturn]] void not_built(const char* name) {
  runtime::stop(std::string(" *** fellstrand: ") + name + " is not built yet ***", 2);
}
}  // namespace

void stabit(Span1<float>, Span1<float>, Span1<float>, Span1<const int>, int, int) {
  not_built("stabit");
}
void stabit1(Span1<float>, Span1<float>, Span1<float>, Span1<const int>, int, int&, int) {
  not_built("stabit1");
}
void stabilise_standard(const Mat<float>&, Mat<float>&, Span1<float>, Span1<const int>, int, int,
                        int, int, int&, int, int, Span1<float>, Span1<int>) {
  not_built("the standard stabilisation");
}
void stabilise_signal_free(const Mat<float>&, Mat<float>&, Span1<float>, Span1<const int>, int, int,
                           int, int, float, int&, int, Span1<float>, Span1<int>) {
  not_built("the signal-free stabilisation");
}

}  // namespace sigfree
