// The records out of place that both programs' series readers refuse, in one table: each row is
// a copy of a small well-formed file with one slip, run through every reader of its layout
// (kalder's and fellstrand's Tucson readers, kalder's CRU and compact readers), which must refuse
// it with the same words, or, for the rows that are no slip, read it.
#include <functional>
#include <string>
#include <vector>

#include "fellstrand/tucson.hpp"
#include "runtime/array.hpp"
#include "runtime/decade_series.hpp"
#include "runtime/io.hpp"
#include "runtime/record_checks.hpp"
#include "runtime/text.hpp"
#include "series/compact.hpp"
#include "series/cru.hpp"
#include "series/tucson.hpp"
#include "tests/series/support.hpp"
#include "tests/support/data_sets.hpp"

namespace {

using test_support::block;
using test_support::lines_of;
using test_support::values_from;

// Checks that the series readers refuse a file with one slip in the same words, or read a
// well-formed variant into the series it lists. Each row builds the fixture for its layout,
// applies an Edit to the fixture's lines, and passes the row to expect_row. expect_row reads the
// unedited fixture once with kalder's reader as a guard. It then reads the edited text with
// kalder's reader and, for ring and index layouts, with fellstrand's. read drives a reader call
// after call until the reader reports the end or throws a RecordRefusal, so both the series read
// and the refusal end up in one Outcome. The three tests walk kRows_, kFieldRows and
// kEndRuleCases; the last test also checks the readers' end-rule table against its cases, one case
// per rule.
constexpr int kUnit = 10;
// Capacity passed to every reader call and the size of the shared x and depths buffers. The
// fixture series hold 17 and 14 values, and the longest case series here holds 40. kRows is a
// buffer size, not the row table kRows_.
constexpr int kRows = 200;

// SAA01A 1706-1722 and SAA01B 1708-1721, after a title line.
const std::vector<int> kSeriesA = values_from(101, 17);
// kSeriesB has 14 values against kSeriesA's 17, so the two fixture series differ in count as well
// as in first year. kBoth and many refusals quote both counts.
const std::vector<int> kSeriesB = values_from(201, 14);

// rings and index both go through the Tucson reader trrw, which is given a different mode string
// for each. cru and compact exist only among kalder's readers, so expect_row runs fellstrand for
// rings and index alone.
enum class Layout { rings, index, cru, compact };

// What a reader made of a file: the series read (identifier, first year, count), or the refusal.
struct Outcome {
  // One entry per series the reader returned before the end or the refusal, in read order, each
  // built by series_entry. A refused file may still hold entries for the series read before its
  // slip.
  std::vector<std::string> series;
  // Empty when the reader reached the end of the file. Otherwise it holds the RecordRefusal's
  // text, which rows compare after the prefix "data.txt, ".
  std::string refusal;
};

// Builds the form the rows list a series in: the identifier as runtime::trim_right leaves it, then
// the first year and the count, separated by single blanks. For example, SAA01A from 1706 with 17
// values gives "SAA01A 1706 17".
std::string series_entry(std::string_view id, int first_year, int n) {
  return runtime::trim_right(id) + " " + std::to_string(first_year) + " " + std::to_string(n);
}

// Declared ahead so the fixture class can name expect_row's parameter before the row type's fields
// are defined further down.
struct Row;

// Test fixture for all three tests. It wraps each reader in a loop that collects an Outcome, and
// it owns the x and depths buffers that every reader call writes into. Those buffers are reused by
// every read within a test.
class RecordsOutOfPlace : public series_test::SeriesFiles {
 protected:
  // Reads every series of the text with one reader, to the end of the file or a refusal.
  Outcome read(const std::string& text, const std::function<bool(Outcome&)>& next) {
    // open_input comes from SeriesFiles and is given kUnit and the text. Every reader call below
    // is passed the same kUnit, and the unit is closed again before read returns.
    open_input(kUnit, text);
    // Starts with no series and an empty refusal, so a file with no series that reads to the end
    // yields an empty Outcome.
    Outcome outcome;
    // The loop body is empty: next does all the work, and its return value alone says whether
    // another series may follow.
    try {
      while (next(outcome)) {
      }
    } catch (const runtime::RecordRefusal& refusal) {
      // A refusal ends the read at once. Series appended before it stay in the outcome, though
      // expect_row compares only the refusal text when a row expects one.
      outcome.refusal = refusal.text();
    }
    // Reached both after the end of the file and after a caught refusal, so the next read can use
    // kUnit again.
    runtime::close_unit(kUnit);
    // Returned by value. Nothing in it refers to the reader's buffers, which later reads
    // overwrite.
    return outcome;
  }

  // Reads the text with kalder's reader for the layout, one series per call of the lambda. id,
  // title, header_lines and counter live outside the lambda, so they carry over from one call to
  // the next within a read. first_year and n start at zero on every call.
  Outcome kalder(Layout layout, const std::string& text) {
    // Identifier buffer of eight characters, handed to every reader by ref() and read back through
    // view() after each call.
    runtime::Text<8> id;
    runtime::Text<100> title;
    // Header-lines buffer passed only to trrw. rinfrn and cdf receive just the title.
    runtime::Text<300> header_lines;
    // Shared by every reader call in one read. A value of -999 after a call is the end signal that
    // stops the loop.
    int counter = 0;
    // read calls this step until it returns false. It captures the locals above and the fixture's
    // buffers by reference.
    return read(text, [&](Outcome& outcome) {
      // Reset on each call, so a series entry never takes its first year or count from the
      // previous series.
      int first_year = 0;
      int n = 0;
      switch (layout) {
        case Layout::rings:
        case Layout::index:
          // Ring widths and indices share trrw. Only the mode string differs: "ir" for
          // Layout::index and "mr" otherwise. trrw is the only reader here that is given
          // header_lines and the three-blank string.
          series::trrw(id.ref(), first_year, n, x, depths, counter, kUnit, 0,
                       layout == Layout::index ? "ir" : "mr", title.ref(), "   ", kRows,
                       header_lines.ref());
          break;
        case Layout::cru:
          // rinfrn, the CRU reader, takes the same buffers as trrw but no mode string and no
          // header lines.
          series::rinfrn(id.ref(), first_year, n, x, depths, counter, kUnit, title.ref(), kRows);
          break;
        case Layout::compact:
          // cdf takes x before first_year and is given no depths buffer. Its argument order
          // differs from the two calls above.
          series::cdf(id.ref(), x, first_year, n, counter, kUnit, kRows, title.ref());
          break;
      }
      // The call that meets the end of the file leaves counter at -999 and reports no series, so
      // it adds no entry. Every other call adds exactly one entry.
      if (counter == -999) return false;
      // first_year and n are what this call's reader left, so each entry records the identifier,
      // first year and count of the series just read.
      outcome.series.push_back(series_entry(id.view(), first_year, n));
      return true;
    });
  }

  // Reads with fellstrand's trrw, which expect_row calls only for rings and index. It follows the
  // same loop as kalder, but takes its header lines as a vector of three Text<100>, signals its
  // end through status, and is passed an empty string where kalder's call passes three blanks.
  Outcome fellstrand(Layout layout, const std::string& text) {
    runtime::Text<8> id;
    runtime::Text<100> title;
    // Three header-line buffers, made before the first call and shared by every call in this read.
    runtime::Vec1<runtime::Text<100>> header_lines(3, runtime::Text<100>());
    // Plays the part that counter plays for kalder: a value of -999 after a call ends the read.
    int status = 0;
    return read(text, [&](Outcome& outcome) {
      int first_year = 0;
      int n = 0;
      // The mode string is chosen exactly as in kalder's trrw call, so both programs read a row
      // under the same mode.
      fellstrand::trrw(id.ref(), first_year, n, x, depths, status, kUnit, 0,
                       layout == Layout::index ? "ir" : "mr", title.ref(), "", kRows, header_lines);
      // As in kalder, a status of -999 ends the read without recording a series.
      if (status == -999) return false;
      outcome.series.push_back(series_entry(id.view(), first_year, n));
      return true;
    });
  }

  // Runs the row's file through every reader of its layout: each refuses it in the row's words,
  // or reads the row's series.
  void expect_row(const Row& row);

  // Value buffer of kRows floats, filled by each reader call. The tests never inspect it; they
  // compare only identifiers, first years and counts.
  runtime::Vec1<float> x{kRows, 0.0f};
  // Sample-depth buffer passed to both trrw calls and to rinfrn. cdf is not given one.
  runtime::Vec1<int> depths{kRows, 0};
};

using Edit = std::function<void(std::vector<std::string>&)>;
// Each Edit below changes the fixture's lines in place and captures its arguments by value. So an
// Edit can be stored in a row and applied to a fresh copy of the lines on every expect_row call.
// Indices count the fixture's lines from 0, the title line included.
Edit replace_line(size_t k, std::string line) {
  return [k, line](std::vector<std::string>& lines) { lines[k] = line; };
}
// Keeps the first length characters of line k. With 12 + 7 * 6 = 54, a ring-width line keeps its
// twelve identifier and year columns and seven six-column fields. A length past the line's end
// would pad the line with NUL characters, not blanks.
Edit cut_line(size_t k, size_t length) {
  return [k, length](std::vector<std::string>& lines) { lines[k].resize(length); };
}
Edit repeat_line(size_t k) {
  return [k](std::vector<std::string>& lines) {
    lines.insert(lines.begin() + static_cast<long>(k) + 1, lines[k]);
  };
}
// Swaps line k with line k + 1, so k + 1 must exist. swap_lines(2) on the ring fixture puts
// SAA01A's 1720 line before its 1710 line.
Edit swap_lines(size_t k) {
  return [k](std::vector<std::string>& lines) { std::swap(lines[k], lines[k + 1]); };
}
Edit insert_line(size_t k, std::string line) {
  return [k, line](std::vector<std::string>& lines) {
    // The new line takes index k. Later edits in the same case_file list see the shifted indices.
    // In the header-notes row, inserts at 1, 2 and 3 move ABC01B's first line from index 5 to
    // index 8, so the insert at 8 lands just before it.
    lines.insert(lines.begin() + static_cast<long>(k), line);
  };
}
Edit erase_line(size_t k) {
  // Removes line k and moves later lines up one. In an edit list, erasing the higher index first
  // keeps the lower index on its line, as erase_line(3) followed by erase_line(2) does in the
  // stop-marker row.
  return
      [k](std::vector<std::string>& lines) { lines.erase(lines.begin() + static_cast<long>(k)); };
}
Edit blank_columns(size_t k, size_t first, size_t last) {
  return [k, first, last](std::vector<std::string>& lines) {
    // first and last are 1-based and inclusive, and the line keeps its length. blank_columns(5,
    // 25, 30) replaces six characters from index 24 with blanks: the third field of a ring-width
    // line, which on SAA01B's 1710 line is 1712.
    lines[k].replace(first - 1, last - first + 1, last - first + 1, ' ');
  };
}
Edit set_columns(size_t k, size_t column, std::string text) {
  return [k, column, text](std::vector<std::string>& lines) {
    // column is 1-based, and exactly text.size() characters are overwritten. While text stays
    // inside the line, the line keeps its length: set_columns(0, 7, "16") rewrites columns 7-8
    // only.
    lines[k].replace(column - 1, text.size(), text);
  };
}
Edit put_columns(size_t k, size_t column, size_t width, std::string text) {
  return [k, column, width, text](std::vector<std::string>& lines) {
    // Replaces width characters from the 1-based column with text of any length, so the rest of
    // the line may shift. Writing a two-byte string over one column, as the multi-byte rows do,
    // moves everything after column 2 right by one.
    lines[k].replace(column - 1, width, text);
  };
}

// The small files of three series (ABC01A 1850-1879, ABC01B 1852-1881, ABC02A 1855-1884) that show
// where a ring-width series ends: in thousandths with a ring of 0.999 mm at ABC01A's 1859 and
// ABC01B's 1879, each in the last field of its line, and in hundredths with ABC01A ended by 999 at
// 1859 and a second ABC01A from 1860. A row puts one of them in place of the fixture.
const std::vector<std::string> kThousandthsFile = {
    "ABC    1 Small test site, ring widths in 0.001 mm, -9999 ends a series",
    "ABC01A  1850  1063  1486  1173  1477  1399  1076  1062  1120  1475   999",
    "ABC01A  1860   794   789  1423  1124  1087  1244  1228  1412   790   696",
    "ABC01A  1870  1057   910   745   692  1151  1429  1310  1249   642  1209",
    "ABC01A  1880 -9999",
    "ABC01B  1852  1005  1063  1269  1356  1230  1265   761  1238",
    "ABC01B  1860   615  1451  1141   664   660   636   794  1500   847  1214",
    "ABC01B  1870   630  1396  1075   934  1051  1205  1462   800  1131   999",
    "ABC01B  1880  1255   901 -9999",
    "ABC02A  1855  1111   604  1278   687  1068",
    "ABC02A  1860  1270   884  1016  1164  1460   685  1324   860   922  1376",
    "ABC02A  1870   835  1125   895   630   671  1176  1384   710  1010   710",
    "ABC02A  1880  1466   897   995   668   617 -9999"};
// Same line order as kThousandthsFile, so an index names the same series and decade in both files.
// Here ABC01A's 999 in 1859 ends ABC01A, which is why the rows reading this file list ABC01A
// twice.
const std::vector<std::string> kHundredthsFile = {
    "ABC    1 Small test site, ring widths in 0.01 mm, 999 ends a series",
    "ABC01A  1850   106   149   117   148   140   108   106   112   148   999",
    "ABC01A  1860    79    79   142   112   109   124   123   141    79    70",
    "ABC01A  1870   106    91    74    69   115   143   131   125    64   121",
    "ABC01A  1880   999",
    "ABC01B  1852   100   106   127   136   123   126    76   124",
    "ABC01B  1860    62   145   114    66    66    64    79   150    85   121",
    "ABC01B  1870    63   140   108    93   105   120   146    80   113    84",
    "ABC01B  1880   126    90   999",
    "ABC02A  1855   111    60   128    69   107",
    "ABC02A  1860   127    88   102   116   146    68   132    86    92   138",
    "ABC02A  1870    84   112    90    63    67   118   138    71   101    71",
    "ABC02A  1880   147    90   100    67    62   999"};
// What kThousandthsFile reads as when read whole: each series with 30 values. Reading the
// hundredths file splits ABC01A in two, so its rows list four entries instead.
const std::vector<std::string> kThreeSeries = {"ABC01A 1850 30", "ABC01B 1852 30",
                                               "ABC02A 1855 30"};

// The value field at a position (1-10) of a ring-width line.
Edit put_ring(size_t k, int position, std::string field) {
  // Field 1 starts at column 13, after the twelve identifier and year columns, and each field is
  // six wide, so position 10 covers columns 67-72. The field text should be six characters long so
  // that the line keeps its length.
  return put_columns(k, 13 + 6 * static_cast<size_t>(position - 1), 6, field);
}

// One of the files above, or the lines given, in place of the fixture, then the edits.
Edit case_file(std::vector<std::string> file, std::vector<Edit> edits = {}) {
  // The file is captured by value, so every call starts from the same lines whatever the fixture
  // held. The fixture's lines are replaced wholesale.
  return [file, edits](std::vector<std::string>& lines) {
    lines = file;
    // Edits run in list order, each on the lines the previous one left, so later indices must
    // allow for earlier inserts and erases.
    for (const Edit& edit : edits) edit(lines);
  };
}

// One table entry. It gives the row's title for the trace, the layout and fixture kind, the edit,
// and what every reader of the layout must make of the edited text.
struct Row {
  // Shown through SCOPED_TRACE, so any failing check names its row.
  std::string what;
  // Picks the fixture, the readers that run, and the mode string passed to trrw.
  Layout layout;
  // Consulted only by fixture, and only for Layout::rings.
  bool blocks;  // the Tucson fixture of self-describing blocks
  // Applied to the fixture's lines. Through case_file it may replace them wholesale.
  Edit edit;
  // "line <n>: series <id>: expected ..., found ..."; or, for a file that reads, empty, and the
  // series read in `series`.
  std::string refusal;
  // Compared only when refusal is empty. In that case the default empty list would require a file
  // that reads with no series at all.
  std::vector<std::string> series = {};
};

// Builds the well-formed text a row edits: a title line, then SAA01A from 1706 and SAA01B from
// 1708, written by the test_support writer for the layout.
std::string fixture(const Row& row) {
  switch (row.layout) {
    case Layout::rings:
      // Ring-width rows choose between two fixtures: two self-describing blocks, or decade lines.
      if (row.blocks) {
        return "Test site\n" + block("SAA01A", 1706, kSeriesA) + block("SAA01B", 1708, kSeriesB);
      }
      return "Test site\n" + test_support::tucson_rings("SAA01A", 1706, kSeriesA) +
             test_support::tucson_rings("SAA01B", 1708, kSeriesB);
    case Layout::index:
      return "Test site\n" + test_support::tucson_index("SAA01A", 1706, kSeriesA) +
             test_support::tucson_index("SAA01B", 1708, kSeriesB);
    case Layout::cru:
      return "Test site\n" + test_support::cru("SAA01A", 1706, kSeriesA) +
             test_support::cru("SAA01B", 1708, kSeriesB);
    case Layout::compact:
      // The compact fixture has no title line, so its index 0 is SAA01A's header, as the compact
      // rows' edits assume.
      return test_support::compact("SAA01A", 1706, kSeriesA) +
             test_support::compact("SAA01B", 1708, kSeriesB);
  }
  // Reached only for a value outside the four enumerators.
  return "";
}

// Runs one row. It builds the fixture, applies the row's edit to its lines, joins the lines back
// with a newline after each one, and reads the result with every reader of the layout. Each reader
// must either return the row's refusal or read exactly the row's series.
void RecordsOutOfPlace::expect_row(const Row& row) {
  SCOPED_TRACE(row.what);
  // Kept unedited for the guard read below. For rows built with case_file, the guard still reads
  // the layout's standard fixture, not the replacement file.
  const std::string good = fixture(row);
  std::vector<std::string> lines = lines_of(good);
  // The edit works on lines_of's split of the fixture text, with index 0 for the title line when
  // there is one.
  row.edit(lines);
  std::string text;
  // Every line gets a newline, the last one included, so the edited text ends in a newline.
  for (const std::string& line : lines) text += line + "\n";

  // Pairs each program's name with its outcome, so the trace can show which reader failed.
  std::vector<std::pair<std::string, Outcome>> outcomes;
  // Guard: the untouched fixture must read with kalder's reader; otherwise a row's result would
  // say nothing about its slip. ASSERT_EQ returns from expect_row only, so the test goes on with
  // the next row.
  outcomes.emplace_back("kalder", kalder(row.layout, good));
  ASSERT_EQ(outcomes.back().second.refusal, "") << "the fixture itself reads";
  // Drops the guard's outcome, so it is not checked against the row.
  outcomes.clear();
  // kalder's reader always runs on the edited text, whatever the layout.
  outcomes.emplace_back("kalder", kalder(row.layout, text));
  // fellstrand has only the Tucson reader, so CRU and compact rows run on kalder alone.
  if (row.layout == Layout::rings || row.layout == Layout::index) {
    outcomes.emplace_back("fellstrand", fellstrand(row.layout, text));
  }
  for (const auto& [program, outcome] : outcomes) {
    // Names the program in the trace, below the row's title.
    SCOPED_TRACE(program);
    // An empty refusal means the edited file must read: no refusal, and exactly the listed series
    // in order.
    if (row.refusal.empty()) {
      EXPECT_EQ(outcome.refusal, "");
      EXPECT_EQ(outcome.series, row.series);
    } else {
      // Only the refusal text is compared here, after the prefix "data.txt, ". Series read before
      // the slip are not checked.
      EXPECT_EQ(outcome.refusal, "data.txt, " + row.refusal);
    }
  }
}

// What the unedited ring-width or index fixture reads as: 17 values of SAA01A from 1706 and 14 of
// SAA01B from 1708.
const std::vector<std::string> kBoth = {"SAA01A 1706 17", "SAA01B 1708 14"};

// Ring-width fixture lines: 0 title, 1-3 SAA01A (1706, 1710, 1720 with its 999), 4-6 SAA01B
// (1708, 1710, 1720 with its 999). Index: the same with SAA01A's closing fillers on line 3.
const std::vector<Row> kRows_ = {
    // ---- ring widths ----
    {"a stop marker lost: the series would swallow the next", Layout::rings, false,
     replace_line(3, "SAA01A  1720   115   116   117"),
     "line 4: series SAA01A: expected a ring width or the stop marker for 1723, found a blank "
     "field in columns 31-36"},
    {"a decade line given twice", Layout::rings, false, repeat_line(2),
     "line 4: series SAA01A: expected SAA01A 1720, found SAA01A 1710"},
    {"two decade lines swapped", Layout::rings, false, swap_lines(2),
     "line 3: series SAA01A: expected SAA01A 1710, found SAA01A 1720"},
    {"a mid-series line short of three values", Layout::rings, false, cut_line(2, 12 + 7 * 6),
     "line 3: series SAA01A: expected a ring width or the stop marker for 1717, found a blank "
     "field in columns 55-60"},
    {"a blank field inside a line", Layout::rings, false, blank_columns(5, 25, 30),
     "line 6: series SAA01B: expected a ring width or the stop marker for 1712, found a blank "
     "field in columns 25-30"},
    {"a line of another series inside the series", Layout::rings, false, set_columns(5, 6, "C"),
     "line 6: series SAA01B: expected SAA01B 1710, found SAA01C 1710"},
    {"a line of a series whose identifier begins with this one's", Layout::rings, false,
     put_columns(3, 1, 8, "SAA01AB "),
     "line 4: series SAA01A: expected SAA01A 1720, found SAA01AB 1720"},
    {"a later line of the series that does not read", Layout::rings, false,
     set_columns(2, 19, "   1a0"),
     "line 3: series SAA01A: expected the values of SAA01A 1710, found a field that is no number "
     "in columns 19-24"},
    {"a tab between identifier and year of a series' first line", Layout::rings, false,
     replace_line(1, "SAA01A\t1706   101   102   103   104"),
     "line 2: series SAA01A: expected plain text in the identifier and year columns 1-12, found a "
     "tab in column 7"},
    {"tabs between every field of a series' first line", Layout::rings, false,
     replace_line(1, "SAA01A\t1706\t101\t102\t103\t104"),
     "line 2: series SAA01A: expected plain text in the identifier and year columns 1-12, found a "
     "tab in column 7"},
    {"a two-byte character in an identifier", Layout::rings, false,
     put_columns(5, 2, 1, "\xc3\x84"),
     "line 6: series SAA01B: expected plain text in the identifier and year columns 1-12, found a "
     "multi-byte character (0xc3 0x84) in column 2"},
    {"a two-byte character in a series' first line", Layout::rings, false,
     put_columns(4, 2, 1, "\xc3\x84"),
     "line 5: series S??A01B: expected plain text in the identifier and year columns 1-12, found "
     "a multi-byte character (0xc3 0x84) in column 2"},
    {"a series' last line given again after it", Layout::rings, false, repeat_line(3),
     "line 5: series SAA01A: expected a new series after SAA01A 1706-1722, found SAA01A 1720"},
    {"a series' stop marker line given again after it", Layout::rings, false,
     [](std::vector<std::string>& lines) {
       // SAA01A's last line becomes a stop line for 1720, so SAA01A now ends after 1719 with 14
       // values, as the refusal's span 1706-1719 shows.
       lines[3] = "SAA01A  1720   999";
       // The stop line is copied to index 4, right after itself and before SAA01B, where a new
       // series must begin.
       lines.insert(lines.begin() + 4, lines[3]);
     },
     "line 5: series SAA01A: expected a new series after SAA01A 1706-1719, found SAA01A 1720"},
    {"a one-byte Latin-1 letter in an identifier reads",
     Layout::rings,
     false,
     [](std::vector<std::string>& lines) {
       // Column 2 of each of SAA01B's three lines becomes the single byte written as \xc5, not the
       // two-byte sequence used in the refused rows. In the expected list the identifier is split
       // into two literals because a \x escape takes every hex digit after it, and the A that
       // follows is a hex digit.
       for (size_t k = 4; k <= 6; ++k) lines[k][1] = '\xc5';
     },
     "",
     {"SAA01A 1706 17",
      "S\xc5"
      "A01B 1708 14"}},
    {"a title line with tabs reads", Layout::rings, false, replace_line(0, "Site\tABC\t1950\t2000"),
     "", kBoth},
    {"series sharing an identifier and a first year read",
     Layout::rings,
     false,
     [](std::vector<std::string>& lines) {
       // Copies SAA01A's three lines, indices 1 to 3, into a separate vector, so the insert below
       // does not read from the vector it grows.
       const std::vector<std::string> again(lines.begin() + 1, lines.begin() + 4);
       // Inserted before SAA01B's first line, so SAA01A appears twice in a row with the same
       // identifier and first year, and the file reads as three series.
       lines.insert(lines.begin() + 4, again.begin(), again.end());
     },
     "",
     {"SAA01A 1706 17", "SAA01A 1706 17", "SAA01B 1708 14"}},
    {"rings of 999 in a series in thousandths read as rings", Layout::rings, false,
     [](std::vector<std::string>& lines) {
       // SAA01A in thousandths: 999 as its first ring (1706), mid-line (1713), in the last field
       // of a full line followed by the series' next line (1719) and as its last ring (1722).
       const auto put = [&](size_t k, int position, const char* field) {
         // 12 + 6 * (position - 1) is the 0-based start of a field, the same field put_ring
         // reaches through its 1-based column 13 + 6 * (position - 1). Position 4 gives index 30,
         // which is columns 31-36.
         lines[k].replace(12 + 6 * static_cast<size_t>(position - 1), 6, field);
       };
       put(1, 1, "   999");
       // Position 4 of the 1710 line is 1713.
       put(2, 4, "   999");
       // Position 10 of the 1710 line is 1719, the last field of a full line, and the 1720 line
       // still follows it.
       put(2, 10, "   999");
       // Position 3 of the 1720 line is 1722, SAA01A's last ring, which now becomes a ring of 999.
       put(3, 3, "   999");
       // The stop marker becomes -9999 in position 4, the thousandths stop marker, so SAA01A still
       // ends after 1722 with 17 values, as kBoth lists.
       put(3, 4, " -9999");
     },
     "", kBoth},
    // ---- where a ring-width series ends ----
    {"rings of 999 in the last field of a line, the series' next line after each", Layout::rings,
     false, case_file(kThousandthsFile), "", kThreeSeries},
    {"a blank line after a line ending with a ring of 999", Layout::rings, false,
     case_file(kThousandthsFile, {insert_line(2, "")}), "", kThreeSeries},
    {"a text line after a line ending with a ring of 999", Layout::rings, false,
     case_file(kThousandthsFile, {insert_line(2, "re-measured in 2019, see notes")}), "",
     kThreeSeries},
    {"a blank line before the stop line after a ring of 999", Layout::rings, false,
     case_file(kThousandthsFile, {put_ring(1, 10, "  1201"), insert_line(8, "")}), "",
     kThreeSeries},
    {"a year slip on the line after a ring of 999", Layout::rings, false,
     case_file(kThousandthsFile, {put_ring(1, 10, "  1201"), set_columns(8, 9, "1890")}),
     "line 9: series ABC01B: expected ABC01B 1880, found ABC01B 1890"},
    {"a year slip on the stop line alone after a ring of 999", Layout::rings, false,
     case_file(kThousandthsFile, {put_ring(1, 10, "  1201"), replace_line(8, "ABC01B  1890 -9999")}),
     "line 9: series ABC01B: expected ABC01B 1880, found ABC01B 1890"},
    {"a line cut short after a ring of 999", Layout::rings, false,
     case_file(kThousandthsFile, {put_ring(1, 10, "  1201"), put_ring(2, 6, "   999"),
                                  cut_line(2, 12 + 6 * 6)}),
     "line 3: series ABC01A: expected a ring width or the stop marker for 1866, found a blank "
     "field in columns 49-54"},
    {"an identifier slip on the line after a ring of 999", Layout::rings, false,
     case_file(kThousandthsFile,
               {put_ring(1, 10, "  1201"),
                replace_line(8, "ABC01b  1880  1255   901   700   710   720   730   740   750   "
                                "760 -9999"),
                [](std::vector<std::string>& lines) { lines.resize(9); }}),
     "line 9: series ABC01B: expected ABC01B 1880, found ABC01b 1880, a series in 0.001 mm right "
     "after ABC01B's 999 in 1879: either that 999 ends ABC01B in 0.01 mm (put series of another "
     "unit in a file of their own), or it is a ring of 0.999 mm and the identifier of this line "
     "slipped (mend it)"},
    {"a series of no values", Layout::rings, false,
     case_file(kThousandthsFile, {insert_line(9, "ABC99A  1850 -9999")}),
     "line 10: series ABC99A: expected a ring width for 1850, found the stop marker -9999 in "
     "columns 13-18"},
    {"a series of no values in hundredths", Layout::rings, false,
     case_file(kHundredthsFile, {insert_line(9, "ABC99A  1850   999")}),
     "line 10: series ABC99A: expected a ring width for 1850, found the stop marker 999 in "
     "columns 13-18"},
    {"rings after -9999 on its line, in thousandths", Layout::rings, false,
     case_file(kThousandthsFile, {put_ring(1, 10, "  1201"), put_ring(2, 3, " -9999")}),
     "line 3: series ABC01A: expected nothing after the stop marker in columns 25-30, found a "
     "value in columns 31-36"},
    {"rings after -9999 on its line, in hundredths", Layout::rings, false,
     case_file(kHundredthsFile, {put_ring(1, 10, "   120"), put_ring(2, 3, " -9999")}),
     "line 3: series ABC01A: expected nothing after the stop marker in columns 25-30, found a "
     "value in columns 31-36"},
    {"rings after the first 999 of a series in hundredths", Layout::rings, false,
     case_file(kHundredthsFile, {put_ring(1, 10, "   120"), put_ring(2, 3, "   999")}),
     "line 3: series ABC01A: expected nothing after the stop marker in columns 25-30, found a "
     "value in columns 31-36"},
    {"hundredths: a series ended by 999 in its line's last field, the next with its identifier "
     "from the next decade",
     Layout::rings,
     false,
     case_file(kHundredthsFile),
     "",
     {"ABC01A 1850 9", "ABC01A 1860 20", "ABC01B 1852 30", "ABC02A 1855 30"}},
    {"hundredths: two segments of a core, the second from the next decade",
     Layout::rings,
     false,
     case_file({"ABC    1 Small test site, ring widths in 0.01 mm, 999 ends a series",
                "ABC01A  1850   106   149   117   148   140   999",
                "ABC01A  1860    79    79   142   112   109   124   123   141    79    70",
                "ABC01A  1870   106    91    74    69   115   999"}),
     "",
     {"ABC01A 1850 5", "ABC01A 1860 15"}},
    {"hundredths: two segments of a core, the second from a later year",
     Layout::rings,
     false,
     case_file(kHundredthsFile,
               {replace_line(2, "ABC01A  1875   115   143   131   125    64"),
                replace_line(3, "ABC01A  1880   121    79    79   142   112   109   124   123   "
                                "141    79"),
                replace_line(4, "ABC01A  1890    70   999")}),
     "",
     {"ABC01A 1850 9", "ABC01A 1875 16", "ABC01B 1852 30", "ABC02A 1855 30"}},
    {"one identifier and first year in hundredths, then in thousandths",
     Layout::rings,
     false,
     case_file(kHundredthsFile,
               {[](std::vector<std::string>& lines) {
                 // Erases indices 2 to 4: the second ABC01A's lines from 1860, through its closing
                 // 999 in 1880. ABC01A's 1850 line, ended by 999 in 1859, stays.
                 lines.erase(lines.begin() + 2, lines.begin() + 5);
                 // Three thousandths lines take their place: ABC01A again from 1850, with 20
                 // values up to 1869, then -9999 in 1870.
                 lines.insert(lines.begin() + 2,
                              {"ABC01A  1850  1063  1486  1173  1477  1399  1076  1062  1120  "
                               "1475  1201",
                               "ABC01A  1860   794   789  1423  1124  1087  1244  1228  1412   "
                               "790   696",
                               "ABC01A  1870 -9999"});
               }}),
     "",
     {"ABC01A 1850 9", "ABC01A 1850 20", "ABC01B 1852 30", "ABC02A 1855 30"}},
    // ---- indices ----
    {"a full last line and no filler line: the next series' first line ends it", Layout::index,
     false, erase_line(3), "", {"SAA01A 1706 14", "SAA01B 1708 14"}},
    {"the last line of a series lost: it would end on a line of its identifier", Layout::index,
     false,
     [](std::vector<std::string>& lines) {
       // SAA01A loses index 3, its 1720 line with its last values and closing fillers, so SAA01B's
       // lines move up to indices 3-5.
       lines.erase(lines.begin() + 3);
       // Column 6 of those three lines becomes A. SAA01A's 1710 line is then followed by a line of
       // its own identifier labelled 1708.
       for (size_t k = 3; k <= 5; ++k) lines[k][5] = 'A';
     },
     "line 4: series SAA01A: expected SAA01A 1720, or the line of fillers 9990 that ends a "
     "chronology whose last line is full, found SAA01A 1708"},
    {"two chronologies, the second's last line full and no filler line after it",
     Layout::index,
     false,
     case_file({"ABC    1 Small test site, chronologies",
                "ABC   1850 700  3 918  3 914  3 753  31181  31084  31106  31129  3 774  31279  3",
                "ABC   18609990  09990  09990  09990  09990  09990  09990  09990  09990  09990  0",
                "ABC   1850 976  31011  3 720  3 915  3 891  31103  31290  3 802  3 743  3 849  3",
                "ABC   1860 918  31152  3 964  3 709  31036  31003  31095  3 775  3 776  3 792  3"}),
     "",
     {"ABC 1850 10", "ABC 1850 20"}},
    {"a chronology's line after a full line, its identifier slipped, then a second chronology",
     Layout::index, false,
     case_file({"ABC    1 Small test site, chronologies",
                "ABC   1850 700  3 918  3 914  3 753  31181  31084  31106  31129  3 774  31279  3",
                "ABD   1860 903  3 976  31044  3 789  31018  31040  3 715  31119  3 820  3 837  3",
                "ABC   1870 952  3 803  39990  09990  09990  09990  09990  09990  09990  09990  0",
                "XYZ   1850 976  31011  3 720  3 915  3 891  31103  31290  3 802  3 743  3 849  3",
                "XYZ   18609990  09990  09990  09990  09990  09990  09990  09990  09990  09990  0"}),
     "line 3: series ABC: expected ABC 1860, found ABD 1860: the identifier of line 3 or of line 2 "
     "(the first line of ABC) slipped"},
    {"the filler line after a full last line, its identifier slipped", Layout::index, false,
     case_file({"ABC    1 Small test site, chronologies",
                "ABC   1850 700  3 918  3 914  3 753  31181  31084  31106  31129  3 774  31279  3",
                "ABD   18609990  09990  09990  09990  09990  09990  09990  09990  09990  09990  0",
                "XYZ    1 Small test site, chronologies",
                "XYZ   1850 976  31011  3 720  3 915  3 891  31103  31290  3 802  3 743  3 849  3",
                "XYZ   18609990  09990  09990  09990  09990  09990  09990  09990  09990  09990  0"}),
     "line 3: series ABC: expected ABC 1860, found ABD 1860: the identifier of line 3 or of line 2 "
     "(the first line of ABC) slipped"},
    {"chronologies each after the last's full line, with their title lines between, read",
     Layout::index,
     false,
     case_file({"ABC    1 Small test site, chronologies",
                "ABC   1850 700  3 918  3 914  3 753  31181  31084  31106  31129  3 774  31279  3",
                "XYZ    1 Small test site, chronologies",
                "XYZ   1860 903  3 976  31044  3 789  31018  31040  3 715  31119  3 820  3 837  3",
                "ABC    1 Small test site, chronologies",
                "ABC   1870 952  3 803  39990  09990  09990  09990  09990  09990  09990  09990  0"}),
     "",
     {"ABC 1850 10", "XYZ 1860 10", "ABC 1870 2"}},
    {"a first line labelled with its decade's first year, a filler where that year's index would "
     "stand",
     Layout::index, false, set_columns(1, 7, "1700"),
     "line 2: series SAA01A: expected an index for 1700, found the filler 9990 in columns 11-14"},
    {"the end filler lost", Layout::index, false, cut_line(3, 10 + 3 * 7),
     "line 4: series SAA01A: expected an index or the filler 9990 for 1723, found a blank field "
     "in columns 32-35"},
    {"an index decade line given twice", Layout::index, false, repeat_line(5),
     "line 7: series SAA01B: expected SAA01B 1720, found SAA01B 1710"},
    {"a mid-series index line short of three values", Layout::index, false, cut_line(2, 10 + 7 * 7),
     "line 3: series SAA01A: expected an index or the filler 9990 for 1717, found a blank field "
     "in columns 60-63"},
    {"a tab between identifier and year of an index line", Layout::index, false,
     set_columns(4, 7, "\t"),
     "line 5: series SAA01B: expected plain text in the identifier and year columns 1-10, found a "
     "tab in column 7"},
    {"an index series' last line given again after it", Layout::index, false, repeat_line(3),
     "line 5: series SAA01A: expected a new series after SAA01A 1706-1722, found SAA01A 1720"},
    {"index series sharing an identifier, the later beginning later, read",
     Layout::index,
     false,
     [](std::vector<std::string>& lines) {
       // Column 6 of SAA01B's three lines becomes A, so the second series shares SAA01A's
       // identifier but keeps its own first year 1708. The file reads as two series.
       for (size_t k = 4; k <= 6; ++k) lines[k][5] = 'A';
     },
     "",
     {"SAA01A 1706 17", "SAA01A 1708 14"}},
    // ---- self-describing blocks in a Tucson file ----
    {"a blank line among a block's values", Layout::rings, true, insert_line(4, ""),
     "line 5: series SAA01A: expected a value for 1711, found a blank line"},
    {"a block's line short of two values", Layout::rings, true, cut_line(4, 6 * 3),
     "line 5: series SAA01A: expected a value for 1714, found a blank field"},
    {"a block whose format makes blanks zeros, given twice",
     Layout::rings,
     true,
     [](std::vector<std::string>& lines) {
       // The block's first line, an identifier followed by text.
       std::string first = "SAA01A   blanks are zeros";
       // Padded with blanks to 79 columns, so the "#" appended below falls in column 80.
       first.resize(79, ' ');
       // One block of seven lines: the marked first line, a header whose count 5 matches the five
       // single-value lines after it, and those five lines, one blank and one with a blank inside
       // its digits.
       const std::vector<std::string> one = {
           first + "#", "n        5      1950  (bzf6.0)", "   101", "      ", "  1 2 ", "   104",
           "   105"};
       // The fixture is dropped, and the file becomes a title line followed by the block twice, 15
       // lines in all.
       lines = {"Test site"};
       lines.insert(lines.end(), one.begin(), one.end());
       lines.insert(lines.end(), one.begin(), one.end());
       // Index 8 is the second copy's first line (one title line plus the first copy's seven). Its
       // column 6 becomes B, so the two copies read as SAA01A and SAA01B.
       lines[8][5] = 'B';
     },
     "",
     {"SAA01A 1950 5", "SAA01B 1950 5"}},
    {"a block header whose count is one too many", Layout::rings, true,
     [](std::vector<std::string>& lines) {
       // Columns 9-10 of SAA01A's block header, its count, become 21.
       lines[2].replace(8, 2, "21");  // 20 values, the last line full
       // Index 6 is SAA01A's last value line. Three more values make 20 present, one fewer than
       // the header's 21, so the reader looks for a value for 1726 and meets SAA01B's first line.
       lines[6] += "  1.18  1.19  1.20";
     },
     "line 8: series SAA01A: expected a value for 1726, found the first line of the block of "
     "series SAA01B"},
    {"a block header whose count is one short", Layout::rings, true, set_columns(2, 9, "16"),
     "line 7: series SAA01A: expected no value after 1721, the last year of its header, found the "
     "value 1.17 for 1722 in columns 7-12"},
    {"a block header whose count is one line short", Layout::rings, true, set_columns(2, 9, "15"),
     "line 7: series SAA01A: expected no value after 1720, the last year of its header, found the "
     "value 1.16 for 1721 on a line of values"},
    {"a block followed by decade lines of an identifier of digits reads",
     Layout::rings,
     true,
     [](std::vector<std::string>& lines) {
       // Appends decade lines for the identifier "0101" from 1710, with kSeriesB's 14 values,
       // after both blocks.
       for (const std::string& line : lines_of(test_support::tucson_rings("0101", 1710, kSeriesB)))
         lines.push_back(line);
     },
     "",
     {"SAA01A 1706 17", "SAA01B 1708 14", "0101 1710 14"}},
    // ---- CRU (kalder only) ----
    {"a blank line inside a CRU series", Layout::cru, false, insert_line(4, ""),
     "line 5: series SAA01A: expected SAA01A 1720, found a blank line"},
    {"a CRU line short of three values", Layout::cru, false, cut_line(3, 10 + 7 * 7),
     "line 4: series SAA01A: expected a value for 1717, found a blank field in columns 60-63"},
    {"two CRU decade lines swapped", Layout::cru, false, swap_lines(3),
     "line 4: series SAA01A: expected SAA01A 1710, found SAA01A 1720"},
    {"a CRU value line of another series", Layout::cru, false, set_columns(7, 6, "C"),
     "line 8: series SAA01B: expected SAA01B 1710, found SAA01C 1710"},
    {"a tab in a CRU value line's year columns", Layout::cru, false, set_columns(7, 7, "\t"),
     "line 8: series SAA01B: expected plain text in the identifier and year columns 1-10, found a "
     "tab in column 7"},
    {"a tab in a CRU header", Layout::cru, false, set_columns(5, 6, "\t"),
     "line 6: series SAA01: expected plain text in the identifier and year columns 1-14, found a "
     "tab in column 6"},
    {"a CRU header whose last year is one too many", Layout::cru, false,
     [](std::vector<std::string>& lines) {
       // Columns 11-14 of SAA01A's CRU header, its last year, become 1723, one year past the
       // series' real end in 1722.
       lines[1].replace(10, 4, "1723");
       // SAA01A's 1720 line is cut or padded to 31 columns: ten identifier and year columns and
       // three seven-column fields, covering 1720-1722.
       lines[4].resize(31, ' ');
       // A filler field follows as the field for 1723, with its index in columns 32-35, where the
       // header now asks for a value.
       lines[4] += "9990  0";
     },
     "line 5: series SAA01A: expected a value for 1723, found the filler 9990 in columns 32-35"},
    {"a CRU header whose last year is one short", Layout::cru, false, set_columns(1, 11, "1721"),
     "line 5: series SAA01A: expected no value after 1721, the last year of its header, found the "
     "value 117 for 1722 in columns 25-28"},
    {"a CRU header whose last year is one line short", Layout::cru, false,
     set_columns(1, 11, "1719"),
     "line 5: series SAA01A: expected no value after 1719, the last year of its header, found the "
     "value 115 for 1720 on a line of values"},
    {"a CRU series followed by one of its identifier from its next decade reads",
     Layout::cru,
     false,
     [](std::vector<std::string>& lines) {
       // Keeps the title and SAA01A's header and value lines, indices 0-4, and drops SAA01B.
       lines.resize(5);
       // Appends a CRU series with the same identifier from 1730, using kSeriesB's 14 values.
       for (const std::string& line : lines_of(test_support::cru("SAA01A", 1730, kSeriesB)))
         lines.push_back(line);
     },
     "",
     {"SAA01A 1706 17", "SAA01A 1730 14"}},
    // ---- compact (kalder only) ----
    {"a blank line inside a compact series", Layout::compact, false, insert_line(2, ""),
     "line 3: series SAA01A: expected a value for 1716, found a blank line"},
    {"a compact line short of two values", Layout::compact, false, cut_line(1, 6 * 8),
     "line 2: series SAA01A: expected a value for 1714, found a blank field"},
    {"a compact header whose count is one too many", Layout::compact, false,
     [](std::vector<std::string>& lines) {
       // Columns 7-8 of SAA01A's compact header, its count, become 21.
       lines[0].replace(6, 2, "21");  // 20 values, the last line full
       // The 1716 line, index 2, gains three values, so 20 are present. After 1725 the reader
       // meets SAA01B's header, whose first columns are blank.
       lines[2] += "   118   119   120";
     },
     // The header's first columns are blank: a value field left blank.
     "line 4: series SAA01A: expected a value for 1726, found a blank field"},
    {"a compact header whose count is one short", Layout::compact, false, set_columns(0, 7, "16"),
     "line 3: series SAA01A: expected no value after 1721, the last year of its header, found the "
     "value 117 for 1722 in columns 37-42"},
    {"a compact header whose count is one line short", Layout::compact, false,
     set_columns(0, 7, "10"),
     "line 3: series SAA01A: expected no value after 1715, the last year of its header, found the "
     "value 111 for 1716 on a line of values"},
    {"a tab before a compact identifier", Layout::compact, false, set_columns(3, 21, "\t"),
     "line 4: series SAA01B: expected plain text in the count, year and identifier columns 1-29, "
     "found a tab in column 21"},
};

// Runs every row of kRows_ through expect_row in table order. Failures carry the row's title, and
// a failing guard in one row does not stop the rows after it.
TEST_F(RecordsOutOfPlace, EveryReaderOfTheLayoutRefusesTheSlipInTheSameWords) {
  for (const Row& row : kRows_) expect_row(row);
}

// ---- values a reader would drop or join, and lines it would pass over ----
//
// Each rule with the well-formed file it reads and the slips beside it that it refuses.

// ABC01A and ABC01B in hundredths, ABC01A's first line labelled 1853 (seven values fit its
// decade).
const std::vector<std::string> kLateFirstLineFile = {
    "ABC    1 t",
    "ABC01A  1853   100   110   120   130   140   150   160",
    "ABC01A  1860   200   210   220   230   240   250   260   270   280   290",
    "ABC01A  1870   999",
    "ABC01B  1850   100   110   120   130   140   150   160   170   180   190",
    "ABC01B  1860   200   210   220   230   240   250   260   270   280   290",
    "ABC01B  1870   999"};
// Chronologies ABC and ABR 1850-1884, each ended by fillers on its last line.
const std::vector<std::string> kTwoChronologies = {
    "ABC    1 Small test site, two chronologies",
    "ABC   18501031  3 854  31104  3 749  3 774  31248  3 796  31074  31296  3 759  3  std",
    "ABC   18601219  3 919  3 738  3 788  31144  31128  3 771  3 946  3 792  31264  3  std",
    "ABC   18701134  3 760  31279  3 826  3 928  31296  3 763  31290  31299  31106  3  std",
    "ABC   1880 750  3 926  3 747  31270  3 836  39990  09990  09990  09990  09990  0  std",
    "ABR   18501044  3 833  31115  3 793  3 801  31211  3 749  31088  31309  3 780  3  res",
    "ABR   18601183  3 906  3 690  3 798  31175  31076  3 783  3 893  3 811  31230  3  res",
    "ABR   18701137  3 787  31287  3 820  3 967  31276  3 762  31304  31357  31104  3  res",
    "ABR   1880 736  3 904  3 718  31311  3 799  39990  09990  09990  09990  09990  0  res"};
// Builds an index line that holds only fillers. With a four-digit year it has 6 + 4 + 10 * 7 = 80
// columns, like kFillerLine.
std::string fillers_line(const std::string& id, int year) {
  std::string line = id;
  // Pads or cuts the identifier to six columns, so the year starts in column 7.
  line.resize(6, ' ');
  line += std::to_string(year);
  // Ten seven-column fields, each a filler index followed by a sample depth of 0.
  for (int k = 0; k < 10; ++k) line += "9990  0";
  return line;
}
// An index line of the one given, with another identifier (six columns) and year.
std::string index_line(std::string id, int year, std::string_view line) {
  // Pads or cuts the identifier to six columns; a longer identifier loses its end.
  id.resize(6, ' ');
  // Keeps the given line's columns from 11 on, its value fields, unchanged. The year must have
  // four digits, or the fields would shift out of their columns.
  return id + std::to_string(year) + std::string(line.substr(10));
}
// Index lines: a full one, one with two values and fillers, a line of fillers.
const std::string kFullLine =
    "ABC   1850 700  3 918  3 914  3 753  31181  31084  31106  31129  3 774  31279  3";
// Its fields hold values for 1870 and 1871, and the other eight hold fillers, so a chronology
// ending on it reads 2 values from this line.
const std::string kShortLine =
    "ABC   1870 952  3 803  39990  09990  09990  09990  09990  09990  09990  09990  0";
// The line of fillers that closes a chronology whose last line is full.
const std::string kFillerLine =
    "ABC   18609990  09990  09990  09990  09990  09990  09990  09990  09990  09990  0";
// A title line that begins with ABC, the identifier of the chronologies built from these lines.
const std::string kIndexTitle = "ABC    1 Small test site, chronologies";
// An index line of 1855, its values in fields 6 to 10.
const std::string kFirstLine1855 =
    "ABC   1855                                   1181  31084  31106  31129  3 774  3";
// Thousandths: ABC01A 1920-1949, then ABC02A 1930-1959, whose first line begins a decade.
const std::vector<std::string> kDecadeFirstLineFile = {
    "ABC    1 Small test site, ring widths in 0.001 mm, -9999 ends a series",
    "ABC01A  1920  1063  1486  1173  1477  1399  1076  1062  1120  1475  1003",
    "ABC01A  1930   794   789  1423  1124  1087  1244  1228  1412   790   696",
    "ABC01A  1940  1057   910   745   692  1151  1429  1310  1249   642  1209",
    "ABC01A  1950 -9999",
    "ABC02A  1930  1111   604  1208   687  1068  1270   884  1016  1164  1460",
    "ABC02A  1940   685  1324   860   922  1376   835  1125   895   630   671",
    "ABC02A  1950  1176  1384   710  1010   710  1466   897   995   668   617",
    "ABC02A  1960 -9999"};
// What kDecadeFirstLineFile reads as, and what each of its note rows must still read as.
const std::vector<std::string> kDecadeFirstLineSeries = {"ABC01A 1920 30", "ABC02A 1930 30"};
// A line with "#" in column 80.
Edit mark_column_80(size_t k) {
  // Used on a block's first line and on decade lines of the thousandths file.
  return [k](std::vector<std::string>& lines) {
    // Pads or cuts line k to 79 columns, so text past column 79 is lost and the "#" lands in
    // column 80.
    lines[k].resize(79, ' ');
    lines[k] += "#";
  };
}

// The second table, run through expect_row like kRows_. Most of its rows replace the fixture with
// a case file, so the layout's standard fixture is read only by the guard.
const std::vector<Row> kFieldRows = {
    // A ring-width series' first line holds the years of its decade only.
    {"a first line whose values fit its decade reads",
     Layout::rings,
     false,
     case_file(kLateFirstLineFile),
     "",
     {"ABC01A 1853 17", "ABC01B 1850 20"}},
    {"a first line labelled 1853 holding ten values", Layout::rings, false,
     case_file(kLateFirstLineFile,
               {replace_line(1,
                             "ABC01A  1853   100   110   120   130   140   150   160   170   "
                             "180   190")}),
     "line 2: series ABC01A: expected no value after 1859, the last year of the decade of its "
     "first line, found the values 170, 180, 190 for 1860-1862 in columns 55-72"},
    {"a first line holding one value past its decade, in thousandths", Layout::rings, false,
     case_file(kThousandthsFile, {put_ring(5, 9, "  1300")}),
     "line 6: series ABC01B: expected no value after 1859, the last year of the decade of its "
     "first line, found the value 1300 for 1860 in columns 61-66"},
    {"a first line with its stop marker past its decade", Layout::rings, false,
     case_file(kLateFirstLineFile, {put_ring(1, 8, "   999"), erase_line(3), erase_line(2)}),
     "line 2: series ABC01A: expected no value after 1859, the last year of the decade of its "
     "first line, found the value 999 for 1860 in columns 55-60"},
    // An index chronology's first line holds its values from its first year on: fields before it
    // are blank or hold the filler.
    {"an index chronology's first line labelled 1853, blank or fillers before its first year",
     Layout::index,
     false,
     case_file(
         {"ABC    1 Small test site, chronologies",
          "ABC   18539990  09990  09990  0 914  3 753  31181  31084  31106  31129  3 774  3",
          "ABC   1860 952  3 803  39990  09990  09990  09990  09990  09990  09990  09990  0",
          "ABR   1853                      914  3 753  31181  31084  31106  31129  3 774  3",
          "ABR   1860 952  39990  09990  09990  09990  09990  09990  09990  09990  09990  0"}),
     "",
     {"ABC 1853 9", "ABR 1853 8"}},
    {"an index chronology's first line labelled 1853 holding values for 1850-1852", Layout::index,
     false,
     case_file(
         {"ABC    1 Small test site, chronologies",
          "ABC   1853 700  3 918  3 914  3 753  31181  31084  31106  31129  3 774  31279  3",
          "ABC   18609990  09990  09990  09990  09990  09990  09990  09990  09990  09990  0"}),
     "line 2: series ABC: expected no value before 1853, the first year of its first line, found "
     "the values 700, 918, 914 for 1850-1852 in columns 11-28"},
    {"an index chronology's first line holding one value before its first year", Layout::index,
     false,
     case_file(
         {"ABC    1 Small test site, chronologies",
          "ABC   18539990  0 918  39990  0 753  31181  31084  31106  31129  3 774  31279  3",
          "ABC   18609990  09990  09990  09990  09990  09990  09990  09990  09990  09990  0"}),
     "line 2: series ABC: expected no value before 1853, the first year of its first line, found "
     "the value 918 for 1851 in columns 18-21"},
    // A value or sample-depth field is a number without blanks between its characters.
    {"right-justified and negative values and a blank field after the stop marker read",
     Layout::rings,
     false,
     case_file(kHundredthsFile,
               {put_ring(2, 1, "    -1"), put_ring(2, 2, "     0"), put_ring(6, 3, "   -12")}),
     "",
     {"ABC01A 1850 9", "ABC01A 1860 20", "ABC01B 1852 30", "ABC02A 1855 30"}},
    {"values written with single blanks between them", Layout::rings, false,
     case_file({"ABC    1 Small test site, ring widths in 0.01 mm, 999 ends a series",
                "ABC01A  1850 10 30 50 70 999", "ABC01B  1850   120   135   110    95   999",
                "ABC02A  1851   101    99   130   999"}),
     "line 2: series ABC01A: expected the values of ABC01A 1850, found a field that is no number "
     "in columns 13-18"},
    {"a value with a blank inside on a later line", Layout::rings, false,
     case_file(kHundredthsFile, {put_ring(6, 4, "  1 4 ")}),
     "line 7: series ABC01B: expected the values of ABC01B 1860, found a field that is no number "
     "in columns 31-36"},
    {"an index with a blank inside", Layout::index, false, set_columns(5, 11, "1 03"),
     "line 6: series SAA01B: expected the values of SAA01B 1710, found a field that is no number "
     "in columns 11-14"},
    {"a sample depth with a blank inside", Layout::index, false, set_columns(5, 22, "1 2"),
     "line 6: series SAA01B: expected the values of SAA01B 1710, found a field that is no number "
     "in columns 22-24"},
    {"a CRU value with a blank inside", Layout::cru, false, set_columns(3, 32, "1 03"),
     "line 4: series SAA01A: expected a value for 1713, found a field that is no number in "
     "columns 32-35"},
    {"a CRU sample depth with a blank inside", Layout::cru, false, set_columns(3, 36, "1 2"),
     "line 4: series SAA01A: expected a value for 1713, found a field that is no number in "
     "columns 36-38"},
    // An index field is named by its part that is no number: the index or its sample depth.
    {"an index that is no number", Layout::index, false, set_columns(5, 18, "1x3"),
     "line 6: series SAA01B: expected the values of SAA01B 1710, found a field that is no number "
     "in columns 18-21"},
    {"a sample depth that is no number", Layout::index, false, set_columns(5, 22, " x2"),
     "line 6: series SAA01B: expected the values of SAA01B 1710, found a field that is no number "
     "in columns 22-24"},
    // A line of fillers is a chronology without values.
    {"chronologies ended by fillers read",
     Layout::index,
     false,
     case_file(kTwoChronologies),
     "",
     {"ABC 1850 35", "ABR 1850 35"}},
    {"a line of fillers before a chronology", Layout::index, false,
     case_file(kTwoChronologies, {insert_line(1, fillers_line("ABC", 1840))}),
     "line 2: series ABC: expected an index for 1840, found the filler 9990 in columns 11-14"},
    {"a line of fillers of another identifier before a chronology", Layout::index, false,
     case_file(kTwoChronologies, {insert_line(1, fillers_line("XYZ", 1850))}),
     "line 2: series XYZ: expected an index for 1850, found the filler 9990 in columns 11-14"},
    {"a line of fillers between two chronologies", Layout::index, false,
     case_file(kTwoChronologies, {insert_line(5, fillers_line("ABC", 1890))}),
     "line 6: series ABC: expected an index for 1890, found the filler 9990 in columns 11-14"},
    {"a line of fillers at a chronology's first year, its values from the next decade",
     Layout::index, false, case_file(kTwoChronologies, {insert_line(5, fillers_line("ABR", 1840))}),
     "line 6: series ABR: expected an index for 1840, found the filler 9990 in columns 11-14"},
    // "#" in column 80 marks a block's first line, not a decade line.
    {"a block whose first line reads as a decade line", Layout::rings, true,
     [](std::vector<std::string>& lines) {
       // The block's first line is replaced by a line shaped like SAA01A's 1706 decade line with
       // four values.
       lines[1] = "SAA01A  1706   101   102   103   104";
       // With "#" in column 80 it stays the block's first line, so the file still reads as kBoth.
       mark_column_80(1)(lines);
     },
     "", kBoth},
    {"a later decade line of a series with \"#\" in column 80 reads", Layout::rings, false,
     case_file(kThousandthsFile, {mark_column_80(6)}), "", kThreeSeries},
    {"a series' first line with \"#\" in column 80", Layout::rings, false,
     case_file(kThousandthsFile, {mark_column_80(5)}),
     "line 6: series ABC01B: expected nothing in column 80 of a decade line, found \"#\", the mark "
     "of a self-describing block's first line"},
    // A line that does not read, with the identifier of the data line after it in its identifier
    // columns and in its year columns a year whose next decade that line begins, is that series'
    // first line: refused there, never taken for a title. Header lines and notes read as titles.
    {"header lines and notes that begin with the first series' identifier read as titles",
     Layout::rings, false,
     case_file(kThousandthsFile, {insert_line(1, "ABC    2 Somewhere    Oak     1850-1884"),
                                  insert_line(2, "ABC01A  re-measured in 2019, see notes"),
                                  insert_line(3, "ABC01A  2019 re-measured, see notes"),
                                  insert_line(8, "ABC01B  1849 notes on the next core")}),
     "", kThreeSeries},
    {"a letter O for a zero in the first field of a series' first line", Layout::rings, false,
     case_file(kThousandthsFile, {put_ring(5, 1, "  1O05")}),
     "line 6: series ABC01B: expected the values of ABC01B 1852, found a field that is no number "
     "in columns 13-18"},
    {"a letter I for a one in the first line of the file's last series", Layout::rings, false,
     case_file(kThousandthsFile, {put_ring(9, 1, "  1I11")}),
     "line 10: series ABC02A: expected the values of ABC02A 1855, found a field that is no number "
     "in columns 13-18"},
    {"a letter in the first line of the file's first series, a full decade, in hundredths",
     Layout::rings, false, case_file(kHundredthsFile, {put_ring(1, 3, "   1l7")}),
     "line 2: series ABC01A: expected the values of ABC01A 1850, found a field that is no number "
     "in columns 25-30"},
    {"a tab among the values of a series' first line", Layout::rings, false,
     case_file(kThousandthsFile, {set_columns(5, 13, "\t")}),
     "line 6: series ABC01B: expected the values of ABC01B 1852, found a tab in column 13"},
    {"a letter in the first line of a long negative year, its identifier narrowed", Layout::rings,
     false,
     case_file({"XYZ    1 t", "LONGNAM-1015   100   200   3O0   400   500",
                "LONGNAM-1010   100   200   300   400   500   600   700   800   900  1000",
                "LONGNA -1000 -9999"}),
     "line 2: series LONGNAM: expected the values of LONGNAM -1015, found a field that is no "
     "number in columns 25-30"},
    // Such a line is a series' first line when most of its filled value fields hold a digit (a
    // number, or one with a slip); a line whose fields are mostly words without one is a note.
    {"a note with the next series' identifier and a year before its first line reads",
     Layout::rings, false,
     case_file(kDecadeFirstLineFile,
               {insert_line(5, "ABC02A  1925 pith estimated 5 years inside")}),
     "", kDecadeFirstLineSeries},
    {"a note with the next series' identifier and a span before its first line reads",
     Layout::rings, false,
     case_file(kDecadeFirstLineFile, {insert_line(5, "ABC02A  1929  1959  outer rings lost")}), "",
     kDecadeFirstLineSeries},
    {"a one-word note with the next series' identifier and a year before its first line reads",
     Layout::rings, false, case_file(kDecadeFirstLineFile, {insert_line(5, "ABC02A  1929  pith")}),
     "", kDecadeFirstLineSeries},
    {"a letter O for a zero in field 3 of a series' first line that begins a decade", Layout::rings,
     false, case_file(kDecadeFirstLineFile, {put_ring(5, 3, "  12O8")}),
     "line 6: series ABC02A: expected the values of ABC02A 1930, found a field that is no number "
     "in columns 25-30"},
    {"a series' first line of one ring, with a letter O for a zero, before its next decade",
     Layout::rings, false, case_file(kDecadeFirstLineFile, {insert_line(5, "ABC02A  1929  12O8")}),
     "line 6: series ABC02A: expected the values of ABC02A 1929, found a field that is no number "
     "in columns 13-18"},
    {"a series' first line of two rings, the second with a letter O for a zero", Layout::rings,
     false, case_file(kDecadeFirstLineFile, {insert_line(5, "ABC02A  1928  1111  12O8")}),
     "line 6: series ABC02A: expected the values of ABC02A 1928, found a field that is no number "
     "in columns 19-24"},
    {"a chronology's first line after the full last line of another reads",
     Layout::index,
     false,
     case_file({kIndexTitle, kFullLine, index_line("ABR", 1855, kFirstLine1855),
                index_line("ABR", 1860, kShortLine)}),
     "",
     {"ABC 1850 10", "ABR 1855 7"}},
    {"a note with the chronology's identifier and a year before its first line reads",
     Layout::index,
     false,
     case_file({kIndexTitle, kFullLine, "ABR   1855 chronology of 12 trees",
                index_line("ABR", 1860, kShortLine)}),
     "",
     {"ABC 1850 10", "ABR 1860 2"}},
    {"a letter in that chronology's first line", Layout::index, false,
     case_file({kIndexTitle, kFullLine, index_line("ABR", 1855, kFirstLine1855),
                index_line("ABR", 1860, kShortLine)},
               {set_columns(2, 53, "1O84")}),
     "line 3: series ABR: expected the values of ABR 1855, found a field that is no number in "
     "columns 53-56"},
    {"a letter in the first line of a chronology after another's fillers", Layout::index, false,
     case_file(kTwoChronologies, {set_columns(5, 18, " 8O3")}),
     "line 6: series ABR: expected the values of ABR 1850, found a field that is no number in "
     "columns 18-21"},
};

// Runs every row of kFieldRows through expect_row, in table order.
TEST_F(RecordsOutOfPlace, EveryReaderRefusesAValueItWouldDropOrJoinAndALineItWouldPassOver) {
  // Same loop as the first test. A row here may need both readers of its layout to agree.
  for (const Row& row : kFieldRows) expect_row(row);
}

// ---- where a series ends: each rule of the readers' table, its file and the slip beside it ----

// A rule of where a series ends, a small file it must read and the slips beside that file it must
// refuse, each in the words given ("line <n>: series <id>: expected ..., found ...").
struct Slip {
  // Shown in the trace for this slip's row.
  std::string what;
  // Applied after the case's file has replaced the fixture. A slip built with case_file replaces
  // that file in turn.
  Edit edit;
  // The refusal without the "data.txt, " prefix, which expect_row adds.
  std::string refusal;
};
// A rule of runtime::end_rules(), identified by its point and next line, with the file it must
// read and the slips it must refuse.
struct EndRuleCase {
  // A ring of 999 or a full index line. It also decides the layout the test runs the case under:
  // rings or index.
  runtime::EndPoint point;
  // Which kind of line follows the end point. Together with point it names exactly one rule of
  // runtime::end_rules().
  runtime::NextLine next;
  std::string what;
  // The whole file read for this rule, replacing the fixture's lines through case_file.
  std::vector<std::string> file;
  std::vector<std::string> series;
  // Each slip is applied to the file and must be refused in its own words. The test counts a rule
  // as covered only when this list is not empty.
  std::vector<Slip> slips;
};

Edit append_line(std::string line) {
  // The line goes after the file's last line.
  return [line](std::vector<std::string>& lines) { lines.push_back(line); };
}

// Hundredths: ABC01A 1850-1858, its 999 in the last field of its line (1859).
const std::vector<std::string> kAbc999 = {
    "ABC    1 Small test site, ring widths in 0.01 mm, 999 ends a series",
    "ABC01A  1850   106   149   117   148   140   108   106   112   148   999"};
// kAbc999 followed by the given lines, so each ring_999 case begins with ABC01A's nine values and
// its 999 in 1859.
std::vector<std::string> abc999_then(std::vector<std::string> more) {
  std::vector<std::string> lines = kAbc999;
  // The lines taken by value are appended after the two lines of kAbc999.
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}
// The case file of the note line: hundredths, ABC01A closed by 999 at 1869, a note, ABC01B.
const std::vector<std::string> kNoteLineFile = {
    "ABC    1 Small test site, ring widths in 0.01 mm, 999 ends a series",
    "ABC01A  1850   110    95   120   101    99    87   130   125   118   105",
    "ABC01A  1860    97   104    92   108   111    96   100    90   115   999",
    "ABC01A re-measured in 2019, see notes",
    "ABC01B  1852   105    99   118   100    97   101   123   111",
    "ABC01B  1860    90   127   121   115    99   101    95   105   109    98",
    "ABC01B  1870   102    93   112   104    99   999"};
// The case file of two labs' cores: ABC in 0.01 mm, XYZ in 0.001 mm, XYZ01A from 1860 right after
// ABC01A's 999 in 1859.
const std::vector<std::string> kMixedUnitsFile = {
    "MIX    1 two labs' cores in one file",
    "MIX    2 ABC cores in 0.01 mm (999), XYZ cores in 0.001 mm (-9999)",
    "MIX    3 x",
    "ABC01A  1841   110    95   120   101    99    87   130   125   118",
    "ABC01A  1850    97   104    92   108   111    96   100    90   115   999",
    "XYZ01A  1860  1012   950  1203  1010   990   870  1300  1250  1180   970",
    "XYZ01A  1870  1040   920  1080  1110   960  1000   900  1150  1020   980",
    "XYZ01A  1880 -9999",
    "ABC01B  1845   105    99   118   100    97",
    "ABC01B  1850    90   127   121   115    99   101    95   105   109    98",
    "ABC01B  1860   102    93   112   104    99   999",
    "XYZ01B  1861  1002   960  1190  1020   985   880  1290  1240  1170",
    "XYZ01B  1870   975  1035   925  1075  1105   965  1005   905  1145  1015",
    "XYZ01B  1880 -9999"};
// Tail added to refusals where a line of another identifier in thousandths follows ABC01A's 999:
// the expected text is the plain refusal followed by this.
const std::string kBothReadings =
    ", a series in 0.001 mm right after ABC01A's 999 in 1859: either that 999 ends ABC01A in 0.01 "
    "mm (put series of another unit in a file of their own), or it is a ring of 0.999 mm and the "
    "identifier of this line slipped (mend it)";

// Two chronologies of one site that share their identifier, each from 1960 to 1999 (a full last
// line), with the first's line of fillers.
const std::vector<std::string> kSameIdChronologies = {
    "SITE   1 std and res",
    "SITE   2 x",
    "SITE   3 y",
    "SITE  1960 943 101257 10 833 101078 101185 101294 10 767 10 713 101180 10 965 10",
    "SITE  19701264 10 939 10 896 101181 101253 101262 101187 101106 10 854 10 937 10",
    "SITE  1980 855 101235 101099 10 715 10 765 10 863 10 743 101008 10 731 10 975 10",
    "SITE  19901184 101096 101137 101104 101290 101155 10 837 101074 10 799 10 736 10",
    "SITE  20009990  09990  09990  09990  09990  09990  09990  09990  09990  09990  0",
    "SITE  1960 839 101206 10 922 10 964 101146 101008 101131 101219 101095 101287 10",
    "SITE  19701059 101246 101299 101117 101298 10 937 101044 10 729 10 986 10 867 10",
    "SITE  19801034 101254 101285 101282 10 806 10 916 101287 10 973 10 991 10 827 10",
    "SITE  1990 764 101193 101195 10 790 101052 10 768 101120 10 854 10 720 101000 10"};

using runtime::EndPoint;
using runtime::NextLine;

// One case per pair of end point and next line, each with the file it reads and at least one slip.
// In the damaged_next_line case, two slips use case_file to swap the note-line file for
// kThousandthsFile.
const std::vector<EndRuleCase> kEndRuleCases = {
    // ---- a 999 with nothing after it on its line ----
    {EndPoint::ring_999,
     NextLine::end_of_file,
     "the file ends after the 999: it ended the series",
     abc999_then({}),
     {"ABC01A 1850 9"},
     {{"a damaged line of the series after it", append_line("ABC01A  1860    79   1O2"),
       "line 3: series ABC01A: expected the values of ABC01A 1860, found a field that is no "
       "number in columns 19-24"}}},
    {EndPoint::ring_999,
     NextLine::damaged,
     "a note beginning with the identifier after the 999 is passed over",
     kNoteLineFile,
     {"ABC01A 1850 19", "ABC01B 1852 23"},
     {{"the note in place of a line of the series with a letter in its year",
       replace_line(3, "ABC01A  187O    79   102"),
       "line 4: series ABC01A: expected the values of ABC01A 1870, found a year that is no number "
       "in columns 1-12"}}},
    {EndPoint::ring_999,
     NextLine::damaged_next_line,
     "a note with the identifier and text where the year stands, after the 999",
     kNoteLineFile,
     {"ABC01A 1850 19", "ABC01B 1852 23"},
     {{"the note in place of a line of the series that does not read",
       replace_line(3, "ABC01A  1870    79   1O2"),
       "line 4: series ABC01A: expected the values of ABC01A 1870, found a field that is no "
       "number in columns 19-24"},
      {"a letter O for a zero in the first field of the series' last line",
       case_file(kThousandthsFile, {put_ring(8, 1, "  12O5")}),
       "line 9: series ABC01B: expected the values of ABC01B 1880, found a field that is no "
       "number in columns 13-18"},
      {"a letter O for a zero in the first field of a middle line of the series",
       case_file(kThousandthsFile, {put_ring(2, 1, "   7O4")}),
       "line 3: series ABC01A: expected the values of ABC01A 1860, found a field that is no "
       "number in columns 13-18"}}},
    {EndPoint::ring_999,
     NextLine::goes_on,
     "the series' next line after a ring of 999: the -9999 that ends it says it was a ring",
     kThousandthsFile,
     kThreeSeries,
     // As without the 999: the 999 stays a ring and the line is refused.
     {{"a letter O for a zero in its last line", set_columns(8, 22, "9O1"),
       "line 9: series ABC01B: expected the values of ABC01B 1880, found a field that is no "
       "number in columns 19-24"},
      {"a stray dot in its last line", set_columns(8, 22, "9.1"),
       "line 9: series ABC01B: expected the values of ABC01B 1880, found a field that is no "
       "number in columns 19-24"},
      {"a tab in its last line", set_columns(8, 19, "\t"),
       "line 9: series ABC01B: expected the values of ABC01B 1880, found a tab in column 19"},
      {"a tab after the identifier of its last line", set_columns(8, 7, "\t"),
       "line 9: series ABC01B: expected plain text in the identifier and year columns 1-12, found "
       "a tab in column 7"},
      {"a letter in the year of its last line", set_columns(8, 11, "O"),
       "line 9: series ABC01B: expected the values of ABC01B 1880, found a year that is no number "
       "in columns 1-12"}}},
    {EndPoint::ring_999,
     NextLine::same_id_later_year,
     "a later segment of the core in hundredths",
     abc999_then({"ABC01A  1870   106    91    74    69   115   999"}),
     {"ABC01A 1850 9", "ABC01A 1870 5"},
     {{"the later segment in thousandths: its year slipped", set_columns(2, 43, " -9999"),
       "line 3: series ABC01A: expected ABC01A 1860, found ABC01A 1870"}}},
    {EndPoint::ring_999,
     NextLine::same_id_other_year,
     "the core measured again in thousandths from an earlier year",
     abc999_then({"ABC01A  1845  1063  1486  1173  1477  1399", "ABC01A  1850  1076 -9999"}),
     {"ABC01A 1850 9", "ABC01A 1845 6"},
     {{"from a year inside the first: a line of it given again",
       [](std::vector<std::string>& lines) {
         // The re-measured core now starts in 1855, a year inside ABC01A's 1850-1858.
         lines[2] = "ABC01A  1855  1063  1486  1173  1477  1399";
         // Its last line moves to 1860 and keeps the stop marker -9999.
         lines[3] = "ABC01A  1860  1076 -9999";
       },
       "line 3: series ABC01A: expected a new series after ABC01A 1850-1858, found ABC01A 1855"}}},
    {EndPoint::ring_999,
     NextLine::other_id_next_year,
     "another core in hundredths at the next year",
     abc999_then({"XYZ01A  1860    79    79   142   999"}),
     {"ABC01A 1850 9", "XYZ01A 1860 3"},
     {{"another core in thousandths at the next year",
       replace_line(2, "XYZ01A  1860   794   789  1423 -9999"),
       "line 3: series ABC01A: expected ABC01A 1860, found XYZ01A 1860" + kBothReadings},
      {"two labs' cores in one file", case_file(kMixedUnitsFile),
       "line 6: series ABC01A: expected ABC01A 1860, found XYZ01A 1860" + kBothReadings}}},
    {EndPoint::ring_999,
     NextLine::other_id_next_year_after_text,
     "a title line and another core in hundredths at the next year",
     abc999_then({"XYZ    1 Second site", "XYZ01A  1860    79    79   142   999"}),
     {"ABC01A 1850 9", "XYZ01A 1860 3"},
     {{"the other core in thousandths", replace_line(3, "XYZ01A  1860   794   789  1423 -9999"),
       "line 4: series ABC01A: expected ABC01A 1860, found XYZ01A 1860" + kBothReadings}}},
    {EndPoint::ring_999,
     NextLine::other_id_other_year,
     "another core in thousandths from a later year",
     abc999_then({"XYZ01A  1861   794   789  1423 -9999"}),
     {"ABC01A 1850 9", "XYZ01A 1861 3"},
     {{"from the next year", set_columns(2, 9, "1860"),
       "line 3: series ABC01A: expected ABC01A 1860, found XYZ01A 1860" + kBothReadings}}},
    // ---- an index line whose field 10 holds a value ----
    {EndPoint::full_index_line,
     NextLine::end_of_file,
     "two chronologies, the second's last line full at the end of the file",
     {kIndexTitle, kFullLine, kFillerLine, index_line("ABR", 1850, kFullLine)},
     {"ABC 1850 10", "ABR 1850 10"},
     {{"the second's filler line with a slipped identifier",
       append_line(index_line("ABX", 1860, kFillerLine)),
       "line 5: series ABR: expected ABR 1860, found ABX 1860: the identifier of line 5 or of line "
       "4 (the first line of ABR) slipped"}}},
    {EndPoint::full_index_line,
     NextLine::damaged,
     "a title line after a full last line, then the next chronology",
     {kIndexTitle, kFullLine, "ABR    1 Small test site, residuals",
      index_line("ABR", 1860, kShortLine)},
     {"ABC 1850 10", "ABR 1860 2"},
     {{"a line of the chronology with a letter in its year in place of the title",
       replace_line(2, "ABC   186O 902  3 803  39990  0"),
       "line 3: series ABC: expected the values of ABC 1860, found a year that is no number in "
       "columns 1-10"}}},
    {EndPoint::full_index_line,
     NextLine::damaged_next_line,
     "a title line of another identifier after a full last line, then the next chronology",
     {kIndexTitle, kFullLine, "ABR    1 Small test site, residuals",
      index_line("ABR", 1860, kShortLine)},
     {"ABC 1850 10", "ABR 1860 2"},
     {{"a line of the chronology that does not read in place of the title",
       replace_line(2, index_line("ABC", 1860, "          9O2  3 803  39990  0")),
       "line 3: series ABC: expected the values of ABC 1860, found a field that is no number in "
       "columns 11-14"}}},
    {EndPoint::full_index_line,
     NextLine::goes_on,
     "a full line and the chronology's next",
     {kIndexTitle, kFullLine, index_line("ABC", 1860, kShortLine)},
     {"ABC 1850 12"},
     {{"the next line's year slipped", set_columns(2, 7, "1870"),
       "line 3: series ABC: expected ABC 1860, or the line of fillers 9990 that ends a chronology "
       "whose last line is full, found ABC 1870"}}},
    {EndPoint::full_index_line,
     NextLine::same_id_later_year,
     "a chronology ended by its line of fillers, another of its identifier from a later decade",
     {kIndexTitle, kFullLine, kFillerLine, kShortLine},
     {"ABC 1850 10", "ABC 1870 2"},
     {{"the line of fillers lost", erase_line(2),
       "line 3: series ABC: expected ABC 1860, or the line of fillers 9990 that ends a chronology "
       "whose last line is full, found ABC 1870"}}},
    {EndPoint::full_index_line,
     NextLine::same_id_other_year,
     "chronologies of one site sharing their identifier and first year",
     kSameIdChronologies,
     {"SITE 1960 40", "SITE 1960 40"},
     {{"the first's line of fillers lost", erase_line(7),
       "line 8: series SITE: expected SITE 2000, or the line of fillers 9990 that ends a "
       "chronology whose last line is full, found SITE 1960"},
      {"the first's last line given again", replace_line(7, kSameIdChronologies[6]),
       "line 8: series SITE: expected SITE 2000, found SITE 1990"}}},
    {EndPoint::full_index_line,
     NextLine::other_id_next_year,
     "two chronologies, each from 1850",
     kTwoChronologies,
     {"ABC 1850 35", "ABR 1850 35"},
     {{"the first's last line labelled with another identifier", set_columns(4, 1, "ABX"),
       "line 5: series ABC: expected ABC 1880, found ABX 1880"},
      {"the first's first line labelled with another identifier", set_columns(1, 1, "ABX"),
       "line 3: series ABX: expected ABX 1860, found ABC 1860: the identifier of line 3 or of line "
       "2 (the first line of ABX) slipped"}}},
    {EndPoint::full_index_line,
     NextLine::other_id_next_year_after_text,
     "a chronology after its title line, at the year after the full last line of another",
     {kIndexTitle, kFullLine, "XYZ    1 Second site", index_line("XYZ", 1860, kFullLine),
      index_line("XYZ", 1870, kFillerLine)},
     {"ABC 1850 10", "XYZ 1860 10"},
     {{"without its title line", erase_line(2),
       "line 3: series ABC: expected ABC 1860, found XYZ 1860: the identifier of line 3 or of line "
       "2 (the first line of ABC) slipped"}}},
    {EndPoint::full_index_line,
     NextLine::other_id_other_year,
     "chronologies of another identifier from the first's first year, no line of fillers",
     {kIndexTitle, kFullLine, index_line("ABR", 1850, kFullLine),
      index_line("ABR", 1860, kShortLine)},
     {"ABC 1850 10", "ABR 1850 12"},
     {{"the second from the first's next year", set_columns(2, 7, "1860"),
       "line 3: series ABC: expected ABC 1860, found ABR 1860: the identifier of line 3 or of line "
       "2 (the first line of ABC) slipped"}}},
};

// Checks the end-rule table against kEndRuleCases. First, each point has exactly one rule per next
// line. Then, each rule has a case with slips. Finally, each case's file is read and each slip
// refused through expect_row.
TEST_F(RecordsOutOfPlace, EveryEndRuleReadsItsFileAndRefusesTheSlipBesideIt) {
  // The table holds every pattern of the line after each end point once.
  for (const EndPoint point : {EndPoint::ring_999, EndPoint::full_index_line}) {
    // Walks NextLine by integer value from 0 to other_id_other_year, so it relies on the
    // enumerators running from 0 without gaps, with other_id_other_year last.
    for (int next = 0; next <= static_cast<int>(NextLine::other_id_other_year); ++next) {
      int rows = 0;
      // Scans the whole table once for each pair, counting the rules that match both the point and
      // the next line.
      for (const runtime::EndRule& rule : runtime::end_rules()) {
        if (rule.point == point && static_cast<int>(rule.next) == next) ++rows;
      }
      // A count of 0 leaves a line pattern with no rule, and 2 gives one pattern two rules; only 1
      // passes.
      EXPECT_EQ(rows, 1) << "point " << static_cast<int>(point) << ", next line " << next;
    }
  }
  for (const runtime::EndRule& rule : runtime::end_rules()) {
    // Rules are matched to cases by point and next alone, so two cases for one pair would both
    // count.
    bool paired = false;
    for (const EndRuleCase& c : kEndRuleCases) {
      // A case that only reads its file does not pair its rule; it needs at least one slip.
      if (c.point == rule.point && c.next == rule.next && !c.slips.empty()) paired = true;
    }
    EXPECT_TRUE(paired) << "a rule of the end table without its file and slip: point "
                        << static_cast<int>(rule.point) << ", next line "
                        << static_cast<int>(rule.next);
  }
  for (const EndRuleCase& c : kEndRuleCases) {
    // The case's title stays in the trace above each row's own title.
    SCOPED_TRACE(c.what);
    // ring_999 cases run as ring-width rows and full_index_line cases as index rows, and blocks is
    // false for both.
    const Layout layout = c.point == EndPoint::ring_999 ? Layout::rings : Layout::index;
    // The case's file on its own must read as the case's series, with every reader of the layout.
    expect_row({c.what, layout, false, case_file(c.file), "", c.series});
    for (const Slip& slip : c.slips) {
      // Each slip edits a fresh copy of the case's file. Its edit runs after the file replaces the
      // fixture, and its refusal is compared through expect_row.
      expect_row({slip.what, layout, false, case_file(c.file, {slip.edit}), slip.refusal});
    }
  }
}

}  // namespace
