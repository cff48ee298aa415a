// Compact files through kalder's reader.
#include "kalder_data_set.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::read_kalder_data_set("cd", fuzz::text_of(data, size));
  return 0;
}
