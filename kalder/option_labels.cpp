/*
 * Turns an option value into a short "!"-prefixed text taken from a fixed table of label texts,
 * which is built once at compile time. label_key first forms a key from the option block's slots.
 * gmh maps the option to a table row and asks label_column which column the key selects. It then
 * copies that cell, cut to kLabelLength, into a blank-filled label. Options 4 and 5 share one row,
 * and the stand-dynamics settings 21 to 23 use spare columns of row 20. header separately writes
 * the titles of a tab-delimited statistics table.
 */
#include "kalder/option_labels.hpp"

#include <array>
#include <string_view>

namespace kalder {

namespace {

// Rows 1 to 20 and columns up to 18 (row 4) are used. The rest are spare cells that stay blank.
constexpr int kRows = 30;
constexpr int kColumns = 30;
using LabelTable = std::array<std::array<std::string_view, kColumns>, kRows>;

// Row r holds the labels of option r, column c its c-th label; an unlisted cell is blank. The
// first and second detrending share row 4; the stand-dynamics settings 21 to 23 stand in row 20.
constexpr LabelTable make_label_table() {
  // Value-initialisation leaves every cell not named below as an empty view. gmh copies such a
  // cell as nothing, so the label stays all blanks.
  LabelTable t{};
  // Both lambdas take 1-based numbers, so put(r, c, ...) uses the same numbers as the options and
  // as label_column's columns.
  auto row = [&t](int r) -> std::array<std::string_view, kColumns>& {
    return t[static_cast<size_t>(r - 1)];
  };
  auto put = [&row](int r, int c, std::string_view text) {
    row(r)[static_cast<size_t>(c - 1)] = text;
  };
  put(1, 1, "!tucson ring-width format");
  put(1, 2, "!uea cru tree-ring format");
  put(1, 3, "!tucson tree-ring index format");
  put(1, 4, "!tree-ring compact data format");
  put(1, 5, "!user-defined data format");

  put(2, 1, "!missing values estimated (no plots)");
  put(2, 2, "!missing values estimated (w/ plots)");

  // Keys 0 to 5 give columns 1 to 6. Keys -1 to -5, used when plot flag 33 is set, give 6 - key,
  // columns 7 to 11. For example, the log transform with plots is key -1, giving column 7.
  put(3, 1, "!no data transformation (no plots)");
  put(3, 2, "!log (rt) transform (no plots)");
  put(3, 3, "!log (rt+1/6) transform (no plots)");
  put(3, 4, "!inverse hypersine transform (no plots)");
  put(3, 5, "!spread/level power transform (no plots)");
  put(3, 6, "!adaptive power transform (no plots)");
  put(3, 7, "!log (rt) transform (w/ plots)");
  put(3, 8, "!log (rt+1/6) transform (w/ plots)");
  put(3, 9, "!inverse hypersine transform (w/ plots)");
  put(3, 10, "!spread/level power transform (w/ plots)");
  put(3, 11, "!adaptive power transform (w/ plots)");

  // Curve keys -5 to 8 land at key + 6: -5 gives column 1, 0 gives column 6, and 8 gives column
  // 14. Column 17 is never selected, and key -6 jumps to column 18.
  put(4, 1, "!    friedman super smoother & alpha");
  put(4, 2, "!    lowess filter and percent length");
  put(4, 3, "!    median filter and window length");
  put(4, 4, "!    regional curve method (briffa rcs)");
  put(4, 5, "!    tree-ring first-differences");
  put(4, 6, "!    no detrending performed");
  put(4, 7, "!    neg expon curve (k>0), no = opt 4");
  put(4, 8, "!    neg expon curve (k>0), no = opt 5");
  put(4, 9, "!    neg expon curve (any k)");
  put(4, 10, "!    linear regression, any slope curve");
  put(4, 11, "!    linear regression, neg slope only");
  put(4, 12, "!    horizontal line through mean");
  put(4, 13, "!    hugershoff growth curve");
  put(4, 14, "!    general negative exponential curve");
  put(4, 15, "!    spline curve (fixed 50% cutoff)");
  put(4, 16, "!    spline curve (pct n 50% cutoff)");
  put(4, 18, "!    age-dependent spline, init spline");

  put(6, 1, "!no detrending - raw data or differences");
  put(6, 2, "!non-robust detrending methods used");
  put(6, 3, "!robust detrending methods used");

  put(7, 1, "!no interactive detrending");
  put(7, 2, "!interactive filling of gaps");
  put(7, 3, "!interactive detrending used");
  put(7, 4, "!interactive gap and detrend");

  put(8, 1, "!no indices - raw data or differences used");
  put(8, 2, "!tree-ring indices or ratios (rt/gt)");
  put(8, 3, "!residuals or differences (rt-gt)");

  // Negative keys -2 and -3 map by 3 - key to columns 5 and 6, the "w/ plots" variants of robust
  // modelling.
  put(9, 1, "!no autoregressive modeling done");
  put(9, 2, "!non-robust autoregressive modeling");
  put(9, 3, "!robust ar modeling (no plots)");
  put(9, 4, "!robust ar + outliers removed (no plots)");
  put(9, 5, "!robust ar modeling (w/ plots)");
  put(9, 6, "!robust ar + outliers removed (w/ plots)");

  // With the plot flag set, an order of 0 is keyed -1 and maps by 2 - key to column 3. An order of
  // 1 is keyed -2, giving column 4.
  put(10, 1, "!minimum aic pooled ar model order fit (no plots)");
  put(10, 2, "!user-supplied pooled ar model order fit (no plots");
  put(10, 3, "!minimum aic pooled ar model order fit (w/ plots)");
  put(10, 4, "!user-supplied pooled ar model order fit (w/ plots");

  put(11, 1, "!each series order fit by minimum aic");
  put(11, 2, "!pooled ar order fit to all series");
  put(11, 3, "!supplied ar order fit to all series");

  // Key 3 selects column 4 and key 2 selects column 3, both biweight. Key 4, which label_key
  // returns for combinations without a label, selects no cell.
  put(12, 1, "!no mean chronologies computed");
  put(12, 2, "!non-robust (arithmetic) mean chronology");
  put(12, 3, "!robust (biweight) mean chronology");
  put(12, 4, "!robust (biweight) mean chronology");
  put(12, 5, "!jth quantile tree-ring chronology");
  put(12, 6, "!arithmetic mean with bootstrap limits");
  put(12, 7, "!robust mean with bootstrap limits");
  put(12, 8, "!jth quantile with bootstrap limits");

  put(13, 1, "!no variance stabilization performed");
  put(13, 2, "!rbar weighted stabilization method");
  put(13, 3, "!rbar weighted & 67%n spline methods");
  put(13, 4, "!spline stabilized (pct n 50% cutoff)");
  put(13, 5, "!spline stabilized (fixed 50% cutoff)");

  put(14, 1, "!no common period analysis performed");
  put(14, 2, "!first and last years of common period");

  put(15, 1, "!site-tree-core separation mask");

  put(16, 1, "!running rbar window/overlap (w/ plots)");
  put(16, 2, "!no running rbar analysis performed");
  put(16, 3, "!running rbar window/overlap (no plots)");

  put(17, 1, "!summary statistics of ensemble printed");
  put(17, 2, "!summary & series statistics printed");
  put(17, 3, "!summary, series & long list chronology");
  put(17, 4, "!summary, series, long list, curve plts");
  put(17, 5, "!full output plus interactive detrending");

  put(18, 1, "!no individual core series saved");
  put(18, 2, "!series saved in tucson raw data format");
  put(18, 3, "!series saved in tucson index format");
  put(18, 4, "!series saved in uea cru index format");
  put(18, 5, "!series saved in compact data format");
  put(18, 6, "!series saved in space-delimited columns");
  put(18, 7, "!series saved in tab-delimited columns");
  put(18, 8, "!series saved in comma-delimited columns");

  put(19, 1, "!no spaghetti and mean chronology plots");
  put(19, 2, "!spaghetti plots of all series");
  put(19, 3, "!mean chronology plots");
  put(19, 4, "!spaghetti and mean chronology plots");

  // Columns 5 to 7 of this row are reached only by options 21 to 23 and hold the names of their
  // settings.
  put(20, 1, "!no stand dynamics analyses done");
  put(20, 2, "!endogenous outlier analysis done");
  put(20, 3, "!nowacki/abrams release detection");
  put(20, 4, "!nowacki/abrams (modified by vlek)");
  put(20, 5, "!running mean window width");
  put(20, 6, "!percent growth change threshold");
  put(20, 7, "!standard error limit threshold");
  return t;
}

// Built once as a constant, so each gmh call only reads the table.
constexpr LabelTable label_table = make_label_table();

// A key that selects no cell of its option.
constexpr int kNoCell = 0;

// The column of option's row that the key selects, or kNoCell.
int label_column(int option, int key) {
  // Both bounds are inclusive.
  auto in = [key](int lo, int hi) { return key >= lo && key <= hi; };
  switch (option) {
    case 1:
      // Keys 6 to 30 are within range but select empty cells, which yields a blank label.
      return in(1, kColumns) ? key : kNoCell;
    case 2:
      // Any nonzero plot flag selects the "w/ plots" label.
      return key == 0 ? 1 : 2;
    case 3:
      if (in(0, 5)) return key + 1;
      if (in(-5, -1)) return 6 - key;
      return kNoCell;
    case 4:
    case 5:
      if (key == -6) return 18;
      // Keys 9 and -7 to -9 fall through every test and get no cell.
      if (in(-5, 8)) return key + 6;
      if (key > 9) return 15;
      if (key < -9) return 16;
      return kNoCell;
    case 6:
      return in(0, 2) ? key + 1 : kNoCell;
    case 7:
      return in(0, 3) ? key + 1 : kNoCell;
    case 8:
      return in(0, 2) ? key + 1 : kNoCell;
    case 9:
      if (in(0, 3)) return key + 1;
      if (in(-3, -2)) return 3 - key;
      return kNoCell;
    case 10:
      if (in(0, 1)) return key + 1;
      if (in(-2, -1)) return 2 - key;
      return kNoCell;
    case 11:
      if (key == -1) return 1;
      if (key == 0) return 2;
      if (key >= 1) return 3;
      return kNoCell;
    case 12:
      if (in(0, 3)) return key + 1;
      if (in(5, 8)) return key;
      return kNoCell;
    case 13:
      if (in(0, 2)) return key + 1;
      if (key < -9) return 4;
      if (key > 9) return 5;
      return kNoCell;
    case 14:
      // A first common year of 0 or less selects "no common period analysis performed".
      return key <= 0 ? 1 : 2;
    case 15:
      // The mask has one label whatever its key.
      return 1;
    case 16:
      if (key < 0) return 1;
      if (key == 0) return 2;
      return 3;
    case 17:
      return in(1, 5) ? key : kNoCell;
    case 18:
      return in(0, 7) ? key + 1 : kNoCell;
    case 19:
    case 20:
      return in(0, 3) ? key + 1 : kNoCell;
    case 21:
    case 22:
    case 23:
      // 21 maps to column 5, 22 to 6 and 23 to 7. The key is ignored, because these rows name the
      // setting rather than its value.
      return option - 16;
    default:
      return kNoCell;
  }
}

}  // namespace

void gmh(int option, int label_key, runtime::TextRef label) {
  // Blank-filling first means that both the no-cell return and a short cell leave spaces in every
  // unused position.
  label.fill(' ');
  if (option < 1 || option > 23) {
    label.assign("!bloody hell if i know!");
    return;
  }
  const int column = label_column(option, label_key);
  if (column == kNoCell) return;
  int row = option;
  if (option == 5) row = 4;
  // 21 to 23 share row 20, and option 5 shares row 4.
  if (option > 20) row = 20;
  std::string_view cell =
      label_table[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
  // The substring keeps at most kLabelLength characters of the cell.
  label.assign(cell.substr(0, kLabelLength));
}

int label_key(int option, toolkit::ICommands& block) {
  // An out-of-range option gets key 0. gmh, not this key, then supplies the fallback text.
  if (option < 1 || option > 23) return 0;
  auto icom = [&block](int k) { return block.icom(k); };
  switch (option) {
    case 2:
      return icom(32);
    case 3:
      // A transform code of 0 stays 0 either way, so "no transformation" has one label with or
      // without plots.
      return icom(33) != 0 ? -icom(3) : icom(3);
    case 9:
      return icom(69) != 0 ? -icom(9) : icom(9);
    case 10:
      // The plus one keeps order 0 with plots apart from order 0 without: -1 versus 0.
      return icom(40) != 0 ? -(icom(10) + 1) : icom(10);
    case 12: {
      constexpr int kNoLabel = 4;
      const int mean = icom(12);
      const int bootstrap = icom(72);
      if (mean == 0) return 0;
      // A bootstrap flag other than 0 or 1 gives no label for any nonzero mean type.
      if (bootstrap != 0 && bootstrap != 1) return kNoLabel;
      if (mean == 1) return bootstrap == 0 ? 1 : 6;
      if (mean == 2) return bootstrap == 0 ? 3 : 7;
      // Mean types above 2 reach the final return and get the key without a label.
      if (mean < 0) return bootstrap == 0 ? 5 : 8;
      return kNoLabel;
    }
    case 16:
      // Only a plot flag of exactly 1 negates the window. Any other nonzero value is keyed like 0.
      return icom(76) == 1 ? -icom(16) : icom(16);
    case 21:
      return icom(50);
    case 22:
      return icom(80);
    case 23:
      return icom(110);
    default:
      // Options 1, 4 to 8, 11, 13 to 15 and 17 to 20 are keyed by their own slot's value
      // unchanged.
      return icom(option);
  }
}

void header(runtime::TextRef text) {
  // "eff" carries two trailing blanks before its TAB, and "kaldr2" has no TAB after it.
  text.assign(
      "year\tncores\tmean\tstdev\tsterr\teff  \titer\tstable\t25pct\tmedian\t75pct\tkaldr1\t"
      "kaldr2");
}

}  // namespace kalder
