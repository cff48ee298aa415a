// Tucson index (chronology) files through both programs' readers.
#include "fellstrand_data_set.hpp"
#include "kalder_data_set.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::text_of(data, size);
  fuzz::read_kalder_data_set("ir", text);
  fuzz::read_fellstrand_data_set("2\n", text);
  return 0;
}
