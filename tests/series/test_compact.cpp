#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "runtime/array.hpp"
#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "runtime/text.hpp"
#include "series/compact.hpp"
#include "support.hpp"
#include "toolkit/blocks.hpp"

namespace {

using runtime::Text;
using runtime::Vec1;
using series_test::SeriesFiles;

constexpr int kUnit = 10;
constexpr float kUntouched = 12345.0f;

struct CompactReader {
  Text<8> id;
  Vec1<float> x{toolkit::kMaxYears, kUntouched};
  int first_year = 0;
  int n = 0;
  int counter = 0;
  Text<100> title;
  int year_limit = toolkit::kMaxYears;

  void next() { series::cdf(id, x, first_year, n, counter, kUnit, year_limit, title); }
};

// The header datw writes for a series, as the layout gives it column by column.
std::string header(int n, int first_year, const std::string& id, const std::string& e_and_format,
                   const std::string& tag) {
  std::string count = std::to_string(n);
  std::string year = std::to_string(first_year);
  std::string line = std::string(8 - count.size(), ' ') + count + "=n" +
                     std::string(8 - year.size(), ' ') + year + "=i " + id;
  line.resize(68, ' ');
  return line + e_and_format + "~ " + tag;
}

class Compact : public SeriesFiles {
 protected:
  // Writes the series with datw to "compact.txt" and returns the file and the written integers.
  std::string write(const std::string& id, const std::vector<float>& values, int first_year,
                    std::vector<int>* integers = nullptr, const std::string& tag = "raw") {
    open_output(20, "compact.txt");
    std::vector<int> work(values.size() + 1, -1);
    series::datw(id, runtime::Span1<const float>(values.data(), static_cast<int>(values.size())),
                 runtime::Span1<int>(work.data(), static_cast<int>(work.size())),
                 static_cast<int>(values.size()), first_year, 20, tag, toolkit::kMaxYears);
    runtime::close_unit(20);
    if (integers != nullptr) *integers = work;
    return contents("compact.txt");
  }
};

TEST_F(Compact, ScaleWidthAndExponentOfTheLayoutExample) {
  // 1.23, 0.5, 2.0: s = 5, integers 123000, 50000, 200000, divisor 1000, w = 3, e = -2.
  std::vector<int> integers;
  EXPECT_EQ(write("ABC", {1.23f, 0.5f, 2.0f}, 1950, &integers),
            header(3, 1950, "ABC", " -2(26f3.0)", "raw") + "\n123 50200\n");
  EXPECT_EQ(integers, (std::vector<int>{123, 50, 200, -1}));

  ASSERT_EQ(runtime::open_unit(kUnit, "compact.txt", runtime::FileStatus::old_file), 0);
  CompactReader r;
  r.next();
  EXPECT_EQ(r.id.view(), "ABC     ");
  EXPECT_EQ(r.first_year, 1950);
  ASSERT_EQ(r.n, 3);
  EXPECT_EQ(r.x(1), 1.23f);  // the float nearest to 123 / 100
  EXPECT_EQ(r.x(2), 0.5f);
  EXPECT_EQ(r.x(3), 2.0f);
  EXPECT_EQ(r.counter, 1);
  r.next();
  EXPECT_EQ(r.n, -999);
  EXPECT_EQ(r.counter, -999);
}

TEST_F(Compact, ChoicesOfScaleAndWidth) {
  struct Case {
    std::vector<float> values;
    std::string e_and_format;
    std::string lines;
  };
  const std::vector<Case> cases = {
      // m = 99.9 (the sign's column), s = 4, integers -99900 and 15000, divisor 100 (j = 3),
      // w = 4: "-999" keeps its sign.
      {{toolkit::kMissing, 1.5f}, " -2(20f4.0)", "-999 150\n"},
      // m = 12345.6, s = 1: 123456 and 1 share no power of ten, w = 6.
      {{12345.6f, 0.1f}, " -1(13f6.0)", "123456     1\n"},
      // all zeros: divisor 10^6, w = 1, e = 0, 80 to a line.
      {std::vector<float>(85, 0.0f), "  0(80f1.0)", std::string(80, '0') + "\n00000\n"},
      // m = 20000 from -10 * -2000, s = 1: 10000, 40000, -20000, divisor 10^4, w = 2, e = 3.
      {{1000.0f, 4000.0f, -2000.0f}, "  3(40f2.0)", " 1 4-2\n"}};
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.values.size());
    EXPECT_EQ(write("S", c.values, 1800),
              header(n, 1800, "S", c.e_and_format, "raw") + "\n" + c.lines);
    ASSERT_EQ(runtime::open_unit(kUnit, "compact.txt", runtime::FileStatus::old_file), 0);
    CompactReader r;
    r.next();
    ASSERT_EQ(r.n, n);
    for (int i = 1; i <= n; ++i) EXPECT_FLOAT_EQ(r.x(i), c.values[static_cast<size_t>(i - 1)]);
    runtime::close_unit(kUnit);
  }
}

// A negative value whose scaled magnitude lies just below the bound (|x| 10^s in [99999.5,
// 99999.95)) would round to -100000, seven characters: the scale steps down one power of ten so
// that it keeps its field. -0.9999951 sets m = 9.999951, s = 5 would give -100000; with s = 4 the
// integers are -10000 and 1235 (0.12345 rounded), w = 6, e = -4.
TEST_F(Compact, ANegativeValueAtTheBoundKeepsItsField) {
  const std::vector<float> values = {-0.9999951f, 0.12345f};
  EXPECT_EQ(write("NEG", values, 1900),
            header(2, 1900, "NEG", " -4(13f6.0)", "raw") + "\n-10000  1235\n");
  ASSERT_EQ(runtime::open_unit(kUnit, "compact.txt", runtime::FileStatus::old_file), 0);
  CompactReader r;
  r.next();
  ASSERT_EQ(r.n, 2);
  // Four decimals are written: each value comes back within half a unit of the fourth.
  EXPECT_NEAR(r.x(1), values[0], 0.5e-4f);
  EXPECT_NEAR(r.x(2), values[1], 0.5e-4f);
}

TEST_F(Compact, LongSeriesWrapAndReadBack) {
  std::vector<float> v;
  for (int i = 1; i <= 30; ++i) v.push_back(static_cast<float>(i) * 0.12345f);
  const std::string text = write("A LONG IDENTIFIER OF MANY WORDS", v, -20);
  // Six-column integers, 13 to a line: three value lines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
  EXPECT_NE(text.find("=i A LONG IDENTIFIER OF MANY WORDS"), std::string::npos);
  ASSERT_EQ(runtime::open_unit(kUnit, "compact.txt", runtime::FileStatus::old_file), 0);
  CompactReader r;
  r.next();
  EXPECT_EQ(r.id.view(), "A LONG I");
  EXPECT_EQ(r.first_year, -20);
  ASSERT_EQ(r.n, 30);
  // i * 0.12345 written with five decimals and read back: equal within a float's rounding.
  for (int i = 1; i <= 30; ++i) EXPECT_NEAR(r.x(i), static_cast<float>(i) * 0.12345f, 1e-5f);
}

TEST_F(Compact, NothingIsWrittenForAnEmptySeriesAndBadValuesStop) {
  EXPECT_EQ(write("E", {}, 1900), "");
  runtime::StopRequest stop = expect_stop([&] { write("NAN", {1.0f, std::nanf("")}, 1900); });
  EXPECT_NE(stop.status, 0);
  EXPECT_NE(console().find("NAN"), std::string::npos);
}

TEST_F(Compact, TextLinesBeforeAHeader) {
  const std::string series = header(2, 1990, "T", "  0(13f6.0)", "raw") + "\n    12    34\n";
  // A line of blanks and tabs is a blank line, as the empty one: no text line.
  open_input(kUnit, "The title\nsecond\nthird\n\n\t \n" + series + "a\nb\nc\nd\n" + series);
  CompactReader r;
  r.next();
  EXPECT_EQ(r.title.trimmed(), "The title");
  EXPECT_EQ(console(), "\n title of data:\n The title\n second\n third\n");
  ASSERT_EQ(r.n, 2);
  EXPECT_EQ(r.x(2), 34.0f);
  runtime::StopRequest stop = expect_stop([&] { r.next(); });
  EXPECT_NE(stop.status, 0);
  EXPECT_NE(console().find("\n *** header line read error in sbr cdf: \n"), std::string::npos);
  EXPECT_NE(console().find("\n d\n"), std::string::npos);
}

TEST_F(Compact, HeaderCountsAreChecked) {
  // A count of 0 gives an empty series; the next header is read as usual.
  open_input(kUnit, header(0, 1990, "EMPTY", "  0(13f6.0)", "raw") + "\n" +
                        header(1, 1991, "ONE", "  0(13f6.0)", "raw") + "\n     7\n" +
                        header(6000, 1000, "LONG", "  0(13f6.0)", "raw") + "\n");
  CompactReader r;
  r.next();
  EXPECT_EQ(r.n, 0);
  EXPECT_EQ(r.id.view(), "EMPTY   ");
  r.next();
  ASSERT_EQ(r.n, 1);
  EXPECT_EQ(r.x(1), 7.0f);
  expect_stop([&] { r.next(); });
  EXPECT_NE(console().find(
                "\n *** series length exceeds maximum allowable length: LONG      6000 > 5001\n"),
            std::string::npos)
      << console();
}

TEST_F(Compact, ANegativeCountIsAHeaderError) {
  open_input(kUnit, header(-5, 1990, "NEG", "  0(13f6.0)", "raw") + "\n");
  CompactReader r;
  expect_stop([&] { r.next(); });
  EXPECT_NE(console().find("*** header line read error in sbr cdf: "), std::string::npos);
}

// Values from the file that are wider than the message's field are shown whole, not as asterisks.
TEST_F(Compact, MessagesShowTheHeaderValuesInFull) {
  struct Case {
    std::string what;
    std::string header;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"a count of seven digits", header(9999999, 1000, "HUGE", "  0(13f6.0)", "raw"),
       "\n *** series length exceeds maximum allowable length: HUGE      9999999 > 5001\n"},
      {"a first year of eight characters", header(-5, -9999999, "NEG", "  0(13f6.0)", "raw"),
       "\n NEG      -9999999    -5  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    console_->clear_transcript();
    open_input(kUnit, c.header + "\n");
    CompactReader r;
    expect_stop([&] { r.next(); });
    EXPECT_NE(console().find(c.shown), std::string::npos) << console();
    EXPECT_EQ(console().find("****"), std::string::npos) << console();
    runtime::close_unit(kUnit);
  }
}

TEST_F(Compact, UnreadableValuesStopWithTheOffendingLine) {
  open_input(kUnit, header(3, 1990, "BADV", "  0(13f6.0)", "raw") + "\n    12   x34\n");
  CompactReader r;
  expect_stop([&] { r.next(); });
  EXPECT_EQ(console(),
            "\n *** error reading data in sbr cdf: \n BADV       1990     3  (13f6.0)\n"
            "     12   x34\n");
}

TEST_F(Compact, AnExponentBeyondTheRangeOfAFloatStops) {
  open_input(kUnit, header(1, 1990, "HUGE", "999(13f6.0)", "raw") + "\n     1\n");
  CompactReader r;
  expect_stop([&] { r.next(); });
  EXPECT_NE(console().find("*** error reading data in sbr cdf: "), std::string::npos);
}

TEST_F(Compact, AFormatTextThatIsNoFormatStops) {
  open_input(kUnit, header(1, 1990, "BADF", "  0(13q6.0)", "raw") + "\n    12\n");
  CompactReader r;
  expect_stop([&] { r.next(); });
  EXPECT_NE(console().find("*** header line read error in sbr cdf: "), std::string::npos);
}

// ---- the older reader ----

struct OldReader {
  Text<8> id;
  Vec1<float> x{toolkit::kMaxYears, kUntouched};
  int first_year = 0;
  int n = 0;
  void next() { series::datr(id, x, first_year, n, kUnit, toolkit::kMaxYears); }
};

TEST_F(Compact, TheOlderReaderFindsItsFieldsBySearching) {
  // A datw header with a blank kind tag ends in "~"; with a tag it is skipped.
  const std::string text = write("TILDE", {1.23f, 0.5f, 2.0f}, 1950, nullptr, "   ") +
                           header(2, 1960, "TAGGED", "  0(13f6.0)", "raw") + "\n    12    34\n" +
                           "       4=n    1990=i OLDFMT (4i5)@\n  100  200  300  400\n" +
                           "|BARID          3    1980\n1.5 2.5,\n 3.5\n";
  open_input(kUnit, text, "old.txt");
  OldReader r;
  r.next();
  EXPECT_EQ(r.id.view(), "TILDE   ");
  EXPECT_EQ(r.first_year, 1950);
  ASSERT_EQ(r.n, 3);
  EXPECT_EQ(r.x(1), 1.23f);
  EXPECT_EQ(r.x(3), 2.0f);
  r.next();
  EXPECT_EQ(r.id.view(), "OLDFMT  ");
  EXPECT_EQ(r.first_year, 1990);
  ASSERT_EQ(r.n, 4);
  EXPECT_EQ(r.x(4), 400.0f);
  r.next();
  EXPECT_EQ(r.id.view(), "BARID   ");
  EXPECT_EQ(r.first_year, 1980);
  ASSERT_EQ(r.n, 3);
  EXPECT_EQ(r.x(3), 3.5f);
  r.next();
  EXPECT_EQ(r.n, -999);
}

TEST_F(Compact, TheOlderReaderStopsOnValuesItCannotRead) {
  open_input(kUnit, "       2=n    1990=i X    0(13f6.0)~\n    12   abc\n");
  OldReader r;
  expect_stop([&] { r.next(); });
  EXPECT_NE(console().find(" >> sbr datr:  read error"), std::string::npos);
  runtime::close_unit(kUnit);
  // One value to a line: the file ends before the third.
  open_input(kUnit, "       3=n    1990=i X    0(1f6.0) ~\n    12\n    13\n", "short.txt");
  expect_stop([&] { r.next(); });
  EXPECT_NE(console().find(" >> sbr datr:  eof unexpected"), std::string::npos);
}

// ---- the values as the format gives them back, without a file ----

std::uint32_t bits(float value) {
  std::uint32_t b = 0;
  std::memcpy(&b, &value, sizeof b);
  return b;
}

// The runtime's own edit descriptors of the value lines: an integer written with "iw" and read
// back with "fw.0" is the float of that integer, exactly, for every width and every integer the
// field holds; one that does not fit is written as asterisks, which the reader refuses.
TEST_F(Compact, IntegerFieldsReadBackAsTheirFloats) {
  struct Case {
    int width;
    std::vector<int> fitting;  // integers the field holds
    std::vector<int> too_wide;
  };
  const std::vector<Case> cases = {
      {6, {999999, -99999, 123456, -1, 0, 1, 500000}, {1000000, -100000}},
      {5, {99999, -9999, 10, 0}, {100000, -10000}},
      {3, {999, -99, 7, 0}, {1000, -100}},
      {1, {9, 0, 5}, {10, -1}},
  };
  for (const Case& c : cases) {
    const std::string in_format = "(i" + std::to_string(c.width) + ")";
    const std::string out_format = "(f" + std::to_string(c.width) + ".0)";
    for (int integer : c.fitting) {
      const std::string field = runtime::write_text(in_format, integer);
      ASSERT_EQ(field.size(), static_cast<size_t>(c.width)) << integer;
      float value = kUntouched;
      ASSERT_EQ(runtime::read_text(field, out_format, value), runtime::IoStatus::ok) << field;
      EXPECT_EQ(bits(value), bits(static_cast<float>(integer))) << field;
    }
    for (int integer : c.too_wide) {
      const std::string field = runtime::write_text(in_format, integer);
      EXPECT_EQ(field, std::string(static_cast<size_t>(c.width), '*')) << integer;
      float value = kUntouched;
      EXPECT_NE(runtime::read_text(field, out_format, value), runtime::IoStatus::ok) << field;
    }
  }
}

// compact_round against the real round trip: each series written with datw to a file and read
// back with cdf gives bit for bit the floats that compact_round leaves, and the header's width
// and exponent are those of the coding.
TEST_F(Compact, RoundingInMemoryEqualsTheFileRoundTrip) {
  std::vector<float> trend_like, long_series;
  for (int k = 1; k <= 40; ++k) {
    trend_like.push_back(static_cast<float>(1.0 + 0.37 * std::sin(0.31 * k) + 0.0123456 * k));
  }
  for (int k = 1; k <= 200; ++k) long_series.push_back(static_cast<float>(k) * 1.2345678f);
  const std::vector<std::vector<float>> cases = {
      trend_like,
      long_series,                                     // several value lines
      {123.456789f, 98.7654321f, 250.5f, 3.3333333f},  // widths in hundredths of a millimetre
      {-0.123456f, 0.987654f, -1.5f, 2.25f},           // negative values take a digit less
      {0.0f, -0.0f, 0.0f},                             // zeros: one-column fields
      {0.0f, 1.7777777f, 0.0f, -0.0f},
      {999999.4f, 0.5f, 1.0f},                  // the largest integer of a six-column field
      {999999.6f, 0.5f, 1.0f},                  // one past it: the scale steps down a power of ten
      {-99999.4f, 1.0f},                        // the most negative integer of the field
      {-0.9999951f, 0.12345f},                  // would round to -100000: one power of ten less
      {-99999.96f, 5.0f},                       // the same at the largest magnitudes
      {1.0e-7f, 3.0e-6f, 1.0f},                 // below the finest scale: zeros
      {4.0e-6f, 1.4e-6f},                       // a series of tiny values only
      {toolkit::kMissing, 1.5f},                // the missing-value code among values of order one
      {toolkit::kMissing, 12345.0f, 54321.0f},  // and among large ones, where it loses digits
      {3.0e20f, -1.0e19f, 7.77e18f},            // magnitudes far beyond six digits
  };
  int count = 0;
  for (const std::vector<float>& values : cases) {
    SCOPED_TRACE(++count);
    const int n = static_cast<int>(values.size());
    write("CASE", values, 1700);
    ASSERT_EQ(runtime::open_unit(kUnit, "compact.txt", runtime::FileStatus::old_file), 0);
    CompactReader r;
    r.next();
    runtime::close_unit(kUnit);
    ASSERT_EQ(r.n, n);

    std::vector<float> rounded = values;
    std::vector<int> integers(values.size());
    const series::CompactCoding coding = series::compact_round(
        runtime::Span1<float>(rounded.data(), n), runtime::Span1<int>(integers.data(), n), n);
    ASSERT_EQ(coding.fault, series::CompactFault::none);
    for (int i = 1; i <= n; ++i) {
      EXPECT_EQ(bits(rounded[static_cast<size_t>(i - 1)]), bits(r.x(i)))
          << "value " << i << ": " << values[static_cast<size_t>(i - 1)] << " -> "
          << rounded[static_cast<size_t>(i - 1)] << ", file " << r.x(i);
    }
    const std::string head = contents("compact.txt").substr(68, 11);
    EXPECT_EQ(head, runtime::write_text("(i3,'(',i2,'f',i1,'.0)')", coding.exponent,
                                        80 / coding.width, coding.width));
  }
}

// What the rounding keeps, worked by hand: six digits of the series' largest magnitude (five
// where a value is negative), so small values of a series lose digits that they would keep alone.
TEST_F(Compact, RoundingKeepsSixDigitsOfTheSeriesScale) {
  struct Case {
    std::vector<float> values;
    std::vector<float> expected;
  };
  const std::vector<Case> cases = {
      // s = 5: 1.23457 and 0.00001 (0.0000123 rounded).
      {{1.2345678f, 0.0000123f}, {1.23457f, 0.00001f}},
      // s = 1: 12345.6 and 1.2.
      {{12345.6f, 1.234f}, {12345.6f, 1.2f}},
      // m = 99.9 for -9.99, s = 4: -99900 and 12344, five digits of 1.23444.
      {{toolkit::kMissing, 1.23444f}, {-9.99f, 1.2344f}},
      // s = 0 for 54321: -9.99 becomes -10.
      {{toolkit::kMissing, 54321.0f}, {-10.0f, 54321.0f}},
      // Everything below half the finest unit (10^-5) is zero.
      {{0.000004f, -0.000004f}, {0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    std::vector<float> x = c.values;
    std::vector<int> work(x.size());
    const int n = static_cast<int>(x.size());
    ASSERT_EQ(series::compact_round(runtime::Span1<float>(x.data(), n),
                                    runtime::Span1<int>(work.data(), n), n)
                  .fault,
              series::CompactFault::none);
    for (size_t k = 0; k < x.size(); ++k) EXPECT_EQ(x[k], c.expected[k]) << c.values[k];
  }
}

// A series the format cannot hold is said so and left as it was; datw stops on the same series.
TEST_F(Compact, RoundingNamesWhatTheFormatCannotHold) {
  struct Case {
    std::vector<float> values;
    series::CompactFault fault;
    int bad_index;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<Case> cases = {
      {{1.0f, std::nanf(""), 2.0f}, series::CompactFault::not_finite, 2},
      {{-inf, 1.0f}, series::CompactFault::not_finite, 1},
      {{1.0f, 1.0e30f}, series::CompactFault::too_large, 0},
      {{-1.0e22f}, series::CompactFault::too_large, 0},
  };
  for (const Case& c : cases) {
    std::vector<float> x = c.values;
    std::vector<int> work(x.size());
    const int n = static_cast<int>(x.size());
    const series::CompactCoding coding = series::compact_round(
        runtime::Span1<float>(x.data(), n), runtime::Span1<int>(work.data(), n), n);
    EXPECT_EQ(coding.fault, c.fault);
    EXPECT_EQ(coding.bad_index, c.bad_index);
    for (size_t k = 0; k < x.size(); ++k) EXPECT_EQ(bits(x[k]), bits(c.values[k]));
    expect_stop([&] { write("BAD", c.values, 1900); });
  }
}

}  // namespace
