/*
 * Checks the program-wide blocks: reset_blocks returns each store touched here to its start-of-run
 * value, and option words, text fields, the unit table and the series stores sit at the fixed
 * positions and sizes that other code reads by number. These are globals shared across tests, so
 * tests that read option or text values reset them or write them first.
 */
#include <gtest/gtest.h>

#include "toolkit/blocks.hpp"

namespace {

using namespace toolkit;

// Every store is written before the reset so that each check shows reset_blocks cleared it; text
// fields come back blank except the plot code "2" and the second answer "n".
TEST(Blocks, ResetGivesTheStartOfRunState) {
  icom(12) = 2;
  icom(151) = 1;
  commands.mask().assign("SSSTTCC");
  commands.file_prefix().assign("site");
  tsi1.nser = 3;
  tsi1.series_values(1, 1) = 5.0f;
  tsi2(1, 4) = 1.0f;
  toolkit::rand.x = 12848;
  toolkit::rand.z = 22085;
  reset_blocks();
  EXPECT_EQ(icom(12), 0);
  EXPECT_EQ(icom(32), 0);
  EXPECT_EQ(icom(140), 0);
  EXPECT_EQ(icom(151), 0);
  EXPECT_EQ(commands.mask().view(), "        ");
  EXPECT_EQ(commands.plot_code().view(), "2");
  EXPECT_EQ(commands.second_answer().view(), "n");
  EXPECT_EQ(commands.file_prefix().trimmed(), "");
  EXPECT_EQ(tsi1.nser, 0);
  EXPECT_EQ(tsi1.series_values(1, 1), kMissing);
  EXPECT_EQ(tsi1.series_values(kMaxYears, kMaxSeries), kMissing);
  EXPECT_EQ(tsi2(1, 4), kMissing);
  EXPECT_EQ(tsi2(kMaxYears, 16), kMissing);
  EXPECT_EQ(toolkit::rand.x, 0);
  EXPECT_EQ(toolkit::rand.z, 0);
}

TEST(Blocks, OptionSlotsAndTextPositionsAreWhereTheDriverPutsThem) {
  reset_blocks();
  // Option k keeps its five values 30 words apart.
  for (int slot = 0; slot < 5; ++slot) icom(20 + 30 * slot) = slot + 1;
  // icom is 1-based over words, so icom(20 + 30 * slot) is words[19 + 30 * slot]: 19 for slot 0
  // and 139 for slot 4.
  EXPECT_EQ(icommands.words[19], 1);
  EXPECT_EQ(icommands.words[139], 5);
  commands.input_format_code().assign("cr");
  commands.header_line(3).assign("last header");
  // sub takes 1-based inclusive character positions, so sub(21, 22) is the two characters of the
  // input format code.
  EXPECT_EQ(commands.text.sub(21, 22), "cr");
  EXPECT_EQ(commands.text.sub(288, 298), "last header");
  commands.batch_answer().assign("Y");
  EXPECT_TRUE(commands.batch_mode());
  EXPECT_EQ(Commands::kLength, 387);
}

// Entries 1 to 13 hold units 9 to 21 in order, and entries 14 to 23 run from kFirstGeneric to
// kLastGeneric.
TEST(Blocks, UnitTableHoldsUnits9To21And30To39) {
  EXPECT_EQ(logunits(1), 9);
  EXPECT_EQ(logunits(2), unit::kDataFile);
  EXPECT_EQ(logunits(3), unit::kGeneralOutput);
  EXPECT_EQ(logunits(13), 21);
  EXPECT_EQ(logunits(14), unit::kFirstGeneric);
  EXPECT_EQ(logunits(23), unit::kLastGeneric);
}

TEST(Blocks, StoresHaveTheLimitsSizes) {
  EXPECT_EQ(tsi1.series_values.rows(), 5001);
  EXPECT_EQ(tsi1.series_values.cols(), 1501);
  EXPECT_EQ(tsi1.series_table.rows(), 1503);
  EXPECT_EQ(tsi1.series_table.cols(), 10);
  EXPECT_EQ(tsi2.values.rows(), 5001);
  EXPECT_EQ(tsi2.values.cols(), 16);
}

}  // namespace
