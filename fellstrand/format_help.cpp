#include "fellstrand/format_help.hpp"

#include "runtime/stop.hpp"

namespace fellstrand {

void dathlp(int, int) { runtime::stop(" *** fellstrand: dathlp is not built yet ***", 2); }

void snoop(int) { runtime::stop(" *** fellstrand: snoop is not built yet ***", 2); }

}  // namespace fellstrand
