#include "sigfree/running_rbar.hpp"

#include "runtime/stop.hpp"

namespace sigfree {

using runtime::Mat;
using runtime::Span1;

namespace {
[[noreturn]] void not_built(const char* name) {
  runtime::stop(std::string(" *** fellstrand: ") + name + " is not built yet ***", 2);
}
}  // namespace

void rrbar(const Mat<float>&, Span1<float>, const Mat<int>&, int, int, int, int&, float&, float&,
           float&, int, int, int, int) {
  not_built("rrbar");
}
void runbar(const Mat<float>&, Mat<float>&, const Mat<int>&, int, Mat<float>&, Mat<float>&, int&,
            int&, int&, int, int, int, int) {
  not_built("runbar");
}
std::string running_rbar_step(RbarPass, const Mat<float>&, Mat<float>&, const Mat<int>&, int,
                              Mat<float>&, Mat<float>&, int, int, int, std::string_view) {
  not_built("the running RBAR step");
}

}  // namespace sigfree
