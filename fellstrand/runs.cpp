#include "fellstrand/runs.hpp"

#include "runtime/stop.hpp"

namespace fellstrand {

EngineResults::EngineResults() {}

void engine_runs(RunStorage&, EngineSettings&, EngineResults&) {
  runtime::stop(" *** fellstrand: the engine runs are not built yet ***", 2);
}
void final_chronologies(RunStorage&, EngineSettings&, EngineResults&) {
  runtime::stop(" *** fellstrand: final_chronologies is not built yet ***", 2);
}
int write_column_chronology(RunStorage&, EngineResults&) {
  runtime::stop(" *** fellstrand: the column chronology file is not built yet ***", 2);
}
void write_tucson_chronology(RunStorage&, EngineResults&) {
  runtime::stop(" *** fellstrand: the Tucson chronology file is not built yet ***", 2);
}
void write_spectra(RunStorage&, EngineResults&, int) {
  runtime::stop(" *** fellstrand: the spectra are not built yet ***", 2);
}

}  // namespace fellstrand
