// The batch detail file as a user leaves it: blank lines an editor adds, a row numbered 0, a data
// file with more series than the file has rows, a file that cannot be read, and a first batch run
// without the file. Each series takes its own row or the log file's settings, and says which.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "kalder_data_sets.hpp"
#include "run_program.hpp"

namespace {

const std::filesystem::path kFixtures =
    std::filesystem::path(DENDRO_SOURCE_DIR) / "tests/e2e/fixtures";

std::string fixture(const char* folder, const char* name) {
  return test_support::ScratchFolder::read(kFixtures / folder / name);
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The six columns from column `first` (1-based) of every row of a batch detail file.
std::vector<std::string> column_of(const std::string& detail, size_t first) {
  std::vector<std::string> values;
  const std::vector<std::string> lines = e2e::lines_of(detail);
  for (size_t k = 8; k < lines.size(); ++k) values.push_back(lines[k].substr(first - 1, 6));
  return values;
}
std::vector<std::string> idt_column(const std::string& detail) { return column_of(detail, 39); }

// The log file with option line k holding `values` in place of its own.
std::string with_option(const std::string& log, int k, const std::string& values) {
  std::vector<std::string> lines = e2e::lines_of(log);
  std::string& line = lines.at(static_cast<size_t>(k));
  line.replace(0, line.find('!'), values + std::string(19 - values.size(), ' '));
  return joined(lines);
}

// s3.rwl (three series) after the interactive run that refits each with curve 6, its log file
// then set for a batch run without interactive detrending. Gives that run's chronologies and
// batch detail file.
void all_refit_run(e2e::Run& run, std::string& chronologies, std::string& detail) {
  run.copy_in(kFixtures / "detail_rows/s3.rwl", "s3.rwl");
  run.write("files.txt", "s3.rwl\n");
  ASSERT_EQ(run.run(DENDRO_KALDER_BIN, fixture("detail_rows", "all_refit_interactive.txt")), 0)
      << run.transcript();
  chronologies = run.read("s3.rwl_crns.txt");
  detail = run.read("s3.rwl_detail.txt");
  ASSERT_EQ(idt_column(detail), std::vector<std::string>(3, "     6"));
  run.write("s3.rwl_log.txt", with_option(run.read("s3.rwl_log.txt"), 7, "0"));
}

TEST(KalderDetailFile, ABlankLineAfterTheRowsGivesNoSeriesItsSettings) {
  // A batch run of s.txt (three series) writes its batch detail file; then an editor leaves a
  // blank line after the rows and a fourth series is added to the data file. The fourth series
  // has no row: it is used with the log file's settings, said once, and written back with them.
  const std::string said =
      " 1 series has no row in the batch detail file s_detail.txt and takes the log file's "
      "settings: series 4, AAA02B\n";
  for (const char* blank : {"\n", " \t  \n"}) {
    SCOPED_TRACE(blank);
    e2e::Run run("detail_blank_after_rows");
    run.write("s.txt", fixture("detail_rows", "s.txt"));
    run.write("s_log.txt", fixture("detail_rows", "s_log.txt"));
    run.write("files.txt", "s.txt\n");
    ASSERT_EQ(run.run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt")), 0) << run.transcript();
    const std::string detail = run.read("s_detail.txt");
    ASSERT_EQ(e2e::lines_of(detail).size(), 11u);
    EXPECT_EQ(run.transcript().find(" has no row "), std::string::npos);

    run.write("s_detail.txt", detail + blank);
    run.write("s.txt",
              fixture("detail_rows", "s.txt") + fixture("detail_rows", "s_fourth_series.txt"));
    ASSERT_EQ(run.run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt")), 0) << run.transcript();
    EXPECT_EQ(e2e::count_of(run.transcript(), said), 1) << run.transcript();
    EXPECT_EQ(e2e::count_of(run.read("s_out.txt"), said), 1);
    const std::vector<std::string> rows = e2e::lines_of(run.read("s_detail.txt"));
    ASSERT_EQ(rows.size(), 12u);
    const std::vector<std::string> before = e2e::lines_of(detail);
    for (size_t k = 0; k < 11; ++k) EXPECT_EQ(rows[k], before[k]) << k;
    EXPECT_EQ(rows[11],
              "   4  AAA02B    1900  1920     0     0     0     0     0     1     1     4");

    // The next batch run finds a row for every series and says nothing of it.
    const std::string written = run.read("s_detail.txt");
    ASSERT_EQ(run.run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt")), 0) << run.transcript();
    EXPECT_EQ(run.transcript().find(" has no row "), std::string::npos) << run.transcript();
    EXPECT_EQ(run.read("s_detail.txt"), written);
  }
}

TEST(KalderDetailFile, ABlankLineBetweenRowsEndsNothingAndARowNumberedZeroEndsTheRows) {
  e2e::Run run("detail_between_rows");
  std::string chronologies, detail;
  all_refit_run(run, chronologies, detail);
  const std::vector<std::string> lines = e2e::lines_of(detail);
  ASSERT_EQ(lines.size(), 11u);

  std::vector<std::string> between = lines;
  between.insert(between.begin() + 9, "\t ");
  std::vector<std::string> zero = lines;
  zero[9].replace(0, 4, "   0");

  const std::string own3 =
      " 3 series follow their own curve from the batch detail file s3.rwl_detail.txt\n";
  const std::string own1 =
      " 1 series follow their own curve from the batch detail file s3.rwl_detail.txt\n";
  const std::string ended =
      " *** line 10 of s3.rwl_detail.txt is numbered 0, which ends the rows: the 1 line after it "
      "that is not blank is not read ***\n";
  const std::string no_row =
      " 2 series have no row in the batch detail file s3.rwl_detail.txt and take the log file's "
      "settings, the first series 2, ABC01B\n";
  const std::string* const sayable[] = {&own3, &own1, &ended, &no_row};
  struct Case {
    const char* name;
    std::string file;
    std::vector<const std::string*> said;  // once on the console and in the general output file
    std::vector<std::string> idt;          // as written back
    bool own_curves;                       // the chronology is the interactive run's
  };
  const Case cases[] = {
      // The rows after the blank line go on to series 2 and 3.
      {"blank line", joined(between), {&own3}, std::vector<std::string>(3, "     6"), true},
      // Row 2 numbered 0 gives no series its columns, and row 3 after it is not read.
      {"row numbered 0",
       joined(zero),
       {&own1, &ended, &no_row},
       {"     6", "     0", "     0"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run.write("s3.rwl_detail.txt", c.file);
    ASSERT_EQ(run.run(DENDRO_KALDER_BIN, fixture("detail_rows", "all_refit_batch.txt")), 0)
        << run.transcript();
    const std::string out = run.read("s3.rwl_out.txt");
    for (const std::string& text : {run.transcript(), out}) {
      for (const std::string* line : sayable) {
        const bool due = std::find(c.said.begin(), c.said.end(), line) != c.said.end();
        EXPECT_EQ(e2e::count_of(text, *line), due ? 1 : 0) << *line << text;
      }
    }
    EXPECT_EQ(run.read("s3.rwl_crns.txt") == chronologies, c.own_curves);
    const std::string written = run.read("s3.rwl_detail.txt");
    EXPECT_EQ(idt_column(written), c.idt);
    EXPECT_EQ(column_of(written, 57), std::vector<std::string>(3, "     1"));  // every series used
  }
}

TEST(KalderDetailFile, AFirstBatchRunFitsTheSeriesOrderItsLogFileAsks) {
  // wa082 with the example's log file, option 11 = -1 (each series' order by minimum AIC), and no
  // batch detail file: the first batch run fits what the second, from the file the first wrote,
  // fits.
  e2e::Run run("detail_ar_order");
  run.copy_in(kFixtures / "input_end/wa082.rwl", "wa082.rwl");
  run.write("files.txt", "wa082.rwl\n");
  std::string log =
      with_option(test_support::ScratchFolder::read(std::filesystem::path(DENDRO_SOURCE_DIR) /
                                                    "examples/ex1_log.txt"),
                  11, "-1");
  log.replace(0, log.find('\n'), "data file #  1  --  wa082.rwl");
  run.write("wa082.rwl_log.txt", log);
  const char* const files[] = {"wa082.rwl_out.txt", "wa082.rwl_crns.txt", "wa082.rwl_tabs.txt",
                               "wa082.rwl_detail.txt"};
  std::vector<std::string> first;
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(run.run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt")), 0) << run.transcript();
    for (size_t f = 0; f < std::size(files); ++f) {
      std::string text = run.read(files[f]);
      if (k == 0) {
        first.push_back(text);
        continue;
      }
      // The general output of the second run names the batch detail file it read.
      const std::string processed = " batch detail file processed:     wa082.rwl_detail.txt\n\n";
      if (f == 0 && text.find(processed) != std::string::npos) {
        text.erase(text.find(processed), processed.size());
      }
      // The whole file compared: 284 lines of the tables differed.
      EXPECT_TRUE(text == first[f]) << files[f];
    }
  }
  EXPECT_EQ(column_of(first[3], 45), std::vector<std::string>(23, "    -1"));
}

// A file that cannot be read is kept and said, the defaults used; one of blank lines only holds
// nothing to keep and is taken as no file.
TEST(KalderDetailFile, AFileThatCannotBeReadIsKeptAndTheDefaultsAreUsed) {
  e2e::Run run("detail_unreadable");
  std::string chronologies, detail;
  all_refit_run(run, chronologies, detail);
  // The log file's curve for every series: the batch run without a batch detail file.
  std::filesystem::remove(run.path() / "s3.rwl_detail.txt");
  ASSERT_EQ(run.run(DENDRO_KALDER_BIN, fixture("detail_rows", "all_refit_batch.txt")), 0)
      << run.transcript();
  const std::string defaults = run.read("s3.rwl_crns.txt");
  const std::string written_without_file = run.read("s3.rwl_detail.txt");
  ASSERT_NE(defaults, chronologies);

  std::vector<std::string> lines = e2e::lines_of(detail);
  std::vector<std::string> tabs = lines;
  for (size_t k = 8; k < tabs.size(); ++k) {
    for (char& c : tabs[k]) c = c == ' ' ? '\t' : c;
  }
  std::vector<std::string> no_header = lines;
  no_header.erase(no_header.begin() + 7);
  struct Case {
    const char* name;
    std::string file;
    const char* line;
  };
  const Case cases[] = {
      {"tabs", joined(tabs),
       " *** line 9 of s3.rwl_detail.txt cannot be read as a row of series settings: found a tab "
       "in column 1 ***\n"},
      {"header deleted", joined(no_header),
       " *** line 8 of s3.rwl_detail.txt cannot be read: expected the last of its 8 heading "
       "lines, found a row of series settings ***\n"},
      {"legend and header deleted", joined({lines.begin() + 8, lines.end()}),
       " *** line 4 of s3.rwl_detail.txt cannot be read: the file ends within its 8 heading lines "
       "***\n"},
      {"one line that is not blank", "\n \t\nnotes\n",
       " *** line 4 of s3.rwl_detail.txt cannot be read: the file ends within its 8 heading lines "
       "***\n"},
  };
  const std::string kept =
      " *** s3.rwl_detail.txt is kept as it was, not written over; the defaults are used ***\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run.write("s3.rwl_detail.txt", c.file);
    EXPECT_EQ(run.run(DENDRO_KALDER_BIN, fixture("detail_rows", "all_refit_batch.txt")), 1)
        << run.transcript();
    for (const std::string& text : {run.transcript(), run.read("s3.rwl_out.txt")}) {
      EXPECT_EQ(e2e::count_of(text, c.line), 1) << text;
      EXPECT_EQ(e2e::count_of(text, kept), 1);
      EXPECT_EQ(text.find("either not found"), std::string::npos);
    }
    EXPECT_EQ(run.transcript().find(" batch detail file saved: "), std::string::npos);
    EXPECT_EQ(run.read("s3.rwl_detail.txt"), c.file);
    EXPECT_EQ(run.read("s3.rwl_crns.txt"), defaults);
  }

  for (const char* blank_file : {"", "\n\n", " \t\r\n\t\n"}) {
    SCOPED_TRACE(std::string("blank lines only: \"") + blank_file + "\"");
    run.write("s3.rwl_detail.txt", blank_file);
    EXPECT_EQ(run.run(DENDRO_KALDER_BIN, fixture("detail_rows", "all_refit_batch.txt")), 0)
        << run.transcript();
    EXPECT_EQ(e2e::count_of(run.transcript(), " *** batch detail data file either not found or\n"),
              1)
        << run.transcript();
    EXPECT_EQ(run.transcript().find("cannot be read"), std::string::npos);
    EXPECT_EQ(run.read("s3.rwl_detail.txt"), written_without_file);
    EXPECT_EQ(run.read("s3.rwl_crns.txt"), defaults);
  }
}

}  // namespace
