// Which marker ends a Tucson ring-width series in which a 999 stands, and so whether the 999 is
// the hundredths stop marker or a ring (0.999 mm in a series in thousandths): one table of the
// places a 999 can stand and the lines that may follow it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/decade_series.hpp"
#include "runtime/io.hpp"
#include "runtime/record_checks.hpp"
#include "tests/support/scratch_folder.hpp"

namespace {

struct Case {
  const char* what;
  std::string line;
  int position;       // the 999's value position
  int last_position;  // the line's last position of the series
  long long year;     // the year the 999 stands at
  std::string series_id;
  int first_year;
  std::string lines_after;  // the lines after it, each ended by a line feed; then the file ends
  runtime::RingUnit unit;
};

constexpr runtime::RingUnit kHundredths = runtime::RingUnit::hundredths;
constexpr runtime::RingUnit kThousandths = runtime::RingUnit::thousandths;
constexpr runtime::RingUnit kUnknown = runtime::RingUnit::unknown;

TEST(RingSeriesUnit, TheMarkerThatEndsTheSeriesSaysWhatA999Was) {
  const std::string kFull =
      "ABC01A  1850   106   149   117   148   140   108   106   112   148   999";
  const std::vector<Case> cases = {
      {"mid-line, rings after it", "SAA01B  1710  1160   750   960   999   980   740  1480", 4, 10,
       1713, "SAA01B", 1706, "SAA01B  1720  1410\n", kUnknown},
      {"last field of a full line, the series' next line after it",
       "SAA02A  1990  1240   850  1330  1270  1190   930  1030   840  1380   999", 10, 10, 1999,
       "SAA02A", 1668, "SAA02A  2000 -9999\n", kThousandths},
      {"a series' first ring", "SAA02A  1668   999  1470", 1, 2, 1668, "SAA02A", 1668,
       "SAA02A  1670  1270\n", kUnknown},
      {"the last ring before -9999", "SAA01A  1970   999 -9999", 1, 10, 1970, "SAA01A", 1706,
       "SAA01B  1706  1140\n", kThousandths},
      {"the end of a series in hundredths", "SAA01A  1970    45   999", 2, 10, 1971, "SAA01A", 1706,
       "SAA01B  1706   114   132   149   140\n", kHundredths},
      {"the end of a series in hundredths, alone on its line", "SAA01B  1970   999", 1, 10, 1970,
       "SAA01B", 1706, "SAA02A  1668   152   147\n", kHundredths},
      {"a full line followed by another series' line",
       "SAA02A  1990   124    85   133   127   119    93   103    84   138   999", 10, 10, 1999,
       "SAA02A", 1668, "SAA02B  2000   100   999\n", kHundredths},
      {"a full line followed by a series of the same identifier at another year",
       "SAA02A  1990   124    85   133   127   119    93   103    84   138   999", 10, 10, 1999,
       "SAA02A", 1668, "SAA02A  1850   100   999\n", kHundredths},
      {"a full line followed by an identifier that only begins with the series'",
       "SAA02   1990   124    85   133   127   119    93   103    84   138   999", 10, 10, 1999,
       "SAA02", 1668, "SAA02A  2000   100   999\n", kHundredths},
      {"a full line followed by a text line",
       "SAA02A  1990   124    85   133   127   119    93   103    84   138   999", 10, 10, 1999,
       "SAA02A", 1668, "end of the site\n", kHundredths},
      {"a full line followed by a line with blank year columns",
       "SAA02A  1990   124    85   133   127   119    93   103    84   138   999", 10, 10, 1999,
       "SAA02A", 1668, "SAA02A      \n", kHundredths},
      {"a full line at the end of the file",
       "SAA02A  1990   124    85   133   127   119    93   103    84   138   999", 10, 10, 1999,
       "SAA02A", 1668, "", kHundredths},
      {"blank fields after it: the next line cannot continue the series",
       "SAA01A  1970    45   999", 2, 10, 1971, "SAA01A", 1706, "SAA01A  1972   100   999\n",
       kHundredths},
      {"the last position of a series' first line, its next line after it", "SAA03A  1669   999", 1,
       1, 1669, "SAA03A", 1669, "SAA03A  1670  1270\n", kUnknown},
      {"rings on the first line beyond its last position are not the series'",
       "SAA03A  1669   999  1470", 1, 1, 1669, "SAA03A", 1669, "SAA03B  1700  1270\n", kHundredths},
      {"a long negative year narrows the next line's identifier",
       "LONGNAM-1010   100   200   300   400   500   600   700   800   900   999", 10, 10, -1001,
       "LONGNAM", -1010, "LONGNA -1000 -9999\n", kThousandths},
      {"a long negative year of another series", "LONGNAM-1010   999", 1, 10, -1010, "LONGNAM",
       -1010, "OTHERS -1000 -9999\n", kHundredths},
      {"a blank line and a text line before the series' next line", kFull, 10, 10, 1859, "ABC01A",
       1850, "\nre-measured in 2019, see notes\nABC01A  1860   794 -9999\n", kThousandths},
      {"a series that goes on after it and ends with 999 was in hundredths", kFull, 10, 10, 1859,
       "ABC01A", 1850,
       "ABC01A  1860    79    79   142   112   109   124   123   141    79    70\n"
       "ABC01A  1870   999\nABC01B  1852   100   106   127\n",
       kHundredths},
      {"a line cut after it, the next decade's line going on to -9999",
       "ABC01A  1860   794   789   999", 3, 10, 1862, "ABC01A", 1850, "ABC01A  1870  1057 -9999\n",
       kThousandths},
      {"a later 999 with nothing after it that ends the series", kFull, 10, 10, 1859, "ABC01A",
       1850,
       "ABC01A  1860    79    79   142   112   109   124   123   141    79   999\n"
       "ABC01B  1852   100   106   127\n",
       kHundredths},
      {"a year slip on a later line leaves the unit untold", kFull, 10, 10, 1859, "ABC01A", 1850,
       "ABC01A  1860    79    79   142   112   109   124   123   141    79    70\n"
       "ABC01A  1880   106 -9999\n",
       kUnknown},
      {"a line cut short before a marker leaves the unit untold", kFull, 10, 10, 1859, "ABC01A",
       1850, "ABC01A  1860    79    79\nABC01A  1870   106 -9999\n", kUnknown},
      // A line of the series that does not read ends the look ahead: the 999 stays a ring and the
      // reader refuses the line. A note that begins with the identifier is passed over.
      {"a letter O for a zero in the series' next line", kFull, 10, 10, 1859, "ABC01A", 1850,
       "ABC01A  1860   794   7O9 -9999\nABC01B  1852  1005\n", kUnknown},
      {"a letter in the year of the series' next line", kFull, 10, 10, 1859, "ABC01A", 1850,
       "ABC01A  18G0   794 -9999\nABC01B  1852  1005\n", kUnknown},
      {"a tab after the identifier of the series' next line", kFull, 10, 10, 1859, "ABC01A", 1850,
       "ABC01A\t1860   794 -9999\nABC01B  1852  1005\n", kUnknown},
      {"a letter O for a zero in the first field of the series' next line", kFull, 10, 10, 1859,
       "ABC01A", 1850, "ABC01A  1860   7O4   789 -9999\nABC01B  1852  1005\n", kUnknown},
      {"a damaged line of a long negative year, its identifier narrowed",
       "LONGNAM-1010   100   200   300   400   500   600   700   800   900   999", 10, 10, -1001,
       "LONGNAM", -1010, "LONGNA -1000   1O0 -9999\n", kUnknown},
      {"a note beginning with the identifier", kFull, 10, 10, 1859, "ABC01A", 1850,
       "ABC01A re-measured in 2019, see notes\nABC01B  1852  1005\n", kHundredths},
      {"a note with the identifier in its columns, text where the year stands", kFull, 10, 10, 1859,
       "ABC01A", 1850, "ABC01A  re-measured in 2019\nABC01B  1852  1005\n", kHundredths},
      {"a note beginning with another identifier's first characters", kFull, 10, 10, 1859, "ABC01",
       1850, "ABC01A  1860   794   7O9 -9999\n", kHundredths},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const runtime::RingField field{c.line, c.position,  c.last_position,
                                   c.year, c.series_id, c.first_year};
    size_t next = 0;
    const auto next_record = [&](std::string& record) {
      if (next >= c.lines_after.size()) return false;
      const size_t end = c.lines_after.find('\n', next);
      record = c.lines_after.substr(next, end - next);
      next = end + 1;
      return true;
    };
    EXPECT_EQ(runtime::ring_series_unit(field, next_record), c.unit);
  }
}

// The lines after the 999 are read ahead and stepped back: the reader reads them next, with their
// line numbers, and at the end of the file the unit stays at its end.
TEST(RingSeriesUnit, TheLinesAfterAreReadAheadAndLeftToTheReader) {
  test_support::ScratchFolder folder(test_support::test_folder_name("decade_series"));
  const std::string first =
      "SAA02A  1990  1240   850  1330  1270  1190   930  1030   840  1380   999";
  const std::string last =
      "SAA02A  2000   100   200   300   400   500   600   700   800   900   999";
  test_support::ScratchFolder::write("rings.txt", first + "\n\n" + last + "\n");
  ASSERT_EQ(runtime::open_unit(31, "rings.txt", runtime::FileStatus::old_file), 0);
  std::string line;
  ASSERT_EQ(runtime::read_record(31, line), runtime::IoStatus::ok);
  EXPECT_EQ(runtime::ring_series_unit({line, 10, 10, 1999, "SAA02A", 1668}, 31),
            runtime::RingUnit::hundredths);
  EXPECT_EQ(runtime::unit_record_number(31), 1);
  ASSERT_EQ(runtime::read_record(31, line), runtime::IoStatus::ok);
  EXPECT_EQ(line, "");
  ASSERT_EQ(runtime::read_record(31, line), runtime::IoStatus::ok);
  EXPECT_EQ(line, last);
  EXPECT_EQ(runtime::unit_record_number(31), 3);
  EXPECT_EQ(runtime::ring_series_unit({line, 10, 10, 2009, "SAA02A", 1668}, 31),
            runtime::RingUnit::hundredths);
  EXPECT_EQ(runtime::read_record(31, line), runtime::IoStatus::end);
  EXPECT_EQ(runtime::unit_record_number(31), 3);
  runtime::close_unit(31);
}

// The reader keeps the series it returned last and compares the next with it only where the
// reading goes on from its end: a new file on the unit, or a reading after a self-describing block
// that the program read, starts without it.
TEST(DecadeSeriesReader, ComparesASeriesOnlyWithTheOneItReadJustBefore) {
  test_support::ScratchFolder folder(test_support::test_folder_name("decade_series_previous"));
  const std::string first = "SAA01A  1706  1010  1020  1030  1040\nSAA01A  1710  1050 -9999\n";
  // Its last line given again.
  const std::string again = "SAA01A  1710  1050 -9999\n";
  const std::string block = std::string(79, ' ') + "#\nn        1      1950  (f6.3)\n 1.000\n";
  test_support::ScratchFolder::write("first.txt", first);
  test_support::ScratchFolder::write("again.txt", again);
  test_support::ScratchFolder::write("both.txt", first + again);
  test_support::ScratchFolder::write("block.txt", first + block + again);
  runtime::Vec1<float> x(20, 0.0f);
  runtime::Vec1<int> depths(20, 0);
  // The events of every call of a program's reader over the unit: "series" with its identifier
  // and first year, "block" (its three lines then read by the program), or the refusal.
  const auto read_file = [&](const char* name) {
    std::vector<std::string> events;
    EXPECT_EQ(runtime::open_unit(31, name, runtime::FileStatus::old_file), 0);
    try {
      for (;;) {
        runtime::DecadeSeriesReader reader(31, false, x, depths, 20, 0);
        std::string record;
        const auto event = reader.next(record);
        if (event == runtime::DecadeSeriesReader::Event::end_of_file) break;
        if (event == runtime::DecadeSeriesReader::Event::block) {
          for (int k = 0; k < 3; ++k) runtime::read_record(31, record);
          events.push_back("block");
        } else {
          events.push_back(runtime::trim_right(reader.identifier().view()) + " " +
                           std::to_string(reader.first_year()));
        }
      }
    } catch (const runtime::RecordRefusal& refusal) {
      events.push_back(refusal.text());
    }
    runtime::close_unit(31);
    return events;
  };
  EXPECT_EQ(read_file("first.txt"), (std::vector<std::string>{"SAA01A 1706"}));
  EXPECT_EQ(read_file("again.txt"), (std::vector<std::string>{"SAA01A 1710"}));
  EXPECT_EQ(read_file("both.txt"),
            (std::vector<std::string>{"SAA01A 1706",
                                      "both.txt, line 3: series SAA01A: expected a new series "
                                      "after SAA01A 1706-1710, found SAA01A 1710"}));
  EXPECT_EQ(read_file("block.txt"),
            (std::vector<std::string>{"SAA01A 1706", "block", "SAA01A 1710"}));
}

}  // namespace
