/*
 * Formats the run's date, read as universal time from SOURCE_DATE_EPOCH when that holds a plain
 * non-negative number, else from the local clock.
 */
#include "runtime/clock.hpp"

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace runtime {

std::string run_date_text() {
  std::time_t when = std::time(nullptr);
  std::tm parts{};
  bool fixed = false;
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0') {
    char* end = nullptr;
    errno = 0;
    const long long seconds = std::strtoll(epoch, &end, 10);
    // Trailing characters, overflow or a negative value leave `fixed` false, so the local clock is
    // used.
    if (errno == 0 && *end == '\0' && seconds >= 0) {
      when = static_cast<std::time_t>(seconds);
      fixed = gmtime_r(&when, &parts) != nullptr;
    }
  }
  if (!fixed) localtime_r(&when, &parts);
  char buffer[64] = {};
  std::strftime(buffer, sizeof buffer, "%a %b %d %H:%M:%S %Y", &parts);
  return buffer;
}

}  // namespace runtime
