#include "fellstrand/tucson.hpp"

#include "runtime/stop.hpp"

namespace fellstrand {

void trrw(runtime::TextRef, int&, int&, runtime::Span1<float>, runtime::Span1<int>, int&, int, int,
          std::string_view, runtime::TextRef, std::string_view, int,
          runtime::Span1<runtime::Text<100>>) {
  runtime::stop(" *** fellstrand: trrw is not built yet ***", 2);
}

void datar(runtime::TextRef, int&, runtime::Span1<float>, int&, int, int) {
  runtime::stop(" *** fellstrand: datar is not built yet ***", 2);
}

}  // namespace fellstrand
