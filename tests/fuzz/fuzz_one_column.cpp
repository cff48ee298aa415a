// fellstrand's single-column layout. The input's first line answers the header-line question
// (';' separates further answers); the rest is the file.
#include "fellstrand_data_set.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string answers, file;
  fuzz::split_answers(fuzz::text_of(data, size), answers, file);
  fuzz::read_fellstrand_data_set("3\n" + answers, file);
  return 0;
}
