// Running a routine that may end the program: the stop it makes is caught and handed back.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "runtime/record_checks.hpp"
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

// Runs body, which must refuse a record of a series file; returns the refusal as kalder's driver
// words it, " *** <file>, line <line>: ... ***", or what happened instead.
template <class Body>
std::string expect_refusal(Body&& body) {
  try {
    body();
  } catch (const runtime::RecordRefusal& refusal) {
    return " *** " + refusal.text() + " ***";
  } catch (const runtime::StopRequest& request) {
    ADD_FAILURE() << "the routine stopped instead of refusing a record";
    return "stop " + std::to_string(request.status);
  }
  ADD_FAILURE() << "the routine returned instead of refusing a record";
  return "returned";
}

}  // namespace test_support
