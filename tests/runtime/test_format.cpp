// The edit-format interpreter. Expected output texts are those a Fortran run-time library
// (gfortran's) writes for the same format and value, checked by running it; where a case
// depends on the exact binary value, the comment gives the value's decimal expansion.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <thread>

#include "runtime/format.hpp"
#include "runtime/io.hpp"

namespace {

using runtime::Format;
using runtime::FormatError;
using runtime::IoStatus;
using runtime::OutItem;
using runtime::Text;

std::string joined(const runtime::WriteResult& result) {
  std::string text;
  for (size_t k = 0; k < result.records.size(); ++k) {
    if (k > 0) text += '\n';
    text += result.records[k];
  }
  return text;
}

struct WriteCase {
  const char* format;
  std::vector<OutItem> items;
  const char* expected;  // records joined by '\n'
};

void check_writes(const std::vector<WriteCase>& cases) {
  for (const WriteCase& c : cases) {
    EXPECT_EQ(joined(runtime::format_write(Format::parse(c.format), c.items)), c.expected)
        << "format " << c.format;
  }
}

OutItem i(long long v) { return OutItem(v); }
OutItem r(double v) { return OutItem(v); }
OutItem s(const char* v) { return OutItem(std::string_view(v)); }

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(FormatWrite, IntegersAndLogicals) {
  check_writes({
      {"(i6)", {i(1760)}, "  1760"},
      {"(i2)", {i(100)}, "**"},
      {"(i2)", {i(-9)}, "-9"},
      {"(i2)", {i(-10)}, "**"},
      {"(i5.3)", {i(-7)}, " -007"},
      {"(i5.0)", {i(0)}, "     "},
      {"(i3.3)", {i(-7)}, "***"},
      {"(i20)", {i(std::numeric_limits<long long>::min())}, "-9223372036854775808"},
      {"(l3,l1)", {OutItem(true), OutItem(false)}, "  TF"},
  });
}

TEST(FormatWrite, FixedPoint) {
  check_writes({
      {"(f7.0)", {r(1760.0)}, "  1760."},
      {"(f8.3)", {r(3.14159)}, "   3.142"},
      {"(f5.2)", {r(0.125)}, " 0.12"},  // exact binary ties round to even, as printf does
      {"(f5.2)", {r(0.375)}, " 0.38"},
      {"(f3.0)", {r(2.5)}, " 2."},
      {"(f4.2)", {r(2.675)}, "2.67"},  // 2.67499999999999982236431605997495353221893310546875
      {"(f4.2)", {r(1.005)}, "1.00"},  // 1.00499999999999989341858963598497211933135986328125
      {"(f6.3)", {r(9.9996)}, "10.000"},
      {"(f5.2)", {r(0.5)}, " 0.50"},
      {"(f3.2)", {r(0.5)}, ".50"},  // the leading zero only goes when there is no room
      {"(f4.2)", {r(-0.5)}, "-.50"},
      {"(f6.2)", {r(-0.001)}, " -0.00"},  // a negative value rounding to zero keeps its sign
      {"(f6.2)", {r(-0.0)}, " -0.00"},
      {"(f4.2)", {r(-0.001)}, "-.00"},
      {"(f3.2)", {r(-0.001)}, "***"},
      {"(f5.0)", {r(-0.4)}, "  -0."},
      {"(f2.0)", {r(0.3)}, "0."},
      {"(f1.0)", {r(0.3)}, "*"},  // with no decimals the zero must stay
      {"(f8.3)", {r(1.0e10)}, "********"},
      {"(f20.15)", {r(0.1f)}, "   0.100000001490116"},  // a float's exact value
      {"(f10.1)", {r(kInf)}, "  Infinity"},
      {"(f3.1)", {r(kInf)}, "Inf"},
      {"(f10.1)", {r(-kInf)}, " -Infinity"},
      {"(f2.1)", {r(kNaN)}, "**"},
  });
}

TEST(FormatWrite, ExponentForms) {
  check_writes({
      {"(e10.4)", {r(12.34)}, "0.1234E+02"},
      {"(e9.4)", {r(12.34)}, ".1234E+02"},
      {"(e10.4)", {r(-12.34)}, "-.1234E+02"},
      {"(e11.4)", {r(-12.34)}, "-0.1234E+02"},
      {"(e8.4)", {r(12.34)}, "********"},
      {"(e12.4)", {r(0.0)}, "  0.0000E+00"},
      {"(e10.3)", {r(-0.0)}, "-0.000E+00"},
      {"(e12.4)", {r(0.99995)}, "  0.1000E+01"},
      {"(e12.4)", {r(1.0e100)}, "  0.1000+101"},  // a three-digit exponent drops its letter
      {"(e12.4)", {r(1.0e-100)}, "  0.1000E-99"},
      {"(e12.4)", {r(5e-324)}, "  0.4941-323"},
      {"(e12.4e3)", {r(12.34)}, " 0.1234E+002"},
      {"(e12.4e1)", {r(1.0)}, "   0.1000E+1"},
      {"(e12.4e1)", {r(1.0e10)}, "************"},
      {"(e12.4e2)", {r(1.0e300)}, "************"},
      {"(d12.4)", {r(12.34)}, "  0.1234D+02"},
      {"(e12.4)", {r(kInf)}, "    Infinity"},
      {"(e4.1)", {r(-kInf)}, "-Inf"},
      {"(e12.4)", {r(kNaN)}, "         NaN"},
  });
}

TEST(FormatWrite, ScaleFactor) {
  check_writes({
      {"(1pe12.4)", {r(12.34)}, "  1.2340E+01"},
      {"(1pe12.4)", {r(9.99999)}, "  1.0000E+01"},
      {"(2pe12.4)", {r(12.34)}, "  12.340E+00"},
      {"(-2pe12.4)", {r(12.34)}, "  0.0012E+04"},
      {"(5pe12.4)", {r(12.34)}, "  12340.E-03"},
      {"(3pe12.4)", {r(1234.5)}, "  123.45E+01"},
      {"(6pe12.4)", {r(1234.5)}, "************"},  // k beyond d+1 leaves no valid form
      {"(2pe12.4)", {r(0.0)}, "  00.000E+00"},
      {"(1pd12.4)", {r(1234.5)}, "  1.2345D+03"},
      {"(1p2e10.2)", {r(1.5), r(-2.5)}, "  1.50E+00 -2.50E+00"},
      // The scale factor stays in force for later F edits.
      {"(1pe12.4,f8.2)", {r(12.34), r(1.5)}, "  1.2340E+01   15.00"},
      {"(2pf8.2)", {r(12.34)}, " 1234.00"},
      {"(-2pf8.1)", {r(1249.6)}, "    12.5"},
      {"(-2pf8.0)", {r(1250.0)}, "     12."},  // 12.5 exactly: ties to even
      {"(-2pf8.0)", {r(1350.0)}, "     14."},
      {"(-2pf8.0)", {r(1250.5)}, "     13."},
      {"(0pf6.2)", {r(1.5)}, "  1.50"},
  });
}

TEST(FormatWrite, TextPositionsAndLiterals) {
  check_writes({
      {"(a)", {s("abc")}, "abc"},
      {"(a3)", {s("abcdef")}, "abc"},
      {"(a8)", {s("abc")}, "     abc"},
      {"(a,5x)", {s("abc")}, "abc"},  // positions passed over at the end are not written
      {"(a,5x,a)", {s("abc"), s("d")}, "abc     d"},
      {"(a,t2,a)", {s("abcdef"), s("X")}, "aXcdef"},
      {"(a,tl2,a)", {s("abcdef"), s("X")}, "abcdXf"},
      {"(a,t20)", {s("abcdef")}, "abcdef"},
      {"(t5,a)", {s("abc")}, "    abc"},
      {"(a,tr3,a)", {s("ab"), s("c")}, "ab   c"},
      {"(i3,tl10,a)", {i(5), s("x")}, "x 5"},  // TL stops at the first column
      {"(a,t3,a)", {s("a"), s("b")}, "a b"},
      {"('it''s',i2)", {i(5)}, "it's 5"},
      {"(\"say \"\"hi\"\"\",1x,'x')", {}, "say \"hi\" x"},
      {" ( 1X , I 3 )", {i(7)}, "   7"},  // blanks do not count, case does not matter
      {"(1X,' a  b ')", {}, "  a  b "},
      {"()", {}, ""},
  });
}

TEST(FormatWrite, RecordsAndReversion) {
  check_writes({
      {"(i2/i2)", {i(1), i(2)}, " 1\n 2"},
      {"(i2,2/i2)", {i(1), i(2)}, " 1\n\n 2"},
      {"(i3/)", {i(5)}, "  5\n"},
      // Output stops at the first data edit without an item; literals before it are written.
      {"(i3,' tail',i3,' more')", {i(1)}, "  1 tail"},
      {"('x=',i3)", {}, "x="},
      {"(i5)", {}, ""},
      {"(2i3)", {i(1), i(2), i(3), i(4), i(5)}, "  1  2\n  3  4\n  5"},
      {"(i3,2(' x',i2))", {i(1), i(2), i(3), i(4), i(5), i(6)}, "  1 x 2 x 3\n x 4 x 5\n x 6 x"},
      {"(i2,(i3,i4))", {i(1), i(2), i(3), i(4), i(5), i(6), i(7)}, " 1  2   3\n  4   5\n  6   7"},
      {"(i2,2(i3),i4)", {i(1), i(2), i(3), i(4), i(5), i(6), i(7)}, " 1  2  3   4\n  5  6   7"},
      {"(i1,2(i2,2(i3)))",
       {i(1), i(2), i(3), i(4), i(5), i(6), i(7), i(8), i(9), i(1), i(2), i(3), i(4)},
       "1 2  3  4 5  6  7\n 8  9  1 2  3  4"},
  });
}

TEST(FormatWrite, DollarKeepsTheRecordOpen) {
  runtime::WriteResult prompt = runtime::format_write(Format::parse("(' Name? ',$)"), {});
  EXPECT_EQ(prompt.records, std::vector<std::string>{" Name? "});
  EXPECT_FALSE(prompt.advance);
  EXPECT_TRUE(runtime::format_write(Format::parse("(' Name? ')"), {}).advance);
}

TEST(FormatWrite, ItemsTheFormatCannotTakeThrow) {
  EXPECT_THROW(runtime::format_write(Format::parse("(i5)"), {r(1.5)}), FormatError);
  EXPECT_THROW(runtime::format_write(Format::parse("(f5.1)"), {i(1)}), FormatError);
  EXPECT_THROW(runtime::format_write(Format::parse("(a)"), {OutItem(true)}), FormatError);
  EXPECT_THROW(runtime::format_write(Format::parse("('x')"), {i(1)}), FormatError);
  // Reversion to a group without data edits could never place the item.
  EXPECT_THROW(runtime::format_write(Format::parse("(i3,('x'))"), {i(1), i(2)}), FormatError);
  // Counts from outside input cannot make a write exhaust memory.
  EXPECT_THROW(runtime::format_write(Format::parse("(10000(10000(/)))"), {}), FormatError);
  EXPECT_THROW(runtime::format_write(Format::parse("(1000(1000x),a)"), {s("x")}), FormatError);
}

TEST(FormatWrite, HelpersTakeOrdinaryArguments) {
  Text<8> id("AB01");
  std::vector<float> values{1.5f, 2.25f};
  EXPECT_EQ(runtime::write_text("(1x,a8,i6,2f6.2,l2,a2)", id, 1950, values, true, 'c'),
            " AB01      1950  1.50  2.25 T c");
  EXPECT_EQ(runtime::write_text("(i2/i2)", 1, 2), " 1\n 2");
}

TEST(FormatParse, MalformedFormatsThrow) {
  std::string deep = std::string(150, '(') + "i5" + std::string(150, ')');
  for (const std::string& text :
       {std::string(""), std::string("i5"), std::string("(i5"), std::string("(i5))"),
        std::string("(i5) x"), std::string("(q5)"), std::string("(i0)"), std::string("(i1001)"),
        std::string("(10001i5)"), std::string("(0i5)"), std::string("(f8)"), std::string("(e8)"),
        std::string("(i)"), std::string("(l)"), std::string("(i5,)"), std::string("(,i5)"),
        std::string("(i5,,i5)"), std::string("('abc)"), std::string("(t)"), std::string("(tl)"),
        std::string("(3'ab')"), std::string("(+3i5)"), std::string("(b)"), std::string("(p)"),
        std::string("(1001p)"), std::string("(1001x)"), std::string("(e10.2e0)"),
        std::string("(i5:)"), std::string("(5h)"), deep,
        // Repeat counts each within bounds whose product is beyond the edits one pass may take.
        std::string("(10000(10000(10000(1X))),I4)"), std::string("(10000(10000(1X)),I4)"),
        std::string("(3(10000i5))"), std::string("(2(10000x),i4)")}) {
    EXPECT_THROW(Format::parse(text), FormatError) << "format " << text;
  }
  for (const char* text :
       {"()", "(x,a)", "(1p2e10.2)", "(2/)", "  (i5)  ", "(I5)", "(a8 i4)", "(1x,-2pf8.2)",
        "(e12.4e3)", "(i1000)", "(10000i5)", "(t1000)", "(2(10000i5))", "(100(100(2x)),i4)"}) {
    EXPECT_NO_THROW(Format::parse(text)) << "format " << text;
  }
}

TEST(FormatParse, CachedFormatsAreParsedOnceAndSharedAcrossThreads) {
  const Format& first = runtime::cached_format("(1x,a8,3i6)");
  EXPECT_EQ(&first, &runtime::cached_format("(1x,a8,3i6)"));
  EXPECT_EQ(first.text(), "(1x,a8,3i6)");
  EXPECT_THROW(runtime::cached_format("(1x,a8,3i6"), FormatError);

  std::vector<std::thread> threads;
  std::vector<std::set<const Format*>> seen(8);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &seen] {
      for (int k = 0; k < 200; ++k) {
        std::string text = "(i" + std::to_string(1 + k % 20) + ")";
        const Format& format = runtime::cached_format(text);
        if (format.text() == "(i7)") seen[static_cast<size_t>(t)].insert(&format);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<const Format*> all;
  for (const auto& one : seen) all.insert(one.begin(), one.end());
  EXPECT_EQ(all.size(), 1u);
}

// ---- formatted input ----

struct RealCase {
  const char* format;
  const char* record;
  double expected;
};

TEST(FormatRead, RealFields) {
  const std::vector<RealCase> cases = {
      {"(f7.0)", "  1760.", 1760.0},
      {"(f4.2)", "1018", 10.18},  // no point: d implied decimals
      {"(f4.2)", "18  ", 0.18},   // blanks ignored (BN)
      {"(bz,f4.2)", "18  ", 18.0},
      {"(bn,f4.2)", "1 8 ", 0.18},
      {"(f4.2)", "    ", 0.0},         // an all-blank field is zero
      {"(f4.2)", "", 0.0},             // a short record is blank-padded
      {"(bz,f8.2)", "1.0e+2", 100.0},  // padding blanks are not zeros under BZ
      {"(bz,f8.2)", "1.0e+2  ", 1.0e200},
      {"(f8.2)", "1.0+2", 100.0},
      {"(f8.2)", "1.0e2", 100.0},
      {"(f8.2)", "1.0D2", 100.0},
      {"(f8.2)", "1.0e 2", 100.0},
      {"(f8.2)", "1.0+200", 1.0e200},
      {"(f8.2)", "1e5", 1000.0},  // implied decimals apply to the digits before the exponent
      {"(f8.2)", "+.5", 0.5},
      {"(f8.2)", " - 1 2", -0.12},
      {"(bz,f8.2)", " - 1 2", -1.02},
      {"(f8.2)", "1.0e-999", 0.0},
      {"(e8.2)", "   1234", 12.34},
      {"(d10.3)", " -1.5d-03", -0.0015},
      {"(2p,f8.2)", "1234", 0.1234},  // without an exponent kP divides by 10^k
      {"(2p,f8.2)", "12.34", 0.1234},
      {"(2p,f8.2)", "12.34e1", 123.4},  // with one the scale factor does not apply
      {"(-1p,f8.2)", "12.34", 123.4},
      {"(2x,f3.1)", "xx1.5", 1.5},
      {"(t3,f3.1)", "xx1.5", 1.5},
      {"(f30.0)", "0.1000000000000000055511151231257827", 0.1},
  };
  for (const RealCase& c : cases) {
    double value = -1;
    EXPECT_EQ(runtime::read_text(c.record, c.format, value), IoStatus::ok)
        << c.format << " [" << c.record << "]";
    EXPECT_EQ(value, c.expected) << c.format << " [" << c.record << "]";
  }
}

TEST(FormatRead, FloatsAreRoundedOnceFromTheDecimalText) {
  // Just above the midpoint 1 + 2^-24 between two floats: the correct float is 1 + 2^-23,
  // while rounding through double would land on the midpoint and then on 1.
  float value = 0;
  EXPECT_EQ(runtime::read_text("1.00000005960464477539062501", "(f30.0)", value), IoStatus::ok);
  EXPECT_EQ(value, std::nextafter(1.0f, 2.0f));
  EXPECT_EQ(runtime::read_text("0.1", "(f5.1)", value), IoStatus::ok);
  EXPECT_EQ(value, 0.1f);
}

TEST(FormatRead, IntegerLogicalAndMultipleFields) {
  int a = -1;
  int b = -1;
  for (auto [format, record, expected] : std::vector<std::tuple<const char*, const char*, int>>{
           {"(i4)", "  -3", -3},
           {"(i4)", " - 3", -3},
           {"(i4)", "+12 ", 12},
           {"(i4)", "    ", 0},
           {"(i4)", "12", 12},
           {"(bz,i4)", " 1  ", 100},
           {"(i11)", "-2147483648", std::numeric_limits<int>::min()},
       }) {
    EXPECT_EQ(runtime::read_text(record, format, a), IoStatus::ok) << format << record;
    EXPECT_EQ(a, expected) << format << " [" << record << "]";
  }
  long long big = 0;
  EXPECT_EQ(runtime::read_text("-9223372036854775808", "(i20)", big), IoStatus::ok);
  EXPECT_EQ(big, std::numeric_limits<long long>::min());
  EXPECT_EQ(runtime::read_text("  1  2  3", "(3i3)", a, b), IoStatus::ok);  // items run out
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);

  bool flag = false;
  for (auto [record, expected] : std::vector<std::pair<const char*, bool>>{
           {" .tx", true}, {"   t", true}, {" fal", false}, {".F. ", false}, {"T", true}}) {
    EXPECT_EQ(runtime::read_text(record, "(l4)", flag), IoStatus::ok) << record;
    EXPECT_EQ(flag, expected) << record;
  }
}

TEST(FormatRead, UnreadableFieldsGiveError) {
  double x = 0;
  for (const char* record : {"1.0e", "abc", "1.2.3", "-", ".", "1.0e999", "1.0e+", "1,5"}) {
    EXPECT_EQ(runtime::read_text(record, "(f8.2)", x), IoStatus::error) << record;
  }
  int n = 0;
  for (const char* record : {"  - ", " 1.0", "+", "1e3", "99999999999"}) {
    EXPECT_EQ(runtime::read_text(record, "(i11)", n), IoStatus::error) << record;
  }
  bool flag = false;
  EXPECT_EQ(runtime::read_text("    ", "(l4)", flag), IoStatus::error);
  EXPECT_EQ(runtime::read_text(" x  ", "(l4)", flag), IoStatus::error);
  // A field whose descriptor does not suit the variable, and a literal in an input format.
  EXPECT_EQ(runtime::read_text("  12", "(i4)", x), IoStatus::error);
  EXPECT_EQ(runtime::read_text("  12", "(f4.0)", n), IoStatus::error);
  EXPECT_EQ(runtime::read_text("  12", "(a4)", n), IoStatus::error);
  EXPECT_EQ(runtime::read_text("x= 12", "('x=',i3)", n), IoStatus::error);
  EXPECT_EQ(runtime::read_text("  12", "(i4,('x'))", n, n), IoStatus::error);
}

TEST(FormatRead, TextFields) {
  struct Case {
    const char* format;
    const char* record;
    const char* expected;
  };
  for (const Case& c : std::vector<Case>{
           {"(a3)", "abcdefgh", "abc   "},  // w < length: left-justified, blank-padded
           {"(a8)", "abcdefgh", "cdefgh"},  // w >= length: the rightmost characters
           {"(a)", "abcdefgh", "abcdef"},   // no width: the variable's length
           {"(a)", "ab", "ab    "},
           {"(a8)", "abcd", "cd    "},  // the field is padded before its right end is taken
           {"(3x,a)", "abcdefgh", "defgh "},
       }) {
    Text<6> text("######");
    EXPECT_EQ(runtime::read_text(c.record, c.format, text), IoStatus::ok) << c.format;
    EXPECT_EQ(text.view(), c.expected) << c.format << " [" << c.record << "]";
  }
  Text<2> first;
  Text<3> second;
  EXPECT_EQ(runtime::read_text("abcdefgh", "(a2,t1,a3)", first, second), IoStatus::ok);
  EXPECT_EQ(first.view(), "ab");
  EXPECT_EQ(second.view(), "abc");
  char one = ' ';
  EXPECT_EQ(runtime::read_text("abcdefgh", "(a4,tl3,a2,tr1,a1)", second, first, one), IoStatus::ok);
  EXPECT_EQ(second.view(), "bcd");
  EXPECT_EQ(first.view(), "bc");
  EXPECT_EQ(one, 'e');

  std::string head;
  std::string rest;
  EXPECT_EQ(runtime::read_text("abcdefg", "(a3,a)", head, rest), IoStatus::ok);
  EXPECT_EQ(head, "abc");
  EXPECT_EQ(rest, "defg");
  EXPECT_EQ(runtime::read_text("abc", "(a6)", head), IoStatus::ok);
  EXPECT_EQ(head, "abc   ");
}

IoStatus read_records(const std::vector<std::string>& records, const char* format,
                      const std::vector<runtime::InItem>& items) {
  size_t next = 0;
  return runtime::format_read(Format::parse(format), items, [&](std::string& record) {
    if (next >= records.size()) return false;
    record = records[next++];
    return true;
  });
}

TEST(FormatRead, RecordsSlashAndReversion) {
  int v[5] = {0, 0, 0, 0, 0};
  EXPECT_EQ(read_records({" 1", " 2"}, "(i2/i2)", runtime::in_items(v[0], v[1])), IoStatus::ok);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[1], 2);
  EXPECT_EQ(read_records({" 1"}, "(i2/i2)", runtime::in_items(v[0], v[1])), IoStatus::end);
  EXPECT_EQ(read_records({}, "(i2)", runtime::in_items(v[0])), IoStatus::end);
  EXPECT_EQ(read_records({"  1  2", "  3  4", "  5"}, "(2i3)", runtime::in_items(v)), IoStatus::ok);
  EXPECT_EQ(std::vector<int>(v, v + 5), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(read_records({" 1  2  3", "  4  5"}, "(i2,(i3,i3))", runtime::in_items(v)),
            IoStatus::ok);
  EXPECT_EQ(std::vector<int>(v, v + 5), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(read_records({"  1  2"}, "(2i3)", runtime::in_items(v)), IoStatus::end);
  // A read takes its record even with no items; '/' after the last item still moves on.
  EXPECT_EQ(read_records({"x"}, "()", {}), IoStatus::ok);
  EXPECT_EQ(read_records({"  7"}, "(i3/)", runtime::in_items(v[0])), IoStatus::end);
}

// The trace tells a blank numeric field (within the record or past a short record's end), which
// reads as zero like a written zero, and the record each item came from; a blank text field is
// text and not marked.
TEST(FormatRead, TraceMarksBlankNumericFieldsAndTheirRecords) {
  const std::vector<std::string> records = {"ab  1.5  0.0", "       2.0", ""};
  size_t next = 0;
  auto source = [&](std::string& record) {
    if (next >= records.size()) return false;
    record = records[next++];
    return true;
  };
  float x[5] = {9, 9, 9, 9, 9};
  runtime::Text<2> name;
  std::vector<runtime::FieldTrace> trace(9, {9, true});  // what an earlier read left
  ASSERT_EQ(
      runtime::format_read(Format::parse("(a2,3f5.1/f10.1/f10.1)"),
                           runtime::in_items(name, x[0], x[1], x[2], x[3], x[4]), source, &trace),
      IoStatus::ok);
  EXPECT_EQ(std::vector<float>(x, x + 5), (std::vector<float>{1.5f, 0.0f, 0.0f, 2.0f, 0.0f}));
  ASSERT_EQ(trace.size(), 6u);
  const std::vector<int> record = {1, 1, 1, 1, 2, 3};
  // The written zero is no blank; the field past the short record's end and the blank record are.
  const std::vector<bool> blank = {false, false, false, true, false, true};
  for (size_t k = 0; k < trace.size(); ++k) {
    EXPECT_EQ(trace[k].record, record[k]) << "item " << k + 1;
    EXPECT_EQ(trace[k].blank, blank[k]) << "item " << k + 1;
  }
  // A blank text field is text, not a missing number.
  next = 2;
  ASSERT_EQ(runtime::format_read(Format::parse("(a2,f5.1)"), runtime::in_items(name, x[0]), source,
                                 &trace),
            IoStatus::ok);
  ASSERT_EQ(trace.size(), 2u);
  EXPECT_FALSE(trace[0].blank);
  EXPECT_TRUE(trace[1].blank);
}

// Under BZ a blank field within the record is a zero by the format's own choice and is not
// marked; a field past the end of a short record is not in the record at all and still is. BN
// brings the mark back for the fields after it.
TEST(FormatRead, TraceUnderBlanksAsZerosMarksOnlyFieldsPastTheRecord) {
  const std::string record = "1 2            7";
  float x[5] = {9, 9, 9, 9, 9};
  std::vector<runtime::FieldTrace> trace;
  ASSERT_EQ(runtime::format_read(
                Format::parse("(bz,2f4.0,bn,f4.0,bz,2f4.0)"),
                runtime::in_items(x[0], x[1], x[2], x[3], x[4]),
                [&, done = false](std::string& out) mutable {
                  if (done) return false;
                  done = true;
                  out = record;
                  return true;
                },
                &trace),
            IoStatus::ok);
  EXPECT_EQ(std::vector<float>(x, x + 5), (std::vector<float>{1020.0f, 0.0f, 0.0f, 7.0f, 0.0f}));
  ASSERT_EQ(trace.size(), 5u);
  const std::vector<bool> blank = {false, false, true, false, true};
  for (size_t k = 0; k < trace.size(); ++k) EXPECT_EQ(trace[k].blank, blank[k]) << "item " << k + 1;
}

// ---- list-directed input ----

TEST(ListRead, SeparatorsNullsRepeatsAndSlash) {
  struct Case {
    std::vector<std::string> records;
    std::vector<int> expected;  // -1: left unchanged
  };
  for (const Case& c : std::vector<Case>{
           {{"1 2 3 4"}, {1, 2, 3, 4}},
           {{"1,2,3,4"}, {1, 2, 3, 4}},
           {{"1", ",2 3 4"}, {1, 2, 3, 4}},  // an end of record is a blank: ",2" goes on
           {{"1,", ",3 4"}, {1, -1, 3, 4}},  // a comma after a comma is a null value
           {{"1,,3 / 9"}, {1, -1, 3, -1}},   // '/' ends the read
           {{" , 5 6 7"}, {-1, 5, 6, 7}},
           {{"2*7 2*"}, {7, 7, -1, -1}},  // r*value and r* nulls
           {{"1, 2*, 4"}, {1, -1, -1, 4}},
           {{"4*9 8"}, {9, 9, 9, 9}},
           {{"1", "", "  2", "3 4 5 6"}, {1, 2, 3, 4}},
           {{"\t1\t2 ,3 , 4"}, {1, 2, 3, 4}},
       }) {
    std::vector<int> values(4, -1);
    size_t next = 0;
    IoStatus status = runtime::list_read(runtime::in_items(values), [&](std::string& record) {
      if (next >= c.records.size()) return false;
      record = c.records[next++];
      return true;
    });
    EXPECT_EQ(status, IoStatus::ok) << c.records[0];
    EXPECT_EQ(values, c.expected) << c.records[0];
  }
}

TEST(ListRead, TextsRealsAndLogicals) {
  Text<5> a;
  Text<5> b;
  float x = 0;
  bool flag = false;
  EXPECT_EQ(runtime::read_list_text("'ab''c' xyz,2.5, .true.", a, b, x, flag), IoStatus::ok);
  EXPECT_EQ(a.view(), "ab'c ");
  EXPECT_EQ(b.view(), "xyz  ");
  EXPECT_EQ(x, 2.5f);
  EXPECT_TRUE(flag);

  std::vector<std::string> records{"'abc", "de' 1 3.5e1 f"};
  size_t next = 0;
  int n = 0;
  double y = 0;
  std::string word;
  auto source = [&](std::string& record) {
    if (next >= records.size()) return false;
    record = records[next++];
    return true;
  };
  EXPECT_EQ(runtime::list_read(runtime::in_items(word, n, y, flag), source), IoStatus::ok);
  EXPECT_EQ(word, "abcde");  // a quoted text runs over the end of record
  EXPECT_EQ(n, 1);
  EXPECT_EQ(y, 35.0);
  EXPECT_FALSE(flag);

  double d[3] = {0, 0, 0};
  EXPECT_EQ(runtime::read_list_text("3*1.5", d), IoStatus::ok);
  EXPECT_EQ(d[2], 1.5);
  EXPECT_EQ(runtime::read_list_text("-1.5d2 .5 7", d), IoStatus::ok);
  EXPECT_EQ(d[0], -150.0);
  EXPECT_EQ(d[1], 0.5);
  EXPECT_EQ(d[2], 7.0);
  Text<20> path;
  EXPECT_EQ(runtime::read_list_text("  data.rwl  ", path), IoStatus::ok);
  EXPECT_EQ(path.trimmed(), "data.rwl");
}

TEST(ListRead, ErrorsAndEndOfFile) {
  int n = 0;
  int m = 0;
  double x = 0;
  bool flag = false;
  Text<4> text;
  EXPECT_EQ(runtime::read_list_text("1.5", n), IoStatus::error);  // not an integer
  EXPECT_EQ(runtime::read_list_text("abc", x), IoStatus::error);
  EXPECT_EQ(runtime::read_list_text("'1'", n), IoStatus::error);
  EXPECT_EQ(runtime::read_list_text("yes", flag), IoStatus::error);
  EXPECT_EQ(runtime::read_list_text("0*5", n), IoStatus::error);
  EXPECT_EQ(runtime::read_list_text("1", n, m), IoStatus::end);  // the record ran out
  EXPECT_EQ(n, 1);
  EXPECT_EQ(runtime::read_list_text("'abc", text), IoStatus::end);
  EXPECT_EQ(runtime::read_list_text("", n), IoStatus::end);
  EXPECT_EQ(runtime::read_list_text("/", n), IoStatus::ok);
}

// ---- the interpreter and the file units together ----

TEST(FormatUnits, ScratchUnitRoundTrip) {
  constexpr int kUnit = 41;
  ASSERT_EQ(runtime::open_unit(kUnit, "", runtime::FileStatus::scratch), 0);
  Text<8> id("KAL01A");
  std::vector<int> rings{120, 95, 1003};
  runtime::write(kUnit, "(a8,3i6)", id, rings);
  runtime::write(kUnit, "(2f8.3)", 1.23456, -0.5f);
  runtime::write(kUnit, "('n=',$)");
  runtime::write(kUnit, "(i3)", 12);
  runtime::write(kUnit, "(i3/i3)", 1, 2);
  runtime::write(kUnit, "(a)", "'quoted' 7, 2*3.5 /");
  runtime::rewind_unit(kUnit);

  Text<8> id_back;
  std::vector<int> rings_back(3);
  EXPECT_EQ(runtime::read(kUnit, "(a8,3i6)", id_back, rings_back), IoStatus::ok);
  EXPECT_EQ(id_back, id);
  EXPECT_EQ(rings_back, rings);
  double x = 0;
  float y = 0;
  EXPECT_EQ(runtime::read(kUnit, "(2f8.3)", x, y), IoStatus::ok);
  EXPECT_EQ(x, 1.235);
  EXPECT_EQ(y, -0.5f);
  int n = 0;
  EXPECT_EQ(runtime::read(kUnit, "(2x,i3)", n), IoStatus::ok);  // "n=" and 12 share a record
  EXPECT_EQ(n, 12);
  int a = 0;
  int b = 0;
  EXPECT_EQ(runtime::read(kUnit, "(i3/i3)", a, b), IoStatus::ok);
  EXPECT_EQ(a + 10 * b, 21);
  Text<6> word;
  int k = 0;
  double p[3] = {-1, -1, -1};
  EXPECT_EQ(runtime::read_list(kUnit, word, k, p), IoStatus::ok);
  EXPECT_EQ(word.view(), "quoted");
  EXPECT_EQ(k, 7);
  EXPECT_EQ(p[1], 3.5);
  EXPECT_EQ(p[2], -1.0);
  EXPECT_EQ(runtime::read(kUnit, "(i3)", n), IoStatus::end);
  runtime::close_unit(kUnit);
}

}  // namespace
