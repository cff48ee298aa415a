// kalder: develops tree-ring chronologies from many data sets in one run.
#include "runtime/console.hpp"
#include "runtime/stop.hpp"

int main() {
  return runtime::run_program(
      [] { runtime::stop(" *** kalder: the run driver is not built yet ***", 2); });
}
