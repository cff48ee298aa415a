// Running a routine that may end the program: the stop it makes is caught and handed back.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "runtime/stop.hpp"

namespace test_support {

// Runs body; returns the stop it ended with, or nothing when it returned.
template <class Body>
std::optional<runtime::StopRequest> run_to_stop(Body&& body) {
  try {
    body();
  } catch (const runtime::StopRequest& request) {
    return request;
  }
  return std::nullopt;
}

// Runs body and returns the status of its stop; -1 when it returns without stopping.
template <class Body>
int stop_status(Body&& body) {
  const std::optional<runtime::StopRequest> stop = run_to_stop(body);
  return stop ? stop->status : -1;
}

// Runs body and returns its stop; fails the test when it returns normally.
template <class Body>
runtime::StopRequest expect_stop(Body&& body) {
  std::optional<runtime::StopRequest> stop = run_to_stop(body);
  if (!stop) {
    ADD_FAILURE() << "the routine returned instead of stopping";
    return {};
  }
  return *stop;
}

}  // namespace test_support
