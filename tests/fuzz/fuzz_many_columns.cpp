// fellstrand's multiple-column layout. The input's first line holds the answers after the menu
// choice, ';' between them (header lines to skip, number of columns, sentinel: "0;3;-9"); the
// rest is the file.
#include "fellstrand_data_set.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string answers, file;
  fuzz::split_answers(fuzz::text_of(data, size), answers, file);
  fuzz::read_fellstrand_data_set("4\n" + answers, file);
  return 0;
}
