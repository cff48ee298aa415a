#include "fellstrand/settings_dialogue.hpp"

#include "runtime/stop.hpp"

namespace fellstrand {

EngineSettings::EngineSettings() : pith_offsets(sigfree::MAXNUM, 0) {}

void settings_dialogue(EngineSettings&, const RunStorage&, bool) {
  runtime::stop(" *** fellstrand: the engine settings dialogue is not built yet ***", 2);
}
int ask_integer(const std::vector<std::string>&, int) {
  runtime::stop(" *** fellstrand: ask_integer is not built yet ***", 2);
}

}  // namespace fellstrand
