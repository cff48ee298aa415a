// Test support for kalder's plots: the shared plot session, call helpers and array views under the
// names these tests use.
#pragma once

#include "tests/support/plot_session.hpp"
#include "tests/support/spans.hpp"

namespace graphics_test {

using Session = test_support::PlotSession;
using test_support::Call;
using test_support::count_named;
using test_support::line_x;
using test_support::line_y;
using test_support::named;
using test_support::occurrences;
using test_support::view;

}  // namespace graphics_test
