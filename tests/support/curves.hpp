// What the curve-fit, spline and smoother tests of every folder share: the scripted console, the
// stop capture and the dense reference solver, under the names those tests use.
#pragma once

#include "tests/support/console_script.hpp"
#include "tests/support/dense_solve.hpp"
#include "tests/support/stop_capture.hpp"

namespace curves_test {

using ConsoleCapture = test_support::ConsoleScript;
using test_support::dense_solve;
using test_support::Matrix;
using test_support::stop_status;

}  // namespace curves_test
