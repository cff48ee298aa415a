/*
 * Tests toolkit::scale against a table of hand-worked ranges and point counts, each expecting the
 * axis minimum, step and maximum with ier 0, and checks that an inverted range or fewer than two
 * points sets ier to 1 and leaves the outputs as they were.
 */
#include <gtest/gtest.h>

#include "toolkit/axis_scale.hpp"

namespace {

TEST(Scale, RoundsTheAxisAsDocumented) {
  struct Case {
    float xmin, xmax;
    int npts;
    float axmin, step, axmax;
  } cases[] = {
      // Hand computations from the rules: mantissa, unit, span, anchoring.
      {0.0f, 9.3f, 4, 0.0f, 4.0f, 12.0f},
      {1.0f, 10.5f, 3, 0.0f, 5.0f, 10.0f},
      {-7.0f, -1.0f, 4, -8.0f, 2.0f, -2.0f},
      {5.0f, 5.0f, 3, 0.0f, 2.5f, 5.0f},
      {0.0f, 0.0f, 3, 0.0f, 0.5f, 1.0f},
      {-5.0f, -1.0f, 3, -6.0f, 2.0f, -2.0f},
      {-1.0f, 0.0f, 3, -1.0f, 0.5f, 0.0f},  // -a within the span: anchored at zero from above
      {1991.0f, 2000.0f, 10, 1991.0f, 1.0f, 2000.0f},
  };
  for (const Case& c : cases) {
    // Outputs start at -1 so that one the routine never sets shows up as a mismatch.
    float axmin = -1, step = -1, axmax = -1;
    int ier = -1;
    toolkit::scale(c.xmin, c.xmax, c.npts, axmin, step, axmax, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_NEAR(axmin, c.axmin, 1e-3) << c.xmin << ".." << c.xmax;
    EXPECT_NEAR(step, c.step, 1e-5) << c.xmin << ".." << c.xmax;
    EXPECT_NEAR(axmax, c.axmax, 1e-3) << c.xmin << ".." << c.xmax;
  }
}

TEST(Scale, RefusesAnInvertedRangeOrTooFewPoints) {
  // The 7s let the test see that a refused call writes none of the three outputs.
  float axmin = 7, step = 7, axmax = 7;
  int ier = 0;
  toolkit::scale(3.0f, 2.0f, 5, axmin, step, axmax, ier);
  EXPECT_EQ(ier, 1);
  toolkit::scale(0.0f, 1.0f, 1, axmin, step, axmax, ier);
  EXPECT_EQ(ier, 1);
  EXPECT_EQ(axmin, 7);
  EXPECT_EQ(step, 7);
  EXPECT_EQ(axmax, 7);
}

}  // namespace
