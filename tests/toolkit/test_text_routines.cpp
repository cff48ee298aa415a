/*
 * Checks the toolkit's text helpers against tables of hand-set cases. The cases cover integer
 * formats and fields built from typed answers, the end of a name found by mode, and the
 * justifying, blanking and closing up of fixed-length blank-padded text. They also cover the
 * prefix of a data set's file names and the dialogue routines. The dialogue tests give typed
 * answers through a ConsoleScript, whose transcript holds what was printed. They catch program
 * stops with expect_stop, whose status tells a normal leave from an error.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "tests/support/console_script.hpp"
#include "tests/support/stop_capture.hpp"
#include "toolkit/text_routines.hpp"

namespace {

using runtime::Text;

// fmt is written whatever it held before. Its width is the length of the answer once leading
// blanks are moved out, so "   -7" becomes "-7" and (i2).
TEST(TextRoutines, IntfrmLeftJustifiesAndDescribesTheWidth) {
  struct Case {
    const char* answer;
    const char* moved;
    const char* fmt;
  } cases[] = {
      {"  42      ", "42        ", "(i2)"},
      {"42        ", "42        ", "(i2)"},  // first character not blank: left alone
      {"1234567890", "1234567890", "(i10)"},
      {"   -7     ", "-7        ", "(i2)"},
  };
  for (const Case& c : cases) {
    Text<10> answer(c.answer);
    Text<20> fmt("garbage");
    toolkit::intfrm(answer, fmt);
    EXPECT_EQ(answer.view(), c.moved) << c.answer;
    EXPECT_EQ(fmt.trimmed(), c.fmt) << c.answer;
  }
}

// The width counts the digits plus one for a minus sign, so -999999 needs 7. From one million on
// either side, fmt is left blank.
TEST(TextRoutines, Intfrm1GivesTheNarrowestIntegerField) {
  struct Case {
    int value;
    const char* fmt;
  } cases[] = {{0, "(i1)"},     {9, "(i1)"},     {-1, "(i2)"},     {10, "(i2)"},
               {-99, "(i3)"},   {999, "(i3)"},   {-100, "(i4)"},   {9999, "(i4)"},
               {-9999, "(i5)"}, {99999, "(i5)"}, {999999, "(i6)"}, {-999999, "(i7)"},
               {1000000, ""},   {-1000000, ""}};
  for (const Case& c : cases) {
    Text<20> fmt("xxxxxxxxxxxxxxxxxxxx");
    toolkit::intfrm1(c.value, fmt);
    EXPECT_EQ(fmt.trimmed(), c.fmt) << c.value;
  }
}

// The value is right-justified in width columns. One that needs more columns is shown whole rather
// than cut: -2147483648 takes 11 columns in a width of 8.
TEST(TextRoutines, FullIntegerKeepsTheFieldOrShowsTheWholeValue) {
  struct Case {
    long long value;
    int width;
    const char* text;
  };
  const Case cases[] = {
      {5001, 5, " 5001"},
      {99999, 5, "99999"},
      {99999999, 5, "99999999"},
      {-1, 5, "   -1"},
      {-2147483648LL, 8, "-2147483648"},
      {0, 1, "0"},
      {-12345, 5, "-12345"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toolkit::full_integer(c.value, c.width), c.text) << c.value << " in " << c.width;
  }
}

// Positions count from 1, and 0 means none. Mode 1 stops before the first blank, mode 2 at the
// last non-blank, and mode 3 before the first dot or blank. A text with no stop gives its full
// length, as "abc" and "abcdef" show.
TEST(TextRoutines, CsrFindsTheEndByMode) {
  struct Case {
    const char* text;
    int mode;
    int pos;
  } cases[] = {
      {"          ", 2, 0}, {"abc.txt   ", 2, 7}, {"abc.txt   ", 3, 3}, {"abc def   ", 3, 3},
      {"abc", 1, 3},        {" abc", 1, 0},       {"abc.txt   ", 1, 7}, {"abcdef", 3, 6},
  };
  for (const Case& c : cases) {
    int pos = -1;
    toolkit::csr(c.text, pos, c.mode);
    EXPECT_EQ(pos, c.pos) << '"' << c.text << "\" mode " << c.mode;
  }
}

// Only a text that begins with a blank is moved. A default Text<7> is already seven blanks.
TEST(TextRoutines, LalignAndBlank) {
  Text<7> t("   ab  ");
  toolkit::lalign(t);
  EXPECT_EQ(t.view(), "ab     ");
  Text<7> u("x  ab  ");
  toolkit::lalign(u);
  EXPECT_EQ(u.view(), "x  ab  ");
  Text<7> empty;
  toolkit::lalign(empty);
  EXPECT_EQ(empty.view(), "       ");
  toolkit::blank(u);
  EXPECT_EQ(u.view(), "       ");
}

// The first n characters lose their blanks and are refilled with blanks up to n. Characters beyond
// n stay in place.
TEST(TextRoutines, StringcleanClosesUpTheFirstNCharacters) {
  Text<9> t("a b  c.d ");
  toolkit::stringclean(t, 9);
  EXPECT_EQ(t.view(), "abc.d    ");
  // Only the first n positions are treated.
  Text<10> u("a b  c d e");
  toolkit::stringclean(u, 6);
  EXPECT_EQ(u.view(), "abc    d e");
}

// The prefix of a data set's file names, from the data file name as the prefix field holds it
// (blank-padded) or as typed.
TEST(TextRoutines, KalderFilePrefixLosesTrailingBlanksAndAFinalLowerCaseTxt) {
  struct Case {
    std::string name, prefix;
  };
  // Fifty-eight characters plus ".txt" make a 62-character name, which must come back whole.
  const std::string long_name(58, 'p');
  const Case cases[] = {
      {"site.txt", "site"},
      {"oak.txt     ", "oak"},      // a blank-padded field
      {"oak         ", "oak"},      // no ending to drop
      {"site.TXT", "site.TXT"},     // only the lower-case ending goes
      {"site.Txt  ", "site.Txt"},   //
      {"a.txt.txt", "a.txt"},       // one ending only
      {"dir/a.txt    ", "dir/a"},   // a path keeps its folders
      {"my site.txt ", "my site"},  // blanks inside the name stay
      {"site.txt.bak", "site.txt.bak"},
      {"txt", "txt"},  // shorter than the ending
      {".txt", ""},    // the ending alone leaves nothing
      {"", ""},
      {"      ", ""},
      {long_name + ".txt", long_name},  // never cut to a field's length
      {long_name, long_name},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toolkit::kalder_file_prefix(c.name), c.prefix) << "'" << c.name << "'";
  }
}

// Blanks around the slash are ignored. A path starting with a slash, a double slash or an empty
// answer does not leave.
TEST(ExitAnswer, OnlyASlashAloneLeaves) {
  EXPECT_TRUE(toolkit::exit_answer("/"));
  EXPECT_TRUE(toolkit::exit_answer("  /  "));
  EXPECT_FALSE(toolkit::exit_answer("/home/user/site.rwl"));
  EXPECT_FALSE(toolkit::exit_answer("//"));
  EXPECT_FALSE(toolkit::exit_answer(""));
}

using test_support::ConsoleScript;

// Unit 40 creates the file and closes it, so that openit can open it as old on unit 41 after the
// first name fails. Closing with remove deletes the file again.
TEST(TextRoutines, OpenitAsksAgainUntilTheFileOpens) {
  ConsoleScript script("no_such_file_here.txt\nopenit_test.txt\n");
  runtime::open_unit(40, "openit_test.txt", runtime::FileStatus::replace);
  runtime::close_unit(40);
  Text<30> name;
  toolkit::openit(name, "old", 41);
  EXPECT_EQ(name.trimmed(), "openit_test.txt");
  EXPECT_TRUE(runtime::unit_is_open(41));
  EXPECT_NE(script.transcript().find("*** file cannot be opened. try again or bailout ***"),
            std::string::npos);
  runtime::close_unit(41, runtime::CloseStatus::remove);
}

// A slash stops with status 0, and an unknown file status stops with a non-zero status and a
// message, so each call runs inside expect_stop.
TEST(TextRoutines, OpenitStopsOnSlashAndOnABadStatus) {
  {
    ConsoleScript script("/\n");
    Text<30> name;
    EXPECT_EQ(test_support::expect_stop([&] { toolkit::openit(name, "unknown", 41); }).status, 0);
  }
  {
    ConsoleScript script("\n");
    Text<30> name;
    EXPECT_NE(test_support::expect_stop([&] { toolkit::openit(name, "xyz", 41); }).status, 0);
    EXPECT_NE(script.transcript().find(" *** incorrect file type ***"), std::string::npos);
  }
}

}  // namespace

namespace {

// Answers with a fraction or letters, and an empty answer, are refused. The value is compared only
// when an answer is accepted.
TEST(TextRoutines, ReadIntegerReadsTypedAnswersLikeTheDialogues) {
  struct Case {
    const char* answer;
    bool ok;
    int value;
  } cases[] = {{"  42      ", true, 42}, {"-7", true, -7},  {"", false, 0},    {"abc", false, 0},
               {"4 2", true, 4},         {"1.5", false, 0}, {"1 23", true, 12}};
  for (const Case& c : cases) {
    runtime::Text<10> answer(c.answer);
    int value = -1;
    EXPECT_EQ(toolkit::read_integer_width_as_typed(answer, value), c.ok) << c.answer;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.answer;
    }
  }
}

}  // namespace
