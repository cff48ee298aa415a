#include "runtime/stop.hpp"

#include <exception>
#include <iostream>

#include "runtime/console.hpp"
#include "runtime/io.hpp"

namespace runtime {

void stop(std::string_view message, int status) { throw StopRequest{std::string(message), status}; }

void fatal(std::string_view message) {
  console::line(message);
  console::read_line();
  stop("", 1);
}

int run_program(const std::function<void()>& body) {
  int status = 0;
  try {
    body();
  } catch (const StopRequest& request) {
    if (!request.message.empty()) console::line(request.message);
    status = request.status;
  } catch (const std::exception& error) {
    console::line(std::string(" *** internal error: ") + error.what());
    status = 1;
  }
  try {
    close_all_units();
  } catch (const StopRequest& request) {
    // A file that could not be completed: its message, and a failure status.
    console::line(request.message);
    status = request.status != 0 ? request.status : 1;
  }
  console::flush();
  return status;
}

}  // namespace runtime
