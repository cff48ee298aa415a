/*
 * Checks the option label lookup gmh, the key function label_key that turns the option block into
 * a lookup key, and the tab table header writer. Label texts are compared after padding to
 * kLabelLength, so a case fails on wrong text and also on stale characters left in the caller's
 * buffer. label_key is driven by setting words of a freshly reset ICommands block: option n's
 * value sits in icom(n), and its companion flags sit in higher words such as icom(n + 30) or
 * icom(n + 60). The mean chronology test feeds a computed key straight back into gmh, tying the
 * two functions together.
 */
#include <gtest/gtest.h>

#include <string>

#include "kalder/option_labels.hpp"
#include "runtime/text.hpp"
#include "toolkit/blocks.hpp"

namespace {

using kalder::gmh;

// The buffer starts out holding leftover text, so a blank expected label proves gmh overwrites
// every character rather than copying only its label's prefix.
std::string label_of(int option, int key) {
  runtime::Text<kalder::kLabelLength> label("garbage that must be cleared first");
  gmh(option, key, label);
  return label.str();
}

// Pads with spaces to the label length; for example, "!tucson ring-width format" has 25 characters
// and gains 25 spaces to reach the 50 that the truncation test shows.
std::string padded(std::string text) {
  text.resize(kalder::kLabelLength, ' ');
  return text;
}

// Every label of the table, and the keys around it that have none. Expected texts are the
// label table as documented, padded to 50 characters; "" is a blank label.
struct LabelCase {
  int option;
  int key;
  const char* label;
};

// Keys outside an option's table give a blank label. Some options map whole classes of keys to one
// label: option 4 gives the fixed-cutoff spline label for both 10 and 300 and the pct n label for
// both -10 and -67, while -7 to -9 and 9 stay blank. Options 0, 24 and -3 all fall to the same
// catch-all label.
const LabelCase kLabels[] = {
    {1, 1, "!tucson ring-width format"},
    {1, 2, "!uea cru tree-ring format"},
    {1, 3, "!tucson tree-ring index format"},
    {1, 4, "!tree-ring compact data format"},
    {1, 5, "!user-defined data format"},
    {1, 0, ""},
    {1, 6, ""},
    {1, 31, ""},
    {1, -1, ""},
    {2, 0, "!missing values estimated (no plots)"},
    {2, 1, "!missing values estimated (w/ plots)"},
    {2, 7, "!missing values estimated (w/ plots)"},
    {2, -3, "!missing values estimated (w/ plots)"},
    {3, 0, "!no data transformation (no plots)"},
    {3, 1, "!log (rt) transform (no plots)"},
    {3, 2, "!log (rt+1/6) transform (no plots)"},
    {3, 3, "!inverse hypersine transform (no plots)"},
    {3, 4, "!spread/level power transform (no plots)"},
    {3, 5, "!adaptive power transform (no plots)"},
    {3, -1, "!log (rt) transform (w/ plots)"},
    {3, -2, "!log (rt+1/6) transform (w/ plots)"},
    {3, -3, "!inverse hypersine transform (w/ plots)"},
    {3, -4, "!spread/level power transform (w/ plots)"},
    {3, -5, "!adaptive power transform (w/ plots)"},
    {3, 6, ""},
    {3, -6, ""},
    {4, -6, "!    age-dependent spline, init spline"},
    {4, -5, "!    friedman super smoother & alpha"},
    {4, -4, "!    lowess filter and percent length"},
    {4, -3, "!    median filter and window length"},
    {4, -2, "!    regional curve method (briffa rcs)"},
    {4, -1, "!    tree-ring first-differences"},
    {4, 0, "!    no detrending performed"},
    {4, 1, "!    neg expon curve (k>0), no = opt 4"},
    {4, 2, "!    neg expon curve (k>0), no = opt 5"},
    {4, 3, "!    neg expon curve (any k)"},
    {4, 4, "!    linear regression, any slope curve"},
    {4, 5, "!    linear regression, neg slope only"},
    {4, 6, "!    horizontal line through mean"},
    {4, 7, "!    hugershoff growth curve"},
    {4, 8, "!    general negative exponential curve"},
    {4, 10, "!    spline curve (fixed 50% cutoff)"},
    {4, 300, "!    spline curve (fixed 50% cutoff)"},
    {4, -10, "!    spline curve (pct n 50% cutoff)"},
    {4, -67, "!    spline curve (pct n 50% cutoff)"},
    {4, 9, ""},
    {4, -7, ""},
    {4, -8, ""},
    {4, -9, ""},
    {5, -6, "!    age-dependent spline, init spline"},
    {5, 3, "!    neg expon curve (any k)"},
    {5, -10, "!    spline curve (pct n 50% cutoff)"},
    {5, 9, ""},
    {5, -8, ""},
    {6, 0, "!no detrending - raw data or differences"},
    {6, 1, "!non-robust detrending methods used"},
    {6, 2, "!robust detrending methods used"},
    {6, 3, ""},
    {7, 0, "!no interactive detrending"},
    {7, 1, "!interactive filling of gaps"},
    {7, 2, "!interactive detrending used"},
    {7, 3, "!interactive gap and detrend"},
    {7, 4, ""},
    {8, 0, "!no indices - raw data or differences used"},
    {8, 1, "!tree-ring indices or ratios (rt/gt)"},
    {8, 2, "!residuals or differences (rt-gt)"},
    {8, 3, ""},
    {9, 0, "!no autoregressive modeling done"},
    {9, 1, "!non-robust autoregressive modeling"},
    {9, 2, "!robust ar modeling (no plots)"},
    {9, 3, "!robust ar + outliers removed (no plots)"},
    {9, -2, "!robust ar modeling (w/ plots)"},
    {9, -3, "!robust ar + outliers removed (w/ plots)"},
    {9, -1, ""},
    {9, -4, ""},
    {9, 4, ""},
    {10, 0, "!minimum aic pooled ar model order fit (no plots)"},
    {10, 1, "!user-supplied pooled ar model order fit (no plots"},
    {10, -1, "!minimum aic pooled ar model order fit (w/ plots)"},
    {10, -2, "!user-supplied pooled ar model order fit (w/ plots"},
    {10, 2, ""},
    {10, 10, ""},
    {10, -3, ""},
    {11, 0, "!pooled ar order fit to all series"},
    {11, -1, "!each series order fit by minimum aic"},
    {11, 1, "!supplied ar order fit to all series"},
    {11, 10, "!supplied ar order fit to all series"},
    {11, -2, ""},
    {12, 0, "!no mean chronologies computed"},
    {12, 1, "!non-robust (arithmetic) mean chronology"},
    {12, 2, "!robust (biweight) mean chronology"},
    {12, 3, "!robust (biweight) mean chronology"},
    {12, 5, "!jth quantile tree-ring chronology"},
    {12, 6, "!arithmetic mean with bootstrap limits"},
    {12, 7, "!robust mean with bootstrap limits"},
    {12, 8, "!jth quantile with bootstrap limits"},
    {12, 4, ""},
    {12, 9, ""},
    {12, -1, ""},
    {13, 0, "!no variance stabilization performed"},
    {13, 1, "!rbar weighted stabilization method"},
    {13, 2, "!rbar weighted & 67%n spline methods"},
    {13, -10, "!spline stabilized (pct n 50% cutoff)"},
    {13, 10, "!spline stabilized (fixed 50% cutoff)"},
    {13, 3, ""},
    {13, 9, ""},
    {13, -1, ""},
    {13, -9, ""},
    {14, 0, "!no common period analysis performed"},
    {14, -5, "!no common period analysis performed"},
    {14, 1, "!first and last years of common period"},
    {14, 1700, "!first and last years of common period"},
    {15, 0, "!site-tree-core separation mask"},
    {15, -42, "!site-tree-core separation mask"},
    {16, 0, "!no running rbar analysis performed"},
    {16, 50, "!running rbar window/overlap (no plots)"},
    {16, -1, "!running rbar window/overlap (w/ plots)"},
    {17, 1, "!summary statistics of ensemble printed"},
    {17, 2, "!summary & series statistics printed"},
    {17, 3, "!summary, series & long list chronology"},
    {17, 4, "!summary, series, long list, curve plts"},
    {17, 5, "!full output plus interactive detrending"},
    {17, 0, ""},
    {17, 6, ""},
    {18, 0, "!no individual core series saved"},
    {18, 1, "!series saved in tucson raw data format"},
    {18, 2, "!series saved in tucson index format"},
    {18, 3, "!series saved in uea cru index format"},
    {18, 4, "!series saved in compact data format"},
    {18, 5, "!series saved in space-delimited columns"},
    {18, 6, "!series saved in tab-delimited columns"},
    {18, 7, "!series saved in comma-delimited columns"},
    {18, 8, ""},
    {19, 0, "!no spaghetti and mean chronology plots"},
    {19, 1, "!spaghetti plots of all series"},
    {19, 2, "!mean chronology plots"},
    {19, 3, "!spaghetti and mean chronology plots"},
    {19, 4, ""},
    {20, 0, "!no stand dynamics analyses done"},
    {20, 1, "!endogenous outlier analysis done"},
    {20, 2, "!nowacki/abrams release detection"},
    {20, 3, "!nowacki/abrams (modified by vlek)"},
    {20, -1, ""},
    {21, 0, "!running mean window width"},
    {21, 17, "!running mean window width"},
    {22, 40, "!percent growth change threshold"},
    {23, 2, "!standard error limit threshold"},
    {0, 0, "!bloody hell if i know!"},
    {24, 1, "!bloody hell if i know!"},
    {-3, 5, "!bloody hell if i know!"},
};

// Every case runs even after a failure, so the streamed option and key name each case that went
// wrong.
TEST(OptionLabels, EveryOptionAndKeyGivesItsLabelOrABlankOne) {
  for (const LabelCase& c : kLabels) {
    EXPECT_EQ(label_of(c.option, c.key), padded(c.label))
        << "option " << c.option << ", key " << c.key;
  }
}

// Option 10 key 1's text is longer than 50 characters, so only its first 50 are kept and the
// result ends at "plots" with no closing parenthesis.
TEST(OptionLabels, TheLongPooledOrderLabelIsCutToFiftyCharacters) {
  const std::string label = label_of(10, 1);
  EXPECT_EQ(label.size(), 50u);
  EXPECT_EQ(label.back(), 's');  // "...(no plots" with no closing parenthesis
}

// The label is fitted to the Text length of the caller's buffer. At 39 the cut falls just after
// "fit ", keeping its trailing space; at 60 the label is padded, so the test compares the trimmed
// text and checks the full size separately.
TEST(OptionLabels, ALabelIsCutOrPaddedToTheCallersLength) {
  runtime::Text<39> short_label;
  gmh(10, -1, short_label);
  EXPECT_EQ(short_label.str(), "!minimum aic pooled ar model order fit ");
  runtime::Text<60> long_label;
  gmh(7, 2, long_label);
  EXPECT_EQ(long_label.trimmed(), "!interactive detrending used");
  EXPECT_EQ(long_label.str().size(), 60u);
}

// The keys that the menu, the log files and the option table form from the option block.
TEST(OptionLabels, LabelKeysFollowTheValuesAndPlotFlags) {
  // The checks below run in order on one block, and each builds on the words set before it; for
  // example, key(3) turns into -2 only once icom(33) is set to 1.
  toolkit::ICommands block;
  block.reset();
  auto key = [&block](int option) { return kalder::label_key(option, block); };

  block.icom(1) = 3;
  EXPECT_EQ(key(1), 3);
  block.icom(2) = -9;
  block.icom(32) = 1;
  // The value -9 in icom(2) plays no part in the key; only the flag in icom(32) does.
  EXPECT_EQ(key(2), 1);  // option 2 is keyed by its plot flag
  block.icom(3) = 2;
  EXPECT_EQ(key(3), 2);
  block.icom(33) = 1;
  EXPECT_EQ(key(3), -2);
  block.icom(4) = -6;
  block.icom(64) = 1;
  // The flag in icom(64) is set, yet the key stays -6.
  EXPECT_EQ(key(4), -6);  // detrending keys ignore their plot flags
  block.icom(9) = 3;
  EXPECT_EQ(key(9), 3);
  block.icom(69) = 1;
  EXPECT_EQ(key(9), -3);
  block.icom(10) = 0;
  block.icom(40) = 1;
  // Option 10's key is not simply its value: value 0 with flag 1 gives -1, the "minimum aic ...
  // (w/ plots)" key, and value 1 with flag 0 gives 1.
  EXPECT_EQ(key(10), -1);
  block.icom(10) = 1;
  block.icom(40) = 0;
  EXPECT_EQ(key(10), 1);
  block.icom(16) = 50;
  block.icom(76) = 1;
  EXPECT_EQ(key(16), -50);
  block.icom(76) = 2;  // only a flag of exactly 1 negates the running rbar key
  EXPECT_EQ(key(16), 50);
  block.icom(50) = 11;
  block.icom(80) = 22;
  block.icom(110) = 3;
  // Options 21 to 23 take their keys straight from words 50, 80 and 110.
  EXPECT_EQ(key(21), 11);
  EXPECT_EQ(key(22), 22);
  EXPECT_EQ(key(23), 3);
}

TEST(OptionLabels, MeanChronologyKeyCombinesTypeAndBootstrapFlag) {
  toolkit::ICommands block;
  block.reset();
  struct Case {
    int mean, bootstrap, key;
  };
  // The key table of the mean chronology line; 4 stands for "no label".
  const Case cases[] = {{0, 0, 0}, {0, 1, 0},   {1, 0, 1},    {1, 1, 6}, {2, 0, 3},
                        {2, 1, 7}, {-50, 0, 5}, {-100, 1, 8}, {2, 2, 4}, {3, 0, 4}};
  // The same block is reused for every case, and each case sets both words. For example, mean 2
  // with bootstrap 1 gives 7, the robust mean with bootstrap limits; a negative mean gives 5 for a
  // quantile, or 8 with the bootstrap flag set.
  for (const Case& c : cases) {
    block.icom(12) = c.mean;
    block.icom(72) = c.bootstrap;
    EXPECT_EQ(kalder::label_key(12, block), c.key) << c.mean << " " << c.bootstrap;
  }
  // A bootstrap flag of 2 is neither 0 nor 1, so the key comes out as 4, and gmh has no option 12
  // label for key 4, giving a blank.
  block.icom(12) = 2;
  block.icom(72) = 2;
  EXPECT_EQ(label_of(12, kalder::label_key(12, block)), padded(""));
}

// The buffer starts with "x" so the test shows the header replaces what was there. Trimming drops
// only the padding at the end, so the two spaces after "eff" stay between their tabs.
TEST(OptionLabels, HeaderNamesTheThirteenTabSeparatedColumns) {
  runtime::Text<100> text("x");
  kalder::header(text);
  EXPECT_EQ(text.trimmed(),
            "year\tncores\tmean\tstdev\tsterr\teff  \titer\tstable\t25pct\tmedian\t75pct\tkaldr1\t"
            "kaldr2");
}

}  // namespace
