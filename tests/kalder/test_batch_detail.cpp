#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue_script.hpp"
#include "folder.hpp"
#include "kalder/batch_detail.hpp"
#include "kalder/help_pages.hpp"
#include "kalder/run_state.hpp"
#include "runtime/io.hpp"
#include "toolkit/blocks.hpp"

namespace {

using kalder_test::Folder;
using kalder_test::Script;
using toolkit::tsi1;
namespace col = toolkit::col;

// Two series with every column set, written through the run's prefix "site".
void fill_two_series(kalder::RunState& run) {
  toolkit::reset_blocks();
  toolkit::commands.file_prefix().assign("site.txt");
  run.prefix_length = 4;
  tsi1.nser = 2;
  tsi1.series_ids(1) = "ABC01A";
  tsi1.series_ids(2) = "ABC01B";
  for (int i = 1; i <= 2; ++i) {
    for (int c = 1; c <= 10; ++c) tsi1.series_table(i, c) = 100 * i + c;
  }
  tsi1.series_table(1, col::ify) = 1801;
  tsi1.series_table(1, col::ily) = 1990;
}

int count_of(const std::string& text, const std::string& what) {
  int count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

void reset_defaults() {
  for (int i = 1; i <= toolkit::kMaxSeries; ++i) {
    for (int c = 1; c <= 10; ++c) tsi1.series_table(i, c) = 0;
    tsi1.series_table(i, col::icu) = 1;
    tsi1.series_table(i, col::ics) = 1;
    tsi1.series_table(i, col::cpa) = i;
    tsi1.series_ids(i) = "";
  }
}

TEST(BatchDetail, LayoutAndRoundTrip) {
  Folder folder("detail_round_trip");
  kalder::RunState run;
  fill_two_series(run);
  {
    Script script({});
    kalder::write_batch_detail(run);
    EXPECT_NE(script.transcript().find(" batch detail file saved: site_detail.txt"),
              std::string::npos);
  }
  std::string text = Folder::read("site_detail.txt");
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0].find('='), 5u);    // column 6
  EXPECT_EQ(lines[0].rfind('='), 42u);  // column 43
  EXPECT_EQ(lines[5].rfind('='), 42u);
  EXPECT_EQ(lines[6], std::string(19, ' ') + "-- do not delete these lines --");
  EXPECT_EQ(lines[7], " num  ident      ify   ily   yfp   itn   idt   ips   isb   icu   ics   cpa");
  EXPECT_EQ(lines[8], "   1  ABC01A    1801  1990   103   104   105   106   107   108   109   110");
  EXPECT_EQ(lines[9].size(), 74u);

  // Read back into defaults: the rows take every column, in file order.
  reset_defaults();
  runtime::open_unit(toolkit::unit::kGeneralOutput, "out.txt", runtime::FileStatus::replace);
  Script script({});
  kalder::read_batch_detail(run);
  EXPECT_EQ(tsi1.series_ids(2).trimmed(), "ABC01B");
  EXPECT_EQ(tsi1.series_table(1, col::ify), 1801);
  EXPECT_EQ(tsi1.series_table(2, col::cpa), 210);
  EXPECT_EQ(tsi1.series_table(3, col::icu), 1);  // beyond the file: defaults
  EXPECT_NE(script.transcript().find(" batch detail file opened:  site_detail.txt"),
            std::string::npos);
}

// A series of the data file as the reader lists it.
toolkit::FileSeries file_series(std::string_view id, int first, int last, int column) {
  toolkit::FileSeries series;
  series.id = id;
  series.first_year = first;
  series.last_year = last;
  series.column = column;
  return series;
}

// The rows of the written file below the legend and the header.
std::vector<std::string> written_rows() {
  std::istringstream in(Folder::read("site_detail.txt"));
  std::vector<std::string> rows;
  for (std::string l; std::getline(in, l);) rows.push_back(l);
  rows.erase(rows.begin(), rows.begin() + std::min<size_t>(rows.size(), 8));
  return rows;
}

TEST(BatchDetail, FirstDifferencesMoveTheFirstYearBack) {
  // The first detrending moved ABC01A's first year from 1800 to 1801 (first differences); ABC01B
  // was fitted with a curve of its own and kept its years, whatever codes the rows hold.
  Folder folder("detail_diff");
  kalder::RunState run;
  fill_two_series(run);
  tsi1.file_series = {file_series("ABC01A", 1800, 1990, 1), file_series("ABC01B", 1850, 1990, 2)};
  tsi1.series_table(1, col::idt) = 6;
  tsi1.series_table(2, col::idt) = -1;
  tsi1.series_table(2, col::ify) = 1850;
  run.options.word_ref(4) = -1;
  kalder::first_detrending_done(run);
  // A second pass of first differences moves ABC01A on once more: the file keeps that year.
  tsi1.series_table(1, col::ify) = 1802;
  Script script({});
  kalder::write_batch_detail(run);
  const std::vector<std::string> rows = written_rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].substr(0, 38), "   1  ABC01A    1801  1990   103   104");
  EXPECT_EQ(rows[1].substr(0, 44), "   2  ABC01B    1850   202   203   204    -1");
}

TEST(BatchDetail, ARowForEverySeriesOfTheDataFileInFileOrder) {
  // Three series in the data file; the second was left out (its row's use flag 0), so the store
  // holds the first and the third (a use flag other than 1 leaves a series out). Its row is
  // written with its settings as the set-up read them,
  // its identifier and years from the data file, its use flag 0; the others from the store.
  Folder folder("detail_left_out");
  kalder::RunState run;
  fill_two_series(run);
  toolkit::commands.batch_answer().assign("y");
  tsi1.series_ids(2) = "ABC02A";
  tsi1.file_series = {file_series("ABC01A", 1801, 1990, 1), file_series("ABC01B", 1852, 1980, 0),
                      file_series("ABC02A", 1860, 1990, 2)};
  run.detail_rows.resize(2);
  run.detail_rows[1].num = 2;
  run.detail_rows[1].id = "OTHER";
  run.detail_rows[1].columns = {1, 2, 30, 4, 7, 2, 0, 3, 1, 5};
  Script script({});
  kalder::write_batch_detail(run);
  const std::vector<std::string> rows = written_rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].substr(0, 20), "   1  ABC01A    1801");
  EXPECT_EQ(rows[1], "   2  ABC01B    1852  1980    30     4     7     2     0     0     1     5");
  EXPECT_EQ(rows[2].substr(0, 26), "   3  ABC02A     201   202");

  // A data file read in an interactive run: a series without values keeps its place with the
  // defaults, so that the rows after it stay with their series.
  toolkit::commands.batch_answer().assign("n");
  toolkit::icom(3) = 2;
  toolkit::icom(11) = -1;  // the series AR order is the default of a batch run only
  kalder::reset_series_settings(run);
  kalder::write_batch_detail(run);
  EXPECT_EQ(written_rows()[1],
            "   2  ABC01B    1852  1980     0     2     0     0     0     1     1     2");
}

TEST(BatchDetail, CodesSetAsideComeBackAfterTheFirstDetrending) {
  // Every row held the log file's second option 6 and was not followed: a series refitted in the
  // first detrending keeps its refit, every other row gets 6 back.
  kalder::RunState run;
  fill_two_series(run);
  tsi1.series_table(1, col::idt) = 0;
  tsi1.series_table(2, col::idt) = 7;
  run.set_aside_code = 6;
  kalder::first_detrending_done(run);
  EXPECT_EQ(tsi1.series_table(1, col::idt), 6);
  EXPECT_EQ(tsi1.series_table(2, col::idt), 7);
}

TEST(BatchDetail, ZeroRowsBadFieldsMissingFilesAndTheSeriesLimit) {
  Folder folder("detail_errors");
  kalder::RunState run;
  fill_two_series(run);
  // The reader reports a file it opened in the general output, which the set-up has open.
  runtime::open_unit(toolkit::unit::kGeneralOutput, "out.txt", runtime::FileStatus::replace);
  const std::string head(8, '\n');
  struct Case {
    std::string rows;
    const char* message;  // said on the console, or none
    int icu1, icu2, icu3;
    const char* id2;
  } cases[] = {
      // A line of blanks is no row: the row after it goes to series 2, series 3 keeps defaults.
      {"   1  A          1  10     0     0     0     0     0     0     1     1\n \t\n"
       "   3  C          1  10     0     0     0     0     0     1     1     1\n",
       nullptr, 0, 1, 1, "C"},
      // The same with CR LF line ends: the blank line ends with a carriage return only.
      {"   1  A          1  10     0     0     0     0     0     0     1     1\r\n\r\n"
       "   3  C          1  10     0     0     0     0     0     1     1     1\r\n",
       nullptr, 0, 1, 1, "C"},
      // A row numbered 0 ends the rows and is no series' row; the row after it is said unread.
      {"   1  A          1  10     0     0     0     0     0     0     1     1\n"
       "   0  B          1  10     0     0     0     0     0     0     1     1\n"
       "   3  C          1  10     0     0     0     0     0     0     1     1\n",
       " *** line 10 of site_detail.txt is numbered 0, which ends the rows: the 1 line after it "
       "that is not blank is not read ***",
       0, 1, 1, ""},
      // A bad field: the file cannot be read; the row before it is taken, the bad row gives its
      // series nothing.
      {"   1  A          1  10     0     0     0     0     0     0     0     1\n"
       "   2  B          1  xx     0     0     0     0     0     0     0     1\n",
       " *** line 10 of site_detail.txt cannot be read as a row of series settings: found a field "
       "that is no number in columns 21-26 ***\n"
       " *** site_detail.txt is kept as it was, not written over; the rows before line 10 are "
       "used, the defaults for the series after them ***",
       0, 1, 1, ""},
  };
  for (const Case& c : cases) {
    reset_defaults();
    Folder::write("site_detail.txt", head + c.rows);
    Script script({});
    kalder::read_batch_detail(run);
    if (c.message != nullptr) {
      EXPECT_EQ(count_of(script.transcript(), std::string(c.message) + "\n"), 1)
          << script.transcript();
    }
    EXPECT_EQ(script.transcript().find("either not found"), std::string::npos);
    EXPECT_EQ(tsi1.series_table(1, col::icu), c.icu1);
    EXPECT_EQ(tsi1.series_table(2, col::icu), c.icu2);
    EXPECT_EQ(tsi1.series_table(3, col::icu), c.icu3);
    EXPECT_EQ(tsi1.series_ids(2).trimmed(), c.id2);
  }
  // The bad row gave its series nothing.
  EXPECT_EQ(tsi1.series_table(2, col::ify), 0);

  std::filesystem::remove("site_detail.txt");
  {
    Script script({});
    kalder::read_batch_detail(run);
    EXPECT_NE(script.transcript().find("*** error in reading in data. defaults are used."),
              std::string::npos);
  }
  // A file shorter than its heading lines is an unreadable file.
  Folder::write("site_detail.txt", "only\nthree\nlines\n");
  {
    Script script({});
    kalder::read_batch_detail(run);
    EXPECT_NE(script.transcript().find(" *** line 4 of site_detail.txt cannot be read: the file "
                                       "ends within its 8 heading lines ***"),
              std::string::npos);
  }
  // More rows than the store holds: reading stops at the limit with a message.
  std::string rows = head;
  for (int k = 1; k <= toolkit::kMaxSeries + 3; ++k) {
    rows += "   1  S          1  10     0     0     0     0     0     1     1     1\n";
  }
  Folder::write("site_detail.txt", rows);
  Script script({});
  kalder::read_batch_detail(run);
  EXPECT_NE(script.transcript().find("more rows than the 1501 series"), std::string::npos);
  EXPECT_EQ(tsi1.series_table(toolkit::kMaxSeries, col::ics), 1);
}

TEST(HelpPages, PagesAndThePauseOfPageTwo) {
  std::string page1;
  for (int page : {1, 0, 7}) {
    Script script({});
    kalder::info(page);
    if (page == 1) page1 = script.transcript();
    EXPECT_EQ(script.transcript(), page1);
  }
  EXPECT_NE(page1.find(" ***************** welcome to kalder *****************"),
            std::string::npos);
  EXPECT_NE(page1.find(" capeche?"), std::string::npos);
  {
    // Page 2 waits for one line between its halves.
    Script script({"anything"});
    kalder::info(2);
    std::string t = script.transcript();
    EXPECT_LT(t.find("  myfile_detail -- batch details for series"),
              t.find("  myfile_raw_rbar -- for raw data series"));
    EXPECT_TRUE(script.all_answers_read_exactly());
  }
  for (int topic : {2, 3, 4, 5, 6, 8}) {
    Script script({});
    kalder::helpm(topic);
    std::istringstream in(script.transcript());
    int lines = 0;
    for (std::string l; std::getline(in, l);) {
      EXPECT_LE(l.size(), 55u) << l;
      ++lines;
    }
    EXPECT_GT(lines, 2) << topic;
    EXPECT_TRUE(script.all_answers_read_exactly());
  }
}

}  // namespace
