// The limits and the missing-value code of fellstrand, shared by its engine, driver and plots.
#pragma once

namespace fellstrand {

// Rows of a series or chronology array: years or rings.
constexpr int mxy = 9001;
// Series of a data set.
constexpr int MAXNUM = 3001;
// The range of years a series may cover: what the widest year field of the input layouts (eight
// columns) holds. Years are checked against it when a data set is read, so that years, spans and
// ages computed from them stay far from the limits of the integers.
constexpr int kEarliestYear = -9999999;
constexpr int kLatestYear = 99999999;
// The curve option codes a run can use, and the spline codes of the extra stabilisation and of
// the final detrending of the regional-curve chronology: the summary output file writes a code
// in five columns, and a spline period or percentage of that size is already stiffer than any
// series of mxy years.
constexpr int kLeastCurveCode = -9999;
constexpr int kGreatestCurveCode = 99999;
constexpr bool curve_code_in_range(int code) {
  return code >= kLeastCurveCode && code <= kGreatestCurveCode;
}
// The codes of the extra stabilisation: none (0), the age-dependent spline (1), or a smoothing
// spline of a fixed period (10 years and up) or of a percentage of the length (-10 and below).
constexpr bool stabilisation_code(int code) {
  return curve_code_in_range(code) && (code == 0 || code == 1 || code >= 10 || code <= -10);
}
// The value that marks a year without a value in fellstrand's arrays.
constexpr float kMissing = -999.0f;

}  // namespace fellstrand

// The engine works in the program's limits under the same names.
namespace sigfree {
using fellstrand::curve_code_in_range;
using fellstrand::kEarliestYear;
using fellstrand::kGreatestCurveCode;
using fellstrand::kLatestYear;
using fellstrand::kLeastCurveCode;
using fellstrand::kMissing;
using fellstrand::MAXNUM;
using fellstrand::mxy;
using fellstrand::stabilisation_code;
}  // namespace sigfree
