// fellstrand's Tucson reader and writer: the written lines against hand-made expected lines, the
// writer's layouts read back by the reader, title and header lines, the self-describing block, and
// files that break the layout or the limits.
#include <string>
#include <vector>

#include "fellstrand/tucson.hpp"
#include "input_test_support.hpp"
#include "runtime/record_checks.hpp"

namespace fellstrand_input_test {
namespace {

// Values pass through thousandths of a millimetre in the file and single precision in memory.
constexpr float kThousandth = 0.0005f;
constexpr float kRelative = 1e-6f;

struct Series {
  runtime::Text<8> name;
  int first_year = 0;
  int n = 0;
  std::vector<float> x;
  std::vector<int> depth;
};

class Tucson : public InputFiles {
 protected:
  Tucson() : header_lines_(3) {}

  // Writes each series with the code and tag on a fresh file and returns the file's text.
  std::string write(const std::string& code, const std::vector<Series>& all,
                    const std::string& tag = "stdraw") {
    EXPECT_EQ(runtime::open_unit(20, "out.txt", runtime::FileStatus::replace), 0);
    for (Series s : all) {
      runtime::Text<100> title("left over");
      int status = 0;
      s.depth.resize(s.x.size() > 0 ? s.x.size() : 1, 0);
      fellstrand::trrw(s.name, s.first_year, s.n, runtime::Span1<float>(s.x.data(), s.n),
                       runtime::Span1<int>(s.depth.data(), static_cast<int>(s.depth.size())),
                       status, 20, 0, code, title, tag, 9001, header_lines_);
      EXPECT_EQ(title.trimmed(), "");
    }
    runtime::close_unit(20);
    return contents("out.txt");
  }

  // Reads the next series of unit 10 into a buffer of `room` values.
  Series read(const std::string& code, int room = 100, int dimension = 9001) {
    Series s;
    s.x.assign(static_cast<size_t>(room), -1.0f);
    s.depth.assign(static_cast<size_t>(room), -1);
    fellstrand::trrw(s.name, s.first_year, s.n, runtime::Span1<float>(s.x.data(), room),
                     runtime::Span1<int>(s.depth.data(), room), status_, 10, echo_, code, title_,
                     "", dimension, header_lines_);
    return s;
  }

  int status_ = 0;
  int echo_ = 0;
  runtime::Text<100> title_;
  runtime::Vec1<runtime::Text<100>> header_lines_;
};

// The count line of a block: "n", n right-aligned in columns 3-10, the first year in 13-20 and
// the format from column 23.
std::string count_line(const std::string& n, const std::string& year, const std::string& format) {
  auto right = [](const std::string& s) { return std::string(8 - s.size(), ' ') + s; };
  return "n " + right(n) + "  " + right(year) + "  " + format + "\n";
}

Series series(const std::string& name, int first_year, std::vector<float> x) {
  Series s;
  s.name = name;
  s.first_year = first_year;
  s.n = static_cast<int>(x.size());
  s.x = std::move(x);
  return s;
}

TEST_F(Tucson, RingWidthLinesFollowTheDecadesAndCarryTheTagOnlyWhenFull) {
  // Hand-made: 1853 starts mid-decade, so its line holds 1853-1859 (7 values); 0.999 mm is
  // written as 1000 so that it cannot read as the stop marker 999; 0.0015 rounds half away from
  // zero to 2. The 20-value series fills 1990-1999 and 2000-2009 and gets a marker line alone.
  const std::string text = write(
      "mw",
      {series("TST01", 1853,
              {1.234f, 0.999f, 0.5f, 2.0f, 0.0015f, 1.0f, 0.25f, 3.1f, 0.01f, 0.7f, 1.5f, 0.333f}),
       series("LONGNAME9", 1990, std::vector<float>(20, 0.1f))});
  std::string full_1990 = "LONGNAME1990";
  for (int k = 0; k < 10; ++k) full_1990 += "   100";
  std::string full_2000 = full_1990;
  full_2000.replace(8, 4, "2000");
  EXPECT_EQ(text,
            "TST01   1853  1234  1000   500  2000     2  1000   250\n"
            "TST01   1860  3100    10   700  1500   333 -9999\n" +
                full_1990 + "  stdraw\n" + full_2000 + "  stdraw\n" + "LONGNAME2010 -9999\n");
}

TEST_F(Tucson, StopMarkerAsTenthFieldCarriesTheTag) {
  // 1990-1999 fill the first line; 2000-2008 are nine values, so the marker is the tenth field.
  const std::string text = write("mw", {series("A", 1990, std::vector<float>(19, 1.0f))}, "mnsl");
  std::string line = "";
  for (int k = 0; k < 9; ++k) line += "  1000";
  EXPECT_EQ(text, "A       1990" + line + "  1000  mnsl  \n" + "A       2000" + line +
                      " -9999  mnsl  \n");
}

TEST_F(Tucson, RingWidthsReadBackToTheThousandth) {
  const std::vector<float> values = {1.234f, 0.999f, 0.5f, 2.0f,   0.0015f, 1.0f, 0.25f, 3.1f,
                                     0.01f,  0.7f,   1.5f, 0.333f, 12.345f, 0.0f, 7.0f};
  write("mw", {series("TST01", 1853, values), series("B2", 2000, {0.4f, 0.6f})});
  open_input(10, contents("out.txt"));
  Series a = read("mr");
  EXPECT_EQ(a.name.trimmed(), "TST01");
  EXPECT_EQ(a.first_year, 1853);
  ASSERT_EQ(a.n, static_cast<int>(values.size()));
  for (int i = 0; i < a.n; ++i) {
    // 0.999 mm comes back as 1.000 mm (written as 1000), the others to the thousandth.
    if (i == 4) continue;  // 0.0015 was written as 2 thousandths, checked below
    const float expected = i == 1 ? 1.0f : values[static_cast<size_t>(i)];
    EXPECT_NEAR(a.x[static_cast<size_t>(i)], expected, kThousandth) << "value " << i + 1;
  }
  EXPECT_NEAR(a.x[4], 0.002f, kRelative);  // 0.0015 was written as 2 thousandths
  EXPECT_EQ(a.x[static_cast<size_t>(a.n)], -1.0f) << "nothing stored past the series";
  EXPECT_EQ(status_, 1);
  Series b = read("mr");
  EXPECT_EQ(b.name.trimmed(), "B2");
  EXPECT_EQ(b.first_year, 2000);
  EXPECT_EQ(b.n, 2);
  EXPECT_EQ(status_, 2);
  Series end = read("mr");
  EXPECT_EQ(end.n, -999);
  EXPECT_EQ(status_, -999);
}

TEST_F(Tucson, StopMarkerGivesTheUnitOfTheValues) {
  // The same fields in hundredths (ended by 999) and in thousandths (ended by -9999).
  open_input(10,
             "HUND    1950   150   230    80   999\n"
             "THOU    1950   150   230    80 -9999\n");
  Series hundredths = read("mr");
  Series thousandths = read("mr");
  ASSERT_EQ(hundredths.n, 3);
  ASSERT_EQ(thousandths.n, 3);
  const float mm[] = {1.5f, 2.3f, 0.8f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(hundredths.x[static_cast<size_t>(i)], mm[i], mm[i] * kRelative);
    EXPECT_NEAR(thousandths.x[static_cast<size_t>(i)], mm[i] / 10, mm[i] * kRelative);
  }
}

TEST_F(Tucson, SeriesWhoseFirstValueIsTheStopMarkerIsRefused) {
  // A series of no values names a series the file does not hold.
  open_input(10, "EMPTY   1950 -9999\nNEXT    1950   100   999\n");
  try {
    read("mr");
    ADD_FAILURE() << "the series of no values was read";
  } catch (const runtime::RecordRefusal& refusal) {
    EXPECT_EQ(refusal.text(),
              "data.txt, line 1: series EMPTY: expected a ring width for 1950, found the stop "
              "marker -9999 in columns 13-18");
  }
}

TEST_F(Tucson, NegativeYearsChooseTheWidthOfIdentifierAndYear) {
  // Hand-made: -1005 takes five positions and seven identifier characters, -1000 six and six;
  // -1005 is in the decade place 5, so its first line holds -1005 to -1001.
  const std::string text =
      write("mw", {series("NEGATIVEX", -1005, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}),
                   series("SMALLNEG", -15, {0.1f})});
  EXPECT_EQ(text,
            "NEGATIV-1005   100   200   300   400   500\n"
            "NEGATI -1000   600 -9999\n"
            "SMALLNEG -15   100 -9999\n");
  open_input(10, text);
  Series a = read("mr");
  EXPECT_EQ(a.name.trimmed(), "NEGATIV");
  EXPECT_EQ(a.first_year, -1005);
  EXPECT_EQ(a.n, 6);
  Series b = read("mr");
  EXPECT_EQ(b.first_year, -15);
  EXPECT_EQ(b.n, 1);
}

TEST_F(Tucson, SeriesWhoseLongYearsCutTheIdentifierReadBackWhole) {
  // Years below -999 leave the identifier 7 or 6 columns (rings), 5 or 4 (indices), and the cut
  // differs from line to line: -10003 and -10000 take six year columns, -9990 five, -1003 five,
  // -1000 six, -990 four. Each series still reads back as one.
  struct Case {
    std::string code;
    int first_year;
    std::vector<std::string> ids;  // the identifier as each line carries it
  };
  const std::vector<Case> cases = {
      {"mw", -10003, {"NEGATI", "NEGATI", "NEGATIV"}},
      {"mw", -1003, {"NEGATIV", "NEGATI", "NEGATIVE"}},
      {"iw", -10003, {"NEGA", "NEGA", "NEGAT"}},
      {"iw", -1003, {"NEGAT", "NEGA", "NEGATI"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code + " from " + std::to_string(c.first_year));
    std::vector<float> values(22);
    for (size_t i = 0; i < values.size(); ++i) values[i] = 0.5f + 0.01f * static_cast<float>(i);
    const std::string text = write(c.code, {series("NEGATIVEX", c.first_year, values)});
    size_t at = 0;
    for (const std::string& id : c.ids) {
      EXPECT_EQ(text.substr(at, id.size()), id);
      EXPECT_TRUE(text[at + id.size()] == ' ' || text[at + id.size()] == '-') << text;
      at = text.find('\n', at) + 1;
    }
    runtime::close_unit(10);
    open_input(10, text + text);  // twice: the second copy must start a series of its own
    status_ = 0;
    for (int copy = 1; copy <= 2; ++copy) {
      Series s = read(c.code == "mw" ? "mr" : "ir");
      EXPECT_EQ(s.name.trimmed(), c.ids[0]);
      EXPECT_EQ(s.first_year, c.first_year);
      ASSERT_EQ(s.n, 22);
      EXPECT_NEAR(s.x[21], values[21], kThousandth);
    }
    EXPECT_EQ(read(c.code == "mw" ? "mr" : "ir").n, -999);
    EXPECT_EQ(console().find("expected"), std::string::npos) << console();
  }
}

TEST_F(Tucson, IndexLinesPutValuesInTheFieldsOfTheirYears) {
  // Hand-made: 1853 stands in field 4 behind three fillers; the next line is labelled 1860.
  // Without depths every value gets depth 1; with them, each value its own.
  Series a = series("CHRON1", 1853, {1.0f, 0.5f, 1.25f, 0.999f, 1.0f, 1.0f, 1.0f, 2.0f});
  Series b = series("CHRON2", 1850, std::vector<float>(10, 1.0f));
  b.depth = {5, 5, 5, 5, 5, 6, 6, 6, 6, 12};
  const std::string text = write("iw", {a, b}, "stdcrn");
  EXPECT_EQ(text,
            "CHRON11853"
            "9990  09990  09990  01000  1 500  11250  1 999  11000  11000  11000  1  stdcrn\n"
            "CHRON11860"
            "2000  19990  09990  09990  09990  09990  09990  09990  09990  09990  0  stdcrn\n"
            "CHRON21850"
            "1000  51000  51000  51000  51000  51000  61000  61000  61000  61000 12  stdcrn\n"
            "CHRON21860"
            "9990  09990  09990  09990  09990  09990  09990  09990  09990  09990  0  stdcrn\n");

  open_input(10, text);
  Series ra = read("ir");
  EXPECT_EQ(ra.name.trimmed(), "CHRON1");
  EXPECT_EQ(ra.first_year, 1853);
  ASSERT_EQ(ra.n, 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(ra.x[static_cast<size_t>(i)], a.x[static_cast<size_t>(i)], kThousandth);
    EXPECT_EQ(ra.depth[static_cast<size_t>(i)], 1);
  }
  Series rb = read("ir");
  ASSERT_EQ(rb.n, 10);
  EXPECT_EQ(rb.depth[9], 12);
  EXPECT_EQ(read("ir").n, -999);
}

TEST_F(Tucson, IndexChronologyLabelledWithItsDecadeAndFillersIsRefused) {
  // The label is taken as the first year: the filler in field 1 would end the chronology at once
  // and lose the indices after it.
  open_input(10,
             "CHRON11850"
             "9990  09990  09990  01000  1 500  11250  1 999  11000  11000  11000  1  stdcrn\n");
  try {
    read("ir");
    ADD_FAILURE() << "the line was read";
  } catch (const runtime::RecordRefusal& refusal) {
    EXPECT_EQ(refusal.text(),
              "data.txt, line 1: series CHRON1: expected an index for 1850, found the filler 9990 "
              "in columns 11-14");
  }
}

TEST_F(Tucson, NegativeIndexYears) {
  const std::string text = write("iw", {series("NEGIDX", -1000, {1.0f})}, "x");
  EXPECT_EQ(text.substr(0, 10), "NEGI -1000");
  open_input(10, text);
  Series s = read("ir");
  EXPECT_EQ(s.name.trimmed(), "NEGI");
  EXPECT_EQ(s.first_year, -1000);
  EXPECT_EQ(s.n, 1);
}

TEST_F(Tucson, TitleLinesBecomeTheTitleAndTheHeaderLines) {
  echo_ = 30;
  ASSERT_EQ(runtime::open_unit(30, "echo.txt", runtime::FileStatus::replace), 0);
  open_input(10,
             "Site: Hollow Creek, spruce\n"
             "Second header line of site\n"
             "Third header line with data\n"
             "AAA     1950   100   999\n"
             "\n"  // columns 9-12 blank: passed over
             "BBB     1950   200   999\n");
  Series a = read("mr");
  EXPECT_EQ(a.n, 1);
  EXPECT_EQ(title_.trimmed(), "Site: Hollow Creek, spruce");
  EXPECT_EQ(header_lines_(1).trimmed(), "Site: Hollow Creek, spruce");
  EXPECT_EQ(header_lines_(2).trimmed(), "Second header line of site");
  EXPECT_EQ(header_lines_(3).trimmed(), "Third header line with data");
  EXPECT_NE(console().find("\n title of data:\n Site: Hollow Creek, spruce\n"
                           " Second header line of site\n Third header line with data\n"),
            std::string::npos)
      << console();
  Series b = read("mr");
  EXPECT_EQ(b.name.trimmed(), "BBB");
  EXPECT_EQ(title_.trimmed(), "");
  EXPECT_EQ(header_lines_(1).trimmed(), "Site: Hollow Creek, spruce") << "later calls leave them";
  runtime::close_unit(30);
  EXPECT_EQ(contents("echo.txt"),
            "\n         title of data:\n Site: Hollow Creek, spruce\n"
            " Second header line of site\n Third header line with data\n");
}

TEST_F(Tucson, MoreThanTwentyFiveTitleLinesEndTheCallWithNoValues) {
  std::string text;
  for (int k = 1; k <= 26; ++k) text += "title line number " + std::to_string(k) + "\n";
  text += "AAA     1950   100   999\n";
  open_input(10, text);
  Series first = read("mr");
  EXPECT_EQ(first.n, 0);
  EXPECT_EQ(status_, 1);
  Series next = read("mr");
  EXPECT_EQ(next.n, 1) << "the reading goes on after the 26th title line";
  EXPECT_EQ(next.name.trimmed(), "AAA");
}

TEST_F(Tucson, SeriesWithoutStopMarkerRunsIntoTheEndOfTheFile) {
  open_input(10,
             "AAA     1950   100   999\n"
             "BBB     1950   100   200   100   200   100   200   100   200   100   200\n"
             "BBB     1960   300   400\n");
  EXPECT_EQ(read("mr").n, 1);
  Series cut = read("mr");
  EXPECT_EQ(cut.n, -999);
  EXPECT_EQ(status_, -999);
}

TEST_F(Tucson, SeriesLongerThanTheDimensionIsCountedButNotStoredPastIt) {
  // 25 values into room for 30 with a dimension of 12: twelve stored, the count says 25.
  std::string text = "LONG    1950";
  for (int k = 1; k <= 10; ++k) text += "   100";
  text += "\nLONG    1960";
  for (int k = 1; k <= 10; ++k) text += "   200";
  text += "\nLONG    1970   300   300   300   300   300   999\n";
  open_input(10, text);
  Series s = read("mr", 30, 12);
  EXPECT_EQ(s.n, 25);
  EXPECT_NEAR(s.x[11], 2.0f, kRelative);
  EXPECT_EQ(s.x[12], -1.0f);
  EXPECT_EQ(s.depth[0], -1) << "ring widths have no depths";
}

TEST_F(Tucson, WriterKeepsValuesFromReadingAsStopMarkers) {
  // -9.999 mm would be written as the stop marker -9999: written as -10000 instead. An index of
  // 10.0 does not fit its four positions: asterisks and a warning.
  const std::string text = write("mw", {series("NEG", 1950, {-9.999f, 0.5f})});
  EXPECT_EQ(text, "NEG     1950-10000   500 -9999\n");
  const std::string index = write("iw", {series("BIG", 1950, {10.0f})});
  EXPECT_EQ(index.substr(10, 7), "****  1");
  EXPECT_NE(console().find("BIG"), std::string::npos) << console();
}

TEST_F(Tucson, NothingIsWrittenForAnEmptySeries) {
  EXPECT_EQ(write("mw", {series("E", 1950, {})}), "");
  EXPECT_EQ(write("iw", {series("E", 1950, {})}), "");
}

// ---- the self-describing block ----

TEST_F(Tucson, BlockSeriesIsReadWithItsOwnFormat) {
  echo_ = 30;
  ASSERT_EQ(runtime::open_unit(30, "echo.txt", runtime::FileStatus::replace), 0);
  std::string first(79, ' ');
  first.replace(0, 14, "comment line 1");
  first += '#';
  open_input(10, first + "\n" + "BLOCK01 pine, Hollow Creek\n" +
                     count_line("5", "1901", "(5f6.2)") +
                     "  1.10  2.20  3.30  4.40  5.50\n"
                     "AAA     1950   100   999\n");
  Series s = read("mr");
  EXPECT_EQ(s.name.trimmed(), "BLOCK01");
  EXPECT_EQ(s.first_year, 1901);
  ASSERT_EQ(s.n, 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(s.x[static_cast<size_t>(i)], 1.1f * static_cast<float>(i + 1), 1e-5f);
  }
  EXPECT_EQ(title_.trimmed(), "BLOCK01 pine, Hollow Creek");
  runtime::close_unit(30);
  EXPECT_EQ(contents("echo.txt"), "\n         title of data:  BLOCK01 pine, Hollow Creek\n\n");
  EXPECT_EQ(read("mr").name.trimmed(), "AAA");
}

TEST_F(Tucson, BlockFailures) {
  std::string head(79, ' ');
  head.replace(0, 5, "BLKID");
  head += "#\n";
  struct Case {
    std::string what;
    std::string body;
    int n;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"a value that does not read", count_line("3", "1901", "(3f6.2)") + "  1.10  x.xx  3.30\n", 0,
       ">> sbr datar:  error reading data"},
      {"the file ends among the values", count_line("4", "1901", "(2f6.2)") + "  1.10  2.20\n", 0,
       ">> sbr datar:  unexpected end reading data"},
      {"a format that is no format", count_line("1", "1901", "(3q6.2)") + "  1.10\n", 0,
       ">> sbr datar:  error reading data"},
      {"no count line before the end", "no count line here\n", -999, ""},
      {"a count beyond the dimension", count_line("50", "1901", "(5f6.2)"), 50, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    console_->clear_transcript();
    runtime::close_unit(10);
    open_input(10, head + c.body);
    status_ = 0;
    Series s = read("mr", 20, 20);
    EXPECT_EQ(s.n, c.n);
    EXPECT_EQ(s.x[0], -1.0f) << "no value stored";
    EXPECT_NE(status_, -999);
    if (!c.message.empty()) {
      EXPECT_NE(console().find(c.message), std::string::npos) << console();
    }
  }
}

TEST_F(Tucson, BlockTitleTakesAtMostEightyCharacters) {
  std::string first(79, 'T');
  first += "#";
  std::string second = "IDENT   " + std::string(90, 'x');
  second.replace(79, 1, "#");
  open_input(10, first + "\n" + second + "\n" + count_line("1", "1950", "(f6.2)") + "  1.00\n");
  Series s = read("mr");
  EXPECT_EQ(s.name.trimmed(), "IDENT");
  EXPECT_EQ(title_.trimmed().size(), 80u);
  EXPECT_EQ(console().find("skipped"), std::string::npos) << "two title lines are one block";
}

}  // namespace
}  // namespace fellstrand_input_test

namespace fellstrand_input_test {
namespace {

TEST_F(Tucson, ShortNameStaysLeftJustified) {
  ASSERT_EQ(runtime::open_unit(20, "short.txt", runtime::FileStatus::replace), 0);
  char id[3] = {'A', 'B', 'C'};
  float x[1] = {0.5f};
  int depth[1] = {0};
  int first_year = 1950;
  int n = 1;
  int status = 0;
  runtime::Text<100> title;
  for (const char* code : {"mw", "iw"}) {
    fellstrand::trrw(runtime::TextRef(id, 3), first_year, n, runtime::Span1<float>(x, 1),
                     runtime::Span1<int>(depth, 1), status, 20, 0, code, title, "t", 9001,
                     header_lines_);
  }
  runtime::close_unit(20);
  const std::string text = contents("short.txt");
  EXPECT_EQ(text.substr(0, 18), "ABC     1950   500");
  EXPECT_EQ(text.substr(text.find('\n') + 1, 17), "ABC   1950 500  1");
}

}  // namespace
}  // namespace fellstrand_input_test
