// Whole runs of kalder's regional curve standardization on the example data set with the curve
// dialogue on: a truncated regional curve is held to the test of every curve, and a run the user
// ends at a negative curve lists the data sets it did not process.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kalder_data_sets.hpp"
#include "run_program.hpp"

namespace {

using e2e::count_of;

const std::filesystem::path kExamples = std::filesystem::path(DENDRO_SOURCE_DIR) / "examples";

// The example's log file with regional curve standardization (line 5), the regional curve option
// given (line 6), the curve dialogue on (line 8), arithmetic means (line 13) and no variance
// stabilisation (line 14); the labels stay.
std::string example_log(const std::string& regional_curve) {
  const std::map<size_t, std::string> values = {
      {5, "-2     0     0"}, {6, regional_curve}, {8, "2"}, {13, "1   0   0    0"}, {14, "0"}};
  std::vector<std::string> lines =
      e2e::lines_of(test_support::ScratchFolder::read(kExamples / "ex1_log.txt"));
  std::string text;
  for (size_t k = 1; k <= lines.size(); ++k) {
    std::string line = lines[k - 1];
    if (values.count(k) != 0) {
      std::string value = values.at(k);
      value.resize(19, ' ');
      line = value + line.substr(19);
    }
    text += line + "\n";
  }
  return text;
}

// A batch run of the example with this regional curve and these answers after the batch answer.
int run_example(e2e::Run& run, const std::string& regional_curve, const std::string& list,
                const std::string& answers) {
  run.copy_in(kExamples / "ex1.txt", "ex1.txt");
  run.write("ex1_log.txt", example_log(regional_curve));
  run.write("files.txt", list);
  return run.run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt") + answers);
}

// The straight line fitted to the first 50 ages falls below zero long before the last age and is
// refused; the full length is asked for instead. A 50-year spline cannot be fitted to 3 ages: the
// length is refused at the question, and 4 is taken. Both runs end with sound chronologies.
TEST(KalderRegionalCurve, ATruncatedCurveIsTestedLikeEveryCurve) {
  struct Case {
    std::string what, regional_curve, answers, told;
  };
  const Case cases[] = {
      {"line to 50 ages", "4      0     0", "\ny\n50\n\n\ny\n339\n\nn\n",
       "\n *** rcs growth curve goes negative! ***\n year:"},
      {"spline to 3 ages", "50     0     0", "\ny\n3\n4\n\nn\n",
       " *** curve option 50 takes a length of at least 4 years\n new length must be < 339"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::Run run("rcs_truncated");
    EXPECT_EQ(run_example(run, c.regional_curve, "ex1.txt\n", c.answers), 0) << run.transcript();
    EXPECT_NE(run.transcript().find(c.told), std::string::npos) << run.transcript();
    EXPECT_EQ(run.transcript().find("written as asterisks"), std::string::npos);
    EXPECT_EQ(run.transcript().find("the program will terminate now if"), std::string::npos);
    for (const std::string name : {"ex1_crns.txt", "ex1_tabs.txt"}) {
      ASSERT_TRUE(run.exists(name)) << name;
      EXPECT_EQ(count_of(run.read(name), "**"), 0) << name;
    }
  }
}

// A user who keeps a curve that goes negative ends the run at the terminate question: the data set
// before keeps its files, the data set's own table, chronology and error files are removed, and
// the closing lines list it and the data set after it, with status 1.
TEST(KalderRegionalCurve, EndingTheRunAtANegativeCurveListsTheDataSetsNotProcessed) {
  e2e::Run run("rcs_terminated");
  run.write("oak.txt", e2e::oakhill_file());
  run.write("oak_log.txt", e2e::log_file("oak.txt", {}));
  run.write("steep.txt", e2e::steep_file());
  std::string log = example_log("4      0     0");
  log.replace(log.find("ex1.txt"), 7, "steep.txt");
  run.write("steep_log.txt", log);
  run.write("files.txt", "oak.txt\nsteep.txt\nlate.txt\n");
  // The pause after the negative curve, its plot menu, no truncation, no change, and "y" at the
  // terminate question.
  EXPECT_EQ(run.run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt") + "\n\nn\nn\ny\n"), 1)
      << run.transcript();
  EXPECT_NE(run.transcript().find("\n *** rcs growth curve goes negative! ***\n"),
            std::string::npos);
  EXPECT_NE(run.transcript().find("\n okay, hasta la vista, baby!\n\n"
                                  " *** negative growth curve value ***\n\n"
                                  " *** data sets not processed:\n"
                                  " ***   steep.txt: negative growth curve value\n"
                                  " ***   late.txt: not reached\n"),
            std::string::npos)
      << run.transcript();
  EXPECT_TRUE(run.exists("oak_crns.txt"));
  for (const std::string name : {"steep_crns.txt", "steep_tabs.txt", "steep_errs.txt"}) {
    EXPECT_FALSE(run.exists(name)) << name;
  }
}

// A truncated fit that fails is shown and dropped: declining to truncate again or to change the
// curve goes on with the full-length curve that stood before, and the run ends soundly.
TEST(KalderRegionalCurve, DecliningAfterAFailedTruncationKeepsTheCurveThatStood) {
  e2e::Run run("rcs_declined");
  EXPECT_EQ(run_example(run, "4      0     0", "ex1.txt\n", "\ny\n50\n\n\nn\nn\n"), 0)
      << run.transcript();
  EXPECT_NE(run.transcript().find("\n *** rcs growth curve goes negative! ***\n year:"),
            std::string::npos);
  EXPECT_EQ(run.transcript().find("the program will terminate now if"), std::string::npos);
  EXPECT_EQ(run.transcript().find("written as asterisks"), std::string::npos);
  EXPECT_EQ(count_of(run.read("ex1_out.txt"), "truncated for fitting at age"), 0);
  // The same chronologies as a run that never asked for the truncation.
  e2e::Run plain("rcs_untruncated");
  EXPECT_EQ(run_example(plain, "4      0     0", "ex1.txt\n", "\nn\nn\n"), 0) << plain.transcript();
  EXPECT_EQ(run.read("ex1_crns.txt"), plain.read("ex1_crns.txt"));
  EXPECT_EQ(run.read("ex1_tabs.txt"), plain.read("ex1_tabs.txt"));
}

}  // namespace
