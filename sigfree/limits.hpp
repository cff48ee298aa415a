// The limits and the missing-value code of fellstrand, shared by its engine, driver and plots.
#pragma once

namespace sigfree {

// Rows of a series or chronology array: years or rings.
constexpr int mxy = 9001;
// Series of a data set.
constexpr int MAXNUM = 3001;
// The value that marks a year without a value in fellstrand's arrays.
constexpr float kMissing = -999.0f;

}  // namespace sigfree
