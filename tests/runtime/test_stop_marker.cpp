// Where a 999 in a Tucson ring-width series is the hundredths stop marker and where it is a ring
// (0.999 mm in a series in thousandths): one table of the places a 999 can stand.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/io.hpp"
#include "runtime/stop_marker.hpp"
#include "tests/support/scratch_folder.hpp"

namespace {

// One row of the table: the line that holds the 999, the series it stands in, the line read after
// it, and the answer expected.
struct Case {
  // Names the row in the failure trace.
  const char* what;
  std::string line;
  int position;       // the 999's value position
  int last_position;  // the line's last position of the series
  long long year;     // the year the 999 stands at
  std::string series_id;
  int first_year;
  std::optional<std::string> next_line;  // none: the end of the file
  // True where the 999 is the stop marker and ends the series, false where it is a ring.
  bool ends;
};

// Each row's year is the line's year plus the position less one: 1710 at position 4 gives 1713,
// and 1970 at position 2 gives 1971. The 999 ends its series where nothing of the series can
// follow it: blank fields after it, another series or year on the next line, a text line, blank
// year columns, or the end of the file. It is a ring where values follow on its line, or the
// series' next line or a -9999 follows.
TEST(StopMarker, A999EndsItsSeriesOnlyWhereASeriesCanEnd) {
  const std::vector<Case> cases = {
      {"mid-line, rings after it", "SAA01B  1710  1160   750   960   999   980   740  1480", 4, 10,
       1713, "SAA01B", 1706, "SAA01B  1720  1410", false},
      {"last field of a full line, the series' next line after it",
       "SAA02A  1990  1240   850  1330  1270  1190   930  1030   840  1380   999", 10, 10, 1999,
       "SAA02A", 1668, "SAA02A  2000 -9999", false},
      {"a series' first ring", "SAA02A  1668   999  1470", 1, 2, 1668, "SAA02A", 1668,
       "SAA02A  1670  1270", false},
      {"the last ring before -9999", "SAA01A  1970   999 -9999", 1, 10, 1970, "SAA01A", 1706,
       "SAA01B  1706  1140", false},
      {"the end of a series in hundredths", "SAA01A  1970    45   999", 2, 10, 1971, "SAA01A", 1706,
       "SAA01B  1706   114   132   149   140", true},
      {"the end of a series in hundredths, alone on its line", "SAA01B  1970   999", 1, 10, 1970,
       "SAA01B", 1706, "SAA02A  1668   152   147", true},
      {"a full line followed by another series' line",
       "SAA02A  1990   124    85   133   127   119    93   103    84   138   999", 10, 10, 1999,
       "SAA02A", 1668, "SAA02B  2000   100   999", true},
      {"a full line followed by a series of the same identifier at another year",
       "SAA02A  1990   124    85   133   127   119    93   103    84   138   999", 10, 10, 1999,
       "SAA02A", 1668, "SAA02A  1850   100   999", true},
      {"a full line followed by an identifier that only begins with the series'",
       "SAA02   1990   124    85   133   127   119    93   103    84   138   999", 10, 10, 1999,
       "SAA02", 1668, "SAA02A  2000   100   999", true},
      {"a full line followed by a text line",
       "SAA02A  1990   124    85   133   127   119    93   103    84   138   999", 10, 10, 1999,
       "SAA02A", 1668, "end of the site", true},
      {"a full line followed by a line with blank year columns",
       "SAA02A  1990   124    85   133   127   119    93   103    84   138   999", 10, 10, 1999,
       "SAA02A", 1668, "SAA02A      ", true},
      {"a full line at the end of the file",
       "SAA02A  1990   124    85   133   127   119    93   103    84   138   999", 10, 10, 1999,
       "SAA02A", 1668, std::nullopt, true},
      {"blank fields after it: the next line cannot continue the series",
       "SAA01A  1970    45   999", 2, 10, 1971, "SAA01A", 1706, "SAA01A  1972   100   999", true},
      {"the last position of a series' first line, its next line after it", "SAA03A  1669   999", 1,
       1, 1669, "SAA03A", 1669, "SAA03A  1670  1270", false},
      {"rings on the first line beyond its last position are not the series'",
       "SAA03A  1669   999  1470", 1, 1, 1669, "SAA03A", 1669, "SAA03B  1700  1270", true},
      {"a long negative year narrows the next line's identifier",
       "LONGNAM-1010   100   200   300   400   500   600   700   800   900   999", 10, 10, -1001,
       "LONGNAM", -1010, "LONGNA -1000 -9999", false},
      {"a long negative year of another series", "LONGNAM-1010   999", 1, 10, -1010, "LONGNAM",
       -1010, "OTHERS -1000 -9999", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // first_year is the series' first year, equal to the line's year in the rows of a first line.
    // In the LONGNAM rows the year -1010 runs into the identifier's columns: position 10 stands at
    // -1010 + 9 = -1001, and the next line's narrower identifier LONGNA still continues the
    // series.
    const runtime::RingField field{c.line, c.position,  c.last_position,
                                   c.year, c.series_id, c.first_year};
    // The next line is handed as text; std::nullopt stands for the end of the file.
    EXPECT_EQ(runtime::ends_series(field, c.next_line), c.ends);
  }
}

// The line after the 999 is read ahead and stepped back: the reader reads it next, with its line
// number, and at the end of the file the unit stays at its end.
TEST(StopMarker, TheLineAfterIsReadAheadAndLeftToTheReader) {
  test_support::ScratchFolder folder(test_support::test_folder_name("stop_marker"));
  const std::string first =
      "SAA02A  1990  1240   850  1330  1270  1190   930  1030   840  1380   999";
  const std::string last =
      "SAA02A  2000   100   200   300   400   500   600   700   800   900   999";
  // Two full lines of one series, each ending in 999; the second is the file's last line.
  test_support::ScratchFolder::write("rings.txt", first + "\n" + last + "\n");
  ASSERT_EQ(runtime::open_unit(31, "rings.txt", runtime::FileStatus::old_file), 0);
  std::string line;
  ASSERT_EQ(runtime::read_record(31, line), runtime::IoStatus::ok);
  // Given the unit, ends_series reads the second line itself: it continues SAA02A at 2000, so this
  // 999 is a ring.
  EXPECT_FALSE(runtime::ends_series({line, 10, 10, 1999, "SAA02A", 1668}, 31));
  // Still 1: the line read ahead was stepped back and not counted.
  EXPECT_EQ(runtime::unit_record_number(31), 1);
  ASSERT_EQ(runtime::read_record(31, line), runtime::IoStatus::ok);
  // The line read ahead comes back as the next record.
  EXPECT_EQ(line, last);
  EXPECT_EQ(runtime::unit_record_number(31), 2);
  // After the last line the read-ahead meets the end of the file, so this 999 ends the series;
  // 2009 is 2000 at position 10.
  EXPECT_TRUE(runtime::ends_series({line, 10, 10, 2009, "SAA02A", 1668}, 31));
  EXPECT_EQ(runtime::read_record(31, line), runtime::IoStatus::end);
  // Neither the read-ahead at the end nor this read counts a record.
  EXPECT_EQ(runtime::unit_record_number(31), 2);
  runtime::close_unit(31);
}

}  // namespace
