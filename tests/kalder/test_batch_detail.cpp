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

TEST(BatchDetail, FirstDifferencesMoveTheFirstYearBack) {
  // ABC01A followed the first differences (idt 0) and begins a year later than read; ABC01B was
  // fitted with its own curve 6 and kept its years.
  Folder folder("detail_diff");
  kalder::RunState run;
  fill_two_series(run);
  tsi1.series_table(1, col::idt) = 0;
  tsi1.series_table(2, col::idt) = 6;
  tsi1.series_table(2, col::ify) = 1850;
  run.options.word_ref(4) = -1;
  Script script({});
  kalder::write_batch_detail(run);
  const std::string detail = Folder::read("site_detail.txt");
  EXPECT_NE(detail.find("   1  ABC01A    1800  1990"), std::string::npos);
  EXPECT_NE(detail.find("   2  ABC01B    1850"), std::string::npos);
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
    bool message;
    int icu1, icu2, icu3;
  } cases[] = {
      // A blank line reads as a row of zeros and ends the list; the next row keeps defaults.
      {"   1  A          1  10     0     0     0     0     0     0     1     1\n\n"
       "   3  C          1  10     0     0     0     0     0     0     1     1\n",
       false, 0, 0, 1},
      // A bad field: the row keeps what was read before it, and its defaults behind it.
      {"   1  A          1  10     0     0     0     0     0     0     0     1\n"
       "   2  B          1  xx     0     0     0     0     0     0     0     1\n",
       true, 0, 1, 1},
  };
  for (const Case& c : cases) {
    reset_defaults();
    Folder::write("site_detail.txt", head + c.rows);
    Script script({});
    kalder::read_batch_detail(run);
    EXPECT_EQ(script.transcript().find("*** batch detail data file either not found or") !=
                  std::string::npos,
              c.message);
    EXPECT_EQ(tsi1.series_table(1, col::icu), c.icu1);
    EXPECT_EQ(tsi1.series_table(2, col::icu), c.icu2);
    EXPECT_EQ(tsi1.series_table(3, col::icu), c.icu3);
  }
  // The bad row kept its first year read before the bad field.
  EXPECT_EQ(tsi1.series_table(2, col::ify), 1);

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
    EXPECT_NE(script.transcript().find("*** batch detail data file either not found or"),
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
