// fellstrand: builds one tree-ring chronology by signal-free detrending.
#include "runtime/console.hpp"
#include "runtime/stop.hpp"

int main() {
  return runtime::run_program(
      [] { runtime::stop(" *** fellstrand: the run driver is not built yet ***", 2); });
}
