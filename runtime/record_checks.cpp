#include "runtime/record_checks.hpp"

namespace runtime {

std::string RecordRefusal::text() const {
  return file + ", line " + std::to_string(line) + ": series " + series + ": expected " + expected +
         ", found " + found;
}

}  // namespace runtime
