// Axes that PLplot would end the whole process for, and some it draws as they are: a vertical
// range with a major tick spacing, and the spacing the plotting device hands PLplot for it. Both
// programs' plot kits draw each row for real on the null device: a row that reached PLplot as it
// stands would end the test process.
#pragma once

#include <cmath>
#include <limits>

namespace test_support {

struct AxisCase {
  float low;
  float high;
  float tick;
  double drawn_tick;  // 0: PLplot chooses the spacing
  bool said;          // the device says on the console what it drew in place of the axis asked
};

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

inline constexpr AxisCase kAxisCases[] = {
    {0.0f, 2.5f, 0.0000001f, 0.0, true},       // the value typed at "major ticks y"
    {0.0f, 712012.0f, 0.0000001f, 0.0, true},  // the same over a range a misread ring stretched
    {0.0f, 712012.0f, 0.5f, 0.0, true},        // a table step over that range
    {0.0f, 712012.0f, 19.0f, 0.0, true},       // just under the library's own limit ...
    {0.0f, 712012.0f, 20.0f, 20.0, false},     // ... and at it: drawn as given
    {0.0f, 1.5f, 0.00004f, 0.0, true},  // the library's widened window puts 1.5 in a larger class
    {2.5f, 0.0f, 0.00001f, 0.0, true},  // a range given upside down
    {0.0f, 1.0f, -0.0000001f, 0.0, true},     // a negative spacing counts by its size
    {0.0f, 2.5f, 0.5f, 0.5, false},           // an ordinary axis
    {1900.0f, 1900.0f, 0.00004f, 0.0, true},  // no width: drawn from 1899 to 1901
    {1900.0f, 1900.0f, 0.5f, 0.5, false},     //   where this spacing is fine
    {kNaN, 1.0f, 0.5f, 0.5, true},            // not a number: drawn from 0 to 1
    {0.0f, kInfinity, 0.5f, 0.5, true},       //   likewise
    {-3e38f, 3e38f, 1.0f, 0.0, true},         // the widest range a value can hold
    {0.0f, 1.0f, kNaN, 0.0, true},            // a spacing that is not a number
};

}  // namespace test_support
