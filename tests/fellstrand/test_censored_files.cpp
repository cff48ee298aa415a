// Saving a censored data set: the file's name by rule and value, the header lines marked with the
// rule, and the series in the Tucson ring-width layout read back.
#include <string>
#include <vector>

#include "fellstrand/censored_files.hpp"
#include "fellstrand/tucson.hpp"
#include "input_test_support.hpp"

namespace fellstrand_input_test {
namespace {

constexpr int kUnit = 11;

// Fixture for savcen: a set of at most 30 rows and 5 series, plus a work vector of 30 that is
// passed to savcen beside the values.
class CensoredFiles : public InputFiles {
 protected:
  // Each of the three header lines starts short, so the header test can check that savcen pads it
  // to 100 characters and writes the rule code in columns 85-88.
  CensoredFiles() : set_(30, 5), work_(30, 0.0f) {
    for (int k = 1; k <= 3; ++k) {
      set_.header_lines(k) = "header line " + std::to_string(k) + " of the site";
    }
  }

  // Appends the series in slot nser+1. Its table row holds first year, last year and ring count;
  // for example, three values from 1958 give 1958, 1960, 3. Rows past the values keep the -999 the
  // DataSet filled them with.
  void add(const std::string& id, int first_year, const std::vector<float>& values) {
    const int i = ++set_.nser;
    set_.series_ids(i) = id;
    set_.series_table(i, 1) = first_year;
    set_.series_table(i, 2) = first_year + static_cast<int>(values.size()) - 1;
    set_.series_table(i, 3) = static_cast<int>(values.size());
    for (size_t r = 0; r < values.size(); ++r) {
      set_.series_values(static_cast<int>(r) + 1, i) = values[r];
    }
  }

  // The answer picks the rule and value its figure; second is used only by rule '7', whose name
  // carries a period from value to second. The data file name gives the prefix of the censored
  // file's name.
  void save(char answer, int value, int second, const std::string& data_name) {
    runtime::Text<50> name(data_name);
    fellstrand::savcen(answer, value, second, set_.series_values, work_, set_.nser,
                       set_.series_table, set_.series_ids.view(), set_.header_lines, name, kUnit,
                       set_.mxy, set_.MAXNUM);
  }

  DataSet set_;
  runtime::Vec1<float> work_;
};

// Answers '2' to '7' give the tags mnsl, mxsy, mnsy, trunb, truna and comm. The prefix stops at
// the first dot, so "a.b.rwl" yields "a". Small values are right-aligned in a fixed field, as with
// "= 5" and "= 850".
TEST_F(CensoredFiles, FileNamesTellTheRuleAndItsValue) {
  struct Case {
    char answer;
    int value;
    int second;
    std::string data_name;
    std::string file;
  };
  const std::vector<Case> cases = {
      {'2', 50, 0, "site.rwl", "site_mnsl=50.txt"},
      {'2', 5, 0, "site.rwl", "site_mnsl= 5.txt"},
      {'3', 1650, 0, "site", "site_mxsy=1650.txt"},
      {'4', 1700, 0, "a.b.rwl", "a_mnsy=1700.txt"},
      {'4', 850, 0, "site.rwl", "site_mnsy= 850.txt"},
      {'5', 50, 0, "site.rwl", "site_trunb=50.txt"},
      {'6', 150, 0, "site.rwl", "site_truna=150.txt"},
      {'6', 1500, 0, "site.rwl", "site_truna=1500.txt"},
      {'7', 1700, 1950, "site.rwl", "site_comm=1700-1950.txt"},
      {'2', 50, 0, ".rwl", "_mnsl=50.txt"},
      // A value wider than its field widens the field: no asterisks, no two values one name.
      {'5', -20, 0, "site.rwl", "site_trunb=-20.txt"},
      {'5', -30, 0, "site.rwl", "site_trunb=-30.txt"},
      {'5', -5, 0, "site.rwl", "site_trunb=-5.txt"},
      {'4', -1000, 0, "site.rwl", "site_mnsy=-1000.txt"},
      {'6', 12000, 0, "site.rwl", "site_truna=12000.txt"},
      {'7', -150, 20000, "site.rwl", "site_comm=-150-20000.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Clearing the transcript makes the found line come from this save and not from an earlier
    // case.
    console_->clear_transcript();
    save(c.answer, c.value, c.second, c.data_name);
    EXPECT_TRUE(fs::exists(c.file));
    // The reported name is followed by a blank, so the search also fails if a longer name was
    // printed.
    EXPECT_NE(console().find("\n File for censored data created: " + c.file + " "),
              std::string::npos)
        << console();
  }
}

// AAA has three rings over 1958-1960 and BBB has ten over 1990-1999. Lines break at decades: AAA's
// 1960 ring shares its line with the -9999 stop marker, and BBB's full line is followed by a line
// holding only the marker.
TEST_F(CensoredFiles, HeaderLinesCarryTheCodeAndSeriesTheTag) {
  add("AAA", 1958, {0.12f, 0.13f, 0.5f});
  add("BBB", 1990, std::vector<float>(10, 1.0f));
  save('2', 3, 0, "site.rwl");
  const std::string text = contents("site_mnsl= 3.txt");

  std::string expected_headers;
  for (int k = 1; k <= 3; ++k) {
    std::string line = "header line " + std::to_string(k) + " of the site";
    line.resize(100, ' ');
    // Index 84 is column 85 counted from 1, where the rule's code goes in upper case.
    line.replace(84, 4, "MNSL");
    expected_headers += line + "\n";
    // savcen changes the set's own header lines as well as the file's copies.
    EXPECT_EQ(set_.header_lines(k).view(), line) << "the code stays in the header lines";
  }
  std::string full = "BBB     1990";
  for (int k = 0; k < 10; ++k) full += "  1000";
  // Values are written in thousandths (0.12 becomes 120, 1.0 becomes 1000). Only the full
  // ten-value line carries the lower-case tag after its data.
  EXPECT_EQ(text, expected_headers +
                      "AAA     1958   120   130\n"
                      "AAA     1960   500 -9999\n" +
                      full + "  mnsl  \n" + "BBB     2000 -9999\n");

  // The series read back as the set held them.
  ASSERT_EQ(runtime::open_unit(10, "site_mnsl= 3.txt", runtime::FileStatus::old_file), 0);
  // Buffers for trrw to read the saved file back, sized at the set's 30 rows.
  runtime::Text<8> name;
  runtime::Text<100> title;
  runtime::Vec1<runtime::Text<100>> headers(3);
  runtime::Vec1<float> x(30, 0.0f);
  runtime::Vec1<int> depth(30, 0);
  int first_year = 0;
  int n = 0;
  int status = 0;
  for (int i = 1; i <= 2; ++i) {
    // Each call reads the next series from unit 10, which was opened on the saved file; its header
    // lines go into headers.
    fellstrand::trrw(name, first_year, n, x, depth, status, 10, 0, "mr", title, "", 30, headers);
    EXPECT_EQ(name.view(), set_.series_ids(i).view());
    EXPECT_EQ(first_year, set_.series_table(i, 1));
    ASSERT_EQ(n, set_.series_table(i, 3));
    // The tolerance of half a thousandth absorbs the rounding from writing values as whole
    // thousandths.
    for (int r = 1; r <= n; ++r) EXPECT_NEAR(x(r), set_.series_values(r, i), 0.0005f);
  }
  EXPECT_EQ(headers(1).sub(85, 88), "MNSL");
}

// Saving an empty set after a one-series save to the same name must leave only the three header
// lines, so the second save replaces the file instead of appending to it.
TEST_F(CensoredFiles, EmptySetHoldsTheHeaderLinesOnlyAndSavingAgainReplaces) {
  add("AAA", 1958, {0.12f});
  save('3', 1700, 0, "site.rwl");
  set_.nser = 0;
  save('3', 1700, 0, "site.rwl");
  const std::string text = contents("site_mxsy=1700.txt");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
  // The header lines are 100 characters long, so index 84 of the text still falls in the first
  // line.
  EXPECT_EQ(text.substr(84, 4), "MXSY");
}

}  // namespace
}  // namespace fellstrand_input_test
