// The curves a user chose for single series: an interactive run keeps each refit in the batch
// detail file, and a batch run fits those series with them again, while the other series follow
// the log file, whatever it holds now.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "kalder_data_sets.hpp"
#include "run_program.hpp"

namespace {

const std::filesystem::path kExamples = std::filesystem::path(DENDRO_SOURCE_DIR) / "examples";
const std::filesystem::path kFixtures =
    std::filesystem::path(DENDRO_SOURCE_DIR) / "tests/e2e/fixtures";

// A file of the fixtures of these runs.
std::string fixture(const char* name) {
  return test_support::ScratchFolder::read(kFixtures / "detail_rows" / name);
}

// The example data set, interactive detrending switched on in the run time menu (option 7 = 2):
// SAA01A refitted with curve 2, SAA01B with curve 7, then the end of the input (every later
// question takes its default).
const char* const kRefitAnswers =
    "\nfiles.txt\nrefits\nn\n7\n2\n\n\n"
    "c\ny\n2\nc\nn\n"
    "y\nc\ny\n7\nc\nn\n";

// A batch run of the files listed in files.txt, with empty answers to every later question
// (the log file of the refit run asks about every series' fit).
std::string batch_answers() { return e2e::batch_answers("files.txt") + std::string(200, '\n'); }

// The idt column of every series row of a batch detail file.
std::vector<std::string> idt_column(const std::string& detail) {
  std::vector<std::string> codes;
  const std::vector<std::string> lines = e2e::lines_of(detail);
  for (size_t k = 8; k < lines.size(); ++k) codes.push_back(lines[k].substr(38, 6));
  return codes;
}

// Copies a file of the example into the run's folder.
void run_copy(const e2e::Run& run, const char* name) { run.copy_in(kExamples / name, name); }

// The interactive refit run of the example data set in `run`.
void refit_run(e2e::Run& run) {
  run_copy(run, "ex1.txt");
  run_copy(run, "files.txt");
  ASSERT_EQ(run.run(DENDRO_KALDER_BIN, kRefitAnswers), 0) << run.transcript();
  const std::vector<std::string> idt = idt_column(run.read("ex1_detail.txt"));
  ASSERT_EQ(idt.size(), 30u);
  EXPECT_EQ(idt[0], "     2");
  EXPECT_EQ(idt[1], "     7");
  // The series that followed the log file's curve hold 0.
  for (size_t k = 2; k < idt.size(); ++k) EXPECT_EQ(idt[k], "     0") << "row " << k + 1;
}

TEST(KalderBatchCurves, ABatchRunRepeatsTheRefitsOfTheRunItRepeats) {
  e2e::Run run("batch_refits");
  refit_run(run);
  const std::string chronologies = run.read("ex1_crns.txt");
  const std::string detail = run.read("ex1_detail.txt");

  ASSERT_EQ(run.run(DENDRO_KALDER_BIN, batch_answers()), 0) << run.transcript();
  EXPECT_NE(run.transcript().find(" batch detail file opened:  ex1_detail.txt"), std::string::npos);
  EXPECT_EQ(run.read("ex1_crns.txt"), chronologies);
  EXPECT_EQ(run.read("ex1_detail.txt"), detail);
  // Curves 2 and 7 need no curve parameter: no series' line says one.
  EXPECT_EQ(run.transcript().find(": own curve "), std::string::npos) << run.transcript();
}

TEST(KalderBatchCurves, SeriesThatFollowTheLogFileFollowAChangedLogFile) {
  e2e::Run run("batch_changed_log");
  refit_run(run);
  const std::string detail = run.read("ex1_detail.txt");
  // The log file now asks for negative exponential curves (2) without interactive detrending.
  run.write("ex1_log.txt", e2e::log_file("ex1.txt", {{4, "2 50 0"}}));
  ASSERT_EQ(run.run(DENDRO_KALDER_BIN, batch_answers()), 0) << run.transcript();

  // Each series' first line in the curve table gives the code asked for after its identifier.
  const std::vector<std::string> out = e2e::lines_of(run.read("ex1_out.txt"));
  for (const char* line : {"     1   SAA01A        2", "     2   SAA01B        7",
                           "     3   SAA02A        2", "    30   SAA16A        2"}) {
    EXPECT_GE(e2e::line_holding(out, line), 0) << line;
  }
  EXPECT_EQ(e2e::line_holding(out, "       -6     0.000000"), -1);
  EXPECT_EQ(run.read("ex1_detail.txt"), detail);
}

TEST(KalderBatchCurves, ARefitsCurveParameterIsTheLogFilesAndSaidSo) {
  // A batch detail file of one row for SAA01A: its own curve, a stiffness, alpha or window that
  // the file does not keep. The log file's curve parameter serves where it fits the curve; the
  // refit dialogue's default stands in for a stiffness or an alpha it cannot be.
  struct Case {
    const char* log_line;
    const char* own;
    const char* said;
    const char* table;  // the start of SAA01A's line in the curve table
  };
  const Case cases[] = {
      {"2 30 0", "-6", " series SAA01A: own curve -6 refitted with the log file's stiffness 30",
       "    1   SAA01A       -6"},
      {"2 50 0", "-5",
       " series SAA01A: own curve -5 refitted with alpha 5 (the log file's curve parameter 50)",
       "    1   SAA01A    -5    5"},
      {"-6 50 0", "-3",
       " series SAA01A: own curve -3 refitted with window 49 (the log file's curve parameter 50)",
       "    1   SAA01A    -3   49"},
      {"4 -20 0", "-4",
       " series SAA01A: own curve -4 refitted with window 53 (the log file's curve parameter -20)",
       "    1   SAA01A    -4   53"},
      {"2 0 0", "-4",
       " series SAA01A: own curve -4 not refitted: the log file's curve parameter 0 is no window",
       "    1   SAA01A        2"},
      // The series follows first differences, which move its first year: the file keeps 1706.
      {"-1 0 0", "-4",
       " series SAA01A: own curve -4 not refitted: the log file's curve parameter 0 is no window",
       "    1   SAA01A       -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.log_line) + " / " + c.own);
    e2e::Run run("batch_parameter");
    run_copy(run, "ex1.txt");
    run.write("files.txt", "ex1.txt\n");
    run.write("ex1_log.txt", e2e::log_file("ex1.txt", {{4, c.log_line}}));
    std::string own = c.own;
    own.insert(0, 6 - own.size(), ' ');
    const std::string detail = std::string(8, '\n') + "   1  SAA01A    1706  1970     0     0" +
                               own + "     0     0     1     1     1\n";
    run.write("ex1_detail.txt", detail);
    ASSERT_EQ(run.run(DENDRO_KALDER_BIN, batch_answers()), 0) << run.transcript();

    EXPECT_EQ(e2e::count_of(run.transcript(), std::string(c.said) + "\n"), 1) << run.transcript();
    const std::string out = run.read("ex1_out.txt");
    EXPECT_EQ(e2e::count_of(out, std::string(c.said) + "\n"), 1);
    EXPECT_NE(out.find("\n " + std::string(c.table)), std::string::npos) << out;
    // The row keeps the series' own curve; the other series follow the log file.
    const std::vector<std::string> idt = idt_column(run.read("ex1_detail.txt"));
    ASSERT_EQ(idt.size(), 30u);
    EXPECT_EQ(idt[0], own);
    EXPECT_EQ(idt[1], "     0");
    // Its first year as read, whatever curve the series was fitted with.
    EXPECT_EQ(e2e::lines_of(run.read("ex1_detail.txt"))[8].substr(14, 6), "  1706");
  }
}

// The batch detail file with the idt column of row k (from 1) set to codes[k - 1]; rows beyond
// the codes keep theirs.
std::string with_idt(const std::string& detail, const std::vector<int>& codes) {
  std::vector<std::string> lines = e2e::lines_of(detail);
  std::string text;
  for (size_t k = 0; k < lines.size(); ++k) {
    if (k >= 8 && k - 8 < codes.size()) {
      std::string code = std::to_string(codes[k - 8]);
      lines[k].replace(38, 6, std::string(6 - code.size(), ' ') + code);
    }
    text += lines[k] + "\n";
  }
  return text;
}

TEST(KalderBatchCurves, TheCurveCodesOfTheBatchDetailFileAreReadForWhatTheyAre) {
  // The example in batch (its log asks for -6 50, no second detrending) with the batch detail
  // file its own run wrote (0 in every row) and that file with curve codes put into the idt
  // column.
  e2e::Run plain("batch_detail_plain");
  for (const char* name : {"ex1.txt", "files.txt", "ex1_log.txt"}) run_copy(plain, name);
  ASSERT_EQ(plain.run(DENDRO_KALDER_BIN, batch_answers()), 0) << plain.transcript();
  const std::string detail = plain.read("ex1_detail.txt");
  const std::string chronologies = plain.read("ex1_crns.txt");

  const std::string own30 =
      " 30 series follow their own curve from the batch detail file ex1_detail.txt\n";
  const std::string own2 =
      " 2 series follow their own curve from the batch detail file ex1_detail.txt\n";
  const std::string log30 =
      " 30 series hold the log file's curve -6 in the batch detail file ex1_detail.txt: fitted "
      "with the log file's stiffness 50\n";
  const std::string log1 =
      " 1 series holds the log file's curve -6 in the batch detail file ex1_detail.txt: fitted "
      "with the log file's stiffness 50\n";
  const std::string* const sayable[] = {&own30, &own2, &log30, &log1};
  struct Case {
    const char* name;
    std::vector<int> codes;                // none: the fixture with a code in every row
    bool as_the_log;                       // every series is fitted with the log file's curve
    std::vector<const std::string*> said;  // once on the console and in the general output file
    int own;                               // the lines after the option table that name own curves
    const char* kept;                      // SAA01A's and SAA01B's idt in the file written back
  };
  const Case cases[] = {
      // A curve code in every row (as a run that refitted every series writes it: 2, and 5 where
      // 2 fell back to it): 30 own curves.
      {"every_row", {}, false, {&own30}, 30, "     2     2"},
      // The log file's option in every row follows the log file with the log file's stiffness.
      {"log_option", std::vector<int>(30, -6), true, {&log30}, 0, "    -6    -6"},
      // Own curves in two rows, 0 or the log file's option in the others.
      {"own_curves", {2, 7, 0, -6}, false, {&own2, &log1}, 2, "     2     7"},
      // First differences and the regional curve follow the log file, and are written back.
      {"log_codes", {-1, -2}, true, {}, 0, "    -1    -2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::Run run(std::string("batch_detail_") + c.name);
    for (const char* name : {"ex1.txt", "files.txt", "ex1_log.txt"}) run_copy(run, name);
    run.write("ex1_detail.txt", c.codes.empty() ? fixture("ex1_detail_code_in_every_row.txt")
                                                : with_idt(detail, c.codes));
    ASSERT_EQ(run.run(DENDRO_KALDER_BIN, batch_answers()), 0) << run.transcript();
    const std::string out = run.read("ex1_out.txt");
    for (const std::string& text : {run.transcript(), out}) {
      for (const std::string* line : sayable) {
        const bool due = std::find(c.said.begin(), c.said.end(), line) != c.said.end();
        EXPECT_EQ(e2e::count_of(text, *line), due ? 1 : 0) << *line << text;
      }
      EXPECT_EQ(text.find("record of an earlier run"), std::string::npos);
    }
    EXPECT_EQ(run.read("ex1_crns.txt") == chronologies, c.as_the_log);
    EXPECT_EQ(e2e::count_of(out, ": own curve "), c.own);
    if (c.own > 0) {
      EXPECT_GT(out.find(" series SAA01A: own curve 2\n"), out.find("\n first detrending "));
    }
    EXPECT_EQ(out.find("     1   SAA01A       -6") != std::string::npos, c.as_the_log);
    const std::vector<std::string> idt = idt_column(run.read("ex1_detail.txt"));
    ASSERT_EQ(idt.size(), 30u);
    EXPECT_EQ(idt[0] + idt[1], c.kept);
    if (c.codes.empty()) {
      EXPECT_EQ(run.read("ex1_detail.txt"), fixture("ex1_detail_code_in_every_row.txt"));
    }
  }
}

TEST(KalderBatchCurves, AFileWithTheSecondDetrendingOptionInEveryRowIsNotFollowed) {
  // A file written before own curves were kept holds the last detrending's code in every row.
  // With a second detrending by curve 2, a file with 2 in every row is such a file: the series
  // follow the log file, as with 0 in every row, and the codes are written back as read.
  const std::string log = e2e::log_file("ex1.txt", {{5, "2 0 0"}});
  e2e::Run plain("batch_detail_second_plain");
  for (const char* name : {"ex1.txt", "files.txt"}) run_copy(plain, name);
  plain.write("ex1_log.txt", log);
  ASSERT_EQ(plain.run(DENDRO_KALDER_BIN, batch_answers()), 0) << plain.transcript();
  const std::string detail = plain.read("ex1_detail.txt");

  e2e::Run run("batch_detail_second_every_row");
  for (const char* name : {"ex1.txt", "files.txt"}) run_copy(run, name);
  run.write("ex1_log.txt", log);
  run.write("ex1_detail.txt", with_idt(detail, std::vector<int>(30, 2)));
  ASSERT_EQ(run.run(DENDRO_KALDER_BIN, batch_answers()), 0) << run.transcript();
  const std::string said =
      " *** ex1_detail.txt holds the log file's second detrending option 2 in every row: a record "
      "of an earlier run, not followed; the log file's option is used ***\n";
  EXPECT_EQ(e2e::count_of(run.transcript(), said), 1) << run.transcript();
  EXPECT_EQ(e2e::count_of(run.read("ex1_out.txt"), said), 1);
  EXPECT_EQ(run.transcript().find("follow their own curve"), std::string::npos);
  EXPECT_EQ(run.read("ex1_crns.txt"), plain.read("ex1_crns.txt"));
  EXPECT_EQ(idt_column(run.read("ex1_detail.txt")), std::vector<std::string>(30, "     2"));
}

TEST(KalderBatchCurves, ARefitInTheSecondDetrendingIsSaidAtTheEndOfItsDataSet) {
  // Second detrending by negative exponential curves and interactive detrending: the first
  // detrending's dialogue is left at its first series; SAA01A is refitted with curve 7 in the
  // second, whose dialogue is then left. The batch detail file keeps 0 for SAA01A.
  e2e::Run run("second_pass_refit");
  run_copy(run, "ex1.txt");
  run_copy(run, "files.txt");
  run.write("ex1_log.txt", e2e::log_file("ex1.txt", {{5, "2 0 0"}, {7, "2"}}));
  ASSERT_EQ(run.run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt") +
                                           "c\n\nn\nc\ny\n7\nc\n\nn\n" + std::string(200, '\n')),
            0)
      << run.transcript();
  const std::string said =
      " series SAA01A: refit 7 of the second detrending is not kept in ex1_detail.txt, which "
      "keeps the first detrending's own curves only\n";
  EXPECT_EQ(e2e::count_of(run.transcript(), said), 1) << run.transcript();
  EXPECT_LT(run.transcript().find(said), run.transcript().find(" batch detail file saved: "));
  EXPECT_EQ(e2e::count_of(run.read("ex1_out.txt"), said), 1);
  EXPECT_EQ(idt_column(run.read("ex1_detail.txt"))[0], "     0");
}

// The log file with option line k holding `values` in place of its own.
std::string with_option(const std::string& log, int k, const std::string& values) {
  std::vector<std::string> lines = e2e::lines_of(log);
  std::string& line = lines.at(static_cast<size_t>(k));
  line.replace(0, line.find('!'), values + std::string(19 - values.size(), ' '));
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

TEST(KalderBatchCurves, ABatchRunRepeatsARunThatRefittedEverySeries) {
  // Three series, each refitted with curve 6 in an interactive run; the batch run that repeats it
  // (interactive detrending switched off in the log file) fits them with 6 again.
  e2e::Run run("batch_all_refit");
  run.copy_in(kFixtures / "detail_rows/s3.rwl", "s3.rwl");
  run.write("files.txt", "s3.rwl\n");
  ASSERT_EQ(run.run(DENDRO_KALDER_BIN, fixture("all_refit_interactive.txt")), 0)
      << run.transcript();
  const std::string chronologies = run.read("s3.rwl_crns.txt");
  ASSERT_EQ(idt_column(run.read("s3.rwl_detail.txt")), std::vector<std::string>(3, "     6"));
  run.write("s3.rwl_log.txt", with_option(run.read("s3.rwl_log.txt"), 7, "0"));

  ASSERT_EQ(run.run(DENDRO_KALDER_BIN, fixture("all_refit_batch.txt")), 0) << run.transcript();
  const std::string said =
      " 3 series follow their own curve from the batch detail file s3.rwl_detail.txt\n";
  EXPECT_EQ(e2e::count_of(run.transcript(), said), 1) << run.transcript();
  EXPECT_EQ(e2e::count_of(run.read("s3.rwl_out.txt"), said), 1);
  EXPECT_EQ(run.read("s3.rwl_crns.txt"), chronologies);
  EXPECT_EQ(idt_column(run.read("s3.rwl_detail.txt")), std::vector<std::string>(3, "     6"));
}

TEST(KalderBatchCurves, ASeriesLeftOutKeepsItsRowAndEveryOtherSeriesItsOwn) {
  // wa082 with own curves for series 1-6 from an interactive run; then series 712012 (row 2) is
  // left out, and the same batch run is made twice.
  e2e::Run run("batch_left_out");
  run.copy_in(kFixtures / "input_end/wa082.rwl", "wa082.rwl");
  run.write("files.txt", "wa082.rwl\n");
  ASSERT_EQ(run.run(DENDRO_KALDER_BIN, fixture("left_out_interactive.txt")), 0) << run.transcript();
  run.write("wa082.rwl_log.txt", with_option(run.read("wa082.rwl_log.txt"), 7, "0"));
  std::vector<std::string> rows = e2e::lines_of(run.read("wa082.rwl_detail.txt"));
  ASSERT_EQ(rows.size(), 31u);
  rows[9].replace(56, 6, "     0");
  std::string left_out;
  for (const std::string& row : rows) left_out += row + "\n";
  run.write("wa082.rwl_detail.txt", left_out);

  std::string out[2], chronologies[2], detail[2];
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(run.run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt")), 0) << run.transcript();
    out[k] = run.read("wa082.rwl_out.txt");
    chronologies[k] = run.read("wa082.rwl_crns.txt");
    detail[k] = run.read("wa082.rwl_detail.txt");
    EXPECT_EQ(run.transcript().find("*** row "), std::string::npos);
  }
  EXPECT_EQ(out[1], out[0]);
  EXPECT_EQ(chronologies[1], chronologies[0]);
  EXPECT_EQ(detail[1], detail[0]);
  // A row for every series of the data file, the one left out with its settings as read.
  const std::vector<std::string> written = e2e::lines_of(detail[1]);
  ASSERT_EQ(written.size(), 31u);
  EXPECT_EQ(written[9], rows[9]);
  EXPECT_EQ(idt_column(detail[1]), idt_column(left_out));
  EXPECT_EQ(written[30].substr(0, 14), "  23  712122  ");

  // A file that numbers the series used (the row of 712012 missing): every row from the second
  // names the series after the one it goes to, said once.
  rows.erase(rows.begin() + 9);
  std::string older;
  for (const std::string& row : rows) older += row + "\n";
  run.write("wa082.rwl_detail.txt", older);
  ASSERT_EQ(run.run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt")), 0) << run.transcript();
  const std::string said =
      " *** row 2 of wa082.rwl_detail.txt names 712021 but goes to series 2 of the data file, "
      "712012: 21 rows name another series than the one they go to ***\n";
  EXPECT_EQ(e2e::count_of(run.transcript(), said), 1) << run.transcript();
  EXPECT_EQ(e2e::count_of(run.read("wa082.rwl_out.txt"), said), 1);
}

TEST(KalderBatchCurves, RowsHoldingTheLogFilesCurveAreSaidToTakeItsParameter) {
  // wa082 refitted interactively with curves that carry their own parameter (712021 with -6 and
  // stiffness 30 where the log file says -6 50, then -4 40, -5 3 and -3 11), and the batch run
  // from its files: the file keeps no parameter, and every such row is said.
  e2e::Run run("batch_refit_parameter");
  run.copy_in(kFixtures / "input_end/wa082.rwl", "wa082.rwl");
  run.write("files.txt", "wa082.rwl\n");
  ASSERT_EQ(run.run(DENDRO_KALDER_BIN, fixture("refit_parameter_interactive.txt")), 0)
      << run.transcript();
  ASSERT_EQ(run.run(DENDRO_KALDER_BIN, fixture("refit_parameter_batch.txt")), 0)
      << run.transcript();
  const std::string out = run.read("wa082.rwl_out.txt");
  for (const char* said :
       {" 1 series holds the log file's curve -6 in the batch detail file wa082.rwl_detail.txt: "
        "fitted with the log file's stiffness 50\n",
        " series 712022: own curve -4 refitted with the log file's window 50\n",
        " series 712031: own curve -5 refitted with alpha 5 (the log file's curve parameter 50)\n",
        " series 712032: own curve -3 refitted with window 49 (the log file's curve parameter "
        "50)\n"}) {
    EXPECT_EQ(e2e::count_of(run.transcript(), said), 1) << said << run.transcript();
    EXPECT_EQ(e2e::count_of(out, said), 1) << said;
  }
}

}  // namespace
