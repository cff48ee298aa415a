/*
 * Tests the fixed-length text type, whose assignment cuts or pads to its length and whose
 * positions count from one, and the helpers that build file names and sort lines and characters.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/text.hpp"

namespace {

using runtime::Text;

TEST(Text, AssignmentCutsOrPadsToTheDeclaredLength) {
  Text<5> t("abcdefg");
  EXPECT_EQ(t.view(), "abcde");
  t = "xy";
  EXPECT_EQ(t.view(), "xy   ");
  EXPECT_EQ(t.trimmed(), "xy");
  EXPECT_EQ(t(1), 'x');
  // Position 5 lies in the padding, so it reads as a blank.
  EXPECT_EQ(t(5), ' ');
}

TEST(Text, PositionsAreOneBasedAndSetPadsItsRange) {
  Text<10> t("0123456789");
  // Positions 3 to 6 take "ab" and two blanks.
  t.set(3, 6, "ab");
  EXPECT_EQ(t.view(), "01ab  6789");
  EXPECT_EQ(t.sub(3, 4), "ab");
  EXPECT_EQ(t.sub(9, 20), "89");
}

TEST(Text, FileNamesKeepTheWholePrefixAndSuffix) {
  Text<60> prefix("a_very_long_data_set_name_that_fills_most_of_the_field_xyzw");
  std::string name = runtime::file_name(prefix, "_rcs_95%cl.txt");
  // The prefix is trimmed, never cut, before the suffix is added.
  EXPECT_EQ(name, "a_very_long_data_set_name_that_fills_most_of_the_field_xyzw_rcs_95%cl.txt");
  EXPECT_EQ(runtime::file_name(Text<60>("site"), "_raw.txt"), "site_raw.txt");
}

TEST(Text, OneLetterAnswersCompareWithoutCase) {
  EXPECT_TRUE(runtime::same_letter('y', 'Y'));
  EXPECT_FALSE(runtime::same_letter('y', 'n'));
  EXPECT_EQ(runtime::first_char(""), ' ');
}

TEST(Text, ABlankLineHoldsBlanksAndTabsOnly) {
  for (const char* line : {"", "   ", "\t", " \t \t"})
    EXPECT_TRUE(runtime::blank_line(line)) << line;
  // A vertical tab, a carriage return or a byte above 127 makes a line not blank.
  for (const char* line : {"\t1", " x ", "\v", "\r", "\t\xc2\xa0"}) {
    EXPECT_FALSE(runtime::blank_line(line)) << line;
  }
  // A blank text is of blanks alone.
  EXPECT_FALSE(runtime::blank("\t"));
}

TEST(Text, FirstUnplainFindsTabsControlsAndBytesBeyondAscii) {
  // Zero where every character is plain; otherwise the one-based position of the first that is
  // not.
  EXPECT_EQ(runtime::first_unplain("SAA01A  1706 ~"), 0);
  EXPECT_EQ(runtime::first_unplain(""), 0);
  EXPECT_EQ(runtime::first_unplain("SAA01A\t1706"), 7);
  EXPECT_EQ(runtime::first_unplain("SAA01A  1706\r"), 13);
  EXPECT_EQ(runtime::first_unplain("S\xc3\x84"
                                   "A01B"),
            2);
  EXPECT_EQ(runtime::first_unplain(std::string("AB\0C", 4)), 3);
  EXPECT_EQ(runtime::first_unplain("AB\x7f"), 3);
}

}  // namespace
