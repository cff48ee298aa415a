// The date and time a program shows in its banner: the one place the clock is read, so that a
// run can be given a fixed date and its transcript repeated exactly.
#pragma once

#include <string>

namespace runtime {

// The run's date as "Sun Dec 13 21:56:32 2026" (24 characters). When SOURCE_DATE_EPOCH holds a
// whole number of seconds since 1970 it gives the date (read as universal time); otherwise the
// clock's local time does.
std::string run_date_text();

}  // namespace runtime
