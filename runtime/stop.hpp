// Program stop: one exception type that the entry point catches; it writes the message, closes
// every unit and ends the process with the status.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace runtime {

struct StopRequest {
  std::string message;
  int status = 0;
};

// The early end of a data set of a program that runs many: the stop's message (its lines
// separated by '\n'; it may be empty when they were written already) and status, and the reason
// the data set was not processed, for the run's closing list. The program that runs the data sets
// catches it where it ends the run; anywhere else it is a stop like any other.
struct DataSetEnd : StopRequest {
  std::string reason;
};

// The reason of a data set ended because standard input ended where an answer was needed.
constexpr std::string_view kInputEndedReason = "input ended without an admissible answer";

// Ends the program: status 0 for an ordinary end, non-zero after an error.
[[noreturn]] void stop(std::string_view message = "", int status = 0);
// Ends the data set being processed, and with it the run, by throwing a DataSetEnd.
[[noreturn]] void end_data_set(std::string_view message, std::string_view reason, int status = 1);
// The end after a fatal error: writes the message lines to the console, waits for one line and
// stops with status 1.
[[noreturn]] void fatal(std::string_view message);

// The system's reason for a refused operation as the stop messages end with it: ": " and the
// text of the error number, or nothing for 0.
std::string system_reason(int error);

// Runs a program's main routine: catches a stop, writes its message, closes every unit and
// returns the status (1 after an unexpected exception). A write to a closed output is refused
// with an error from then on, instead of ending the process by a signal.
int run_program(const std::function<void()>& body);

}  // namespace runtime
