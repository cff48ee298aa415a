#include "fellstrand/selection.hpp"

#include "runtime/stop.hpp"

namespace fellstrand {

void xmean2(runtime::Span1<const float>, int, float&) {
  runtime::stop(" *** fellstrand: xmean2 is not built yet ***", 2);
}
char select_series(RunStorage&) {
  runtime::stop(" *** fellstrand: the series selection is not built yet ***", 2);
}
void truncate_before(RunStorage&, int) {
  runtime::stop(" *** fellstrand: truncation is not built yet ***", 2);
}
void truncate_after(RunStorage&, int) {
  runtime::stop(" *** fellstrand: truncation is not built yet ***", 2);
}
void keep_prepared_data(RunStorage&) {
  runtime::stop(" *** fellstrand: keep_prepared_data is not built yet ***", 2);
}
void radial_growth(RunStorage&) {
  runtime::stop(" *** fellstrand: the radial-growth question is not built yet ***", 2);
}

}  // namespace fellstrand
