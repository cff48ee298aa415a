/*
 * Checks the one-based array types. A matrix stores elements column by column, and a column view
 * writes through to its matrix. A copied vector does not share elements with its source. When
 * index checks are compiled in, an index outside the bounds ends the program.
 */
#include <gtest/gtest.h>

#include "runtime/array.hpp"

namespace {

using runtime::Mat;
using runtime::Span1;
using runtime::Vec1;

TEST(Arrays, MatricesAreColumnMajorAndColumnsViewFromARow) {
  Mat<int> m(3, 2, 0);
  int k = 0;
  for (int j = 1; j <= 2; ++j)
    for (int i = 1; i <= 3; ++i) m(i, j) = ++k;
  EXPECT_EQ(m.data()[3], 4);  // (1,2) follows (3,1)
  // Views column 2 from row 2 on, so column(1) is m(2,2), which is 5, and column(2) is m(3,2).
  Span1<int> column = m.col(2, 2);
  EXPECT_EQ(column.size(), 2);
  EXPECT_EQ(column(1), 5);
  column(2) = 60;
  EXPECT_EQ(m(3, 2), 60);
  EXPECT_EQ(m.col(1).from(3)(1), 3);
  EXPECT_EQ(m.col(1).sub(2, 1).size(), 1);
}

TEST(Arrays, VectorsAreOneBasedAndCopyDeeply) {
  Vec1<float> v(4, 1.5f);
  v(4) = 2.0f;
  Vec1<float> copy = v;
  copy(1) = 9.0f;
  EXPECT_EQ(v(1), 1.5f);
  Span1<const float> view = v;
  EXPECT_EQ(view(4), 2.0f);
  EXPECT_EQ(view.size(), 4);
}

#if DENDRO_CHECK_INDEX
TEST(ArraysDeathTest, IndexOutsideTheArrayIsCaught) {
  Vec1<int> v(3);
  EXPECT_DEATH(v(4), "outside 1..3");
  EXPECT_DEATH(v(0), "outside 1..3");
  Mat<int> m(2, 2);
  EXPECT_DEATH(m(3, 1), "outside");
}
#endif

}  // namespace
