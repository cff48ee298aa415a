// kalder: develops tree-ring chronologies from many data sets in one run.
#include "kalder/driver.hpp"
#include "runtime/stop.hpp"

int main() { return runtime::run_program(kalder::run_kalder); }
