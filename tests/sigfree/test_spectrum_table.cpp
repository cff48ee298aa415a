#include <gtest/gtest.h>

#include <string>

#include "runtime/array.hpp"
#include "runtime/io.hpp"
#include "sigfree/spectrum_table.hpp"
#include "tests/support/scratch_folder.hpp"

namespace {

// Writes the table through a unit into a file of a scratch folder and returns the file's text.
std::string table_text(const runtime::Mat<float>& table, int nrow, int ncol, int first) {
  test_support::ScratchFolder folder("sf_tabit");
  constexpr int kUnit = 41;
  EXPECT_EQ(runtime::open_unit(kUnit, "table.txt", runtime::FileStatus::replace), 0);
  sigfree::tabit(table, nrow, ncol, first, table.rows(), 0, kUnit);
  runtime::close_unit(kUnit);
  return test_support::ScratchFolder::read("table.txt");
}

TEST(SpectrumTable, OneSpectrumLayout) {
  runtime::Mat<float> t(3, 5, 0.0f);
  const float row1[] = {0.0f, 1.5f, 0.25f, -0.125f, 12.34567f};
  const float row2[] = {0.05f, 1000.0f, -100.0f, 999.99994f, -99.999994f};
  for (int j = 1; j <= 5; ++j) t(1, j) = row1[j - 1], t(2, j) = row2[j - 1];
  const std::string text = table_text(t, 2, 5, 0);
  const std::string header = " ncnt\t     freq\t power# 1\t  dens# 1\t  null# 1\t95% cl# 1\t";
  EXPECT_EQ(header.size(), 56u);
  // F9.5 fields: 1000 and -100 need ten positions and print as asterisks; 999.99994 and
  // -99.999994 (-99.99999 after rounding) still fit.
  const std::string line1 = "    0\t  0.00000\t  1.50000\t  0.25000\t -0.12500\t 12.34567\t";
  const std::string line2 = "    1\t  0.05000\t*********\t*********\t999.99994\t-99.99999\t";
  EXPECT_EQ(line1.size(), 56u);
  EXPECT_EQ(text, header + "\n" + line1 + "\n" + line2 + "\n");
}

TEST(SpectrumTable, GroupsFollowTheColumns) {
  // Nine columns: frequency and two spectra; the header has two groups (columns 2 and 6 start
  // one), 16 + 80 characters, and each data line 16 + 10 * 8 characters.
  runtime::Mat<float> t(1, 9, 0.5f);
  const std::string text = table_text(t, 1, 9, 7);
  const size_t end = text.find('\n');
  const std::string header = text.substr(0, end);
  EXPECT_EQ(header.size(), 96u);
  EXPECT_EQ(header.substr(56), " power# 2\t  dens# 2\t  null# 2\t95% cl# 2\t");
  const std::string line = text.substr(end + 1);
  EXPECT_EQ(line.substr(0, 6), "    7\t");
  EXPECT_EQ(line.size(), 96u + 1u);  // with its end of line
}

}  // namespace
