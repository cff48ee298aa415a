/*
 * Checks datar, which reads one described block per call: a line that names the series, a header
 * giving count, first year and read format, then the values. BlockReader keeps datar's arguments
 * between calls, so successive next() calls walk the blocks. Its identifier() takes the first
 * eight columns of the line datar returns. first_line and header_line build input in the fixed
 * column layout. The last test checks that bad values, counts, formats or an early end of file
 * stop the run with a message naming the series.
 */
#include <string>

#include "runtime/array.hpp"
#include "runtime/io.hpp"
#include "runtime/text.hpp"
#include "series/described_block.hpp"
#include "support.hpp"
#include "toolkit/blocks.hpp"

namespace {

using runtime::Text;
using runtime::Vec1;
using series_test::SeriesFiles;

constexpr int kUnit = 10;
// Fill for x: a slot still holding it was not written by datar.
constexpr float kUntouched = 12345.0f;

// The block's first line: identifier and text, "#" in column 80.
std::string first_line(const std::string& text) {
  std::string line = text;
  // Pads or cuts the text to 79 columns so the marker lands in column 80.
  line.resize(79, ' ');
  return line + "#\n";
}

// A header line as the layout gives it: "n", count in columns 3-10, year in 13-20, format from 23.
std::string header_line(int n, int year, const std::string& format,
                        const std::string& lead = "n ") {
  std::string count = std::to_string(n);
  std::string y = std::to_string(year);
  // For n = 5 and year 1950: "n " and seven blanks then 5 fill columns 1-10, two blanks, then four
  // blanks and 1950 fill 13-20, and the format starts at column 23.
  return lead + std::string(8 - count.size(), ' ') + count + "  " + std::string(8 - y.size(), ' ') +
         y + "  " + format + "\n";
}

struct BlockReader {
  Text<100> line;
  int n = 0;
  Vec1<float> x{toolkit::kMaxYears, kUntouched};
  int first_year = 0;
  int year_limit = toolkit::kMaxYears;
  // At end of input datar sets n to -999.
  void next() { series::datar(line, n, x, first_year, kUnit, year_limit); }
  // The tests take these eight columns of the returned line as the series name.
  std::string identifier() const { return std::string(line.view().substr(0, 8)); }
};

class DescribedBlock : public SeriesFiles {};

TEST_F(DescribedBlock, TheLastLineBeforeTheHeaderNamesTheSeries) {
  const std::string values = "   1.000   2.000   3.500   4.250  -9.990\n";
  open_input(kUnit,
             first_line("BLK00001 first block") + header_line(5, 1950, "(5f8.3)") + values +
                 first_line("BLK00002 second block") + "COMMENT1 a comment line\n" +
                 header_line(5, 1960, "(5f8.3)") + values +
                 // A header without "n" and two blanks is still a header, and names the series.
                 first_line("BLK00003") + header_line(2, 1970, "(2f8.3)", "x ") +
                 "   1.000   2.000\n" +
                 // A format text without both parentheses: the line is passed over.
                 first_line("BLK00004") + header_line(1, 1, "(5f8.3") +
                 header_line(2, 1980, "(2f4.1)") + " 1.5 2.5\n");
  BlockReader r;
  r.next();
  EXPECT_EQ(r.identifier(), "BLK00001");
  EXPECT_EQ(r.n, 5);
  EXPECT_EQ(r.first_year, 1950);
  EXPECT_EQ(r.x(1), 1.0f);
  EXPECT_EQ(r.x(4), 4.25f);
  // -9.990 in the data comes back as the missing code, and x beyond n is left alone.
  EXPECT_EQ(r.x(5), toolkit::kMissing);
  EXPECT_EQ(r.x(6), kUntouched);
  r.next();
  // The comment line, the last before the header, names the second series.
  EXPECT_EQ(r.identifier(), "COMMENT1");
  EXPECT_EQ(r.first_year, 1960);
  r.next();
  EXPECT_EQ(r.identifier(), "x       ");
  EXPECT_EQ(r.n, 2);
  EXPECT_EQ(r.first_year, 1970);
  r.next();
  // The line with the unclosed format was passed over and does not name the series; the later
  // header reads " 1.5 2.5" with (2f4.1).
  EXPECT_EQ(r.identifier(), "BLK00004");
  EXPECT_EQ(r.first_year, 1980);
  EXPECT_EQ(r.x(2), 2.5f);
  r.next();
  EXPECT_EQ(r.n, -999);
}

TEST_F(DescribedBlock, ACountAboveTheYearLimitIsReturnedWithNoValues) {
  open_input(kUnit, first_line("HUGE") + header_line(6000, 1, "(10f8.3)") + "   1.000\n");
  BlockReader r;
  r.next();
  EXPECT_EQ(r.n, 6000);
  // 6000 comes back as the count, but no value is read into x.
  EXPECT_EQ(r.x(1), kUntouched);
}

TEST_F(DescribedBlock, ValuesThatCannotAllBeReadStopTheRun) {
  struct Case {
    std::string block;
    std::string message;
  };
  // The cases are an unreadable field, a file ending before the count is met, a negative count,
  // and a format letter the reader does not take.
  const std::vector<Case> cases = {
      {header_line(3, 1950, "(3f8.3)") + "   1.000   abc   3.000\n",
       ">> sbr datar:  error reading data"},
      // One value to a line: the file ends before the third.
      {header_line(3, 1950, "(1f8.3)") + "   1.000\n   2.000\n",
       ">> sbr datar:  unexpected end reading data"},
      {header_line(-3, 1950, "(3f8.3)") + "   1.000\n", ">> sbr datar:  error reading data"},
      {header_line(3, 1950, "(3q8.3)") + "   1.000\n", ">> sbr datar:  error reading data"},
  };
  int k = 0;
  for (const Case& c : cases) {
    // Each case gets its own file name.
    open_input(kUnit, first_line("SERIES01") + c.block, "case" + std::to_string(++k) + ".txt");
    SCOPED_TRACE(c.block);
    BlockReader r;
    // Clearing first lets rfind(..., 0) require the message at the very start of the transcript,
    // followed by the series line.
    console_->clear_transcript();
    runtime::StopRequest stop = expect_stop([&] { r.next(); });
    EXPECT_NE(stop.status, 0);
    EXPECT_EQ(console().rfind(c.message + "\n *** series SERIES01:", 0), 0u) << console();
  }
}

}  // namespace
