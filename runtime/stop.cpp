#include "runtime/stop.hpp"

#include <csignal>
#include <cstring>
#include <exception>
#include <iostream>

#include "runtime/console.hpp"
#include "runtime/io.hpp"

namespace runtime {

void stop(std::string_view message, int status) { throw StopRequest{std::string(message), status}; }

void end_data_set(std::string_view message, std::string_view reason, int status) {
  throw DataSetEnd{{std::string(message), status}, std::string(reason)};
}

void fatal(std::string_view message) {
  console::line(message);
  console::pause();
  stop("", 1);
}

std::string system_reason(int error) {
  return error != 0 ? std::string(": ") + std::strerror(error) : std::string();
}

int run_program(const std::function<void()>& body) {
#ifdef SIGPIPE
  // A closed standard output (its reader gone: a pager quit early, "| head", a dropped session)
  // must come back as a refused write, which the console says and stops on with the files
  // closed; the broken-pipe signal would end the process at once, without a word, its files
  // left as they were.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  int status = 0;
  // Writes a message of the stop. A console that fails on it stops nothing more: the failure
  // is said on standard error, the status becomes a failure and the message follows it there.
  auto say = [&status](const std::string& message) {
    try {
      console::line(message);
    } catch (const StopRequest&) {
      status = 1;
      console::line(message);
    }
  };
  try {
    body();
  } catch (const StopRequest& request) {
    status = request.status;
    if (!request.message.empty()) say(request.message);
  } catch (const std::exception& error) {
    status = 1;
    say(std::string(" *** internal error: ") + error.what());
  }
  try {
    close_all_units();
  } catch (const StopRequest& request) {
    // A file that could not be completed: its message, and a failure status.
    status = request.status != 0 ? request.status : 1;
    if (!request.message.empty()) say(request.message);
  }
  try {
    console::flush();
  } catch (const StopRequest&) {
    status = 1;
  }
  return status;
}

}  // namespace runtime
