#include "fellstrand/driver.hpp"

#include "runtime/stop.hpp"

namespace fellstrand {

RunStorage::RunStorage() {}

void run_fellstrand() { runtime::stop(" *** fellstrand: the run driver is not built yet ***", 2); }

}  // namespace fellstrand
